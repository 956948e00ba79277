/*
 * Opens a new message through xdg-email when it is found on the PATH and starts. Otherwise it
 * hands a mailto: address to the desktop. A hook set by SetMailHook takes every message instead.
 */
#include "app/platform/mail_client.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

std::function<bool(const TMailMessage&)>& Hook()
{
    static std::function<bool(const TMailMessage&)> hook;
    return hook;
}

} // namespace

bool ComposeMail(const TMailMessage& message)
{
    if (Hook())
        return Hook()(message);
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (!program.isEmpty()) {
        // The subject is always passed, even when empty; the body and attachment are passed only
        // when given.
        QStringList arguments{QStringLiteral("--subject"), message.Subject};
        if (!message.Body.isEmpty())
            arguments << QStringLiteral("--body") << message.Body;
        if (!message.Attachment.isEmpty())
            arguments << QStringLiteral("--attach") << message.Attachment;
        // The helper is started detached, so true means it ran, not that a message was made.
        if (QProcess::startDetached(program, arguments))
            return true;
    }
    // Without the helper a mailto: address does what it can: no attachment travels this way.
    QByteArray address = "mailto:?subject=" + QUrl::toPercentEncoding(message.Subject);
    if (!message.Body.isEmpty())
        address += "&body=" + QUrl::toPercentEncoding(message.Body);
    return QDesktopServices::openUrl(QUrl::fromEncoded(address, QUrl::StrictMode));
}

void SetMailHook(std::function<bool(const TMailMessage&)> hook)
{
    Hook() = std::move(hook);
}
