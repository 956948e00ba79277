// A main window over a data folder of the test's own, shown and through its second start-up
// stage, for tests that drive the whole program.
#pragma once

#include "app/shell/frm_main.h"

#include <QSignalSpy>

#include <memory>

// A start over a data folder of the test's own, without a splash screen.
inline TStartupContext TestStartupContext(const QString& dataFolder, const QStringList& arguments = {})
{
    TStartupContext context;
    context.Folders.DataFolder = dataFolder + QLatin1Char('/');
    context.Folders.SharedDataFolder = context.Folders.DataFolder;
    context.SettingsFileName = context.Folders.SettingsFile();
    context.Arguments = arguments;
    context.ShowSplash = false;
    return context;
}

inline std::unique_ptr<TFrmMain> MakeTestMainWindow(const QString& dataFolder, const QStringList& arguments = {})
{
    const TStartupContext context = TestStartupContext(dataFolder, arguments);
    auto main = std::make_unique<TFrmMain>(context);
    QSignalSpy loaded(main.get(), &TFrmMain::Loaded);
    main->show();
    if (loaded.isEmpty())
        loaded.wait(5000);
    return main;
}
