#include "app/shell/startup.h"

#include "app/editor/editor_accessibility.h"
#include "app/platform/private_folder.h"
#include "app/platform/single_instance.h"
#include "app/shell/frm_main.h"
#include "app/shell/frm_splash.h"
#include "app/ui/quillory_application.h"
#include "app/ui/task_dialog.h"
#include "core/commands/command_line.h"
#include "core/settings/mem_ini_file.h"

#include <QCursor>
#include <QDir>
#include <QTimer>

namespace {

// How long a later start keeps trying to reach a first instance that is still starting.
constexpr int HandOverRetryMs = 2000;

} // namespace

int RunQuillory(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillory"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLORY_VERSION));
    TQuilloryApplication app(argc, argv);
    // No display name: Qt would append it to every window's title; each title is the program's own.
    app.setQuitOnLastWindowClosed(false);

    QStringList arguments = app.arguments();
    arguments.removeFirst();
    // Names mean what they mean where this start was made, also to an instance running elsewhere.
    arguments = AbsoluteCommandLine(arguments, QDir::currentPath());

    const TDataFolders folders = DefaultDataFolders(&MakePrivateFolder);
    // A folder made for this session alone goes when everything that writes to it has gone.
    const struct TRemoveAtExit
    {
        QString Folder;
        ~TRemoveAtExit()
        {
            if (!Folder.isEmpty())
                QDir(Folder).removeRecursively();
        }
    } removeAtExit{folders.RemoveAtExit ? folders.DataFolder : QString()};
    SetCurrentDataFolders(folders);
    const QString settingsFile = folders.SettingsFile();
    EnsureSettingsFile(settingsFile);
    bool allowMultiple = false;
    bool showSplash = true;
    {
        const TMemIniFile settings(settingsFile);
        allowMultiple = settings.ReadBool(QStringLiteral("General"), QStringLiteral("AllowMultipleInstances"), false);
        showSplash = settings.ReadBool(QStringLiteral("General"), QStringLiteral("ShowSplash"), true);
    }

    TSingleInstance instance(folders.DataFolder);
    if (!instance.FolderProblem().isEmpty())
        qWarning("Quillory: runs on its own, later starts cannot reach it: %s", qPrintable(instance.FolderProblem()));
    bool first = instance.TryBecomeFirst();
    if (!first && !allowMultiple) {
        // The first instance takes hand-overs on a thread of its own, so it answers at once even
        // while busy. While its process holds the lock this start keeps trying: two windows on
        // one data folder would overwrite each other's settings and files.
        const QString text = BuildHandOverText(arguments);
        bool told = false;
        while (!first) {
            if (TSingleInstance::HandOver(instance.ServerName(), !arguments.isEmpty(), text, HandOverRetryMs))
                return 0;
            first = instance.TryBecomeFirst();
            if (!first && !told) {
                qWarning("Quillory: waiting for the running instance to answer");
                told = true;
            }
        }
    }

    // Before the first editor exists: the default accessibility bridge walks the whole text on
    // every keystroke.
    InstallEditorAccessibility();

    TFrmSplash* splash = nullptr;
    if (showSplash) {
        splash = new TFrmSplash;
        splash->ShowNow();
    }

    TStartupContext context;
    context.Folders = folders;
    context.SettingsFileName = settingsFile;
    context.Arguments = arguments;
    context.Splash = splash;
    context.ShowSplash = showSplash;
    TFrmMain main(context);
    TQuilloryApplication::SetBeforeErrorDialog([&main] { main.CloseSplash(); });

    if (first) {
        QObject::connect(&instance, &TSingleInstance::WakeUpRequested, &main, &TFrmMain::WakeUp);
        QObject::connect(&instance, &TSingleInstance::HandOverReceived, &main, &TFrmMain::HandOver);
        QString error;
        if (!instance.Listen(&error))
            qWarning("Quillory: later starts cannot reach this instance: %s", qPrintable(error));
    }

    main.show();
    if (!folders.Error.isEmpty()) {
        QTimer::singleShot(0, &main, [&main, error = folders.Error] {
            main.CloseSplash();
            TDialogService::ShowMessage(
                tiWarning, error,
                QStringLiteral("Quillory keeps its settings in a temporary folder for this session; "
                               "they will not be kept after Quillory closes."),
                &main);
        });
    }
    const int code = app.exec();
    TQuilloryApplication::SetBeforeErrorDialog({});

    return code;
}
