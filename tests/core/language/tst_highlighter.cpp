/*
 * Checks the highlighter chain and the span store that formats a document with it. Each test fills
 * a THighlighterChain, often through a highlight_configs function, wraps lines in a
 * TStringListSource and builds a TSpanStore over both. Paragraph, StartState and EndState then
 * give spans, marks and block states, and ParagraphsChanged tells the store which paragraphs an
 * edit replaced. Reference files under QUILL_FIXTURES are compared with stored dumps, and random
 * edits are compared with a store built from scratch. Further tests cover nesting limits, very
 * long input, wrong change notices, definition lists, separators, chain links and addresses.
 */
#include "quill_test.h"

#include "core/language/highlighter_chain.h"
#include "core/language/span_store.h"
#include "highlight_configs.h"

#include <QRandomGenerator>

namespace {

QString FixtureDir()
{
    // Fixtures live in a highlight folder under the directory named by QUILL_FIXTURES.
    return qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/highlight");
}

QStringList ReadLines(const QString& path)
{
    // Reads a fixture as UTF-8 lines, or gives an empty list when the file cannot be opened. One
    // final newline is dropped first so that a file ending in a newline gains no empty last
    // paragraph: "a\nb\n" gives two lines.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

QString CaseName(const QString& file)
{
    // completeBaseName drops only the last suffix, so search-regex.txt gives search-regex, the key
    // used in highlight_configs::All.
    return QFileInfo(file).completeBaseName();
}

QStringList FixtureFiles()
{
    // Fixture inputs in name order, leaving out the .spans expected dumps and the .sh scripts kept
    // in the same folder.
    QStringList out;
    const QDir dir(FixtureDir());
    for (const QString& f : dir.entryList(QDir::Files, QDir::Name))
        if (!f.endsWith(QLatin1String(".spans")) && !f.endsWith(QLatin1String(".sh")))
            out << f;
    return out;
}

QString DumpDocument(TSpanStore& store, const QStringList& lines)
{
    // Writes one header line "#index text" per paragraph, followed by its DumpParagraph output.
    // lines must hold at least as many entries as the store has paragraphs.
    QString out;
    for (int i = 0; i < store.ParagraphCount(); ++i) {
        out += QStringLiteral("#%1 %2\n").arg(i).arg(lines[i]);
        out += DumpParagraph(store.Paragraph(i), store.EndState(i)) + QLatin1Char('\n');
    }
    return out;
}

// Everything the store knows about a document, for comparing two stores.
void CompareStores(TSpanStore& a, TSpanStore& b, const QString& where)
{
    // Counts are compared first so that b is never asked for a paragraph it lacks. A difference in
    // spans, start state or end state fails with both paragraphs dumped.
    QCOMPARE(a.ParagraphCount(), b.ParagraphCount());
    for (int i = 0; i < a.ParagraphCount(); ++i) {
        const bool same = a.Paragraph(i) == b.Paragraph(i) && a.EndState(i) == b.EndState(i)
            && a.StartState(i) == b.StartState(i);
        if (!same)
            QFAIL(qPrintable(QStringLiteral("%1: paragraph %2 differs:\n%3\n--- from scratch:\n%4")
                                 .arg(where).arg(i).arg(DumpParagraph(a.Paragraph(i), a.EndState(i)),
                                                        DumpParagraph(b.Paragraph(i), b.EndState(i)))));
    }
}

// The spans of a one-paragraph text under a configuration.
TParagraphHighlight HighlightOne(const highlight_configs::TConfigure& configure, const QString& text)
{
    // A fresh chain and store on every call, so no configuration carries over. The paragraph is
    // returned by value and outlives the store.
    THighlighterChain chain;
    configure(chain);
    TStringListSource src(QStringList{text});
    TSpanStore store(src, chain);
    return store.Paragraph(0);
}

QString SpanTexts(const TParagraphHighlight& p, const QString& text, TSpanKind kind)
{
    // Texts of the spans of one kind, in span order, joined by |, and empty when there are none:
    // "end endif" under Keywords gives "end|endif".
    QStringList out;
    for (const TSpan& s : p.Spans)
        if (s.Kind == kind)
            out << text.mid(s.Start, s.End - s.Start);
    return out.join(QLatin1Char('|'));
}

// A stand-in for the live spelling link: marks one misspelt word, outside blocks only.
class TFakeSpeller : public TCustomExtHighlighter
{
public:
    QString Word = QStringLiteral("teh");
    void KeywordPass(TParagraphScan& scan, int, int) override
    {
        // Finds every occurrence, overlapping ones too since the search resumes one past the last
        // hit, and marks only those where SpanValueAt gives a level below 0, outside every block.
        for (qsizetype at = scan.Text.indexOf(Word); at >= 0; at = scan.Text.indexOf(Word, at + 1))
            if (SpanValueAt(scan.Spans, int(at)).Level < 0) {
                TMark m;
                m.Start = int(at);
                m.Length = int(Word.size());
                m.Kind = TMarkKind::mkSpelling;
                scan.Marks.push_back(m);
            }
    }
};

}  // namespace

class TTestHighlighter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ReferenceFiles_data()
    {
        QTest::addColumn<QString>("file");
        // One row per fixture file, named after the file.
        for (const QString& f : FixtureFiles())
            QTest::newRow(qPrintable(f)) << f;
    }

