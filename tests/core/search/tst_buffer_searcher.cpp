/*
 * Checks that TBufferSearcher, which runs Replace All over a UTF-8 buffer and reports hits as
 * offsets into the decoded text, gives the same hits as TDocSearcher run over that text split into
 * paragraphs. Reference turns offsets into paragraph positions, runs TDocSearcher::ReplaceAll and
 * maps its hits back to offsets. Show formats either kind of hit as strings, so the two lists can
 * be compared directly. The Runs table names seven option sets, and the data-driven tests pick
 * rows from it by index. Other tests cover which engine a run picks, cancelling through progress
 * calls, stopping at a hit, and where errors are reported.
 */
#include "quill_test.h"
#include "core/search/buffer_searcher.h"
#include "core/search/text_buffer_source.h"

namespace {

// Its answers drive stopping: Hit stores the hit and returns false once the stored count reaches
// StopAtHit, so with 3 the third hit is kept and ends the run. Progress returns false on the first
// call after StopAfterCalls calls, so with 2 the third call cancels.
class TCollector : public ITextHitReceiver
{
public:
    bool Hit(const TTextHit& hit) override
    {
        Hits.push_back(hit);
        return int(Hits.size()) < StopAtHit;
    }
    bool Progress(int) override { return ++Calls <= StopAfterCalls; }
    std::vector<TTextHit> Hits;
    int Calls = 0;
    int StopAfterCalls = INT_MAX;
    int StopAtHit = INT_MAX;
};

// Each hit becomes start-end:replacement, so two lists compare equal only when offsets and
// replacement texts agree in the same order.
QStringList Show(const std::vector<TTextHit>& hits)
{
    QStringList out;
    for (const TTextHit& h : hits)
        out << QStringLiteral("%1-%2:%3").arg(h.Start).arg(h.End).arg(h.Replacement);
    return out;
}

// The hits of TDocSearcher::ReplaceAll over the decoded text, in offsets.
QStringList Reference(const QString& text, const QString& find, const QString& replace, const TSearchOptions& options,
                      qsizetype caret, qsizetype scopeStart, qsizetype scopeEnd)
{
    const TTextBufferSource source(text);
    // Maps an offset of the whole text to a paragraph and column, clamping the column to the
    // paragraph's length; offset 3 in "ab\r\ncd" lies inside the line break and becomes column 2
    // of paragraph 0, the line end.
    auto pos = [&](qsizetype offset) {
        const int p = source.ParagraphAt(offset);
        return TSearchPos{p, int(std::min(offset - source.ParagraphStart(p), source.ParagraphText(p).size()))};
    };
    TDocSearcher searcher(source, find, options);
    searcher.SetReplaceText(replace, u"\n");
    searcher.Scope = {pos(scopeStart), pos(scopeEnd)};
    // Keeps every hit and never stops the run, so the reference lists all hits.
    struct : ISearchReceiver {
        std::vector<TSearchHit> Hits;
        bool Hit(const TSearchHit& hit) override
        {
            Hits.push_back(hit);
            return true;
        }
    } collector;
    searcher.ReplaceAll(pos(caret), collector);
    std::vector<TTextHit> hits;
    // Each paragraph position goes back to a whole-text offset by adding the paragraph's start,
    // the units TBufferSearcher reports.
    for (const TSearchHit& h : collector.Hits)
        hits.push_back({source.ParagraphStart(h.Range.Start.Paragraph) + h.Range.Start.Column,
                        source.ParagraphStart(h.Range.End.Paragraph) + h.Range.End.Column, h.Replacement});
    return Show(hits);
}

struct TRun {
    const char* Name;
    bool Forward;
    bool Wrap;
    bool FromEdge;
    bool Selection;
};

// The tests refer to rows by index: 0 forward with wrap, 1 forward from the edge, 2 forward from
// the caret, 3 upward with wrap, 4 upward from the caret, 6 in a selection.
const TRun Runs[] = {
    {"forward with wrap", true, true, false, false},
    {"forward from the edge", true, false, true, false},
    {"forward from the caret", true, false, false, false},
    {"upward with wrap", false, true, false, false},
    {"upward from the caret", false, false, false, false},
    {"upward from the edge", false, false, true, false},
    {"in a selection", true, false, false, true},
};

} // namespace

