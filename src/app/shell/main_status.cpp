/*
 * Builds and drives the main window's status bar. The constructor lays out every panel of a
 * TVmStatusBar, installs this object as an application-wide event filter and keeps the three
 * lock-key panels in step with the keyboard. The general panel carries two kinds of text: messages
 * set through SetStatusText and selection text. FKeep lets a message hold until the next one
 * arrives. Which panels show comes from a StatusItems string; SetStatusItems applies it, and the
 * right-click menu rebuilds it from its checked entries and reports it through StatusItemsChanged.
 * Left clicks on a lock panel toggle that key; other clicks go out as PanelActivated only while a
 * document is open, and most hints depend on that flag too.
 */
#include "app/shell/main_status.h"

#include "app/platform/lock_keys.h"
#include "app/ui/progress_display.h"
#include "app/ui/vm_status_bar.h"
#include "core/shell/status_texts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>

namespace {

// Indexed by TStatusPanel value, so the order must follow the enum: CustomizeMenu reads
// PanelNames[i] for every i from 0 to spCount - 1.
const char* const PanelNames[spCount] = {
    "General Area", "Shell / Read Only", "Syntax", "Modified", "Folder", "Navigation position",
    "Character value at cursor", "Total lines", "File size on disk", "Indent mode", "Encoding",
    "Line end mode", "Overtype mode", "Caps lock", "Num lock", "Scroll lock"};

// Indexed by panel - spCaps, so the order must be spCaps, spNum, spScroll.
const char* const LockNames[] = {"Caps Lock", "Num Lock", "Scroll Lock"};

} // namespace

// The window becomes this object's QObject parent and deletes it with itself.
TMainStatus::TMainStatus(QMainWindow* window) : QObject(window)
{
    FBar = new TVmStatusBar(window);
    FBar->setFixedHeight(30);
    FBar->SetPanelCount(spCount);
    for (int i = 0; i < spCount; ++i) {
        TVmStatusPanel panel;
        panel.FitToContent = true;
        // Hover is turned on for every panel except these four.
        panel.MouseHover = !(i == spGeneral || i == spFolder || i == spLines || i == spFileSize);
        panel.Alignment = (i == spGeneral || i == spModified || i == spFolder) ? Qt::AlignLeft
                          : i == spScroll                                        ? Qt::AlignRight
                                                                                 : Qt::AlignHCenter;
        panel.Sunken = i == spFolder;
        // The general panel is the spring that takes the width left over by the others, starting
        // from 50.
        if (i == spGeneral) {
            panel.FitToContent = false;
            panel.Spring = true;
            panel.Width = 50;
        } else if (i == spShell) {
            panel.FitToContent = false;
            panel.Width = 22;
            // The shell panel is owner-drawn at a fixed 22 pixels. CustomizeMenu reports it as Yes
            // or No from whether its Image is set.
            panel.Style = pdsOwnerDraw;
        } else if (i == spPosition) {
            panel.FitToContent = false;
            panel.Width = 200;
        }
        FBar->SetPanel(i, panel);
    }
    // Starting labels; RefreshLockKeys at the end of the constructor clears any whose state the
    // platform cannot report.
    FBar->SetPanelText(spCaps, QStringLiteral("CAPS"));
    FBar->SetPanelText(spNum, QStringLiteral("NUM"));
    FBar->SetPanelText(spScroll, QStringLiteral("SCRL"));
    // Hints are computed at hover time, so they reflect the current document state and lock-key
    // state.
    FBar->OnHint = [this](int panel) { return PanelHint(panel); };
    connect(FBar, &TVmStatusBar::PanelClicked, this, &TMainStatus::PanelClicked);
    // The menu deletes itself when closed, so popping it up here leaks nothing.
    connect(FBar, &TVmStatusBar::BarContextMenu, this, [this](const QPoint& pos) { CustomizeMenu()->popup(pos); });

    FProgress = new TProgressPanel(FBar);
    window->setStatusBar(FBar);
    // Applies the default visibility before any document opens.
    SetStatusItems(QString::fromLatin1(DefaultStatusItems));

    // An application-wide filter sees lock-key presses made in any widget, not just the bar.
    qApp->installEventFilter(this);
    // Lock keys may have been changed in another program while this one was inactive, so they are
    // read again on reactivation.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            RefreshLockKeys();
    });
    RefreshLockKeys();
}

