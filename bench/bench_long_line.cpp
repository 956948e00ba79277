// Editing inside one very long line: keystroke-to-repaint in the editor control against a plain
// QsciScintilla holding the same text, to tell the component's own line layout cost from ours.
// Usage: bench_long_line MEGABYTES
#include "app/editor/editor_control.h"

#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double TypeAndRepaint(QAbstractScrollArea* widget, int count)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(widget, &press);
        widget->viewport()->repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    // Words and spaces so the line looks like text, never a line break.
    QString text;
    text.reserve(megabytes * 1000000);
    while (text.size() < megabytes * 1000000)
        text += QStringLiteral("lorem ipsum dolor sit amet ");

    QsciScintilla plain;
    plain.resize(1000, 700);
    plain.show();
    plain.setText(text);
    plain.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, long(text.size() / 2));
    QApplication::processEvents();
    const double tool = TypeAndRepaint(&plain, 5);

    TEditorControl editor;
    editor.resize(1000, 700);
    editor.show();
    editor.LoadText(text);
    editor.SetCaretPosition(int(text.size() / 2));
    QApplication::processEvents();
    const double ours = TypeAndRepaint(&editor, 5);
    std::printf("bench long_line_keystroke: quillory %.3f s, qscintilla %.3f s, ratio %.2f (%d MB line)\n", ours,
                tool, ours / tool, megabytes);
    return 0;
}
