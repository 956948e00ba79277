// Playing a keyboard macro many times as the editor does it: the file is opened in the main
// window, a macro of 50 keys (Home, 48 typed characters, Down) is made from the keys as recording
// makes it, and it is played RUNS times from the first line (one undo step, checked). Prints the
// playback's time and keys per second on one line of key=value pairs, and writes the text to
// OUTFILE.
// Usage: bench_macro INFILE OUTFILE [RUNS]
#include "bench_window.h"
#include "app/automation/automation_feature.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/shell/frm_main.h"
#include "app/ui/task_dialog.h"
#include "core/automation/key_strokes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

// The characters the macro types; the shell script types the same ones with vim.
static const char* const Typed = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKL";

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_macro INFILE OUTFILE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 3 ? QByteArray(argv[3]).toInt() : 10000;
    TDialogService::SetResponder([](const TTaskDialogInfo&) { return TTaskDialogResult{}; });

    QTemporaryDir data;
    auto main = StartBenchWindow(BenchStartupContext(data.path()));
    if (!main->LoadFile(QString::fromLocal8Bit(argv[1]), false)) {
        std::fprintf(stderr, "bench_macro: cannot open %s\n", argv[1]);
        return 1;
    }
    TEditorControl* editor = main->CurrentFrame()->Editor();
    editor->SetCaretPosition(0);
    const QByteArray before = editor->Utf8Text().toByteArray();
    // The text's background formatting is over before a user would start (waited for here,
    // outside the timing, for at most 60 s).
    bool formatted = false;
    QObject::connect(editor, &TEditorControl::FormattingProgress, [&formatted](int percent) {
        formatted = formatted || percent >= 100;
    });
    QElapsedTimer settle;
    settle.start();
    while (!formatted && settle.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();

    QList<TKeyMacroData> records = KeyPressRecords(Qt::Key_Home, Qt::NoModifier, QString(), false, true);
    for (const char* c = Typed; *c; ++c) {
        const QChar ch = QLatin1Char(*c);
        const Qt::KeyboardModifiers shift = ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        records += KeyPressRecords(ch.toUpper().unicode(), shift, QString(ch), false, true);
    }
    records += KeyPressRecords(Qt::Key_Down, Qt::NoModifier, QString(), false, true);
    const int keys = int(MacroStrokes(records).size());
    TAutomationFeature* automation = TAutomationFeature::Of(main.get());
    automation->KeyTempMacro()->SetEvents(records);

    QElapsedTimer step;
    step.start();
    const std::clock_t cpuBefore = std::clock();
    const bool done = automation->PlayMacro(automation->KeyTempMacro(), mrCount, runs);
    const double playSeconds = step.nsecsElapsed() / 1e9;
    const double playCpu = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;

    const QByteArrayView text = editor->Utf8Text();
    if (!WriteBenchOutput(QString::fromLocal8Bit(argv[2]), text)) {
        std::fprintf(stderr, "bench_macro: cannot write %s\n", argv[2]);
        return 1;
    }
    editor->Undo();
    const bool restored = editor->Utf8Text() == QByteArrayView(before);
    const bool oneStep = !editor->CanUndo();
    const double keysPerSecond = playSeconds > 0 ? double(keys) * runs / playSeconds : 0;
    std::printf("play_s=%.4f play_cpu_s=%.4f keys=%d runs=%d keys_per_s=%.0f completed=%s undo_restores=%s "
                "one_undo_step=%s\n",
                playSeconds, playCpu, keys, runs, keysPerSecond, done ? "yes" : "no", restored ? "yes" : "no",
                oneStep ? "yes" : "no");
    editor->SetModified(false);
    return 0;
}