void TMainStatus::SetStatusText(const QString& text, bool highlight, bool keep)
{
    FKeep = keep;
    // An empty message is never highlighted, even when highlight is asked for.
    FHighlighted = highlight && !text.isEmpty();
    FBar->SetPanelText(spGeneral, text);
    FBar->SetPanelHighLight(spGeneral, FHighlighted);
}

void TMainStatus::SetSelectionText(const QString& text)
{
    // A kept message blocks selection text until the next SetStatusText call, which sets FKeep
    // afresh.
    if (FKeep)
        return;
    FHighlighted = false;
    FBar->SetPanelHighLight(spGeneral, false);
    FBar->SetPanelText(spGeneral, text);
}

QString TMainStatus::GeneralText() const
{
    return FBar->PanelText(spGeneral);
}

void TMainStatus::SetPanelText(TStatusPanel panel, const QString& text)
{
    FBar->SetPanelText(panel, text);
    // Modified shows only when it has text and StatusItems allows it. For example, setting it to
    // "" hides it even while it is checked in the menu.
    if (panel == spModified)
        FBar->SetPanelVisible(spModified, !text.isEmpty() && StatusPanelVisible(FStatusItems, spModified));
}

QString TMainStatus::PanelText(TStatusPanel panel) const
{
    return FBar->PanelText(panel);
}

void TMainStatus::SetFolder(const QString& folder, bool fileExists)
{
    // The panel shows the path elided in the middle to 250 pixels; the hint keeps it whole.
    FBar->SetPanelText(spFolder, FBar->fontMetrics().elidedText(folder, Qt::ElideMiddle, 250));
    // PanelHint puts this line before the folder hint, so the full path appears only for a file
    // that exists.
    FFolderHint = fileExists ? folder + QStringLiteral("\r\n") : QString();
}

void TMainStatus::SetDocumentOpen(bool open)
{
    FDocumentOpen = open;
    if (!open) {
        // Without a document the panels 2 to 12 are empty and the Modified panel hidden.
        for (int i = spSyntax; i <= spInsertMode; ++i)
            FBar->SetPanelText(i, QString());
        FBar->SetPanelVisible(spModified, false);
        // Clearing the message also resets FKeep and the highlight.
        SetStatusText(QString());
    }
    FBar->update();
}

void TMainStatus::SetStatusItems(const QString& items)
{
    FStatusItems = items;
    for (int i = 0; i < spCount; ++i) {
        bool visible = StatusPanelVisible(items, i);
        // Modified follows the same rule as in SetPanelText: checked and not empty.
        if (i == spModified)
            visible = visible && !FBar->PanelText(spModified).isEmpty();
        FBar->SetPanelVisible(i, visible);
    }
}

QMenu* TMainStatus::CustomizeMenu()
{
    // A new menu is built on each call from the current state. It is parented to the bar and
    // deletes itself on close.
    auto* menu = new QMenu(FBar);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("CustomizeStatusBar"));
    menu->addSection(QStringLiteral("Customize Status Bar"));
    for (int i = 0; i < spCount; ++i) {
        QString text = QString::fromLatin1(PanelNames[i]);
        // Values follow a tab only while a document is open; the general panel, index 0, never
        // gets one.
        if (i > 0 && FDocumentOpen) {
            QString value = FBar->PanelText(i);
            if (i == spShell)
                value = FBar->Panel(i).Image.isNull() ? QStringLiteral("No") : QStringLiteral("Yes");
            else if (i == spModified)
                value = value.isEmpty() ? QStringLiteral("No") : QStringLiteral("Yes");
            else if (i >= spCaps)
                value = FBar->Panel(i).DisabledLook ? QStringLiteral("Off") : QStringLiteral("On");
            text += QLatin1Char('\t') + value;
        }
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(StatusPanelVisible(FStatusItems, i));
        // The general panel stays checked and cannot be unchecked.
        action->setEnabled(i != spGeneral);
        connect(action, &QAction::toggled, this, [this, i](bool on) {
            // Rebuilds the checked set from FStatusItems, with the toggled panel taking its new
            // state; panel 0 is left out. For example, unchecking Encoding keeps every other
            // visible panel and drops spEncoding.
            QSet<int> checked;
            for (int p = 1; p < spCount; ++p)
                if (p == i ? on : StatusPanelVisible(FStatusItems, p))
                    checked.insert(p);
            SetStatusItems(StatusItemsFor(checked));
            Q_EMIT StatusItemsChanged(FStatusItems);
        });
    }
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Reset Status Bar")), &QAction::triggered, this, [this] {
        SetStatusItems(QString::fromLatin1(DefaultStatusItems));
        Q_EMIT StatusItemsChanged(FStatusItems);
    });
    return menu;
}

