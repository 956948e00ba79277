// View, folding and navigation on the 100 MB document opened as a C header (so it folds): fold
// all and unfold all, go to a line, the next modified line, 100,000 bookmarks and the next one, a
// column block of 10,000 lines, Select All + Indent, and keystroke-to-repaint with the gutter,
// ruler and change marks shown.
// Usage: bench_view FILE SYNTAX_FOLDER
#include "bench_window.h"

#include "app/documents/frm_editor.h"
#include "app/editor/editor_accessibility.h"
#include "app/editor/editor_control.h"
#include "app/editor/frame_highlighter.h"
#include "app/host/main_commands.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Converts nanoseconds to fractional milliseconds, e.g. 1,500,000 ns gives 1.5.
double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Forces a synchronous repaint of the viewport before reading the timer, so each measure covers
// the work plus the painting it causes; update() would only schedule the paint and leave it out of
// the time.
template <typename TWork>
double Timed(TEditorControl* editor, TWork work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    editor->viewport()->repaint();
    return Ms(timer);
}

// Takes the vector by value so the caller's order is kept. With an even count it picks the upper
// middle value: 5 values give index 2, and 30 give index 15.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    InstallEditorAccessibility();
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_view FILE SYNTAX_FOLDER\n");
        return 2;
    }
    // The window's data folder; it is deleted when data goes out of scope at the end of main.
    QTemporaryDir data;
    QDir().mkpath(data.filePath(QStringLiteral("syntax")));
    // The syntax folder gets only the C definition, which the .h name of the linked document
    // selects.
    QFile::copy(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/c.sdf"), data.filePath(QStringLiteral("syntax/c.sdf")));
    {
        QFile settings(data.filePath(QStringLiteral("Quillory.settings")));
        settings.open(QIODevice::WriteOnly);
        // Turns on the ruler and change tracking, so the keystroke measures include the ruler and
        // the change marks.
        const QString text = QStringLiteral("\uFEFFSettings file\r\n[Editor]\r\nRuler=1\r\nTrackChanges=1\r\n");
        // Writes raw UTF-16 code units in host byte order, two bytes per unit, with the BOM first.
        settings.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
    const QString header = data.filePath(QStringLiteral("big100.h"));
    // A symbolic link avoids copying the 100 MB file. The target is made absolute because a
    // relative target would be resolved from the link's own folder.
    if (!QFile::link(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath(), header)) {
        std::fprintf(stderr, "cannot link %s\n", argv[1]);
        return 1;
    }
    std::unique_ptr<TFrmMain> main = StartBenchWindow(BenchStartupContext(data.path()));
    // A fixed window size keeps the painted area, and so the repaint cost, the same from run to
    // run.
    main->resize(1200, 900);
    QElapsedTimer timer;
    timer.start();
    if (!main->LoadFile(header, false)) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    TFrmEditor* frame = main->CurrentFrame();
    TEditorControl* editor = frame->Editor();
    const double loadMs = Ms(timer);
    timer.restart();
    // Highlighting the whole document here, timed on its own, keeps formatting out of the measures
    // that follow.
    frame->Highlighter()->FormatAll();
    const double formatMs = Ms(timer);
    const int lines = editor->ParagraphCount();
    // Drains the events queued by loading before anything is timed.
    QCoreApplication::processEvents();

    const auto run = [&main](const char16_t* command) { main->Commands()->Action(QStringView(command))->trigger(); };
    const double collapseMs = Timed(editor, [&] { run(u"CmdCollapseAll"); });
    // The number of collapsed paragraphs after Collapse All is reported as folds.
    const int collapsed = int(editor->CollapsedParagraphs().size());
    const double expandMs = Timed(editor, [&] { run(u"CmdExpandAll"); });

    std::vector<double> gotoMs;
    for (int i = 1; i <= 5; ++i)
        gotoMs.push_back(Timed(editor, [&] {
            editor->SetCaret(lines / 6 * i, 0);
            editor->CenterCaret();
        }));

    // Two edits far apart; the next modified line from just after the first.
    editor->SetCaret(10, 0);
    editor->InsertAtCaret(QStringLiteral("x"));
    editor->SetCaret(lines - 10, 0);
    editor->InsertAtCaret(QStringLiteral("y"));
    // The caret sits just past the first edit, so the search must cross the whole unchanged middle
    // to reach lines - 10; nextModifiedOk checks that it did.
    editor->SetCaret(11, 0);
    const double nextModifiedMs = Timed(editor, [&] { run(u"CmdNextModifiedLine"); });
    const bool nextModifiedOk = editor->CaretParagraph() == lines - 10;

    const double bookmarksMs = Timed(editor, [&] {
        // The step spreads about 100,000 bookmarks over the document: 2,000,000 lines give every
        // 20th line. Under 100,000 lines the step is 1 and every line gets one.
        for (int line = 0; line < lines && line < 2'500'000; line += std::max(1, lines / 100'000))
            frame->ToggleBookmark(line);
    });
    // Just past the middle, so the next bookmark is looked for from there.
    editor->SetCaret(lines / 2 + 3, 0);
    const double nextBookmarkMs = Timed(editor, [&] { run(u"CmdNextBookmark"); });

    const int top = lines / 3;
    // Rows top to top + 9,999, columns 2 to 12.
    const double columnMs = Timed(editor, [&] { editor->SetColumnBlock({top, 2, top + 9'999, 12}); });

    std::vector<double> keyMs;
    // Each of the 30 presses goes through the editor's key handling synchronously via sendEvent;
    // the median and the maximum are reported.
    editor->SetCaret(lines / 2, 4);
    for (int i = 0; i < 30; ++i)
        keyMs.push_back(Timed(editor, [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(editor, &press);
        }));

    const double indentMs = Timed(editor, [&] {
        run(u"CmdSelectAll");
        run(u"CmdIndentBlock");
    });
    std::printf("lines=%d load_ms=%.0f format_ms=%.0f collapse_all_ms=%.1f folds=%d expand_all_ms=%.1f "
                "goto_line_ms=%.2f next_modified_ms=%.2f next_modified_ok=%d bookmarks_100k_ms=%.0f "
                "next_bookmark_ms=%.2f column_10k_ms=%.1f key_repaint_ms=%.2f key_repaint_max_ms=%.2f "
                "select_all_indent_ms=%.0f\n",
                lines, loadMs, formatMs, collapseMs, collapsed, expandMs, Median(gotoMs), nextModifiedMs,
                int(nextModifiedOk), bookmarksMs, nextBookmarkMs, columnMs, Median(keyMs),
                *std::max_element(keyMs.begin(), keyMs.end()), indentMs);
    // Marks the benchmark's edits as saved and turns off AskReloadWorkspace before main is
    // destroyed on return.
    for (int i = 0; i < main->FrameCount(); ++i)
        main->FrameAt(i)->Editor()->SetModified(false);
    main->AppOptionsForUpdate().AskReloadWorkspace = false;
    return 0;
}
