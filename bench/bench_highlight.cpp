// Highlighting speed: the highlighter chain against QScintilla's own C++ lexer on the same text.
//   bench_highlight full quillory FILE      whole-document highlighting with a C++ configuration
//   bench_highlight full qsci FILE          QsciLexerCPP colourising the whole document (with folding)
//   bench_highlight key quillory FILE N     one keystroke in the middle of the first N lines, then rescan
//   bench_highlight key qsci FILE N         the same keystroke, then the lexer restyles one screen
// Each prints key=value figures; timings cover the highlighting only, not loading the text.
#include "core/language/highlighter_chain.h"
#include "core/language/span_store.h"

// QScintilla's headers use Qt's plain keywords, which the project switches off.
#define slots Q_SLOTS
// Both macros are undefined right after the two QScintilla includes, so the rest of the file
// builds with the project's setting.
#define signals Q_SIGNALS
#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>
#undef slots
#undef signals

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Lines are split on newline and a trailing carriage return is chopped, so CRLF and LF files give
// the same lines; maxLines 0 keeps them all, and a file ending in a newline gives a final empty
// line.
QStringList LoadLines(const QString& path, int maxLines)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(2);
    }
    QString text = QString::fromUtf8(f.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    if (maxLines > 0 && lines.size() > maxLines)
        lines.resize(maxLines);
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

// The C++ configuration a syntax file would give (keywords, types, comments, strings, characters,
// preprocessor lines, folding braces, numbers).
void ConfigureCpp(THighlighterChain& c)
{
    TExtHighlighter& h = c.ExHigh;
    // The keyword highlighter and the numbers highlighter get the same separators, so both find
    // word boundaries at the same characters.
    const QString seps = QStringLiteral(" \t,.;:()[]{}<>=+-*/%&|^!~?\"'#\\");
    h.SetSeparators(seps);
    const char* keywords[] = {
        "alignas", "alignof", "and", "asm", "auto", "break", "case", "catch", "class", "const", "consteval",
        "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype",
        "default", "delete", "do", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false",
        "for", "friend", "goto", "if", "inline", "mutable", "namespace", "new", "noexcept", "not", "nullptr",
        "operator", "or", "private", "protected", "public", "register", "reinterpret_cast", "requires",
        "return", "sizeof", "static", "static_assert", "static_cast", "struct", "switch", "template", "this",
        "thread_local", "throw", "true", "try", "typedef", "typeid", "typename", "union", "using", "virtual",
        "volatile", "while", "xor"};
    const char* types[] = {"bool", "char", "char8_t", "char16_t", "char32_t", "double", "float", "int", "long",
                           "short", "signed", "unsigned", "void", "wchar_t", "size_t", "int8_t", "int16_t",
                           "int32_t", "int64_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t"};
    // Keywords and types are both added as whole words matched with case; only the keywords carry
    // fsBold.
    for (const char* k : keywords)
        h.Keywords().Add(QLatin1String(k), woWholeWordsOnly | woMatchCase, 0xFF0000, clTransparent, 0, 1, 0, 0, fsBold);
    for (const char* k : types)
        h.Keywords().Add(QLatin1String(k), woWholeWordsOnly | woMatchCase, 0x004080, clTransparent, 0, 1, 0, 0, 0);
    // The lambda fills in the arguments every block shares, so each row below reads start, stop,
    // context, colour, flags, escape, options, scope and priority.
    auto block = [&](const char* start, const char* stop, int ctx, TColor fg, int flags, const char* esc, int options,
                     int scope, int priority) {
        h.StartStopKeys().Add(QLatin1String(start), QLatin1String(stop), options, 0, ctx, scope, priority, 0,
                              clTransparent, fg, flags, QLatin1String(esc));
    };
    block("//", "", 1, 0x00AA00, 0, "", 0, 0, 1);
    block("/*", "*/", 1, 0x00AA00, bfOutline, "", 0, 0, 1);
    block("\"", "\"", 2, 0x0000FF, bfEndAtPar, "\\", 0, 0, 1);
    block("'", "'", 2, 0x0000FF, bfEndAtPar, "\\", 0, 0, 1);
    block("#", "", 3, 0x808080, bfEndAtPar, "", woFirstNonBlank, 0, 1);
    // This string rule differs from the earlier one only in its scope, 3, the number the # block
    // gets as its context.
    block("\"", "\"", 2, 0x0000FF, bfEndAtPar, "\\", 0, 3, 1);
    // The brace block is the only one given priority 0; all the others here get 1.
    block("{", "}", 4, clTransparent, bfSmart | bfOutline, "", 0, 0, 0);
    // Numbers are highlighted at priority 1 with the same separators as the keywords, and CTypeHex
    // is switched on.
    c.NumbersHigh.SetActive(true);
    c.NumbersHigh.SetSeparators(seps);
    c.NumbersHigh.SetPriority(1);
    c.NumbersHigh.CTypeHex = true;
}

// Takes the upper middle for even counts and 0 when empty: 201 keystrokes give index 100, 40
// Enters index 20.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int FullQuillory(const QString& path)
{
    TStringListSource src(LoadLines(path, 0));
    THighlighterChain chain;
    ConfigureCpp(chain);
    // The store's own set-up counts: it is part of what a newly opened document waits for.
    QElapsedTimer t;
    t.start();
    TSpanStore store(src, chain);
    store.FormatAll();
    const double s = t.nsecsElapsed() / 1e9;
    // Spans are counted after the timer is read, so the count stays out of the figure.
    qint64 spans = 0;
    for (int i = 0; i < store.ParagraphCount(); ++i)
        spans += qint64(store.Paragraph(i).Spans.size());
    std::printf("seconds=%.3f lines=%d spans=%lld\n", s, store.ParagraphCount(), spans);
    return 0;
}

// The lines are joined with newlines; clearing the modification event mask stops notifications
// during the appends, SCI_ALLOCATE reserves the text plus 1 MiB, and the text goes in 4 MiB
// chunks, so 10 MiB takes appends of 4, 4 and 2 MiB.
void LoadEditor(QsciScintilla& editor, const QStringList& lines)
{
    const QByteArray bytes = lines.join(QLatin1Char('\n')).toUtf8();
    editor.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
    editor.SendScintilla(QsciScintillaBase::SCI_ALLOCATE, (unsigned long)(bytes.size() + (1 << 20)));
    const int chunk = 4 << 20;
    for (qsizetype at = 0; at < bytes.size(); at += chunk) {
        const qsizetype n = std::min<qsizetype>(chunk, bytes.size() - at);
        editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, (unsigned long)n, bytes.constData() + at);
    }
}