class TTestBufferSearcher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Whichever way a run goes, its hits are those of the document searcher over the decoded text,
    // in the same units.
    void EveryRunGivesTheDocumentSearchersHits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replace");
        QTest::addColumn<bool>("re");
        QTest::addColumn<bool>("word");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("edge");
        QTest::addColumn<bool>("selection");
        const struct {
            const char* Name;
            QString Text;
        } texts[] = {
            {"LF lines", QStringLiteral("foo b\U0001F600r\nFoo \U0001F600foo x\n\u00E9foo foo\u20AC\nlast foo")},
            {"CR LF lines", QStringLiteral("foo b\U0001F600r\r\nFoo \U0001F600foo x\r\n\u00E9foo foo\u20AC\r\nlast foo")},
            {"mixed line breaks", QStringLiteral("foo b\U0001F600r\rFoo \U0001F600foo x\r\n\u00E9foo foo\u20AC\nlast foo\r")},
        };
        const struct {
            const char* Name;
            QString Find;
            QString Replace;
            bool RegEx;
            bool WholeWord;
        } finds[] = {
            {"plain text", QStringLiteral("foo"), QStringLiteral("<$0>"), false, false},
            {"whole words", QStringLiteral("foo"), QStringLiteral("\U0001F4A1"), false, true},
            {"an expression with a group", QStringLiteral("f(o+)"), QStringLiteral("<$1>"), true, false},
            {"an expression taking the line break", QStringLiteral("\\S\\n"), QStringLiteral("|\\n|"), true, false},
            {"an expression at line starts", QStringLiteral("^\\w"), QStringLiteral("#"), true, false},
        };
        // Every text is crossed with every find and every run, so each mix of line breaks, pattern
        // and direction is one row.
        for (const auto& t : texts)
            for (const auto& f : finds)
                for (const TRun& r : Runs)
                    QTest::addRow("%s, %s, over %s", f.Name, r.Name, t.Name)
                        << t.Text << f.Find << f.Replace << f.RegEx << f.WholeWord << r.Forward << r.Wrap << r.FromEdge
                        << r.Selection;
    }
    void EveryRunGivesTheDocumentSearchersHits()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replace);
        QFETCH(bool, re);
        QFETCH(bool, word);
        QFETCH(bool, forward);
        QFETCH(bool, wrap);
        QFETCH(bool, edge);
        QFETCH(bool, selection);
        TSearchOptions o;
        o.RegEx = re;
        // Greedy is set for every row, so the expression rows take the longest match in both
        // searchers.
        o.Greedy = true;
        o.WholeWord = word;
        o.Forward = forward;
        o.Wrap = wrap;
        o.FromEdge = edge;
        o.SelectionOnly = selection;
        // The caret and the selection start inside a hit, after a character outside the BMP, and the
        // selection ends inside the third line.
        const qsizetype caret = text.indexOf(u"foo x") + 1;
        const qsizetype scopeStart = text.indexOf(QStringLiteral("\U0001F600")) + 1;
        const qsizetype scopeEnd = text.indexOf(QStringLiteral("foo\u20AC")) + 2;
        // The reference must not be empty, so a row cannot pass with both searchers finding
        // nothing.
        const QStringList expected = Reference(text, find, replace, o, caret, scopeStart, scopeEnd);
        QVERIFY(!expected.isEmpty());
        const QByteArray utf8 = text.toUtf8();
        // Each row runs twice, from the caret inside the second line's hit and from that hit's
        // start, and each run is compared with a reference taken from the same position.
        for (const qsizetype at : {caret, text.indexOf(u"foo x")}) {
            TBufferSearcher searcher(utf8, find, replace, o, u"\n");
            searcher.SetScope(scopeStart, scopeEnd);
            TCollector hits;
            const TReplaceResult result = searcher.ReplaceAll(at, hits);
            QVERIFY(!result.Error.IsError());
            QCOMPARE(Show(hits.Hits), Reference(text, find, replace, o, at, scopeStart, scopeEnd));
            // The count in the result must equal the number of hits handed to the receiver.
            QCOMPARE(result.Count, int(hits.Hits.size()));
        }
    }

    // The editor keeps positions out of a CR LF pair, but one given there stands for the end of the
    // line the pair ends, as for the document searcher.
    void APositionInsideCrLfIsItsLineEnd_data()
    {
        QTest::addColumn<QString>("find");
        QTest::addColumn<int>("run");
        // Runs 2, 4 and 6 are forward from the caret, upward from the caret and in a selection.
        QTest::newRow("forward from it") << "^\\s*\\n" << 2;
        QTest::newRow("upward to it") << "b\\n" << 4;
        QTest::newRow("a selection starting in it") << "^\\s*\\n" << 6;
    }
    void APositionInsideCrLfIsItsLineEnd()
    {
        QFETCH(QString, find);
        QFETCH(int, run);
        // Only the direction, wrap, edge and selection settings of the chosen run are used.
        const TRun& r = Runs[run];
        TSearchOptions o;
        o.RegEx = true;
        o.Greedy = true;
        o.Forward = r.Forward;
        o.Wrap = r.Wrap;
        o.FromEdge = r.FromEdge;
        o.SelectionOnly = r.Selection;
        const QString text = QStringLiteral("ab\r\ncd\r\n\r\nef");
        const QByteArray utf8 = text.toUtf8();
        // Offset 3 lies between the CR and the LF that end paragraph 0; the caret and the scope
        // start there, and the reference maps it to column 2 of paragraph 0.
        const qsizetype inside = 3;
        TBufferSearcher searcher(utf8, find, QStringLiteral("x"), o, u"\n");
        searcher.SetScope(inside, text.size());
        TCollector hits;
        searcher.ReplaceAll(inside, hits);
        QCOMPARE(Show(hits.Hits), Reference(text, find, QStringLiteral("x"), o, inside, inside, text.size()));
    }

    // Per these rows, bytes are matched in place when running forward with wrap or from the edge
    // over LF text, and for plain text even over CR LF; an expression over CR LF, a forward run
    // from the caret without wrap, an upward run and a selection run decode first.
    void TheRunPicksTheEngine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("re");
        QTest::addColumn<int>("run");
        QTest::addColumn<bool>("inPlace");
        const QString lf = QStringLiteral("a foo\nb foo");
        const QString crlf = QStringLiteral("a foo\r\nb foo");
        QTest::newRow("forward with wrap matches the bytes in place") << lf << true << 0 << true;
        QTest::newRow("forward from the edge matches in place") << lf << true << 1 << true;
        QTest::newRow("plain text over CR LF lines matches in place") << crlf << false << 0 << true;
        QTest::newRow("an expression over CR LF lines decodes") << crlf << true << 0 << false;
        QTest::newRow("forward from the caret without wrap decodes") << lf << false << 2 << false;
        QTest::newRow("upward decodes") << lf << false << 3 << false;
        QTest::newRow("in a selection decodes") << lf << false << 6 << false;
    }
    void TheRunPicksTheEngine()
    {
        QFETCH(QString, text);
        QFETCH(bool, re);
        QFETCH(int, run);
        QFETCH(bool, inPlace);
        const TRun& r = Runs[run];
        TSearchOptions o;
        o.RegEx = re;
        o.Forward = r.Forward;
        o.Wrap = r.Wrap;
        o.FromEdge = r.FromEdge;
        o.SelectionOnly = r.Selection;
        const QByteArray utf8 = text.toUtf8();
        TBufferSearcher searcher(utf8, QStringLiteral("foo"), QStringLiteral("x"), o);
        QCOMPARE(searcher.SearchesInPlace(), inPlace);
    }

    // Escape (a progress call answered with false) keeps the hits found until then, in order.
    void CancellingKeepsTheHitsFound_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::newRow("in place") << true;
        QTest::newRow("decoded") << false;
    }
    void CancellingKeepsTheHitsFound()
    {
        QFETCH(bool, forward);
        // Each line is seven bytes but, as the expected offsets below show, six UTF-16 units of
        // decoded text, so hits step by six per line in decoded units.
        const QByteArray text = QByteArray("foo \xC3\xA9\n").repeated(300000);
        TSearchOptions o;
        o.Forward = forward;
        TBufferSearcher searcher(text, QStringLiteral("foo"), QStringLiteral("bar"), o);
        // Forward runs in place and upward decodes, so both engines are cancelled.
        QCOMPARE(searcher.SearchesInPlace(), forward);
        TCollector hits;
        // The third progress call answers false and cancels the run.
        hits.StopAfterCalls = 2;
        const TReplaceResult result = searcher.ReplaceAll(0, hits);
        QVERIFY(result.Cancelled);
        // At least one hit but fewer than the number of lines shows the run stopped partway.
        QVERIFY(!hits.Hits.empty() && hits.Hits.size() < 300000);
        QCOMPARE(result.Count, int(hits.Hits.size()));
        for (size_t i = 0; i < hits.Hits.size(); ++i)
            QCOMPARE(hits.Hits[i], (TTextHit{qsizetype(i) * 6, qsizetype(i) * 6 + 3, QStringLiteral("bar")}));
    }

    void AReceiverCanStopAtAHit_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::newRow("in place") << true;
        QTest::newRow("decoded") << false;
    }
    void AReceiverCanStopAtAHit()
    {
        QFETCH(bool, forward);
        TSearchOptions o;
        o.Forward = forward;
        const QByteArray text = "foo foo\nfoo foo";
        TBufferSearcher searcher(text, QStringLiteral("foo"), QString(), o);
        TCollector hits;
        // The text holds four hits; the third Hit call returns false, and that third hit is still
        // counted.
        hits.StopAtHit = 3;
        QCOMPARE(searcher.ReplaceAll(0, hits).Count, 3);
        QCOMPARE(hits.Hits.size(), size_t(3));
    }

    // An expression that needs too many steps stops the run with the paragraph of the whole text,
    // also when only the paragraphs from the caret on were decoded.
    void ErrorsNameTheParagraphOfTheWholeText_data()
    {
        QTest::addColumn<QString>("lineBreak");
        QTest::addColumn<bool>("wrap");
        QTest::newRow("in place") << "\n" << true;
        QTest::newRow("decoded over CR LF lines") << "\r\n" << true;
        QTest::newRow("decoded from the caret") << "\n" << false;
    }
    void ErrorsNameTheParagraphOfTheWholeText()
    {
        QFETCH(QString, lineBreak);
        QFETCH(bool, wrap);
        const QString text = QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                                         QString(20000, u'a') + u'!', QStringLiteral("last")}.join(lineBreak);
        TSearchOptions o;
        o.RegEx = true;
        o.Greedy = true;
        o.Wrap = wrap;
        const QByteArray utf8 = text.toUtf8();
        // Paragraph 3 holds 20000 'a' and a '!', so (a+)+$ can never match there and backtracks
        // until the run gives up with an error.
        TBufferSearcher searcher(utf8, QStringLiteral("(a+)+$"), QStringLiteral("x"), o);
        // The pattern itself is valid, so any error comes only from running it.
        QVERIFY(!searcher.Error().IsError());
        TCollector hits;
        // The caret is at "three", paragraph 2; with wrap off the search starts there, yet the
        // error must still name paragraph 3 of the whole text.
        const TReplaceResult result = searcher.ReplaceAll(text.indexOf(u"three"), hits);
        QVERIFY(result.Error.IsError());
        QCOMPARE(result.ErrorPos.Paragraph, 3);

        // An unbalanced group fails when the searcher is built, and ReplaceAll on that searcher
        // reports an error as well.
        TBufferSearcher invalid(utf8, QStringLiteral("(a"), QString(), o);
        QVERIFY(invalid.Error().IsError());
        QVERIFY(invalid.ReplaceAll(0, hits).Error.IsError());
    }
};

QUILL_CORE_TEST_MAIN(TTestBufferSearcher)
#include "tst_buffer_searcher.moc"
