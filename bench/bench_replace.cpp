// Replace All as the editor does it: the file is loaded into an editor control, Replace All runs
// through the frame's search (find every hit, then apply them in order as one undo step) and the
// text is written back as UTF-8. Prints the time of each step on one line of key=value pairs.
// Usage: bench_replace [--re] FIND REPLACE INFILE OUTFILE
#include "bench_window.h"
#include "app/editor/editor_accessibility.h"
#include "app/editor/editor_control.h"
#include "app/search/frame_search.h"
#include "app/documents/frm_editor.h"
#include "core/settings/settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <ctime>
#include <cstring>

namespace {

// A host that shows nothing: the benchmark measures the search and the edits.
class TQuietHost : public ISearchHost
{
public:
    explicit TQuietHost(QWidget* window) : FWindow(window) {}
    void SetStatusText(const QString&, bool, bool) override {}
    void SearchDone(const QString&) override {}
    void SetLastFindText(const QString&) override {}
    void SetLastQuickFindText(const QString&) override {}
    QWidget* MainWindow() const override { return FWindow; }
    const TEditorOptions& EditorOptions() const override { return FOptions; }
    void ShowProgress(bool, const QString&, int) override {}
    void UpdateProgress(int) override {}
    void ShowRegExprError(const TRegExprError& error) override
    {
        std::fprintf(stderr, "bench_replace: %s\n", qPrintable(error.Message));
    }
    TEditorOptions FOptions;

private:
    QWidget* FWindow;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    InstallEditorAccessibility();
    QApplication app(argc, argv);
    int arg = 1;
    bool re = false;
    for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0; ++arg)
        re = re || std::strcmp(argv[arg], "--re") == 0;
    if (argc - arg != 4) {
        std::fprintf(stderr, "usage: bench_replace [--re] FIND REPLACE INFILE OUTFILE\n");
        return 2;
    }
    const QString find = QString::fromUtf8(argv[arg]);
    const QString replace = QString::fromUtf8(argv[arg + 1]);
    QElapsedTimer total;
    total.start();
    QElapsedTimer step;
    step.start();
    QFile in(QString::fromLocal8Bit(argv[arg + 2]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_replace: cannot read %s\n", argv[arg + 2]);
        return 1;
    }
    const QByteArray bytes = in.readAll();
    TFrmEditor frame(1);
    frame.resize(800, 600);
    TEditorControl* editor = frame.Editor();
    editor->LoadUtf8(bytes);
    editor->SetLineBreak(LbUnix, false);
    const double loadSeconds = step.nsecsElapsed() / 1e9;
    step.restart();
    const std::clock_t cpuBefore = std::clock();
    TQuietHost host(&frame);
    host.FOptions.GreedyRE = true;
    TFrameSearch* search = TFrameSearch::Of(&frame, &host);
    const int count = search->DoReplace(find, replace, true, re, true, false, false, true, true);
    const double replaceSeconds = step.nsecsElapsed() / 1e9;
    const double replaceCpu = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    step.restart();
    const QByteArrayView text = editor->Utf8Text();
    if (!WriteBenchOutput(QString::fromLocal8Bit(argv[arg + 3]), text)) {
        std::fprintf(stderr, "bench_replace: cannot write %s\n", argv[arg + 3]);
        return 1;
    }
    const double writeSeconds = step.nsecsElapsed() / 1e9;
    // The undo step must take everything back (checked outside the timing).
    QElapsedTimer undoTimer;
    undoTimer.start();
    editor->Undo();
    const double undoSeconds = undoTimer.nsecsElapsed() / 1e9;
    const bool undone = editor->Utf8Text() == QByteArrayView(bytes);
    std::printf("seconds=%.4f replacements=%d load_s=%.4f replace_s=%.4f replace_cpu_s=%.4f write_s=%.4f undo_s=%.4f undo_restores=%s\n",
                total.nsecsElapsed() / 1e9, count, loadSeconds, replaceSeconds, replaceCpu, writeSeconds, undoSeconds, undone ? "yes" : "no");
    return 0;
}
