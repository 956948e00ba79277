/*
 * Tests TDocSearcher, the paragraph-based find and replace engine, together with ReplaceAllInText,
 * ReplaceAllInUtf8 and the decoding done by TTextBufferSource. Small helpers turn "p:c" and
 * "p:c-p:c" strings into positions and ranges, option words into TSearchOptions, and results back
 * into strings, so each data row reads as plain text. Apply and ApplyBufferHits rebuild the edited
 * text from hit lists, and Stepped collects hits by calling FindNext over and over.
 * EveryPathGivesTheSameHits builds one QRegularExpression reference over the LF-joined lines and
 * requires every search path to reproduce it.
 */
#include "quill_test.h"
#include "core/search/doc_searcher.h"
#include "core/search/buffer_searcher.h"
#include "core/search/text_buffer_source.h"
#include "core/search/utf8_replace.h"
#include "core/files/text_file.h"

#include <QRegularExpression>

namespace {

// "p:c" → position.
TSearchPos Pos(QStringView text)
{
    // Expects p:c with one colon: the paragraph before it, the column after.
    const auto parts = text.split(u':');
    return {parts[0].toInt(), parts[1].toInt()};
}

// "p:c-p:c" or "p:c" (an empty selection) → range.
TSearchRange Range(QStringView text)
{
    // With no dash the text is one position, and the range is empty there, as for a caret.
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0)
        return {Pos(text), Pos(text)};
    return {Pos(text.left(dash)), Pos(text.mid(dash + 1))};
}

QString Show(const TSearchRange& r)
{
    return QStringLiteral("%1:%2-%3:%4").arg(r.Start.Paragraph).arg(r.Start.Column).arg(r.End.Paragraph).arg(r.End.Column);
}

QString Show(const TFindResult& r)
{
    // An error is checked before Found, so an error row reads "error" whatever else the result
    // holds.
    if (r.Error.IsError())
        return QStringLiteral("error");
    if (!r.Found)
        return QStringLiteral("none");
    // The " wrapped" suffix lets a row tell a hit found after wrapping from one found directly.
    return Show(r.Range) + (r.Wrapped ? QStringLiteral(" wrapped") : QString());
}

// Options from words: case word re greedy up nowrap edge sel=p:c-p:c.
TSearchOptions Options(const QString& words, TSearchRange* scope = nullptr)
{
    TSearchOptions o;
    // Each word changes one option from the TSearchOptions defaults; sel= also turns on
    // SelectionOnly and, when scope is given, writes the range after the four-character prefix
    // into it. An unknown word stops the run through qFatal, so a mistyped row cannot pass
    // unnoticed.
    for (const QString& w : words.split(u' ', Qt::SkipEmptyParts)) {
        if (w == u"case")
            o.MatchCase = true;
        else if (w == u"word")
            o.WholeWord = true;
        else if (w == u"re")
            o.RegEx = true;
        else if (w == u"greedy")
            o.Greedy = true;
        else if (w == u"up")
            o.Forward = false;
        else if (w == u"nowrap")
            o.Wrap = false;
        else if (w == u"edge")
            o.FromEdge = true;
        else if (w.startsWith(u"sel=")) {
            o.SelectionOnly = true;
            if (scope)
                *scope = Range(QStringView(w).mid(4));
        } else
            qFatal("unknown option %s", qPrintable(w));
    }
    return o;
}

// Stores every hit and never stops at one; Progress answers false on the first call after
// StopAfterCalls calls.
class TCollector : public ISearchReceiver
{
public:
    bool Hit(const TSearchHit& hit) override
    {
        Hits.push_back(hit);
        return true;
    }
    bool Progress(int, int) override { return ++Calls <= StopAfterCalls; }
    std::vector<TSearchHit> Hits;
    int Calls = 0;
    int StopAfterCalls = INT_MAX;
};

QStringList Hits(const std::vector<TSearchHit>& hits)
{
    QStringList out;
    for (const TSearchHit& h : hits)
        out << Show(h.Range);
    return out;
}

// Applies hits to lines joined by LF, last first, as the editor does.
QString Apply(const QStringList& lines, const std::vector<TSearchHit>& hits)
{
    QString text = lines.join(u'\n');
    // starts[i] is the offset of line i in the joined text, each line adding its length plus one
    // for the LF; lines "foo" and "foo" give 0, 4, 8, so 1:0-1:3 covers offsets 4 to 7.
    std::vector<qsizetype> starts{0};
    for (const QString& l : lines)
        starts.push_back(starts.back() + l.size() + 1);
    auto offset = [&](const TSearchPos& p) { return starts[size_t(p.Paragraph)] + p.Column; };
    // Replacing from the last hit backward keeps the offsets of the earlier hits valid, given hits
    // in text order that do not overlap.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        text.replace(offset(it->Range.Start), offset(it->Range.End) - offset(it->Range.Start), it->Replacement);
    return text;
}

