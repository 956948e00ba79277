/*
 * Reads and sets the lock keys through the X keyboard extension, and only under the xcb platform
 * on Linux. Xkb resolves the needed X library functions once, on first use, and returns null
 * everywhere else. LockKeyOn then reports the state as unknown, and SetLockKey refuses.
 */
#include "app/platform/lock_keys.h"

#include <QGuiApplication>
#include <QLibrary>

#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif

namespace {

// The X keyboard extension, reached through the X library loaded at run time, so the program
// neither links nor needs it on other platforms.
struct TXkb
{
    using TGetIndicatorState = int (*)(void* display, unsigned int device, unsigned int* state);
    using TLockModifiers = int (*)(void* display, unsigned int device, unsigned int affect, unsigned int values);
    using TFlush = int (*)(void* display);
    TGetIndicatorState GetIndicatorState = nullptr;
    TLockModifiers LockModifiers = nullptr;
    TFlush Flush = nullptr;
    void* Display = nullptr;
};

constexpr unsigned int UseCoreKeyboard = 0x0100;
constexpr unsigned int LockMask = 1u << 1;
constexpr unsigned int Mod2Mask = 1u << 4; // Num Lock on the usual keymaps

const TXkb* Xkb()
{
    // Built once as a function-local static. Any failed step returns with Display still null,
    // which Xkb turns into nullptr.
    static const TXkb xkb = [] {
        TXkb x;
#if defined(Q_OS_LINUX) && QT_CONFIG(xcb)
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return x;
        auto* native = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!native || !native->display())
            return x;
        // Asks for major version 6 of the X library, so no link against it is needed at build
        // time.
        QLibrary lib(QStringLiteral("X11"), 6);
        if (!lib.load())
            return x;
        x.GetIndicatorState = reinterpret_cast<TXkb::TGetIndicatorState>(lib.resolve("XkbGetIndicatorState"));
        x.LockModifiers = reinterpret_cast<TXkb::TLockModifiers>(lib.resolve("XkbLockModifiers"));
        x.Flush = reinterpret_cast<TXkb::TFlush>(lib.resolve("XFlush"));
        x.Display = native->display();
#endif
        return x;
    }();
    return xkb.Display ? &xkb : nullptr;
}

} // namespace

bool LockKeyOn(TLockKey key, bool* known)
{
    const TXkb* xkb = Xkb();
    unsigned int state = 0;
    // A zero result from XkbGetIndicatorState counts as success; a missing function or display
    // leaves ok false.
    const bool ok = xkb && xkb->GetIndicatorState && xkb->GetIndicatorState(xkb->Display, UseCoreKeyboard, &state) == 0;
    if (known)
        *known = ok;
    if (!ok)
        return false;
    // Indicators in keymap order: Caps Lock, Num Lock, Scroll Lock.
    return state & (1u << int(key));
}

bool SetLockKey(TLockKey key, bool on)
{
    const TXkb* xkb = Xkb();
    // Scroll Lock has no modifier here, so it is never set.
    if (!xkb || !xkb->LockModifiers || key == lkScroll)
        return false;
    const unsigned int mask = key == lkCaps ? LockMask : Mod2Mask;
    // Only the modifier in mask changes: on sets it and off clears it. The flush sends the request
    // out at once.
    const bool ok = xkb->LockModifiers(xkb->Display, UseCoreKeyboard, mask, on ? mask : 0) != 0;
    if (xkb->Flush)
        xkb->Flush(xkb->Display);
    return ok;
}