int FullQsci(const QString& path)
{
    const QStringList lines = LoadLines(path, 0);
    QsciScintilla editor;
    QsciLexerCPP lexer;
    lexer.setFoldComments(true);
    editor.setLexer(&lexer);
    editor.setFolding(QsciScintilla::BoxedTreeFoldStyle);
    LoadEditor(editor, lines);
    const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // The end of styling is read before and after the timed colouring of 0 to -1, which runs to
    // the end; the exit status is 1 unless all bytes ended up styled.
    const long before = editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    QElapsedTimer t;
    t.start();
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    const double s = t.nsecsElapsed() / 1e9;
    const long after = editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    std::printf("seconds=%.3f bytes=%ld styled_before=%ld styled_after=%ld\n", s, length, before, after);
    return after == length ? 0 : 1;
}

int KeyQuillory(const QString& path, int maxLines)
{
    TStringListSource src(LoadLines(path, maxLines));
    THighlighterChain chain;
    ConfigureCpp(chain);
    TSpanStore store(src, chain);
    store.FormatAll();
    const int mid = src.ParagraphCount() / 2;
    std::vector<double> ms;
    int rescanned = 0;
    // Even rounds insert an x at column 5, or at the end of a shorter line, and odd rounds remove
    // it; the store is told one paragraph became one, and the largest count it returns is printed
    // as max_rescanned.
    for (int i = 0; i < 201; ++i) {
        QElapsedTimer t;
        t.start();
        // Type a character, then take it back: the same keystroke each time.
        if (i % 2 == 0)
            src.Lines[mid].insert(std::min<qsizetype>(5, src.Lines[mid].size()), QLatin1Char('x'));
        else
            src.Lines[mid].remove(std::min<qsizetype>(5, src.Lines[mid].size() - 1), 1);
        rescanned = std::max(rescanned, store.ParagraphsChanged(mid, 1, 1));
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    // Enter and Backspace in the same place: the paragraph list grows and shrinks by one.
    std::vector<double> enter;
    for (int i = 0; i < 40; ++i) {
        QElapsedTimer t;
        t.start();
        QStringList& lines = src.Lines;
        if (i % 2 == 0) {
            const qsizetype col = std::min<qsizetype>(5, lines[mid].size());
            // Enter splits the line at column 5 and the tail becomes the next paragraph, reported
            // as one becoming two; Backspace joins them back, reported as two becoming one; the
            // list edits are inside the timing.
            lines.insert(mid + 1, lines[mid].mid(col));
            lines[mid].truncate(col);
            store.ParagraphsChanged(mid, 1, 2);
        } else {
            lines[mid] += lines[mid + 1];
            lines.removeAt(mid + 1);
            store.ParagraphsChanged(mid, 2, 1);
        }
        enter.push_back(t.nsecsElapsed() / 1e6);
    }
    // With the variable set, every keystroke over 1 ms is listed with its index.
    if (qEnvironmentVariableIsSet("QUILL_BENCH_TRACE"))
        for (size_t i = 0; i < ms.size(); ++i)
            if (ms[i] > 1)
                std::printf("keystroke %zu: %.3f ms\n", i, ms[i]);
    // seconds is the median keystroke in milliseconds divided by 1000, not a total.
    std::printf("seconds=%.6f median_ms=%.4f max_ms=%.4f enter_median_ms=%.4f lines=%d max_rescanned=%d "
                "complete=%d\n",
                Median(ms) / 1000.0, Median(ms), *std::max_element(ms.begin(), ms.end()), Median(enter),
                src.ParagraphCount(), rescanned, int(store.IsComplete()));
    return 0;
}

int KeyQsci(const QString& path, int maxLines)
{
    const QStringList lines = LoadLines(path, maxLines);
    QsciScintilla editor;
    QsciLexerCPP lexer;
    editor.setLexer(&lexer);
    editor.setFolding(QsciScintilla::BoxedTreeFoldStyle);
    LoadEditor(editor, lines);
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    // The mask is zero during the timed edits, so they send no modification notifications.
    editor.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
    const long mid = long(lines.size() / 2);
    std::vector<double> ms;
    for (int i = 0; i < 201; ++i) {
        // The line start is looked up before the timer starts, so only the edit and the restyle
        // are timed.
        const long lineStart = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)mid);
        QElapsedTimer t;
        t.start();
        if (i % 2 == 0)
            editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, (unsigned long)(lineStart + 5), "x");
        else
            editor.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, (unsigned long)(lineStart + 5), 1L);
        // What the lexer does for a keystroke: restyle from the edited line to the end of the screen.
        const long screenEnd = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)(mid + 60));
        editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, (unsigned long)lineStart, screenEnd);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("seconds=%.6f median_ms=%.4f max_ms=%.4f\n", Median(ms) / 1000.0, Median(ms),
                *std::max_element(ms.begin(), ms.end()));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: bench_highlight full|key quillory|qsci FILE [LINES]\n");
        return 2;
    }
    const QString mode = args[1];
    const QString tool = args[2];
    const QString file = args[3];
    // LINES is used only by the key modes and defaults to 100000; any tool name other than qsci
    // runs the project's highlighter chain.
    const int lines = args.size() > 4 ? args[4].toInt() : 100000;
    if (mode == QLatin1String("full"))
        return tool == QLatin1String("qsci") ? FullQsci(file) : FullQuillory(file);
    // Any mode other than full runs the keystroke benchmark.
    return tool == QLatin1String("qsci") ? KeyQsci(file, lines) : KeyQuillory(file, lines);
}