// The hits Replace All hands an editor for its UTF-8 buffer, applied in text order, checking they
// are in order and do not overlap.
QString ApplyBufferHits(const QString& text, const QString& find, const QString& replace, const TSearchOptions& options,
                        int* count = nullptr)
{
    struct : ITextHitReceiver {
        std::vector<TTextHit> Hits;
        bool Hit(const TTextHit& hit) override
        {
            Hits.push_back(hit);
            return true;
        }
    } collector;
    const QByteArray utf8 = text.toUtf8();
    // The run starts at offset 0 and uses LF as the line break for replacements.
    TBufferSearcher(utf8, find, replace, options, u"\n").ReplaceAll(0, collector);
    // The count is taken before the order check, so it holds the number of hits even when the
    // rebuild fails.
    if (count)
        *count = int(collector.Hits.size());
    QString out;
    qsizetype done = 0;
    for (const TTextHit& hit : collector.Hits) {
        // A hit that starts before the previous one ended, ends before its start, or ends past the
        // text returns a fixed string that no expectation matches, so the comparison fails.
        if (hit.Start < done || hit.End < hit.Start || hit.End > text.size())
            return QStringLiteral("hits out of order");
        // The text between hits is copied as it is, and each hit's span is swapped for its
        // replacement.
        out += QStringView(text).mid(done, hit.Start - done);
        out += hit.Replacement;
        done = hit.End;
    }
    out += QStringView(text).mid(done);
    return out;
}

