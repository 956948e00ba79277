// Sorting lines, removing duplicated lines and trimming trailing spaces as the editor does them:
// the file is opened in the main window and the command runs on the whole document (the Sort
// dialog answered as a user would), one undo step. Prints the command's time (from the command
// to the changed text in the editor) and the other steps on one line of key=value pairs, and
// writes the text to OUTFILE.
// Usage: bench_sort text|numeric|dedupe|trim INFILE OUTFILE
#include "bench_window.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/shell/frm_main.h"
#include "app/texttools/frm_sort.h"
#include "app/ui/task_dialog.h"
#include "core/files/data_folders.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <ctime>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_sort text|numeric|dedupe|trim INFILE OUTFILE\n");
        return 2;
    }
    const QByteArray mode = argv[1];
    const char* command = mode == "dedupe" ? "CmdRemoveDuplicateLines" : mode == "trim" ? "CmdTrimTrailingSpaces" : "CmdSort";
    TSortSettings sort;
    sort.IgnoreCase = false;
    sort.IgnoreBlanks = false;
    sort.FieldAsNumeric = mode == "numeric";
    TFrmSort::SetTestResponder([&sort](TFrmSort& dialog) {
        dialog.SetSettings(sort);
        return dialog.TryAccept();
    });
    TDialogService::SetResponder([](const TTaskDialogInfo&) { return TTaskDialogResult{}; });

    QTemporaryDir data;
    const TStartupContext context = BenchStartupContext(data.path());
    auto main = StartBenchWindow(context);

    QElapsedTimer step;
    step.start();
    if (!main->LoadFile(QString::fromLocal8Bit(argv[2]), false)) {
        std::fprintf(stderr, "bench_sort: cannot open %s\n", argv[2]);
        return 1;
    }
    TEditorControl* editor = main->CurrentFrame()->Editor();
    editor->SetCaretPosition(0);
    const QByteArray before = editor->Utf8Text().toByteArray();
    const double loadSeconds = step.nsecsElapsed() / 1e9;
    // A user opens the file and then sorts it: the background formatting of the opened text is
    // over by then (it is waited for here, outside the timing, for at most 60 s).
    bool formatted = false;
    QObject::connect(editor, &TEditorControl::FormattingProgress, [&formatted](int percent) {
        formatted = formatted || percent >= 100;
    });
    QElapsedTimer settle;
    settle.start();
    while (!formatted && settle.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    main->UpdateControls();

    step.restart();
    const std::clock_t cpuBefore = std::clock();
    main->Commands()->Action(QString::fromLatin1(command))->trigger();
    const double commandSeconds = step.nsecsElapsed() / 1e9;
    const double commandCpu = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;

    const QByteArrayView text = editor->Utf8Text();
    if (!WriteBenchOutput(QString::fromLocal8Bit(argv[3]), text)) {
        std::fprintf(stderr, "bench_sort: cannot write %s\n", argv[3]);
        return 1;
    }
    const qsizetype lines = editor->ParagraphCount();
    step.restart();
    editor->Undo();
    const double undoSeconds = step.nsecsElapsed() / 1e9;
    const bool restored = editor->Utf8Text() == QByteArrayView(before);
    const bool oneStep = !editor->CanUndo();
    std::printf("command_s=%.4f command_cpu_s=%.4f load_s=%.4f undo_s=%.4f undo_restores=%s one_undo_step=%s paragraphs=%lld\n",
                commandSeconds, commandCpu, loadSeconds, undoSeconds, restored ? "yes" : "no", oneStep ? "yes" : "no",
                static_cast<long long>(lines));
    editor->SetModified(false);
    return 0;
}