    void ReferenceFiles()
    {
        QFETCH(QString, file);
        const auto& configs = highlight_configs::All();
        const auto it = configs.find(CaseName(file));
        // A fixture without an entry in highlight_configs::All fails here rather than being
        // skipped.
        QVERIFY2(it != configs.end(), "every fixture needs a configuration");
        const QStringList lines = ReadLines(FixtureDir() + QLatin1Char('/') + file);
        QVERIFY(!lines.isEmpty());
        THighlighterChain chain;
        it->second(chain);
        TStringListSource src(lines);
        TSpanStore store(src, chain);
        const QString dump = DumpDocument(store, lines);
        const QString expectedPath = FixtureDir() + QLatin1Char('/') + file + QStringLiteral(".spans");
        // With QUILL_REGEN set, the dump overwrites the expected file and nothing is compared.
        if (qEnvironmentVariableIsSet("QUILL_REGEN")) {
            QFile out(expectedPath);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(dump.toUtf8());
            return;
        }
        QFile in(expectedPath);
        QVERIFY2(in.open(QIODevice::ReadOnly), "missing expected dump: run tests/fixtures/highlight/regen.sh");
        const QStringList expected = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
        const QStringList actual = dump.split(QLatin1Char('\n'));
        // Lines are compared one by one so that the first differing line is reported with its
        // number. The size check afterwards catches a dump that is only longer or shorter.
        for (int i = 0; i < std::min(expected.size(), actual.size()); ++i)
            if (expected[i] != actual[i])
                QFAIL(qPrintable(QStringLiteral("line %1\nexpected: %2\nactual:   %3").arg(i + 1).arg(expected[i], actual[i])));
        QCOMPARE(actual.size(), expected.size());
    }

