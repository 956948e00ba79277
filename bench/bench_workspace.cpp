// Workspaces and recovery with many documents.
// Usage: bench_workspace SOURCE_TEXT
// 1. 200 documents of 10 KB to 1 MB (slices of SOURCE_TEXT, cut at line ends), each with a
//    caret, a first visible line and bookmarks: saving the workspace, and opening it again into
//    an empty window (documents on demand, as the program restores the last run, and read at
//    once). Median of 5 runs each.
// 2. 20 modified documents of 5 MB: one recovery tick, the time the window is busy with it (the
//    longest gap of a 4 ms timer while the tick runs, as typing would feel it) and the time until
//    the copies are written.
// Prints one key=value line per measure.
#include "bench_window.h"
#include "app/documents/documents_service.h"
#include "app/documents/frm_editor.h"
#include "app/documents/recovery_feature.h"
#include "app/documents/workspace_feature.h"
#include "app/editor/editor_control.h"
#include "app/editor/frame_highlighter.h"
#include "app/shell/frm_main.h"
#include "app/ui/task_dialog.h"
#include "core/settings/settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Slices of the source text, cut at line ends, of the given sizes.
QStringList WriteSlices(const QByteArray& source, const QString& folder, const std::vector<qint64>& sizes)
{
    QStringList paths;
    qint64 offset = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (offset + sizes[i] >= source.size())
            offset = 0;
        qint64 end = source.indexOf('\n', offset + sizes[i]);
        end = end < 0 ? source.size() : end + 1;
        const QString path = QStringLiteral("%1/doc%2.c").arg(folder).arg(i, 3, 10, QLatin1Char('0'));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(source.constData() + offset, end - offset);
        paths << path;
        offset = end;
    }
    return paths;
}