QString TMainStatus::PanelHint(int panel) const
{
    // Lock hints show whether or not a document is open.
    if (panel >= spCaps && panel <= spScroll) {
        const QString key = QString::fromLatin1(LockNames[panel - spCaps]);
        return key + (FBar->Panel(panel).DisabledLook ? QStringLiteral(" off. Click to toggle.")
                                                      : QStringLiteral(" on. Click to toggle."));
    }
    if (!FDocumentOpen)
        return QString();
    switch (panel) {
    case spShell: return QStringLiteral("Shell Document. Click to drag or right-click to display shell menu");
    case spSyntax: return QStringLiteral("Syntax type. Click to switch");
    case spModified:
        // No hint while the document is unmodified.
        return FBar->PanelText(spModified).isEmpty()
                   ? QString()
                   : QStringLiteral("This document has been modified\r\nClick to compare with saved version");
    case spFolder: return FFolderHint + QStringLiteral("Folder of the active document, click to browse");
    case spPosition: return QStringLiteral("Current Line / Column / Character. Click to open the Go To dialog box");
    case spCharValue: return QStringLiteral("Character value at cursor (click to toggle Decimal or Hex view)");
    case spLines: return QStringLiteral("Total Lines");
    case spFileSize: return QStringLiteral("File Size on disk");
    case spIndent: return QStringLiteral("Indent mode and size. Click to change.");
    case spEncoding: return QStringLiteral("Document encoding. Click for more options.");
    case spLineBreak: return QStringLiteral("Line Break Format. Click for more options.");
    case spInsertMode: return QStringLiteral("Type mode (Overwrite/Insert). Click to toggle");
    default: return QString();
    }
}

void TMainStatus::PanelClicked(int panel, Qt::MouseButton button, const QPoint& globalPos)
{
    // On a lock panel only a left click acts; a right click there is swallowed and opens no menu.
    if (panel >= spCaps && panel <= spScroll) {
        if (button == Qt::LeftButton) {
            const TLockKey key = TLockKey(panel - spCaps);
            SetLockKey(key, !LockKeyOn(key));
            // The state is read again after 50 ms, once the toggle has taken effect.
            QTimer::singleShot(50, this, &TMainStatus::RefreshLockKeys);
        }
        return;
    }
    // A right click on the shell panel skips the customise menu and goes on to PanelActivated.
    if (button == Qt::RightButton && panel != spShell) {
        CustomizeMenu()->popup(globalPos);
        return;
    }
    // Without an open document the click is dropped.
    if (FDocumentOpen)
        Q_EMIT PanelActivated(panel, button, globalPos);
}

void TMainStatus::RefreshLockKeys()
{
    for (int panel = spCaps; panel <= spScroll; ++panel) {
        // LockKeyOn sets known to tell whether the platform reported the state.
        bool known = false;
        const bool on = LockKeyOn(TLockKey(panel - spCaps), &known);
        // Where the platform does not tell, the panel says nothing rather than guess.
        FBar->SetPanelText(panel, known ? QString::fromLatin1(panel == spCaps ? "CAPS" : panel == spNum ? "NUM" : "SCRL")
                                        : QString());
        FBar->SetPanelDisabledLook(panel, !on);
    }
}

void TMainStatus::ShowProgressPanel(bool show, const QString& caption, bool marquee, int maximum)
{
    // The progress panel takes the bar's place through SetSimpleWidget; hiding it passes nullptr
    // to give the bar back.
    if (show) {
        FProgress->Start(caption, marquee, maximum);
        FBar->SetSimpleWidget(FProgress);
    } else {
        FProgress->Stop();
        FBar->SetSimpleWidget(nullptr);
    }
}

void TMainStatus::UpdateProgressPanel(int position, const QString& caption)
{
    FProgress->Update(position, caption);
}

bool TMainStatus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat is ignored. The zero-delay timer reads the state after the key press has
        // been processed.
        if (!key->isAutoRepeat()
            && (key->key() == Qt::Key_CapsLock || key->key() == Qt::Key_NumLock || key->key() == Qt::Key_ScrollLock))
            QTimer::singleShot(0, this, &TMainStatus::RefreshLockKeys);
    }
    // Never consumes an event; it only watches.
    return QObject::eventFilter(watched, event);
}
