#include "app/panels/file_browser_feature.h"

#include "app/documents/documents_service.h"
#include "app/documents/frm_editor.h"
#include "app/host/dock_host.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/panels/frm_file_browser.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>

TFileBrowserFeature::TFileBrowserFeature(TMainHost& host)
    : QObject(host.HostWindow()), FHost(host), FBrowser(new TFrmFileBrowser(host))
{
    setObjectName(QStringLiteral("FileBrowserFeature"));
    FDock = host.Docks()->AddPanel(dpFileBrowser, FBrowser);
    connect(FBrowser, &TFrmFileBrowser::CaptionChanged, FDock, [this](const QString& caption, const QString& hint) {
        FDock->setWindowTitle(caption);
        FDock->setToolTip(hint);
    });
    // The root is written only while the panel is open: told when the window closes, since its
    // remembered state is read after the features are made.
    host.AddCloseGuard([this] {
        FHost.MainState().FileBrowserPanelVisible = FDock->toggleViewAction()->isChecked();
        return false;
    });
    host.DocumentsService()->SetFolderHandler([this](const QString& folder) { BrowseFolder(folder); });
    host.Commands()->SetHandler("CmdBrowseFileFolder", [this] {
        if (TFrmEditor* frame = FHost.CurrentFrame(); frame && frame->FileExists())
            BrowseFolder(QFileInfo(frame->State().Document).absolutePath());
    });

    // The root and filter of the last run: the options are read later in the start, and the
    // first reading should already use them.
    const TMemIniFile ini(host.SettingsFileName());
    TFileBrowserOptions& options = host.FileBrowserOptionsForUpdate();
    options.LastFolder = ini.ReadString(QStringLiteral("General"), QStringLiteral("LastBrowserFolder"), QString());
    options.Filter = ini.ReadString(QStringLiteral("General"), QStringLiteral("LastBrowserFilter"), QString());
    // After the window has taken its remembered state, which holds the visited folders.
    QMetaObject::invokeMethod(this, [this] {
        if (FBrowser->CurrentRoot().isEmpty())
            FBrowser->SetBrowserRoot(FHost.FileBrowserOptionsForUpdate().LastFolder);
    }, Qt::QueuedConnection);
}

TFileBrowserFeature* TFileBrowserFeature::Of(const QObject* window)
{
    return window ? window->findChild<TFileBrowserFeature*>(QStringLiteral("FileBrowserFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void TFileBrowserFeature::BrowseFolder(const QString& folder)
{
    FHost.Docks()->ShowPanel(dpFileBrowser);
    FBrowser->SetBrowserRoot(folder);
}
