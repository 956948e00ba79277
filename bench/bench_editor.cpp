// Editor control on a large document: load time against a plain QsciScintilla, keystroke-to-repaint
// time while typing in the middle, Ctrl+End / Ctrl+Home, opening and closing the split view.
// Usage: bench_editor FILE
#include "app/editor/editor_accessibility.h"
#include "app/editor/editor_control.h"

// QScintilla's headers use Qt's plain signals and slots keywords, so both are mapped to the Q_
// macros for this one include and undefined right after it, leaving the rest of the file as the
// project builds it.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Turns the timer's nanoseconds into seconds; every figure below is kept in seconds and only
// scaled to milliseconds when printed.
double Seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Both events go through sendEvent, which delivers synchronously, so the widget has handled the
// press and the release before this returns and the caller's timer covers that handling.
void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// Time from sending the key to the end of the forced repaint, in seconds.
double KeyToRepaint(QAbstractScrollArea* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = QString())
{
    QElapsedTimer timer;
    timer.start();
    SendKey(widget, key, modifiers, text);
    // repaint paints at once, unlike update, which only schedules a paint, so the measured time
    // ends after the screen work and not when it is merely queued.
    widget->viewport()->repaint();
    return Seconds(timer);
}

// Takes the values by copy so sorting leaves the caller's order alone; the index is p times the
// count, truncated and clamped to the last element: 59 keystrokes give index 29 for p 0.5 and 56
// (from 56.05) for p 0.95, and every caller here passes at least three values.
double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[size_t(std::min<double>(values.size() - 1, p * double(values.size())))];
}

