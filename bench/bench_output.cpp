// Capturing a tool's output in the output window: the time from starting the tool to its last
// line shown, and the longest pause of the window's event loop meanwhile (how long a keystroke
// such as Escape could wait).
// Usage: bench_output PROGRAM [ARGUMENT...]
// Prints elapsed_ms, lines_kept, lines_removed, longest_pause_ms and the last line shown.
#include "bench_window.h"
#include "app/editor/editor_control.h"
#include "app/shell/frm_main.h"
#include "app/tools/frm_output.h"
#include "app/tools/tools_feature.h"
#include "app/ui/task_dialog.h"
#include "core/tools/tool_definition.h"
#include "core/tools/tool_parameters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: bench_output PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    QTemporaryDir data;
    TDialogService::SetResponder([](const TTaskDialogInfo&) { return TTaskDialogResult{}; });
    auto main = StartBenchWindow(BenchStartupContext(data.path()));
    TToolsFeature* tools = TToolsFeature::Of(main.get());

    TToolDefinition tool;
    tool.Title = QStringLiteral("Bench");
    tool.Application = QStandardPaths::findExecutable(args.first());
    tool.Parameters = JoinToolArguments(args.mid(1));
    tool.CaptureOutput = true;
    main->AppOptionsForUpdate().Tools = {FormatToolDefinition(tool)};
    tools->SetTools();

    // The event loop's longest pause while the tool runs.
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestPause = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestPause = std::max(longestPause, now - lastTick);
        lastTick = now;
    });

    QEventLoop done;
    qint64 elapsed = 0;
    QObject::connect(tools, &TToolsFeature::RunFinished, [&] {
        tools->OutputPanel()->ShowLastLine();
        elapsed = clock.elapsed();
        done.quit();
    });
    clock.start();
    ticker.start();
    tools->ToolClick(0);
    done.exec();
    ticker.stop();

    TFrmOutput* output = tools->OutputPanel();
    TEditorControl* editor = output->Editor();
    const int lines = output->LineCount();
    // The last line the program printed, before the blank line and "Process Done.".
    const int lastPrinted = std::max(0, editor->ParagraphCount() - 3);
    QString last = editor->ParagraphLength(lastPrinted) > 40 ? QStringLiteral("(%1 characters)").arg(editor->ParagraphLength(lastPrinted))
                                                             : editor->Paragraph(lastPrinted);
    std::printf("elapsed_ms=%lld lines_kept=%d lines_removed=%lld longest_pause_ms=%lld last=%s end=%s\n",
                static_cast<long long>(elapsed), lines, static_cast<long long>(output->RemovedLines()),
                static_cast<long long>(longestPause), qPrintable(last.replace(QLatin1Char(' '), QLatin1Char('_'))),
                qPrintable(editor->Paragraph(editor->ParagraphCount() - 1).replace(QLatin1Char(' '), QLatin1Char('_'))));
    return 0;
}