// Every hit of a searcher, by stepping FindNext forward (or backward) from the edge without wrap.
QStringList Stepped(const IParagraphSource& source, const QString& find, TSearchOptions options)
{
    // Wrap and FromEdge are forced off, so the loop stops at the document's edge instead of coming
    // round again.
    options.Wrap = false;
    options.FromEdge = false;
    TDocSearcher s(source, find, options);
    QStringList out;
    // Forward stepping starts from a default-constructed range; backward stepping starts from an
    // empty range at the document's end.
    TSearchRange at = options.Forward ? TSearchRange{} : s.WholeDocument();
    if (!options.Forward)
        at.Start = at.End;
    // Each search starts from the previous hit, which FindNext steps over; the loop ends when
    // nothing is found, which also ends it on an error.
    for (TFindResult r = s.FindNext(at); r.Found; r = s.FindNext(r.Range))
        out << Show(r.Range);
    if (!options.Forward)
        std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

class TTestDocSearcher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Decoding the whole buffer must match the document's UTF-8 decoding, and the source built
    // from it must split paragraphs at LF.
    void WholeTextDecodesLikeTheDocument_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        // Empty input still has one paragraph, since the expected count is the number of LFs plus
        // one.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("byte-order mark stays") << QByteArray("\xEF\xBB\xBF" "ab\ncd");
        QTest::newRow("outside the BMP and CR LF") << QByteArray("x\xF0\x9F\x98\x80" "y\r\nz");
        QTest::newRow("broken sequences") << QByteArray("a\xC3\n\xE2\x82" "b\xFF");
        QByteArray big;
        // The line is repeated until the buffer passes 12 MiB.
        while (big.size() < 12 * 1024 * 1024)
            big += "line with \xC3\xA9 and more\n";
        QTest::newRow("large enough for large pages") << big;
    }
    void WholeTextDecodesLikeTheDocument()
    {
        QFETCH(QByteArray, utf8);
        const QString decoded = TTextBufferSource::DecodeWhole(utf8);
        // DecodeWhole must give exactly what Utf8ToUnicode gives, including the byte-order mark
        // and the broken sequences.
        QVERIFY(decoded == Utf8ToUnicode(utf8));
        const TTextBufferSource source(decoded);
        // A CR LF pair holds one LF, so here it counts as a single break.
        QCOMPARE(source.ParagraphCount(), int(decoded.count(QLatin1Char('\n')) + 1));
    }

    void FindNext_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("expected");
        // Selection is the range FindNext starts from, p:c for a bare caret; expected is a range,
        // "none" or "error", with " wrapped" when the search passed the edge.
        QTest::newRow("plain text is found after the caret") << "one two one" << "one" << "" << "0:1" << "0:8-0:11";
        QTest::newRow("a hit at the caret is found") << "one two" << "two" << "" << "0:4" << "0:4-0:7";
        QTest::newRow("case is ignored by default") << "Foo foo" << "FOO" << "" << "0:0" << "0:0-0:3";
        QTest::newRow("match case skips other cases") << "Foo foo" << "foo" << "case" << "0:0" << "0:4-0:7";
        QTest::newRow("whole word skips part of a word") << "food foo" << "foo" << "word" << "0:0" << "0:5-0:8";
        QTest::newRow("whole word counts the underscore as a letter") << "_foo foo" << "foo" << "word" << "0:0" << "0:5-0:8";
        // The letter before the first foo takes two UTF-16 units, so the second foo starts at
        // column 6, not 5.
        QTest::newRow("whole word sees a letter outside the BMP") << QString::fromUtf8("𝐀foo foo") << "foo" << "word" << "0:0" << "0:6-0:9";
        QTest::newRow("whole word backward skips part of a word") << "foo foox" << "foo" << "word up" << "0:8" << "0:0-0:3";
        QTest::newRow("a tab is an ordinary character") << "a\tb" << "\tb" << "" << "0:0" << "0:1-0:3";
        // The selection 0:0-0:3 is itself a hit, so the search begins past it.
        QTest::newRow("a selected hit is stepped over") << "foo foo foo" << "foo" << "" << "0:0-0:3" << "0:4-0:7";
        QTest::newRow("wrap goes on from the top") << "foo\nbar\nfoo" << "foo" << "" << "2:0-2:3" << "0:0-0:3 wrapped";
        QTest::newRow("without wrap the end is not found") << "foo\nbar\nfoo" << "foo" << "nowrap" << "2:0-2:3" << "none";
        QTest::newRow("backward finds the nearest hit before the caret") << "foo foo foo" << "foo" << "up" << "0:8" << "0:4-0:7";
        QTest::newRow("backward steps over the selected hit") << "foo foo foo" << "foo" << "up" << "0:4-0:7" << "0:0-0:3";
        QTest::newRow("backward wrap goes on from the bottom") << "foo\nbar" << "bar" << "up" << "0:0" << "1:0-1:3 wrapped";
        // The caret at column 2 is inside the only foo, and a backward search does not return a
        // hit the caret is inside.
        QTest::newRow("backward does not find a hit the caret is inside") << "foo" << "foo" << "up nowrap" << "0:2" << "none";
        QTest::newRow("from the edge ignores the caret") << "foo foo" << "foo" << "edge" << "0:5" << "0:0-0:3";
        QTest::newRow("backward from the edge starts at the bottom") << "foo foo" << "foo" << "up edge" << "0:1" << "0:4-0:7";
        QTest::newRow("selection only stays inside the scope") << "foo foo foo" << "foo" << "sel=0:2-0:9 nowrap" << "0:4-0:7" << "none";
        // The scope 0:2-0:9 holds only the middle foo, which is also the selection; without wrap
        // nothing else is left, and with wrap the search comes round to that same hit.
        QTest::newRow("selection only wraps inside the scope") << "foo foo foo" << "foo" << "sel=0:2-0:9" << "0:4-0:7" << "0:4-0:7 wrapped";
        // Plain text is matched inside one line, so a find text holding a line break matches
        // nothing.
        QTest::newRow("a plain line break is never in a line") << "a\nb" << "a\nb" << "" << "0:0" << "none";
        QTest::newRow("an expression is found") << "x foo12" << "o\\d" << "re" << "0:0" << "0:4-0:6";
        QTest::newRow("an expression ignores case by default") << "FOO" << "foo" << "re" << "0:0" << "0:0-0:3";
        QTest::newRow("an expression with match case") << "FOO" << "foo" << "re case" << "0:0" << "none";
        // Expressions use extended syntax, so the space is dropped and "a b" matches "ab".
        QTest::newRow("a space in an expression is ignored") << "xab" << "a b" << "re" << "0:0" << "0:1-0:3";
        // A match of length zero is never reported as a hit.
        QTest::newRow("a lone caret is never found") << "ab\ncd" << "^" << "re" << "0:0" << "none";
        QTest::newRow("an expression matching only empty strings is never found") << "abc" << "x*" << "re greedy" << "0:0" << "none";
        // At column 0, a* matches the empty string, which is passed over; the search goes on to
        // the longer match "aa" at 1-3.
        QTest::newRow("an empty match is passed for a longer one") << "baa" << "a*" << "re greedy" << "0:0" << "0:1-0:3";
        // Without greedy, a+ takes a single a, giving 1-2.
        QTest::newRow("lazy quantifiers unless GreedyRE") << "baa" << "a+" << "re" << "0:0" << "0:1-0:2";
        // A hit that takes the line break ends at column 0 of the next paragraph.
        QTest::newRow("\\n takes the line break") << "foo\nbar" << "o\\n" << "re" << "0:0" << "0:2-1:0";
        QTest::newRow("\\n finds no break after the last line") << "bar\nfoo" << "o\\n" << "re" << "0:0" << "none";
        QTest::newRow("\\t matches a tab") << "a\tb" << "\\t" << "re" << "0:0" << "0:1-0:2";
        QTest::newRow("caret does not match at the caret") << "abab\nab" << "^ab" << "re" << "0:2" << "1:0-1:2";
        QTest::newRow("dollar does not match at the caret backward") << "abab" << "ab$" << "re up nowrap" << "0:2" << "none";
        QTest::newRow("dollar matches at the real line end backward") << "abab\nx" << "ab$" << "re up" << "1:0" << "0:2-0:4";
        QTest::newRow("lookbehind sees the text before the caret") << "xab" << "(?<=x)ab" << "re" << "0:1" << "0:1-0:3";
        // The backward hit spans the whole match, 2-7, not just the span of a group.
        QTest::newRow("backward selects the whole match, not its last group") << "x foo12 y" << "fo(o)(\\d+)" << "re up greedy" << "0:9" << "0:2-0:7";
        QTest::newRow("backward takes the last match of the line") << "a1 a2 a3" << "a\\d" << "re up" << "0:8" << "0:6-0:8";
        QTest::newRow("backward finds a match that takes the line break") << "foo\nbar" << "o\\n" << "re up" << "1:0" << "0:2-1:0";
        // x, the two-unit character and y span columns 0 to 4.
        QTest::newRow("a character outside the BMP is one dot") << QString::fromUtf8("x😀y") << "x.y" << "re" << "0:0" << "0:0-0:4";
        QTest::newRow("an invalid expression is an error") << "abc" << "a(" << "re" << "0:0" << "error";
    }
    void FindNext()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, options);
        QFETCH(QString, selection);
        QFETCH(QString, expected);
        TStringListSource source(text.split(u'\n'));
        TSearchRange scope;
        const TSearchOptions o = Options(options, &scope);
        TDocSearcher s(source, find, o);
        if (o.SelectionOnly)
            s.Scope = scope;
        QCOMPARE(Show(s.FindNext(Range(selection))), expected);
    }

    void ReplaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replace");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("caret");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");
        QTest::newRow("with wrap the whole document") << "a foo b foo\nfoo" << "foo" << "bar" << "" << "0:5" << "a bar b bar\nbar" << 3;
        QTest::newRow("without wrap from the caret down") << "a foo b foo\nfoo" << "foo" << "bar" << "nowrap" << "0:5" << "a foo b bar\nbar" << 2;
        QTest::newRow("without wrap upward from the caret") << "a foo b foo\nfoo" << "foo" << "bar" << "nowrap up" << "0:5" << "a bar b foo\nfoo" << 1;
        QTest::newRow("selection only inside the scope") << "foo foo foo" << "foo" << "bar" << "sel=0:2-0:9" << "0:0" << "foo bar foo" << 1;
        QTest::newRow("selection only across lines") << "foo\nfoo\nfoo" << "foo" << "x" << "sel=0:1-2:3" << "0:0" << "foo\nx\nx" << 2;
        // Each of the two a's is replaced once, and the inserted text is not searched again.
        QTest::newRow("a replacement holding the find text is not found again") << "aa" << "a" << "aa" << "" << "0:0" << "aaaa" << 2;
        // Without an expression, $0 and \n in the replacement stay literal.
        QTest::newRow("plain replacement text is not expanded") << "x" << "x" << "$0\\n" << "" << "0:0" << "$0\\n" << 1;
        QTest::newRow("a plain \\n is literal text") << "a\\nb" << "\\n" << "N" << "" << "0:0" << "aNb" << 1;
        QTest::newRow("whole word replaces only words") << "foo food foo" << "foo" << "x" << "word" << "0:0" << "x food x" << 2;
        QTest::newRow("groups swap") << "k=v; key=value" << "(\\w+)=(\\w+)" << "$2=$1" << "re greedy" << "0:0" << "v=k; value=key" << 2;
        // With an expression, \n in the replacement becomes the line break given to
        // SetReplaceText, here LF.
        QTest::newRow("\\n in the replacement splits the line") << "a,b" << "," << "\\n" << "re" << "0:0" << "a\nb" << 1;
        // A match of the line break alone is not replaced; with a word character before it, as in
        // the next row, both breaks are.
        QTest::newRow("the expression \\n alone replaces nothing") << "foo\nbar\nbaz" << "\\n" << "+" << "re" << "0:0" << "foo\nbar\nbaz" << 0;
        QTest::newRow("a longer match with the line break joins lines") << "foo\nbar\nbaz" << "(\\w)\\n" << "$1+" << "re" << "0:0" << "foo+bar+baz" << 2;
        QTest::newRow("dollar at line ends on every line") << "ab\nab" << "b$" << "B" << "re" << "0:0" << "aB\naB" << 2;
        QTest::newRow("nothing to replace changes nothing") << "abc" << "x" << "y" << "" << "0:0" << "abc" << 0;
        QTest::newRow("a character outside the BMP is replaced whole") << QString::fromUtf8("a😀b😀") << QString::fromUtf8("😀") << "-" << "" << "0:0" << "a-b-" << 2;
        QTest::newRow("tabs replaced by an expression") << "\ta\t\tb" << "\\t+" << " " << "re greedy" << "0:0" << " a b" << 2;
    }
    void ReplaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replace);
        QFETCH(QString, options);
        QFETCH(QString, caret);
        QFETCH(QString, expected);
        QFETCH(int, count);
        const QStringList lines = text.split(u'\n');
        TStringListSource source(lines);
        TSearchRange scope;
        const TSearchOptions o = Options(options, &scope);
        TDocSearcher s(source, find, o);
        if (o.SelectionOnly)
            s.Scope = scope;
        s.SetReplaceText(replace, u"\n");
        TCollector c;
        const TReplaceResult r = s.ReplaceAll(Pos(caret), c);
        QCOMPARE(r.Count, count);
        // The hits are applied to the lines as the editor would, and the result must equal the
        // expected text.
        QCOMPARE(Apply(lines, c.Hits), expected);
        // The same over the text as one string.
        if (!o.SelectionOnly && o.Wrap) {
            // Only rows that cover the whole document, with wrap and no selection, reach here,
            // because ReplaceAllInText takes no caret or scope.
            QString whole = text;
            QCOMPARE(ReplaceAllInText(whole, find, replace, o, u"\n").Count, count);
            QCOMPARE(whole, expected);
        }
    }

    // One expectation, every path: hits in a list of lines, in a buffer with any line breaks,
    // stepping forward, stepping backward and a whole-buffer reference all agree.
    void EveryPathGivesTheSameHits_data()
    {
        QTest::addColumn<QString>("buffer");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("options");
        const QString text = QString::fromUtf8("int main()\r\n{\r\n\treturn foo(1) + Foo(22);\r\n}\r\n\r\n// föö 😀 foo_bar foo\r\n");
        // The same text is built with CR LF, LF and CR breaks, plus a buffer mixing all three with
        // an empty line, so each pattern meets each kind of break.
        QString lf = text;
        lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QString cr = lf;
        cr.replace(u'\n', u'\r');
        const QString mixed = QString::fromUtf8("foo Foo 12\r\nbar föö foo\rfoo\n\nfoo 7");
        for (const auto& [name, buffer] : {std::pair{"CR LF", text}, std::pair{"LF", lf}, std::pair{"CR", cr}, std::pair{"mixed", mixed}}) {
            QTest::addRow("plain text, %s", name) << buffer << "foo" << "";
            QTest::addRow("plain text with case, %s", name) << buffer << "Foo" << "case";
            QTest::addRow("plain text outside ASCII in any case, %s", name) << buffer << QString::fromUtf8("FÖÖ") << "";
            QTest::addRow("whole words, %s", name) << buffer << "foo" << "word";
            QTest::addRow("an expression with groups, %s", name) << buffer << "(f)(o+)" << "re greedy";
            QTest::addRow("digits, %s", name) << buffer << "\\d+" << "re greedy";
            QTest::addRow("letters outside ASCII, %s", name) << buffer << "\\w*ö\\w*" << "re greedy";
            QTest::addRow("line ends, %s", name) << buffer << "\\w$" << "re";
            QTest::addRow("line starts, %s", name) << buffer << "^\\S" << "re";
            QTest::addRow("a word at a line start by lookbehind, %s", name) << buffer << "(?<![^\\n])\\w+" << "re greedy";
            QTest::addRow("a word not followed by a line end, %s", name) << buffer << "\\w+(?!$)" << "re greedy";
            QTest::addRow("a letter that is not lower case, %s", name) << buffer << "[[:upper:]]" << "re case";
        }
        // Puts foo next to characters outside ASCII, a combining mark and an underscore, to check
        // where whole words end.
        QTest::newRow("whole words beside characters outside ASCII")
            << QStringLiteral("\u00E9foo foo\u20AC foo\u00E9 foo\U0001F600 foo\u0301 \u0432foo\n_foo foo") << "foo" << "word";
    }
    void EveryPathGivesTheSameHits()
    {
        QFETCH(QString, buffer);
        QFETCH(QString, find);
        QFETCH(QString, options);
        const TSearchOptions o = Options(options);
        // The buffer's own paragraphs feed both the line-list source and the reference, so every
        // path sees the same lines.
        TTextBufferSource whole(buffer);
        QStringList lines;
        for (int i = 0; i < whole.ParagraphCount(); ++i)
            lines << whole.ParagraphText(i).toString();
        TStringListSource list(lines);

        // The reference: one match over the whole buffer with its line breaks.
        QStringList expected;
        {
            // Plain text is escaped so the reference matches it literally; whole words get
            // lookarounds that reject a word character or a combining mark on either side.
            QString pattern = o.RegEx ? find : QRegularExpression::escape(find);
            if (o.WholeWord)
                pattern = QStringLiteral("(?<![\\w\\p{M}])") + pattern + QStringLiteral("(?![\\w\\p{M}])");
            // Multiline gives ^ and $ their line meaning, and Unicode properties widen \w; case
            // folding applies unless MatchCase, extended syntax only to expressions, and lazy
            // quantifiers unless Greedy.
            QRegularExpression::PatternOptions ro = QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption;
            if (!o.MatchCase)
                ro |= QRegularExpression::CaseInsensitiveOption;
            if (o.RegEx)
                ro |= QRegularExpression::ExtendedPatternSyntaxOption;
            if (o.RegEx && !o.Greedy)
                ro |= QRegularExpression::InvertedGreedinessOption;
            // The reference sees only LF breaks, so "$" and "^" mean the same to it.
            QString lf = lines.join(u'\n');
            QRegularExpression re(pattern, ro);
            QVERIFY(re.isValid());
            std::vector<qsizetype> starts{0};
            for (const QString& l : lines)
                starts.push_back(starts.back() + l.size() + 1);
            for (auto it = re.globalMatch(lf); it.hasNext();) {
                const auto m = it.next();
                // Empty matches are dropped, as the searcher never reports them.
                if (m.capturedLength() == 0)
                    continue;
                // upper_bound finds the first line start after the match, and the line before it
                // holds the match; for lines "ab" and "c" the starts are 0, 3, 5, so a match at 3
                // lands in paragraph 1, column 0.
                const int p = int(std::upper_bound(starts.begin(), starts.end(), m.capturedStart()) - starts.begin()) - 1;
                const int c = int(m.capturedStart() - starts[size_t(p)]);
                // Both ends are placed on the start paragraph, with the end column equal to the
                // start column plus the match length.
                expected << Show({{p, c}, {p, c + int(m.capturedLength())}});
            }
        }
        // A non-empty reference keeps a row from passing with every path finding nothing.
        QVERIFY(!expected.isEmpty());

        TCollector fromList, fromBuffer;
        // The range from 0:0 to paragraph INT_MAX covers every paragraph.
        TDocSearcher(list, find, o).FindAll({{0, 0}, {INT_MAX, 0}}, fromList);
        TDocSearcher(whole, find, o).FindAll({{0, 0}, {INT_MAX, 0}}, fromBuffer);
        QCOMPARE(Hits(fromList.Hits), expected);
        QCOMPARE(Hits(fromBuffer.Hits), expected);
        QCOMPARE(Stepped(list, find, o), expected);
        QCOMPARE(Stepped(whole, find, o), expected);
        TSearchOptions up = o;
        up.Forward = false;
        if (!o.RegEx) // backward, an expression may match differently from a cut window
            QCOMPARE(Stepped(whole, find, up), expected);

        // Replace All over the decoded text and over its UTF-8 bytes.
        const QString replace = o.RegEx ? QStringLiteral("<$0|$2>\\n") : QStringLiteral("<$0>");
        // For expressions, the replacement above expands the whole match, group 2 and a line
        // break; for plain text the same characters go in literally. replaced is the copy that
        // ReplaceAllInText edits.
        QString replaced = buffer;
        QCOMPARE(ReplaceAllInText(replaced, find, replace, o, u"\n").Count, expected.size());
        QByteArray bytes;
        // ReplaceAllInUtf8 writes the edited bytes into bytes, which must decode to the text
        // ReplaceAllInText produced.
        QCOMPARE(ReplaceAllInUtf8(buffer.toUtf8(), bytes, find, replace, o, u"\n").Count, expected.size());
        QCOMPARE(QString::fromUtf8(bytes), replaced);
        // The hits TBufferSearcher hands out, applied in order, must give that same text.
        QCOMPARE(ApplyBufferHits(buffer, find, replace, o), replaced);
        // Once more with LF breaks only, where the bytes are matched in place.
        QString lf = lines.join(u'\n');
        // With LF breaks only, the UTF-8 path matches the bytes in place, so this checks that
        // engine against the same counts and text.
        const QByteArray lfBytes = lf.toUtf8();
        QCOMPARE(ReplaceAllInText(lf, find, replace, o, u"\n").Count, expected.size());
        QCOMPARE(ReplaceAllInUtf8(lfBytes, bytes, find, replace, o, u"\n").Count, expected.size());
        QCOMPARE(QString::fromUtf8(bytes), lf);
        // The same hits handed out one by one, as an editor applies them to its own buffer.
        int count = 0;
        // The count comes from the hits TBufferSearcher handed out, checked against the reference
        // below.
        QCOMPARE(ApplyBufferHits(lines.join(u'\n'), find, replace, o, &count), lf);
        QCOMPARE(count, expected.size());
    }

    // The editor's loop for Replace: the first call finds, the next replaces and finds again.
    void ReplaceUpwardDoesNotFindItsOwnReplacement()
    {
        QStringList lines{QStringLiteral("foo foo")};
        TSearchOptions o;
        o.Forward = false;
        o.Wrap = false;
        // The caret starts at the line end, 0:7, as an empty selection.
        TSearchRange sel{{0, 7}, {0, 7}};
        int count = 0;
        // Traced: step 0 finds 4-7; step 1 replaces it, giving "foo foofoo", and finds 0-3 from
        // column 4; step 2 replaces that, giving "foofoo foofoo", finds nothing and stops. The cap
        // of ten steps bounds the loop otherwise.
        for (int step = 0; step < 10; ++step) {
            TStringListSource source(lines);
            TDocSearcher s(source, QStringLiteral("foo"), o);
            s.SetReplaceText(QStringLiteral("foofoo"));
            // Only a selection that is a hit is replaced; the selection then collapses to its
            // start, so the next upward search begins before the inserted text.
            if (s.IsOccurrence(sel)) {
                lines[0].replace(sel.Start.Column, sel.End.Column - sel.Start.Column, s.ReplacementFor(sel));
                ++count;
                sel.End = sel.Start;
            }
            TStringListSource after(lines);
            const TFindResult r = TDocSearcher(after, QStringLiteral("foo"), o).FindNext(sel);
            if (!r.Found)
                break;
            sel = r.Range;
        }
        QCOMPARE(count, 2);
        QCOMPARE(lines[0], QStringLiteral("foofoo foofoo"));
    }

    void ABackwardExpressionHitCanBeReplaced()
    {
        TStringListSource source({QStringLiteral("x aaaa-bb")});
        TSearchOptions o;
        o.RegEx = true;
        o.Greedy = true;
        o.Forward = false;
        TDocSearcher s(source, QStringLiteral("(a+)"), o);
        s.SetReplaceText(QStringLiteral("<$1>"));
        // Searching backward from 0:4, the match is cut at the caret, so only the two a's at 2-4
        // are found, and $1 expands to "aa".
        const TFindResult r = s.FindNext({{0, 4}, {0, 4}});
        QCOMPARE(Show(r), QStringLiteral("0:2-0:4"));
        QVERIFY(s.IsOccurrence(r.Range));
        QCOMPARE(s.ReplacementFor(r.Range), QStringLiteral("<aa>"));
        // A range starting at the space is not a hit, and ReplacementFor then returns an empty
        // string.
        QVERIFY(!s.IsOccurrence({{0, 1}, {0, 4}}));
        QCOMPARE(s.ReplacementFor({{0, 1}, {0, 4}}), QString());
    }

    void CatastrophicBacktrackingEndsWithAMessage()
    {
        // Paragraph 1 holds 20000 a's and a '!', so (a+)+$ cannot match there and backtracks
        // heavily.
        QString text = QStringLiteral("short line\n") + QString(20000, u'a') + QStringLiteral("!\nlast");
        TSearchOptions o;
        o.RegEx = true;
        o.Greedy = true;
        TTextBufferSource source(text);
        TDocSearcher s(source, QStringLiteral("(a+)+$"), o);
        const TFindResult r = s.FindNext({});
        QVERIFY(!r.Found);
        QVERIFY(r.Error.IsError());
        QCOMPARE(r.ErrorPos.Paragraph, 1);
        // Raise turns the stored error into a thrown ERegExprError.
        QVERIFY_THROWS_EXCEPTION(ERegExprError, r.Error.Raise());
        const QString before = text;
        // After the error, ReplaceAllInText reports no replacements and leaves the text as it was;
        // below, ReplaceAllInUtf8 writes nothing to out.
        const TReplaceResult rr = ReplaceAllInText(text, QStringLiteral("(a+)+$"), QStringLiteral("x"), o);
        QVERIFY(rr.Error.IsError());
        QCOMPARE(rr.Count, 0);
        QCOMPARE(text, before);
        QByteArray out;
        const TReplaceResult r8 = ReplaceAllInUtf8(text.toUtf8(), out, QStringLiteral("(a+)+$"), QStringLiteral("x"), o);
        QVERIFY(r8.Error.IsError());
        QCOMPARE(r8.ErrorPos.Paragraph, 1);
        QVERIFY(out.isEmpty());
    }

    void HugeInputs()
    {
        // One 8-million-character line with a hit at each end, and a million short lines.
        QString line(8'000'000, u'x');
        line.replace(0, 3, QStringLiteral("foo"));
        line.replace(line.size() - 3, 3, QStringLiteral("foo"));
        TStringListSource one({line});
        TSearchOptions re;
        re.RegEx = true;
        re.Greedy = true;
        TCollector hits;
        // FindAll from 0:0 to 1:0 covers the one line and finds the foo at each end.
        QCOMPARE(TDocSearcher(one, QStringLiteral("fo+"), re).FindAll({{0, 0}, {1, 0}}, hits).Count, 2);
        // ^.*$ matches the whole 8-million-character line.
        QCOMPARE(Show(TDocSearcher(one, QStringLiteral("^.*$"), re).FindNext({})), QStringLiteral("0:0-0:8000000"));
        TSearchOptions up = re;
        up.Forward = false;
        // Backward from the line end finds the last foo, at 7999997.
        QCOMPARE(Show(TDocSearcher(one, QStringLiteral("foo"), up).FindNext({{0, 8'000'000}, {0, 8'000'000}})),
                 QStringLiteral("0:7999997-0:8000000"));

        QString many;
        // Every seventh line, i = 0, 7, … 999999, holds NEEDLE, which makes 142858 lines.
        for (int i = 0; i < 1'000'000; ++i)
            many += (i % 7 == 0) ? QStringLiteral("a NEEDLE b\n") : QStringLiteral("plain text\n");
        const int expected = int(many.count(QStringLiteral("NEEDLE")));
        QByteArray out;
        // The default options ignore case, so "needle" finds NEEDLE.
        QCOMPARE(ReplaceAllInUtf8(many.toUtf8(), out, QStringLiteral("needle"), QStringLiteral("pin"), {}).Count, expected);
        QCOMPARE(int(out.count("pin")), expected);
        QString copy = many;
        QCOMPARE(ReplaceAllInText(copy, QStringLiteral("needle"), QStringLiteral("pin"), {}).Count, expected);
        QCOMPARE(copy.count(QStringLiteral("pin")), expected);
        // This last call edits many in place, swapping the two groups into EEDLEN.
        QCOMPARE(ReplaceAllInText(many, QStringLiteral("(N)(EEDLE)"), QStringLiteral("$2$1"), re).Count, expected);
        QCOMPARE(many.count(QStringLiteral("EEDLEN")), expected);
    }

    void CancellingKeepsTheReplacementsDone()
    {
        QString text;
        for (int i = 0; i < 50000; ++i)
            text += QStringLiteral("foo\n");
        int calls = 0;
        // The callback answers true twice and false on its third call, which cancels the run.
        const TReplaceResult r = ReplaceAllInText(text, QStringLiteral("foo"), QStringLiteral("bar"), {}, u"\n",
                                                  [&](int, int) { return ++calls < 3; });
        QVERIFY(r.Cancelled);
        QVERIFY(r.Count > 0 && r.Count < 50000);
        // Replacements made before the cancel stay in the text: the number of bars equals Count,
        // the rest are still foo, and the first line is replaced.
        QCOMPARE(int(text.count(QStringLiteral("bar"))), r.Count);
        QCOMPARE(int(text.count(QStringLiteral("foo"))), 50000 - r.Count);
        QVERIFY(text.startsWith(QStringLiteral("bar\n")));

        const QByteArray bytes = QByteArray("foo\n").repeated(500000);
        QByteArray out;
        calls = 0;
        // Here the second progress call cancels.
        const TReplaceResult r8 = ReplaceAllInUtf8(bytes, out, QStringLiteral("foo"), QStringLiteral("bar"), {}, u"\n",
                                                   [&](int, int) { return ++calls < 2; });
        QVERIFY(r8.Cancelled);
        QVERIFY(r8.Count > 0 && r8.Count < 500000);
        // bar and foo are both three bytes, so out keeps the input's size only if the part after
        // the cancel is copied as it is.
        QCOMPARE(out.size(), bytes.size());
        QCOMPARE(int(out.count("bar")), r8.Count);
        QVERIFY(out.startsWith("bar\n"));
    }

    void Messages()
    {
        // A search text longer than 15 characters is cut to its first 15 and followed by "...",
        // and each message starts with a space.
        QCOMPARE(TDocSearcher::NotFoundMessage(QStringLiteral("abcdefghijklmnopqrst"), false),
                 QStringLiteral(" Search text \"abcdefghijklmno...\" not found"));
        QCOMPARE(TDocSearcher::NotFoundMessage(QStringLiteral("a+"), true), QStringLiteral(" Regular Expression \"a+\" not found"));
        QCOMPARE(TDocSearcher::PassedMessage(true), QStringLiteral(" Passed the end of the document"));
        QCOMPARE(TDocSearcher::ReplacementsDoneMessage(3), QStringLiteral(" 3 Replacements Done."));
    }
};

QUILL_CORE_TEST_MAIN(TTestDocSearcher)
#include "tst_doc_searcher.moc"
