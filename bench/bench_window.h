// The main window as the program starts it, over a data folder of the benchmark's own, for the
// benchmarks that drive the whole program.
#pragma once

#include "app/shell/frm_main.h"
#include "core/files/data_folders.h"

#include <QByteArrayView>
#include <QEventLoop>
#include <QFile>

#include <memory>

inline TStartupContext BenchStartupContext(const QString& dataFolder)
{
    TStartupContext context;
    context.Folders.DataFolder = dataFolder + QLatin1Char('/');
    context.Folders.SharedDataFolder = context.Folders.DataFolder;
    context.SettingsFileName = context.Folders.SettingsFile();
    context.ShowSplash = false;
    return context;
}

// Writes a benchmark's resulting text for the comparison with the other tool's output; false when
// the file cannot be written.
inline bool WriteBenchOutput(const QString& path, QByteArrayView text)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(text.data(), text.size()) == text.size();
}

// Shown and through its second start-up stage.
inline std::unique_ptr<TFrmMain> StartBenchWindow(const TStartupContext& context)
{
    auto main = std::make_unique<TFrmMain>(context);
    QEventLoop waitLoaded;
    QObject::connect(main.get(), &TFrmMain::Loaded, &waitLoaded, &QEventLoop::quit);
    main->show();
    waitLoaded.exec();
    return main;
}