// Linux reports VmRSS in /proc/self/status in kB, so dividing by 1024 gives megabytes; -1 comes
// back when the file cannot be opened or has no such line.
long RssMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    InstallEditorAccessibility();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_editor FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    // The file is read once, before any timer starts, so both widgets load the same bytes and disk
    // reading stays out of both load figures.
    const QByteArray bytes = file.readAll();
    file.close();

    // Load: the plain widget first, so that our figures are not helped by its warm-up.
    double toolLoad = 0;
    {
        auto plain = std::make_unique<QsciScintilla>();
        plain->resize(1000, 700);
        // Showing the widget and handling the resulting events before the timer starts keeps the
        // first show and layout out of the load figure.
        plain->show();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        plain->setText(QString::fromUtf8(bytes));
        plain->repaint();
        toolLoad = Seconds(timer);
    }
    // The plain widget was destroyed at the end of the block above; handling pending events here
    // keeps that work from landing inside the editor's measurement.
    QApplication::processEvents();

    auto editor = std::make_unique<TEditorControl>();
    editor->resize(1000, 700);
    editor->show();
    QApplication::processEvents();
    // The baseline is taken after the empty editor is shown, so rss_growth_mb counts the loaded
    // document rather than the window.
    const long rssBefore = RssMegabytes();
    QElapsedTimer timer;
    timer.start();
    editor->LoadUtf8(bytes);
    editor->viewport()->repaint();
    const double load = Seconds(timer);
    const long rssAfter = RssMegabytes();
    // A ratio above 1 means the editor loaded slower than the plain widget: 0.600 s against 0.400
    // s prints 1.50.
    std::printf("bench editor_load: quillory %.3f s, qscintilla_settext %.3f s, ratio %.2f\n", load, toolLoad,
                load / toolLoad);
    std::printf("  load_mb=%.1f paragraphs=%d rss_growth_mb=%ld\n", double(bytes.size()) / 1e6,
                editor->ParagraphCount(), rssAfter - rssBefore);

    // Typing in the middle: each keystroke followed by a forced repaint.
    editor->SetCaret(editor->ParagraphCount() / 2, 4);
    // Centering and repainting before the first keystroke keeps the scroll to the caret out of
    // that keystroke's time.
    editor->CenterCaret();
    editor->viewport()->repaint();
    std::vector<double> keys;
    const QString typed = QStringLiteral("quillory typing in the middle of a large file ");
    // Each character travels as the event's text with Key_unknown as the key; the 46 characters,
    // 10 backspaces and the Return, Down and Up below make 59 samples.
    for (QChar c : typed)
        keys.push_back(KeyToRepaint(editor.get(), Qt::Key_unknown, Qt::NoModifier, QString(c)));
    for (int i = 0; i < 10; ++i)
        keys.push_back(KeyToRepaint(editor.get(), Qt::Key_Backspace));
    keys.push_back(KeyToRepaint(editor.get(), Qt::Key_Return));
    keys.push_back(KeyToRepaint(editor.get(), Qt::Key_Down));
    keys.push_back(KeyToRepaint(editor.get(), Qt::Key_Up));
    const double median = Percentile(keys, 0.5);
    const double worst = *std::max_element(keys.begin(), keys.end());
    // The goal of 0.016 s is one frame at 60 Hz; a 4 ms median prints ratio 0.250, and over_16ms
    // counts the keystrokes that missed it.
    std::printf("bench editor_keystroke: quillory %.4f s, goal 0.016 s, ratio %.3f\n", median, median / 0.016);
    std::printf("  keystrokes=%zu keystroke_ms_median=%.2f keystroke_ms_p95=%.2f keystroke_ms_max=%.2f "
                "over_16ms=%ld\n",
                keys.size(), median * 1e3, Percentile(keys, 0.95) * 1e3, worst * 1e3,
                long(std::count_if(keys.begin(), keys.end(), [](double s) { return s > 0.016; })));

    // Ctrl+End and Ctrl+Home, twice each.
    std::vector<double> ends, homes;
    // Running each jump twice shows whether a repeated Ctrl+End or Ctrl+Home costs the same as the
    // first one.
    for (int i = 0; i < 2; ++i) {
        ends.push_back(KeyToRepaint(editor.get(), Qt::Key_End, Qt::ControlModifier));
        homes.push_back(KeyToRepaint(editor.get(), Qt::Key_Home, Qt::ControlModifier));
    }
    std::printf("  ctrl_end_ms=%.2f ctrl_home_ms=%.2f ctrl_end_ms_again=%.2f ctrl_home_ms_again=%.2f\n",
                ends[0] * 1e3, homes[0] * 1e3, ends[1] * 1e3, homes[1] * 1e3);

    // Split view: a second view on the same document, then closed again.
    editor->SetCaret(editor->ParagraphCount() / 2, 0);
    std::vector<double> opens, closes, secondKeys;
    // Each of the three rounds builds a view on the first editor's document and display, times its
    // opening and one keystroke in it, then times detaching and destroying it together with the
    // repaint of the view that remains.
    for (int i = 0; i < 3; ++i) {
        // The load timer is reused; restart resets it so each round's open and close are timed
        // from zero.
        timer.restart();
        auto second = std::make_unique<TEditorControl>();
        second->resize(1000, 350);
        second->SetDisplay(editor->Display());
        second->ShareDocumentWith(editor.get());
        second->SetCaretPosition(editor->CaretPosition());
        second->SetFirstVisibleLine(editor->FirstVisibleLine());
        second->show();
        second->viewport()->repaint();
        opens.push_back(Seconds(timer));
        secondKeys.push_back(KeyToRepaint(second.get(), Qt::Key_unknown, Qt::NoModifier, QStringLiteral("s")));
        timer.restart();
        second->ShareDocumentWith(nullptr);
        second.reset();
        editor->viewport()->repaint();
        closes.push_back(Seconds(timer));
    }
    // With three samples Percentile at 0.5 takes index 1, the middle value of the sorted three.
    std::printf("  split_open_ms=%.2f split_close_ms=%.2f split_keystroke_ms=%.2f\n", Percentile(opens, 0.5) * 1e3,
                Percentile(closes, 0.5) * 1e3, Percentile(secondKeys, 0.5) * 1e3);
    return 0;
}
