// Opening and saving a large file: the main window's own open and save paths against a bare
// QsciScintilla (setText, then text() written to a file).
// Usage: bench_files quillory|qsci FILE
// FILE is opened and then saved over itself; prints open_s, save_s, same_bytes (the saved file
// equals what was read) and the document's encoding.
#include "bench_window.h"
#include "app/editor/editor_accessibility.h"
#include "app/editor/editor_control.h"
#include "app/documents/documents_service.h"
#include "app/documents/frm_editor.h"
#include "app/shell/frm_main.h"
#include "app/ui/task_dialog.h"
#include "core/files/data_folders.h"
#include "core/settings/mem_ini_file.h"

// The signals and slots keywords are mapped for the QScintilla include alone and undefined
// afterwards, as the headers need Qt's plain keywords.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

double Seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// An unreadable file yields an empty array, which same_bytes then compares like any other content.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int RunQuillory(const QString& path)
{
    // Every task dialog is answered at once with a default result, so no dialog waits for a user
    // during the run.
    TDialogService::SetResponder([](const TTaskDialogInfo&) { return TTaskDialogResult{}; });
    // The window gets a fresh temporary data folder, removed when the function returns, so no
    // settings from earlier runs reach it.
    QTemporaryDir data;
    const TStartupContext context = BenchStartupContext(data.path());
    {
        // No backup copy: the save alone is measured.
        TMemIniFile settings(context.SettingsFileName);
        settings.WriteInteger(QStringLiteral("General"), QStringLiteral("Backup"), 0);
        // UpdateFile writes the setting to disk, and the block ends before the main window is
        // built from the same context.
        settings.UpdateFile();
    }
    auto main = std::make_unique<TFrmMain>(context);
    QEventLoop waitLoaded;
    // Loaded ends the wait, and the ten-second single shot ends it even if Loaded never arrives;
    // AppReady is checked after show so the loop is skipped when the window is already ready and
    // no signal would come.
    QObject::connect(main.get(), &TFrmMain::Loaded, &waitLoaded, &QEventLoop::quit);
    QTimer::singleShot(10000, &waitLoaded, &QEventLoop::quit);
    main->resize(1200, 900);
    main->show();
    if (!main->AppReady())
        waitLoaded.exec();
    // The bytes before opening are compared with the file after the save to print same_bytes.
    const QByteArray before = ReadAll(path);

    QElapsedTimer timer;
    timer.start();
    if (!main->LoadFile(path, false)) {
        std::fprintf(stderr, "bench_files: could not open %s\n", qPrintable(path));
        return 1;
    }
    QApplication::processEvents(); // the first paint
    const double openSeconds = Seconds(timer);

    timer.restart();
    const bool saved = main->DocumentsService()->SaveFrame(main->CurrentFrame());
    const double saveSeconds = Seconds(timer);
    // Spaces in the encoding name become underscores so the value stays one token in the key=value
    // line.
    QString encoding = EncodingName(main->CurrentFrame()->State().Encoding);
    std::printf("open_s=%.3f save_s=%.3f saved=%s same_bytes=%s encoding=%s\n", openSeconds, saveSeconds,
                saved ? "yes" : "no", ReadAll(path) == before ? "yes" : "no", qPrintable(encoding.replace(' ', '_')));
    // The exit status follows the save alone; the documents are closed before returning.
    main->CloseAllDocuments(false);
    return saved ? 0 : 1;
}

// The baseline: open is reading, decoding, setText and the events that follow; save is text()
// encoded as UTF-8 written over the truncated file.
int RunQsci(const QString& path)
{
    QsciScintilla editor;
    editor.resize(1200, 900);
    editor.setUtf8(true);
    editor.show();
    QApplication::processEvents();
    const QByteArray before = ReadAll(path);

    QElapsedTimer timer;
    timer.start();
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    editor.setText(QString::fromUtf8(in.readAll()));
    in.close();
    QApplication::processEvents();
    const double openSeconds = Seconds(timer);

    timer.restart();
    QFile out(path);
    // write returns -1 on failure, so saved needs both a successful open and a write that did not
    // fail.
    const bool saved = out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(editor.text().toUtf8()) >= 0;
    out.close();
    const double saveSeconds = Seconds(timer);
    std::printf("open_s=%.3f save_s=%.3f saved=%s same_bytes=%s\n", openSeconds, saveSeconds, saved ? "yes" : "no",
                ReadAll(path) == before ? "yes" : "no");
    return saved ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    InstallEditorAccessibility();
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_files quillory|qsci FILE\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    // Only the two exact mode strings are accepted; anything else is reported and exits with 2.
    if (mode == QLatin1String("quillory"))
        return RunQuillory(path);
    if (mode == QLatin1String("qsci"))
        return RunQsci(path);
    std::fprintf(stderr, "bench_files: unknown mode %s\n", argv[1]);
    return 2;
}