void CloseAll(TFrmMain& main)
{
    for (int i = 0; i < main.FrameCount(); ++i)
        main.FrameAt(i)->Editor()->SetModified(false);
    main.CloseAllDocuments(nullptr, false);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_workspace SOURCE_TEXT\n");
        return 2;
    }
    QFile sourceFile(QString::fromLocal8Bit(argv[1]));
    if (!sourceFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_workspace: cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray source = sourceFile.read(qint64(120) * 1024 * 1024);
    TDialogService::SetResponder([](const TTaskDialogInfo&) { return TTaskDialogResult{}; });
    QTemporaryDir data;
    QTemporaryDir files;
    std::unique_ptr<TFrmMain> main = StartBenchWindow(BenchStartupContext(data.path()));
    TWorkspaceFeature* workspace = TWorkspaceFeature::Of(main.get());

    // QUILL_BENCH_QUICK=1 measures the restore on demand only, 2 the recovery tick only (profiling).
    const int only = qEnvironmentVariableIntValue("QUILL_BENCH_QUICK");
    // 1. 200 documents, 10 KB to 1 MB on a geometric scale.
    std::vector<qint64> sizes;
    for (int i = 0; i < (only == 2 ? 0 : 200); ++i)
        sizes.push_back(qint64(10240 * std::pow(100.0, i / 199.0)));
    const QStringList paths = WriteSlices(source, files.path(), sizes);
    QList<QPair<QString, int>> open;
    for (const QString& path : paths)
        open.append({path, -1});
    main->DocumentsService()->OpenFiles(open);
    for (int i = 0; i < main->FrameCount(); ++i) {
        TFrmEditor* frame = main->FrameAt(i);
        main->ActivateFrame(frame);
        TEditorControl* editor = frame->Editor();
        const int lines = editor->ParagraphCount();
        editor->SetCaret(lines / 2, 3);
        for (int k = 1; k <= 5; ++k)
            editor->SetLineMark(lines * k / 6, lmBookmark, true);
    }
    const QString tws = data.filePath(QStringLiteral("bench.tws"));
    std::vector<double> save, restoreOnDemand, restoreRead;
    for (int run = 0; run < (only == 2 ? 0 : 5); ++run) {
        QElapsedTimer clock;
        clock.start();
        workspace->SaveWorkSpace(tws, false);
        save.push_back(clock.nsecsElapsed() / 1e6);
    }
    CloseAll(*main);
    const bool quick = only == 1;
    for (bool onDemand : {true, false}) {
        if ((quick && !onDemand) || only == 2)
            break;
        main->AppOptionsForUpdate().LoadOnDemand = onDemand;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer clock;
            clock.start();
            workspace->LoadWorkspace(tws, false);
            app.processEvents();
            (onDemand ? restoreOnDemand : restoreRead).push_back(clock.nsecsElapsed() / 1e6);
            if (main->FrameCount() != 200)
                std::fprintf(stderr, "bench_workspace: %d documents restored\n", main->FrameCount());
            CloseAll(*main);
        }
    }
    if (quick) {
        std::printf("restore_on_demand_ms=%.1f\n", Median(restoreOnDemand));
        return 0;
    }
    if (only != 2)
        std::printf("workspace_documents=200 workspace_bytes=%lld save_ms=%.1f restore_on_demand_ms=%.1f restore_read_ms=%.1f\n",
                QFile(tws).size(), Median(save), Median(restoreOnDemand), Median(restoreRead));

    // 2. The recovery tick over 20 modified documents of 5 MB.
    main->AppOptionsForUpdate().LoadOnDemand = false;
    const QStringList big = WriteSlices(source, files.path() + QStringLiteral("/"), std::vector<qint64>(20, 5 * 1024 * 1024));
    for (const QString& path : big) {
        main->LoadFile(path, false);
        main->CurrentFrame()->Editor()->InsertAtCaret(QStringLiteral("x"));
        // The highlighter's own background work is not the tick's.
        main->CurrentFrame()->Highlighter()->FormatAll();
    }
    TRecoveryFeature* recovery = TRecoveryFeature::Of(main.get());
    std::vector<double> busy, total, calls;
    for (int run = 0; run < 5; ++run) {
        // Every text changed since the last tick, as after a Replace All in each.
        for (int i = 0; i < main->FrameCount(); ++i) {
            main->FrameAt(i)->Editor()->InsertAtCaret(QStringLiteral("y"));
            main->FrameAt(i)->Highlighter()->FormatAll();
        }
        app.processEvents();
        QElapsedTimer clock;
        QElapsedTimer gap;
        double longest = 0;
        QTimer probe;
        probe.setInterval(4);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longest = std::max(longest, gap.nsecsElapsed() / 1e6);
            gap.restart();
        });
        QEventLoop written;
        QObject::connect(recovery, &TRecoveryFeature::Written, &written, &QEventLoop::quit);
        probe.start();
        gap.start();
        clock.start();
        double call = 0;
        QTimer::singleShot(0, recovery, [&] {
            QElapsedTimer inCall;
            inCall.start();
            recovery->SaveNow();
            call = inCall.nsecsElapsed() / 1e6;
        });
        written.exec();
        calls.push_back(call);
        total.push_back(clock.nsecsElapsed() / 1e6);
        longest = std::max(longest, gap.nsecsElapsed() / 1e6);
        busy.push_back(longest);
    }
    std::printf("recovery_documents=20 recovery_mb_each=5 tick_ui_ms=%.1f tick_busy_ms=%.1f tick_busy_max_ms=%.1f "
                "tick_written_ms=%.1f\n",
                Median(calls), Median(busy), *std::max_element(busy.begin(), busy.end()), Median(total));
    QStringList runs;
    for (size_t i = 0; i < busy.size(); ++i)
        runs << QString::number(busy[i], 'f', 1) + QLatin1Char('/') + QString::number(calls[i], 'f', 1);
    std::printf("tick_busy_runs=%s\n", qPrintable(runs.join(QLatin1Char(','))));
    recovery->WaitForWrite();
    CloseAll(*main);
    return 0;
}
