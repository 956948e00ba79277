/*
 * Tries to open a help page through OpenHelpPage and, only when that fails, shows one of two
 * warnings: the page file is not there, or it is there but no browser could be started. Both
 * warnings name the folder of the page's path so the user can open it by hand.
 */
#include "app/ui/help_viewer.h"

#include "app/platform/help_pages.h"
#include "app/ui/task_dialog.h"

#include <QDir>
#include <QFileInfo>

void ShowHelp(const QString& page, const QString& anchor, QWidget* parent)
{
    if (OpenHelpPage(page, anchor))
        return;
    const QString path = HelpPagePath(page);
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    // The folder is worked out before this test so that both messages can name it; an empty path
    // takes the not-installed message.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        TDialogService::ShowMessage(tiWarning, QStringLiteral("The help page \"%1\" is not installed").arg(page),
                                    QStringLiteral("The help pages are in the folder \"%1\".").arg(folder), parent);
        return;
    }
    TDialogService::ShowMessage(tiWarning, QStringLiteral("No web browser could be started to show the help"),
                                QStringLiteral("The help pages are in the folder \"%1\"; open \"%2\" there with a web "
                                               "browser.")
                                    .arg(folder, QFileInfo(path).fileName()),
                                parent);
}
