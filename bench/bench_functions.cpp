// Function list speed on a large C++ file, with the shipped C++ syntax's expression.
//   bench_functions build SYNTAX FILE   the whole list, read through the editor control
//   bench_functions edit SYNTAX FILE    a keystroke and an Enter on a function line in the middle:
//                                       the time to bring the list up to date after each
// Each prints key=value figures; timings cover the list only, not loading the text.
#include "app/editor/editor_control.h"
#include "core/language/syntax_file.h"
#include "core/navigation/function_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool Setup(const QString& syntax, const QString& path, TEditorControl& editor, TFunctionList& list)
{
    TSyntaxCache cache;
    const TSyntaxLoadResult r = LoadSyntaxFile(syntax, TSyntaxColors(), QString(), cache);
    const TSyntaxInfo info = TSyntaxInfo::FromCache(cache);
    QFile f(path);
    if (!r.Ok || info.Functions.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s or %s\n", qPrintable(syntax), qPrintable(path));
        return false;
    }
    editor.LoadUtf8(f.readAll());
    list.SetExpression(info.Functions, info.FunctionSubs);
    return list.HasExpression();
}

int Build(const QString& syntax, const QString& path)
{
    TEditorControl editor;
    TFunctionList list;
    if (!Setup(syntax, path, editor, list))
        return 2;
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        // The way the frame scans: slices from the start to the end.
        list.Restart();
        while (list.ScanSome(editor, 4000)) {
        }
        runs.push_back(t.nsecsElapsed() / 1e9);
    }
    std::printf("seconds=%.3f functions=%d lines=%d\n", Median(runs), list.Count(), editor.ParagraphCount());
    return 0;
}

int Edit(const QString& syntax, const QString& path)
{
    TEditorControl editor;
    TFunctionList list;
    if (!Setup(syntax, path, editor, list))
        return 2;
    list.ScanAll(editor);
    const TFunctionEntry& middle = list.Entries()[list.Entries().size() / 2];
    const int line = middle.Paragraph;
    std::vector<double> keys;
    for (int i = 0; i < 200; ++i) {
        const int at = editor.ParagraphStart(line) + middle.Offset;
        // Type a character into the function's line, then take it back.
        if (i % 2 == 0)
            editor.ReplaceRange(at, 0, QStringLiteral("x"));
        else
            editor.ReplaceRange(at, 1, QString());
        QElapsedTimer t;
        t.start();
        list.TextChanged(editor, line, line, line);
        keys.push_back(t.nsecsElapsed() / 1e6);
    }
    // Enter and Backspace above the function: every later entry moves by one line.
    std::vector<double> enter;
    for (int i = 0; i < 40; ++i) {
        const int at = editor.ParagraphStart(line - 1);
        if (i % 2 == 0)
            editor.ReplaceRange(at, 0, QStringLiteral("\n"));
        else
            editor.ReplaceRange(at, 1, QString());
        QElapsedTimer t;
        t.start();
        if (i % 2 == 0)
            list.TextChanged(editor, line - 1, line - 1, line);
        else
            list.TextChanged(editor, line - 1, line, line - 1);
        enter.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("median_ms=%.4f max_ms=%.4f enter_median_ms=%.4f enter_max_ms=%.4f functions=%d\n", Median(keys),
                *std::max_element(keys.begin(), keys.end()), Median(enter),
                *std::max_element(enter.begin(), enter.end()), list.Count());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_functions build|edit SYNTAX FILE\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString syntax = QString::fromLocal8Bit(argv[2]);
    const QString path = QString::fromLocal8Bit(argv[3]);
    if (mode == QLatin1String("build"))
        return Build(syntax, path);
    if (mode == QLatin1String("edit"))
        return Edit(syntax, path);
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