    // The rules the reference files exist for, stated where a failure reads as a sentence.
    void EdgeCases()
    {
        using namespace highlight_configs;
        QString t = QStringLiteral("end endif");
        QCOMPARE(SpanTexts(HighlightOne(Keywords, t), t, TSpanKind::skKeyword), QStringLiteral("end|endif"));
        // The second span is endif's own Green one, so endif was not read as end followed by more
        // text.
        QCOMPARE(HighlightOne(Keywords, t).Spans[1].Foreground, Green);

        t = QStringLiteral("x/* c */");
        // x/ and xy/ would overlap the comment's start key, and no keyword span may appear.
        QCOMPARE(SpanTexts(HighlightOne(Keywords, t), t, TSpanKind::skKeyword), QString());

        t = QStringLiteral("todo /* todo ALWAYS */");
        QCOMPARE(SpanTexts(HighlightOne(Keywords, t), t, TSpanKind::skKeyword), QStringLiteral("todo|ALWAYS"));

        // The text is a "x\"y" b "z\\" c. The escaped quote stays inside the first string, and the
        // escaped backslash does not stop the second string from closing at its quote.
        t = QStringLiteral("a \"x\\\"y\" b \"z\\\\\" c");
        QCOMPARE(SpanTexts(HighlightOne(Blocks, t), t, TSpanKind::skBlock), QStringLiteral("\"x\\\"y\"|\"z\\\\\""));

        // Two strings on one line stay two blocks rather than one block from the first quote to
        // the last.
        t = QStringLiteral("\"a\" \"b\"");
        QCOMPARE(SpanTexts(HighlightOne(Blocks, t), t, TSpanKind::skBlock), QStringLiteral("\"a\"|\"b\""));

        t = QStringLiteral("code // rest");
        const TParagraphHighlight lc = HighlightOne(Blocks, t);
        QCOMPARE(SpanTexts(lc, t, TSpanKind::skBlock), QStringLiteral("// rest"));

        t = QStringLiteral("$1F 42 1.5 12ab");
        // $1F is hex, 12ab is not a number, and the full stop splits 1.5 into 1 and 5.
        QCOMPARE(SpanTexts(HighlightOne(Numbers, t), t, TSpanKind::skNumber), QStringLiteral("$1F|42|1|5"));

        t = QStringLiteral("see www.example.com. or mail john.doe@example.com.");
        // The full stop after each address is not part of it.
        QCOMPARE(SpanTexts(HighlightOne(Urls, t), t, TSpanKind::skAddress),
                 QStringLiteral("www.example.com|john.doe@example.com"));

        t = QStringLiteral("aaaa");
        const TParagraphHighlight s = HighlightOne(Search, t);
        // The search key aa overlaps itself, so in aaaa the hits start at 0, 1 and 2.
        QCOMPARE(int(s.Marks.size()), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(s.Marks[i].Start, i);
    }

    void NothingNestsBelowTheDeepestLevel_data()
    {
        // Levels count from 0, so n nested blocks put the innermost at level n - 1.
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("coloured");
        QTest::newRow("inside 15 blocks (level 14) a keyword still nests") << 15 << true;
        QTest::newRow("inside 16 blocks (level 15) nothing nests") << 16 << false;
        QTest::newRow("a 17th block does not open") << 17 << false;
    }

    void NothingNestsBelowTheDeepestLevel()
    {
        QFETCH(int, depth);
        QFETCH(bool, coloured);
        // depth braces, then a keyword and a number, both at kPriorityAlways, so only the depth
        // can keep them from being drawn.
        const QString t = QString(depth, QLatin1Char('{')) + QStringLiteral(" always 7");
        const TParagraphHighlight p = HighlightOne([](THighlighterChain& c) {
            highlight_configs::Smart(c);
            highlight_configs::AddKeyword(c.ExHigh, QStringLiteral("always"), woWholeWordsOnly, highlight_configs::Red,
                                          0, 0, 0, kPriorityAlways);
            c.NumbersHigh.SetActive(true);
            c.NumbersHigh.SetPriority(kPriorityAlways);
        }, t);
        int blocks = 0;
        for (const TSpan& s : p.Spans) {
            // No span may leave 0..kMaxLevel, and blocks stop at kMaxLevel + 1, so a 17th brace
            // opens nothing.
            QVERIFY(s.Level >= 0 && s.Level <= kMaxLevel);
            blocks += s.IsBlock();
        }
        QCOMPARE(blocks, std::min(depth, kMaxLevel + 1));
        QCOMPARE(SpanTexts(p, t, TSpanKind::skKeyword), coloured ? QStringLiteral("always") : QString());
        QCOMPARE(SpanTexts(p, t, TSpanKind::skNumber), coloured ? QStringLiteral("7") : QString());
    }

    void IncrementalEqualsWhole_data()
    {
        QTest::addColumn<QString>("file");
        // Runs once for every fixture.
        for (const QString& f : FixtureFiles())
            QTest::newRow(qPrintable(f)) << f;
    }

    void IncrementalEqualsWhole()
    {
        QFETCH(QString, file);
        const auto& configure = highlight_configs::All().at(CaseName(file));
        const QStringList original = ReadLines(FixtureDir() + QLatin1Char('/') + file);
        const QString alphabet = QStringLiteral("\"'\\/*{}[]()<>!#$@.; \tax1");
        // Each fixture gets its own fixed seed, so a failing round repeats.
        QRandomGenerator rng(8507 + quint32(qHash(file)));
        for (int round = 0; round < 40; ++round) {
            THighlighterChain chain;
            configure(chain);
            TStringListSource src(original);
            TSpanStore store(src, chain);
            // Half the rounds limit the immediate rescan to 1 to 6 paragraphs, leaving the rest to
            // FormatSlice and FormatAll; the other half allow 2000.
            store.ImmediateLimit = rng.bounded(2) ? 1 + int(rng.bounded(6)) : 2000;
            // Sometimes the whole document is formatted before editing, so edits reach both
            // formatted and unformatted stores.
            if (rng.bounded(2))
                store.FormatAll();
            for (int step = 0; step < 60; ++step) {
                // Each edit changes the lines in place and then reports them as
                // ParagraphsChanged(first, old count, new count).
                QStringList& L = src.Lines;
                const int par = int(rng.bounded(L.size()));
                // col may equal the line length, so typing at the end of a line is covered.
                const int col = int(rng.bounded(L[par].size() + 1));
                switch (rng.bounded(6)) {
                case 0:
                case 1:  // type a character
                    L[par].insert(col, alphabet[int(rng.bounded(alphabet.size()))]);
                    store.ParagraphsChanged(par, 1, 1);
                    break;
                case 2:  // delete a few characters
                    // Removes 0 to 3 characters, and a removal past the end stops at the end.
                    L[par].remove(col, int(rng.bounded(4)));
                    store.ParagraphsChanged(par, 1, 1);
                    break;
                case 3:  // split the line
                    L.insert(par + 1, L[par].mid(col));
                    L[par].truncate(col);
                    // One paragraph became two.
                    store.ParagraphsChanged(par, 1, 2);
                    break;
                case 4:  // join with the next line
                    // Joining needs a next line. The list never empties, because no case removes
                    // its last line.
                    if (par + 1 < L.size()) {
                        L[par] += L[par + 1];
                        L.removeAt(par + 1);
                        store.ParagraphsChanged(par, 2, 1);
                    }
                    break;
                case 5:  // paste a line of the original
                    L.insert(par, original[int(rng.bounded(original.size()))]);
                    // Nothing replaced, one paragraph inserted.
                    store.ParagraphsChanged(par, 0, 1);
                    break;
                }
                // Now and then a small slice of background formatting, 0 to 4 paragraphs.
                if (rng.bounded(8) == 0)
                    store.FormatSlice(int(rng.bounded(5)));
                if (step % 15 == 14) {
                    // What the store calls formatted must already be right, mid-way too.
                    THighlighterChain midChain;
                    configure(midChain);
                    TSpanStore mid(src, midChain);
                    // Only the first FormattedCount paragraphs are checked, and those must already
                    // match a fresh store.
                    for (int i = 0; i < store.FormattedCount(); ++i)
                        QVERIFY2(store.Paragraph(i) == mid.Paragraph(i) && store.EndState(i) == mid.EndState(i),
                                 qPrintable(QStringLiteral("%1 round %2 step %3 paragraph %4").arg(file).arg(round).arg(step).arg(i)));
                }
            }
            // After all steps everything is formatted and the whole document is compared with a
            // store built from scratch.
            store.FormatAll();
            THighlighterChain freshChain;
            configure(freshChain);
            TSpanStore fresh(src, freshChain);
            fresh.FormatAll();
            CompareStores(store, fresh, QStringLiteral("%1 round %2").arg(file).arg(round));
            // A failure inside CompareStores returns from that helper only, so this stops the
            // rounds after the first failure.
            if (QTest::currentTestFailed())
                return;
        }
    }

    void KeystrokeRescansOneParagraph()
    {
        THighlighterChain chain;
        highlight_configs::Cpp(chain);
        TStringListSource src;
        // 1000 similar lines, none ending inside a block.
        for (int i = 0; i < 1000; ++i)
            src.Lines << QStringLiteral("int x%1 = %1; // line").arg(i);
        TSpanStore store(src, chain);
        store.FormatAll();
        // Typing y at column 3 changes paragraph 500's spans but not its end state, so exactly one
        // paragraph is rescanned and the store stays complete.
        src.Lines[500].insert(3, QLatin1Char('y'));
        QCOMPARE(store.ParagraphsChanged(500, 1, 1), 1);
        QVERIFY(store.IsComplete());
        // Opening a comment changes every following state: the rescan stops at the limit and
        // leaves the rest to background formatting.
        store.ImmediateLimit = 50;
        src.Lines[500].prepend(QStringLiteral("/*"));
        // Paragraphs 500 to 549 are rescanned, so 550 of 1000 count as formatted, which is 55
        // percent.
        QCOMPARE(store.ParagraphsChanged(500, 1, 1), 50);
        QCOMPARE(store.FormattedCount(), 550);
        QCOMPARE(store.Percent(), 55);
        // A slice of 100 leaves the document unfinished, returns false and reaches 650.
        QVERIFY(!store.FormatSlice(100));
        QCOMPARE(store.FormattedCount(), 650);
        store.FormatAll();
        // The last paragraph ends inside the one open comment and starts at fold level 1.
        QCOMPARE(store.EndState(999).Blocks.size(), size_t(1));
        QCOMPARE(store.Paragraph(999).Fold.LevelAtStart, 1);
    }

    void StoreSurvivesWrongNotifications()
    {
        THighlighterChain chain;
        highlight_configs::Blocks(chain);
        TStringListSource src;
        TSpanStore store(src, chain);
        // An empty source counts as fully formatted.
        QCOMPARE(store.Percent(), 100);
        QVERIFY(store.Paragraph(0).Spans.empty());  // outside the document: empty, no crash
        src.Lines = QStringList{QStringLiteral("a /* b"), QStringLiteral("c */ d")};
        // The caller claims one paragraph was inserted, but two were: the store starts over.
        QCOMPARE(store.ParagraphsChanged(0, 0, 1), 0);
        QCOMPARE(store.ParagraphCount(), 2);
        QCOMPARE(store.StartState(1).Blocks.size(), size_t(1));
        // Counts beyond the document are clamped.
        src.Lines.removeLast();
        // Five old paragraphs from index 1 are more than exist, so the count is clamped.
        store.ParagraphsChanged(1, 5, 0);
        QCOMPARE(store.ParagraphCount(), 1);
        QCOMPARE(store.EndState(0).Blocks.size(), size_t(1));
        // EndState past the end of the document is empty.
        QVERIFY(store.EndState(7).Blocks.empty());
        // Changes nobody announced: the store notices the new paragraph count and starts over.
        src.Lines.clear();
        QVERIFY(store.Paragraph(0).Spans.empty());
        src.Lines = QStringList{QStringLiteral("x"), QStringLiteral("/*"), QStringLiteral("y")};
        QVERIFY(store.Paragraph(0).Spans.empty());
        // The comment opened in paragraph 1 reaches paragraph 2.
        QCOMPARE(store.StartState(2).Blocks.size(), size_t(1));
    }

    void ReApplyKeysStartsOver()
    {
        THighlighterChain chain;
        TStringListSource src(QStringList{QStringLiteral("foo bar")});
        TSpanStore store(src, chain);
        QVERIFY(store.Paragraph(0).Marks.empty());
        // Changing the search on the chain drops everything the store had formatted.
        chain.SetSearchHighlight(QStringLiteral("bar"), true, false, false, 0x80EEFF);
        QCOMPARE(store.FormattedCount(), 0);
        QCOMPARE(int(store.Paragraph(0).Marks.size()), 1);
        // Marks from SetSearchHighlight carry context 2020.
        QCOMPARE(store.Paragraph(0).Marks[0].Context, 2020);
        // NextSearchHit from -1 finds paragraph 0, and from 0 there is no further hit.
        QCOMPARE(store.NextSearchHit(-1, true), 0);
        QCOMPARE(store.NextSearchHit(0, true), -1);
        chain.ClearSearchHighlight();
        // Clearing the search removes the mark again.
        QVERIFY(store.Paragraph(0).Marks.empty());
    }

    void SpellingSlotIsTheLastLink()
    {
        THighlighterChain chain;
        highlight_configs::Blocks(chain);
        TFakeSpeller speller;
        TStringListSource src(QStringList{QStringLiteral("teh cat /* teh */ teh")});
        TSpanStore store(src, chain);
        QVERIFY(store.Paragraph(0).Marks.empty());
        // Installing the speller on the chain resets the store like any other chain change.
        QVERIFY(chain.SetSpellHighlighter(&speller));
        QCOMPARE(store.FormattedCount(), 0);
        const auto& marks = store.Paragraph(0).Marks;
        // The teh at 0 and the teh at 18 are marked; the one at 11 lies inside the comment block.
        QCOMPARE(int(marks.size()), 2);
        QCOMPARE(marks[1].Start, 18);
        QCOMPARE(marks[1].Kind, TMarkKind::mkSpelling);
        speller.Word = QStringLiteral("cat");
        // ReApplyKeys on the speller alone makes the store rescan with the new word, and cat
        // appears once.
        speller.ReApplyKeys();
        QCOMPARE(int(store.Paragraph(0).Marks.size()), 1);
        // Removing the speller returns true and clears its marks.
        QVERIFY(chain.SetSpellHighlighter(nullptr));
        QVERIFY(store.Paragraph(0).Marks.empty());
    }

    void BlockNeverClosed()
    {
        THighlighterChain chain;
        highlight_configs::Cpp(chain);
        TStringListSource src;
        src.Lines << QStringLiteral("/* opened and never closed");
        // 20000 lines after an unclosed comment, each holding a string and braces that would count
        // outside it.
        for (int i = 0; i < 20000; ++i)
            src.Lines << QStringLiteral("int x = %1; { \"text\" }").arg(i);
        TSpanStore store(src, chain);
        store.FormatAll();
        // Paragraph 20000 still ends inside the comment.
        QCOMPARE(store.EndState(20000).Blocks.size(), size_t(1));
        src.Lines[0] += QStringLiteral(" */");
        store.ImmediateLimit = 1000000;
        // Closing the comment changes every end state, and the limit is high enough that all 20001
        // paragraphs are rescanned at once.
        QCOMPARE(store.ParagraphsChanged(0, 1, 1), 20001);
        QVERIFY(store.EndState(20000).Blocks.empty());
    }

    void TenMegabyteLine()
    {
        QString unit = QStringLiteral("for (int i = 0x1F; i < 42; ++i) { s += \"a\\\"b\"; /* c */ x = 'q'; } // ");
        QString line;
        line.reserve(10 * 1024 * 1024 + unit.size());
        // Repeats the code part until the line reaches 10 MiB, 10,485,760 characters.
        while (line.size() < 10 * 1024 * 1024)
            line += unit.left(unit.size() - 3);  // drop the line comment so the whole line is code
        THighlighterChain chain;
        highlight_configs::Cpp(chain);
        chain.SetSearchHighlight(QStringLiteral("i"), true, false, false, 0x80EEFF);
        // A short second paragraph follows the long one.
        TStringListSource src(QStringList{line, line.left(1000)});
        TSpanStore store(src, chain);
        const TParagraphHighlight& p = store.Paragraph(0);
        // Over a million spans come from one paragraph, and every string and comment in it closes
        // by the end of the line.
        QVERIFY(p.Spans.size() > 1000000);
        QVERIFY(store.EndState(0).Blocks.empty());
        // An address that never ends is cut at 65535 characters.
        TStringListSource url(QStringList{QStringLiteral("www.") + QString(1024 * 1024, QLatin1Char('a'))});
        THighlighterChain plain;
        TSpanStore urlStore(url, plain);
        // One address span, ending at 65535.
        QCOMPARE(urlStore.Paragraph(0).Spans.size(), size_t(1));
        QCOMPARE(urlStore.Paragraph(0).Spans[0].End, 65535);
        // Overlapping search hits all the way along one long line.
        THighlighterChain search;
        search.SetSearchHighlight(QStringLiteral("aa"), false, false, false, 0x80EEFF);
        TStringListSource aa(QStringList{QString(1024 * 1024, QLatin1Char('a'))});
        TSpanStore aaStore(aa, search);
        // 1,048,576 a's give 1,048,575 overlapping hits.
        QCOMPARE(int(aaStore.Paragraph(0).Marks.size()), 1024 * 1024 - 1);
    }

    void TenThousandNestedBlocks()
    {
        THighlighterChain chain;
        highlight_configs::Smart(chain);
        TStringListSource src;
        // 10000 lines with an opening brace, 10000 with a closing one, then one line holding all
        // of both.
        for (int i = 0; i < 10000; ++i)
            src.Lines << QStringLiteral("{");
        for (int i = 0; i < 10000; ++i)
            src.Lines << QStringLiteral("}");
        src.Lines << QString(10000, QLatin1Char('{')) + QString(10000, QLatin1Char('}'));
        TSpanStore store(src, chain);
        store.FormatAll();
        for (int i = 0; i < src.ParagraphCount(); ++i)
            QVERIFY(store.EndState(i).Blocks.size() <= size_t(kMaxLevel + 1));
        // Paragraph 9999 ends with its innermost block at kMaxLevel.
        QCOMPARE(store.EndState(9999).Blocks.back().Level, kMaxLevel);
        // The line of 10000 brace pairs folds at most kMaxLevel + 1 deep.
        QCOMPARE(store.Paragraph(20000).Fold.MaxLevel, kMaxLevel + 1);
        // Removing the first line shifts every level, and the incremental store must then match a
        // fresh one.
        src.Lines.removeAt(0);
        store.ParagraphsChanged(0, 1, 0);
        store.FormatAll();
        THighlighterChain freshChain;
        highlight_configs::Smart(freshChain);
        TSpanStore fresh(src, freshChain);
        CompareStores(store, fresh, QStringLiteral("after removing the first brace"));
    }

    void DefinitionListsSerialise()
    {
        TExtKeywordList k;
        // Without woMatchCase the keyword is kept in upper case, as At(0) shows, while with it
        // Case stays as written.
        k.Add(QStringLiteral("tab\there\\"), woWholeWordsOnly, 0x123456, clTransparent, 2, kPriorityAlways, -5, 300,
              fsBold | fsItalic);
        k.Add(QStringLiteral("Case"), woMatchCase | woStartPar, clNone, 0xFFFFFF, 0, 0, 0, -1, 0);
        k.Add(QString(), 0, 0, 0, 0, 0, 0, 0, 0);
        QCOMPARE(k.At(0).Keyword, QStringLiteral("TAB\tHERE\\"));
        QCOMPARE(k.At(1).Keyword, QStringLiteral("Case"));
        QCOMPARE(k.LongestKeyword(), 9);
        QCOMPARE(k.OptionsUnion(), woWholeWordsOnly | woMatchCase | woStartPar);
        TExtKeywordList k2;
        // Serialise and Load round-trip the items.
        QVERIFY(k2.Load(k.Serialise()));
        QCOMPARE(k2.Items(), k.Items());
        // A line with three fields makes Load report failure, yet the valid second line is kept,
        // leaving one item.
        QVERIFY(!k2.Load({QStringLiteral("only\tthree\tfields"), k.Serialise()[1]}));
        QCOMPARE(k2.Count(), 1);

        TExtStartStopList s;
        s.Add(QStringLiteral("<<"), QStringLiteral(">>"), woWholeWordsOnly, 0, 1, 0, 0, 0, clTransparent, 1, 0,
              QStringLiteral("\\x"));
        s.Add(QStringLiteral("//"), QString(), 0, 0, 1, 0, 0, 0, clTransparent, 1, bfOutline, QString());
        s.Add(QStringLiteral("<<"), QStringLiteral("end"), woWholeWordsOnly, 0, 2, 0, 0, 0, clTransparent, 1, 0,
              QString());
        // Of the escape \x only the backslash is kept.
        QCOMPARE(s.At(0).Escape, QStringLiteral("\\"));
        QCOMPARE(s.At(1).Flags, bfOutline | bfEndAtPar);  // no stop key: the line ends it
        QCOMPARE(s.At(0).Predecessor, -1);
        // The third definition starts with << like the first, so it names index 0 as its
        // Predecessor, while the first has none, -1.
        QCOMPARE(s.At(2).Predecessor, 0);
        QCOMPARE(s.LongestStartKey(), 2);
        TDelimiters d;
        s.UpdateDerived(d);
        QVERIFY(s.At(0).StartFirstIsWord);  // "<" is a word character for the default delimiters
        // Once < and > are separators, << no longer starts with a word character.
        d.SetSeparators(u" <>");
        s.UpdateDerived(d);
        QVERIFY(!s.At(0).StartFirstIsWord);
        // end starts and ends with word characters.
        QVERIFY(s.At(2).StopFirstIsWord && s.At(2).StopLastIsWord);
        QVERIFY(!s.At(1).StopFirstIsWord);  // only under woWholeWordsOnly
        TExtStartStopList s2;
        // Load rebuilds the same three definitions, Predecessor included.
        QVERIFY(s2.Load(s.Serialise()));
        QCOMPARE(s2.Count(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(s2.At(i).SameDefinition(s.At(i)));
        QCOMPARE(s2.At(2).Predecessor, 0);
    }

    void Separators_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("read");
        // The tab is dropped from what Separators returns.
        QTest::newRow("default list") << QStringLiteral("\t ,.;") << QStringLiteral(" ,.;");
        QTest::newRow("wide characters count as 255") << QStringLiteral("\u0100+") << QStringLiteral("+\u00FF");
        QTest::newRow("empty keeps the control characters") << QString() << QString();
    }

    void Separators()
    {
        QFETCH(QString, set);
        QFETCH(QString, read);
        TExtHighlighter h;
        h.SetSeparators(set);
        QCOMPARE(h.Separators(), read);
        // In every row a line feed counts as a delimiter.
        QVERIFY(h.Delimiters().Contains(u'\n'));
        // A CJK character is a delimiter only when the set held a character past 255, since all
        // such characters share slot 255.
        QCOMPARE(h.Delimiters().Contains(u'\u4e00'), set.contains(QChar(0x100)));
    }

    void CircularReferencesAreRefused()
    {
        TExtHighlighter a, b, c;
        QString error;
        QVERIFY(a.SetSubHighlighter(&b, &error));
        QVERIFY(b.SetSubHighlighter(&c, &error));
        // c to a would close the loop a, b, c, a, so it is refused with this message and c keeps
        // no sub-highlighter.
        QVERIFY(!c.SetSubHighlighter(&a, &error));
        QCOMPARE(error, QStringLiteral("Circular highlighting references"));
        QCOMPARE(c.SubHighlighter(), nullptr);
        // A link to itself is refused as well, and a keeps b.
        QVERIFY(!a.SetSubHighlighter(&a, &error));
        QCOMPARE(a.SubHighlighter(), &b);
        THighlighterChain chain;
        // The chain's own ExHigh cannot be its spelling link, another highlighter can, and the
        // chain then lists 6 links.
        QVERIFY(!chain.SetSpellHighlighter(&chain.ExHigh, &error));
        QVERIFY(chain.SetSpellHighlighter(&c, &error));
        QCOMPARE(int(chain.Links().size()), 6);
    }

    void DefinitionIndexBases()
    {
        THighlighterChain chain;
        highlight_configs::Keywords(chain);  // 12 keywords, 1 block in ExHigh
        chain.FuncHigh.Keywords().Add(QStringLiteral("^fn (\\w+)"), 0, clTransparent, clTransparent, 0, 1, 0, 2005, 0);
        TExtStartStopList& ss = chain.URLHighlighter1.StartStopKeys();
        ss.Add(QStringLiteral("<<"), QStringLiteral(">>"), 0, 0, 40, 0, 0, 0, clTransparent, 1, 0, QString());
        const std::vector<TChainLink> links = chain.Links();
        // The fourth link is the address highlighter. Its keyword indices start after the 12
        // ExHigh keywords and the one FuncHigh keyword, at 13, and its block indices after
        // ExHigh's one block, at 1.
        QCOMPARE(links[3].Highlighter, &chain.URLHighlighter1);
        QCOMPARE(links[3].KeywordBase, 13);
        QCOMPARE(links[3].StartStopBase, 1);
        const QString t = QStringLiteral("fn x /* << end >> */ << ALWAYS >>");
        TStringListSource src(QStringList{t});
        TSpanStore store(src, chain);
        const TParagraphHighlight& p = store.Paragraph(0);
        // FuncHigh's pattern yields the function text "fn x".
        QCOMPARE(int(p.Functions.size()), 1);
        QCOMPARE(p.Functions[0].Text, QStringLiteral("fn x"));
        // The block of the fourth link names its definition by the chain-wide index.
        const int outer = t.lastIndexOf(QStringLiteral("<<"));
        const auto defs = DefinitionsAt(p.Spans, outer + 3);
        // The address link's block, local index 0, is named 1 + kBlockIndexBias chain-wide, and
        // ALWAYS is ExHigh keyword 8.
        QCOMPARE(defs[0], 1 + kBlockIndexBias);
        QCOMPARE(defs[1], 8);  // "ALWAYS", which applies everywhere
        const TSpanValue v = SpanValueAt(p.Spans, outer + 3);
        // At outer + 3, inside the << block, the level is 1, while position 2, in "fn x", is
        // outside any block at -1.
        QCOMPARE(v.Level, 1);
        QCOMPARE(SpanValueAt(p.Spans, 2).Level, -1);
        // Inside the comment, the other link's block does not open.
        QCOMPARE(SpanValueAt(p.Spans, t.indexOf(QStringLiteral("<<")) + 1).Context, 5);
    }

    void ResolvedRunsInheritTransparentColours()
    {
        // An outer span 0..10, bold with set colours, and an inner span 3..5, italic with context
        // 7, whose transparent foreground and clNone background both take the outer colours.
        std::vector<TSpan> spans(2);
        spans[0] = {0, 10};
        spans[0].Foreground = 0x111111;
        spans[0].Background = 0x222222;
        spans[0].Style = kStyleMarkers | fsBold;
        spans[1] = {3, 5};
        spans[1].Foreground = clTransparent;
        spans[1].Background = clNone;
        spans[1].Style = kStyleMarkers | fsItalic;
        spans[1].Context = 7;
        // Resolved over 12 characters, the inner run splits the outer into 0..3 and 5..10, and
        // 10..12 is a plain run with transparent colours; kStyleMarkers does not appear in the
        // styles.
        const std::vector<TStyleRun> runs = ResolveRuns(spans, 12);
        const std::vector<TStyleRun> expected = {{0, 3, fsBold, 0x111111, 0x222222, 0},
                                                 {3, 2, fsItalic, 0x111111, 0x222222, 7},
                                                 {5, 5, fsBold, 0x111111, 0x222222, 0},
                                                 {10, 2, 0, clTransparent, clTransparent, 0}};
        QCOMPARE(runs, expected);
    }

    void AddressesFollowPriorityAndColours_data()
    {
        QTest::addColumn<bool>("priority");
        QTest::addColumn<bool>("autoColors");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<uint>("foreground");
        QTest::newRow("priority on marks inside a comment") << true << false << QStringLiteral("/* www.a.b */")
                                                            << QStringLiteral("www.a.b") << uint(highlight_configs::Blue);
        QTest::newRow("priority off leaves a comment alone") << false << false << QStringLiteral("/* www.a.b */")
                                                             << QString() << 0u;
        QTest::newRow("priority off marks plain text") << false << false << QStringLiteral("x www.a.b y")
                                                       << QStringLiteral("www.a.b") << uint(highlight_configs::Blue);
        QTest::newRow("priority off skips an address ending in a keyword") << false << false << QStringLiteral("www.a.end")
                                                                          << QString() << 0u;
        // With AutoUrlColors the address takes the colour where it ends, the Grey of the comment.
        QTest::newRow("automatic colour is the one at the address end")
            << true << true << QStringLiteral("/* www.a.b */") << QStringLiteral("www.a.b") << uint(highlight_configs::Grey);
    }

    void AddressesFollowPriorityAndColours()
    {
        QFETCH(bool, priority);
        QFETCH(bool, autoColors);
        QFETCH(QString, text);
        QFETCH(QString, marked);
        QFETCH(uint, foreground);
        // The Urls configuration plus the end keyword, with the address link's priority and colour
        // mode set per row.
        const TParagraphHighlight p = HighlightOne([&](THighlighterChain& c) {
            highlight_configs::Urls(c);
            highlight_configs::AddKeyword(c.ExHigh, QStringLiteral("end"), woWholeWordsOnly, highlight_configs::Red);
            c.URLHighlighter1.SetPriority(priority ? 1 : 0);
            c.URLHighlighter1.AutoUrlColors = autoColors;
        }, text);
        QCOMPARE(SpanTexts(p, text, TSpanKind::skAddress), marked);
        for (const TSpan& s : p.Spans)
            if (s.Kind == TSpanKind::skAddress)
                QCOMPARE(uint(s.Foreground), foreground);
    }

    void AddressLaunchTextNamesTheScheme()
    {
        // The scheme comes from the text: an @ gives mailto:, an ftp. or gopher. host gets its
        // ://, and a text that already has its scheme stays as it is.
        QCOMPARE(TURLHighlighter::LaunchText(u"a@b.c", 3), QStringLiteral("mailto:a@b.c"));
        QCOMPARE(TURLHighlighter::LaunchText(u"ftp.x.org", 7), QStringLiteral("ftp://ftp.x.org"));
        QCOMPARE(TURLHighlighter::LaunchText(u"gopher.x.org", 9), QStringLiteral("gopher://gopher.x.org"));
        QCOMPARE(TURLHighlighter::LaunchText(u"http://x", 0), QStringLiteral("http://x"));
    }

    void OnlyAllowedAddressesAreOffered_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("open");
        QTest::newRow("web") << QStringLiteral("see http://a.b/c.") << QStringLiteral("http://a.b/c");
        QTest::newRow("www gets a scheme") << QStringLiteral("see www.a.b") << QStringLiteral("http://www.a.b");
        QTest::newRow("e-mail by its at sign") << QStringLiteral("see jo@a.b") << QStringLiteral("mailto:jo@a.b");
        QTest::newRow("ftp host") << QStringLiteral("see ftp.a.b") << QStringLiteral("ftp://ftp.a.b");
        QTest::newRow("news") << QStringLiteral("see news:comp.x") << QStringLiteral("news:comp.x");
        QTest::newRow("file url") << QStringLiteral("see file:///tmp/x") << QStringLiteral("file:///tmp/x");
        QTest::newRow("telnet is marked, never opened") << QStringLiteral("see telnet://h") << QString();
        QTest::newRow("gopher is marked, never opened") << QStringLiteral("see gopher.a.b") << QString();
        QTest::newRow("nntp is marked, never opened") << QStringLiteral("see nntp://h/g") << QString();
        QTest::newRow("no address under the position") << QStringLiteral("see nothing") << QString();
    }

    void OnlyAllowedAddressesAreOffered()
    {
        QFETCH(QString, line);
        QFETCH(QString, open);
        THighlighterChain chain;
        TStringListSource src(QStringList{line});
        TSpanStore store(src, chain);
        // Column 6 falls inside the word after "see ", so it lands in the address when there is
        // one. The chain marks addresses without any configuration, and telnet, gopher and nntp
        // addresses give an empty string.
        QCOMPARE(chain.URLHighlighter1.AddressAt(store.Paragraph(0).Spans, line, 6), open);
    }

    void FixRangeWidensToTheFirstWord_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stop");
        QTest::addColumn<int>("fixed");
        // Stop 1 lies in the leading blanks, so with woFirstNonBlank the range grows to column 3,
        // where abc starts.
        QTest::newRow("edit in leading blanks reaches the first word") << int(woFirstNonBlank) << QStringLiteral("   abc") << 1 << 3;
        // Under woFirstParWord the ; and , count as blanks, so 0 grows to 3.
        QTest::newRow("first word counts delimiters as blanks") << int(woFirstParWord) << QStringLiteral(" ;,abc") << 0 << 3;
        QTest::newRow("stop behind the first word stays") << int(woFirstNonBlank) << QStringLiteral("  abc") << 4 << 4;
        QTest::newRow("no position option, no change") << 0 << QStringLiteral("   abc") << 1 << 1;
    }

    void FixRangeWidensToTheFirstWord()
    {
        QFETCH(int, options);
        QFETCH(QString, text);
        QFETCH(int, stop);
        QFETCH(int, fixed);
        TExtHighlighter h;
        h.Keywords().Add(QStringLiteral("abc"), options, 0, 0, 0, 0, 0, 0, 0);
        TTextRange r{0, 0, 0, stop};
        // FixRange reports whether it changed the range, and the fourth field of r is StopCol.
        QCOMPARE(h.FixRange(text, {}, r, 0, 0), fixed != stop);
        QCOMPARE(r.StopCol, fixed);
        TWordHighlighter w;
        TTextRange whole{2, 3, 2, 4};
        // The search-word highlighter widens a range to the whole paragraph, so columns 3..4 of
        // paragraph 2 become 0 to the text length.
        QVERIFY(w.FixRange(text, {}, whole, 0, 0));
        QCOMPARE(whole, (TTextRange{2, 0, 2, int(text.size())}));
    }
};

QUILL_CORE_TEST_MAIN(TTestHighlighter)
#include "tst_highlighter.moc"
