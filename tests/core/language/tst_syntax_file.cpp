/*
 * Tests that load syntax definition files: how extensions match, how colour text is read, how the
 * header and each item section reach a highlighter chain, and how damaged or hostile files still
 * load. LoadSyntaxFile fills a TSyntaxCache. ApplySyntaxToChain then moves that cache into a
 * THighlighterChain, and HighlightLines runs the chain over text. The last test takes every
 * shipped syntax through that whole path. It checks the result against a reference span dump
 * stored beside a sample file, which is rewritten when QUILL_REGEN is set.
 */
#include "quill_test.h"

#include "core/language/paragraph_highlighter.h"
#include "core/language/syntax_file.h"
#include "core/settings/settings.h"

#include <QRandomGenerator>

namespace {

// QUILL_FIXTURES names the fixtures folder, and the shipped syntaxes sit two levels above it under
// data/syntax.
QString ShippedDir()
{
    return qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/../../data/syntax");
}

QString SampleDir()
{
    // Each sample is matched to a syntax by its suffix or its whole file name; the .spans
    // reference dumps live in the same folder.
    return qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/syntax/samples");
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // QVERIFY returns from this helper only, so a failed open is recorded while the calling test
    // goes on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Runs the chain over the lines, carrying the state; returns the state after the last line.
THighlightState HighlightLines(THighlighterChain& chain, const QStringList& lines,
                               std::vector<TParagraphHighlight>* out = nullptr)
{
    // The links are fetched once and reused for every line.
    const auto links = chain.Links();
    // A default state is the start of a document, with no block open.
    THighlightState state;
    for (const QString& line : lines) {
        TParagraphHighlight p;
        THighlightState end;
        // HighlightParagraph reads the start state and fills both the line's spans and the state
        // after the line.
        HighlightParagraph(links, line, state, p, end);
        if (out)
            out->push_back(std::move(p));
        // Feeding each line's end state into the next line lets a block or comment opened on one
        // line continue on the following ones.
        state = end;
    }
    return state;
}

// One syntax file that covers most header keys and item types, with type names in mixed case.
// "Ignored" has type REGEX and "Also ignored" has no Type, and loadsHeaderAndItems expects exactly
// those two to be skipped.
const char* const ItemsFile =
    "[::Header::]\n"
    "SyntaxName=Tiny\n"
    "Extensions=tin;ti\n"
    "Functions=^func\\s+(\\w+)\n"
    "FunctionSubs=\\1\n"
    "HelpFile={quilldir}help\\tiny.html|other.chm\n"
    "CommentChar=/*\n"
    "CommentCharEnd=*/\n"
    "ScriptEngine=Basic\n"
    "Spelling=0\n"
    "[Words]\n"
    "Type=keyword\n"
    "Context=0x10\n"
    "Priority=$2\n"
    "Foreground=#FF0000\n"
    "Background=ThreeDFace\n"
    "WholeWordOnly=1\n"
    "Bold=1\n"
    "Keyword1=a;;b\n"
    "Keyword17=never\n"
    "[Line comment]\n"
    "Type=STARTSTOP\n"
    "First=//\n"
    "ColorConstant=COLORCOMMENTS\n"
    "Context=70000\n"
    "[String]\n"
    "Type=StartStop\n"
    "First=\"\n"
    "Last=\"\n"
    "EscapeChar=\\x\n"
    "Outline=1\n"
    "Smart=yes\n"
    "[Ignored]\n"
    "Type=REGEX\n"
    "First=x\n"
    "[Also ignored]\n"
    "First=y\n"
    "[Return]\n"
    "Type=STARTSTOP\n"
    "First=#13\n"
    "Last=;\n"
    "[Numbers]\n"
    "Type=NUMBERS\n"
    "Context=9\n"
    "Foreground=00FF00\n"
    "Italic=1\n";

}  // namespace

class TSyntaxFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An extension list is split on semicolons, commas and spaces, and each piece must equal the
    // whole extension, ignoring case.
    void extensionInList_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("found");
        // "c" is also the start of "cpp", so the search must go on past the partial match to the
        // later exact piece.
        QTest::newRow("a later extension that also starts an earlier one is served") << "c" << "cpp;c" << true;
        QTest::newRow("the first extension is served") << "c" << "c;cpp" << true;
        QTest::newRow("case is ignored") << "PAS" << "pas;pp" << true;
        QTest::newRow("a part of an extension is not served") << "pp" << "cpp;hpp" << false;
        QTest::newRow("a longer extension is not served") << "cppx" << "cpp;c" << false;
        QTest::newRow("space and comma delimit too") << "h" << "c, h hpp" << true;
        // The empty piece between the two semicolons still does not match an empty extension.
        QTest::newRow("an empty extension is never served") << "" << "c;;h" << false;
        QTest::newRow("an empty list serves nothing") << "c" << "" << false;
    }
    void extensionInList()
    {
        QFETCH(QString, ext);
        QFETCH(QString, list);
        QFETCH(bool, found);
        QCOMPARE(SyntaxExtensionInList(ext, list), found);
    }

    // Six hex digits are read as red, green, blue and stored blue first. For example, FF8000
    // becomes 0x0080FF, and #0000ff becomes 0xFF0000.
    void colorValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("color");
        QTest::newRow("default in any case is transparent") << "DeFaulT" << uint(clTransparent);
        QTest::newRow("red first hex is stored blue first") << "FF8000" << 0x0080FFu;
        QTest::newRow("a leading hash is allowed") << "#0000ff" << 0xFF0000u;
        // System colour names are case sensitive and carry clSyntaxSystemColorBit. Constant names
        // such as colornumbers are accepted in lower case.
        QTest::newRow("a system colour name is a system colour") << "ThreeDFace" << (clSyntaxSystemColorBit | 15u);
        QTest::newRow("a system colour name with the wrong case cannot be read") << "threedface" << uint(clNone);
        QTest::newRow("five digits cannot be read") << "12345" << uint(clNone);
        QTest::newRow("non-hex digits cannot be read") << "12345G" << uint(clNone);
        QTest::newRow("a constant gives its foreground") << "colornumbers" << 0xFFA042u;
    }
    void colorValue()
    {
        QFETCH(QString, text);
        QFETCH(uint, color);
        // Default TSyntaxColors are passed, so a colour constant resolves to its default
        // foreground.
        QCOMPARE(SyntaxColorValue(text, TSyntaxColors()), TColor(color));
    }

    void colorConstants()
    {
        TEditorOptions options;
        // Colours set in the editor options reach the constants through SyntaxColorsFromOptions:
        // 0x102030 comes back as the text "102030", and a system colour comes back by name.
        options.ColorpreprocessorsBack = 0x102030;
        options.ColorpreprocessorsFore = SystemColor(8);
        const TSyntaxColors colors = SyntaxColorsFromOptions(options);
        QString back, fore;
        SyntaxColorConstantStrings(SyntaxColorConstantIndex(u"COLORPREPROCESSORS"), colors, back, fore);
        QCOMPARE(back, QStringLiteral("102030"));
        QCOMPARE(fore, QStringLiteral("WindowText"));
        // With default colours, ColorBackground2 has the background FFFFEB, and ColorStrings has
        // no background of its own, which is written "default".
        SyntaxColorConstantStrings(SyntaxColorConstantIndex(u"ColorBackground2"), TSyntaxColors(), back, fore);
        QCOMPARE(back, QStringLiteral("FFFFEB"));
        QCOMPARE(fore, QStringLiteral("WindowText"));
        SyntaxColorConstantStrings(SyntaxColorConstantIndex(u"ColorStrings"), TSyntaxColors(), back, fore);
        QCOMPARE(back, QStringLiteral("default"));
        QCOMPARE(fore, QStringLiteral("GrayText"));
        // COLORPURPLE gives "default" for both parts, even with the colours taken from the
        // options.
        SyntaxColorConstantStrings(SyntaxColorConstantIndex(u"COLORPURPLE"), colors, back, fore);
        QCOMPARE(back, QStringLiteral("default"));
        QCOMPARE(fore, QStringLiteral("default"));
    }

    void loadsHeaderAndItems()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tiny.sdf"));
        WriteFile(path, ItemsFile);
        TSyntaxCache cache;
        // "/opt/q/" replaces {quilldir} in HelpFile, as the comparison below shows; the backslash
        // after it is kept as written.
        const TSyntaxLoadResult r = LoadSyntaxFile(path, TSyntaxColors(), QStringLiteral("/opt/q/"), cache);
        QVERIFY2(r.Ok, qPrintable(r.Error));
        QCOMPARE(r.SkippedSections, 2);
        QCOMPARE(cache.Syntaxname, QStringLiteral("Tiny"));
        QCOMPARE(cache.HelpFile, QStringLiteral("/opt/q/help\\tiny.html|other.chm"));
        // The file sets no brackets, so the cache keeps "<([{".
        QCOMPARE(cache.Brackets, QStringLiteral("<([{"));
        QCOMPARE(cache.CommentCharEnd, QStringLiteral("*/"));
        // ScriptEngine=Basic is stored as engine 1.
        QCOMPARE(cache.DefaultScriptEngine, 1);
        QVERIFY(!cache.Spelling);

        THighlighterChain chain;
        QVERIFY(ApplySyntaxToChain(cache, chain));
        const TExtKeywordList& kw = chain.ExHigh.Keywords();
        QCOMPARE(kw.Count(), 3);  // "a", the empty piece and "b"; Keyword17 is not a list
        // Keywords are stored in upper case.
        QCOMPARE(kw.At(0).Keyword, QStringLiteral("A"));
        QCOMPARE(kw.At(1).Keyword, QString());
        // Context=0x10 is read as hex, giving 16, and Priority=$2 gives 2. Foreground #FF0000 is
        // stored blue first as 0x0000FF.
        QCOMPARE(kw.At(0).Context, 16);
        QCOMPARE(kw.At(0).Priority, 2);
        QCOMPARE(kw.At(0).Foreground, TColor(0x0000FF));
        QCOMPARE(kw.At(0).Background, clSyntaxSystemColorBit | 15u);
        QCOMPARE(kw.At(0).Options, int(woWholeWordsOnly));
        QCOMPARE(kw.At(0).Style, int(fsBold));

        const TExtStartStopList& ss = chain.ExHigh.StartStopKeys();
        // The three STARTSTOP sections, "Line comment", "String" and "Return", arrive in file
        // order whatever the case of their type name.
        QCOMPARE(ss.Count(), 3);
        QCOMPARE(ss.At(0).Flags, int(bfEndAtPar));  // no "Last"
        // ColorConstant=COLORCOMMENTS supplies the foreground 0x009B3A from the default colours.
        QCOMPARE(ss.At(0).Foreground, TColor(0x009B3A));
        // Context=70000 does not fit in 16 bits, so it is compared with the same narrowing: 70000
        // - 65536 = 4464.
        QCOMPARE(ss.At(0).Context, std::int16_t(70000));
        // Only the first character of EscapeChar=\x is kept.
        QCOMPARE(ss.At(1).Escape, QStringLiteral("\\"));
        QCOMPARE(ss.At(1).Flags, int(bfOutline));  // "yes" is no integer: Smart keeps its default
        // #13 is read as character code 13, and the expected StartKey is that carriage return
        // followed by ";".
        QCOMPARE(ss.At(2).StartKey, QStringLiteral("\r;"));

        // 00FF00 reads the same in both byte orders, so the stored foreground equals the text.
        QVERIFY(chain.NumbersHigh.Active());
        QCOMPARE(chain.NumbersHigh.ContextNum, 9);
        QCOMPARE(chain.NumbersHigh.Foreground, TColor(0x00FF00));
        QCOMPARE(chain.NumbersHigh.Style, int(fsItalic));
        // The Functions expression becomes a single FuncHigh keyword with context 2005, and
        // FunctionSubs is kept verbatim.
        QCOMPARE(chain.FuncHigh.Keywords().Count(), 1);
        QCOMPARE(chain.FuncHigh.Keywords().At(0).Context, 2005);
        QCOMPARE(chain.FuncHigh.FunctionSubs, QStringLiteral("\\1"));

        std::vector<TParagraphHighlight> out;
        // "func go // a b 12": the expression ^func\s+(\w+) finds one function, and the "//"
        // begins at column 8 after the eight characters "func go ".
        HighlightLines(chain, {QStringLiteral("func go // a b 12")}, &out);
        QCOMPARE(out[0].Functions.size(), size_t(1));
        QVERIFY(!out[0].Spans.empty());
        QCOMPARE(out[0].Spans.front().Start, 8);  // the comment swallows the keywords and the number

        // Resetting clears keywords, start-stop keys, function keywords and number highlighting
        // together.
        ResetChainSyntax(chain);
        QCOMPARE(chain.ExHigh.Keywords().Count(), 0);
        QCOMPARE(chain.ExHigh.StartStopKeys().Count(), 0);
        QCOMPARE(chain.FuncHigh.Keywords().Count(), 0);
        QVERIFY(!chain.NumbersHigh.Active());
    }

    void delimitersReplaceSeparators()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("d.sdf"));
        // The header sets only extensions and delimiters, given in lower case.
        WriteFile(path, "[::Header::]\nExtensions=d\ndelimiters=.,\n");
        TSyntaxCache cache;
        QVERIFY(LoadSyntaxFile(path, TSyntaxColors(), QString(), cache).Ok);
        THighlighterChain chain;
        ApplySyntaxToChain(cache, chain);
        QVERIFY(chain.ExHigh.Separators().contains(QLatin1Char('.')));
        // Space stays a separator beside the syntax's own "." and ",", while ";" is no longer one.
        QVERIFY(chain.ExHigh.Separators().contains(QLatin1Char(' ')));
        QVERIFY(!chain.ExHigh.Separators().contains(QLatin1Char(';')));
        // Without a SyntaxName key, the cache keeps the literal default "SyntaxName".
        QCOMPARE(cache.Syntaxname, QStringLiteral("SyntaxName"));
    }

    // A frame gives the user's delimiters until a syntax brings its own; those then stay.
    void userDelimitersYieldToTheSyntaxOwn()
    {
        THighlighterChain chain;
        // Applying user delimiters reports true when the separators change; they reach both the
        // keyword and the number highlighters.
        QVERIFY(chain.ApplyUserDelimiters(DefaultDelimiters()));
        QVERIFY(chain.ExHigh.Separators().contains(QLatin1Char('(')));
        QVERIFY(chain.NumbersHigh.Separators().contains(QLatin1Char('<')));
        QVERIFY(!chain.ApplyUserDelimiters(DefaultDelimiters()));  // nothing changed
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("d.sdf"));
        WriteFile(path, "[::Header::]\nExtensions=d\ndelimiters=.,\n");
        TSyntaxCache cache;
        QVERIFY(LoadSyntaxFile(path, TSyntaxColors(), QString(), cache).Ok);
        ApplySyntaxToChain(cache, chain);
        QVERIFY(!chain.ExHigh.Separators().contains(QLatin1Char('(')));
        // Once the syntax has set separators, user delimiters no longer apply, and the call
        // reports no change.
        QVERIFY(!chain.ApplyUserDelimiters(QStringLiteral("()")));
        QVERIFY(!chain.ExHigh.Separators().contains(QLatin1Char('(')));
        QVERIFY(chain.SeparatorsFromSyntax());
    }

    // Every row must load as Ok, apply to a chain and highlight two lines without failing.
    void hostileFilesLoad_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::newRow("an empty file gives the defaults") << QByteArray() << true;
        QTest::newRow("a file without a header gives the defaults") << QByteArray("[x]\nType=KEYWORD\nKeyword1=k\n")
                                                                   << true;
        QTest::newRow("a truncated section line is no section")
            << QByteArray("[::Header::]\nExtensions=t\n[Str\nType=STARTSTOP\nFirst=\"") << true;
        QTest::newRow("a broken function expression finds nothing")
            << QByteArray("[::Header::]\nFunctions=(([a-\nFunctionSubs=\\9\n") << true;
        QTest::newRow("a block without a start key is dropped") << QByteArray("[b]\nType=STARTSTOP\nLast=x\n") << true;
        QByteArray garbage(64 * 1024, '\0');
        // The fixed seed 9 gives the same 64 KiB of random bytes on every run.
        QRandomGenerator rng(9);
        for (char& c : garbage)
            c = char(rng.bounded(256));
        QTest::newRow("binary garbage loads") << garbage << true;
        QByteArray huge("[::Header::]\nExtensions=h\n[k]\nType=KEYWORD\nKeyword1=");
        for (int i = 0; i < 100000; ++i)
            huge += "w" + QByteArray::number(i) + ";";
        QTest::newRow("a keyword list of 100000 entries loads") << huge << true;
        // A context too large for an integer and a hex prefix with no digits both leave the
        // defaults in place.
        QTest::newRow("huge integers keep their defaults")
            << QByteArray("[k]\nType=KEYWORD\nContext=99999999999999999999\nPriority=0x\nKeyword1=k\n") << true;
    }
    void hostileFilesLoad()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.sdf"));
        WriteFile(path, bytes);
        TSyntaxCache cache;
        QCOMPARE(LoadSyntaxFile(path, TSyntaxColors(), QString(), cache).Ok, ok);
        THighlighterChain chain;
        QVERIFY(ApplySyntaxToChain(cache, chain));
        // The second line is the first 200 bytes read as Latin-1, so each byte becomes one
        // character whatever its value.
        HighlightLines(chain, {QStringLiteral("w1 w99999 \"x\" 12 k"), QString::fromLatin1(bytes.left(200))});
        if (bytes.size() > 1000000)
            QCOMPARE(chain.ExHigh.Keywords().Count(), 100001);  // the separator at the end leaves an empty piece
    }

    void aLineThatMakesNoSenseIsNamed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("a key without its equals sign")
            << QByteArray("[::Header::]\nExtensions=t\n\n[Words]\nType=KEYWORD\nKeyword1 alpha;beta\n") << 6 << "Keyword1 alpha;beta";
        QTest::newRow("a section line cut short") << QByteArray("[::Header::]\nExtensions=t\n[Str\nType=STARTSTOP\n") << 3 << "[Str";
        QTest::newRow("text before any section") << QByteArray("oops\n[::Header::]\nExtensions=t\n") << 1 << "oops";
        // Lines starting with ";" are comments and give no warning.
        QTest::newRow("comments and blank lines are fine") << QByteArray("; a comment\n\n[::Header::]\n;x\nExtensions=t\n") << 0 << "";
    }
    void aLineThatMakesNoSenseIsNamed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.sdf"));
        WriteFile(path, bytes);
        TSyntaxCache cache;
        const TSyntaxLoadResult r = LoadSyntaxFile(path, TSyntaxColors(), QString(), cache);
        QVERIFY(r.Ok);
        // Row value 0 means no warning is expected.
        if (line == 0)
            QCOMPARE(r.Warning, QString());
        else
            QCOMPARE(r.Warning, QStringLiteral("Line %1 of the syntax file \"%2\" could not be read: %3").arg(line).arg(path, text));
    }

    void missingFileIsAnError()
    {
        TSyntaxCache cache;
        // A missing file fails with an error text and leaves the cache without keywords.
        const TSyntaxLoadResult r = LoadSyntaxFile(QStringLiteral("/nonexistent/x.sdf"), TSyntaxColors(), QString(), cache);
        QVERIFY(!r.Ok);
        QVERIFY(!r.Error.isEmpty());
        QVERIFY(cache.Keywords.isEmpty());
    }

    void findsTheFileForAnExtension()
    {
        QTemporaryDir user, shared;
        WriteFile(shared.filePath(QStringLiteral("cpp.sdf")), "[::Header::]\nSyntaxName=C++\nExtensions=cpp;c\n");
        // This file has a header but no Extensions key; FindSyntaxFile reports it through the
        // noHeader list.
        WriteFile(shared.filePath(QStringLiteral("a_noheader.sdf")), "[::Header::]\nSyntaxName=Broken\n");
        WriteFile(shared.filePath(QStringLiteral("py.sdf")), "[::Header::]\nSyntaxName=Python\nExtensions=py\n");
        // Folders are searched in the given order, so the user's py.sdf wins over the shared one
        // and alone knows "pyw".
        WriteFile(user.filePath(QStringLiteral("py.sdf")), "[::Header::]\nSyntaxName=My Python\nExtensions=py;pyw\n");
        const QStringList folders{user.path(), shared.path()};
        QStringList noHeader;
        // A leading dot on the extension is ignored, as is case (".C", "PYW").
        QCOMPARE(FindSyntaxFile(folders, QStringLiteral(".c"), &noHeader), shared.filePath(QStringLiteral("cpp.sdf")));
        QCOMPARE(noHeader, QStringList{shared.filePath(QStringLiteral("a_noheader.sdf"))});
        QCOMPARE(FindSyntaxFile(folders, QStringLiteral("PYW")), user.filePath(QStringLiteral("py.sdf")));
        QCOMPARE(FindSyntaxFile(folders, QStringLiteral("java")), QString());
        QCOMPARE(FindSyntaxFile(folders, QString()), QString());
        const auto entries = ListSyntaxFiles(folders);
        // Four files, but the user's py.sdf takes the place of the shared file of the same name.
        QCOMPARE(entries.size(), size_t(3));  // the user's py.sdf hides the shared one

        std::vector<std::unique_ptr<TSyntaxCache>> caches;
        caches.push_back(std::make_unique<TSyntaxCache>());
        QVERIFY(LoadSyntaxFile(shared.filePath(QStringLiteral("cpp.sdf")), TSyntaxColors(), QString(), *caches[0]).Ok);
        // FindCachedSyntax looks only in loaded caches and returns nullptr when none lists the
        // extension.
        QCOMPARE(FindCachedSyntax(caches, QStringLiteral(".C")), caches[0].get());
        QCOMPARE(FindCachedSyntax(caches, QStringLiteral("py")), nullptr);
    }

    void shippedSyntaxes_data()
    {
        QTest::addColumn<QString>("path");
        const QDir dir(ShippedDir());
        const QStringList files = dir.entryList({QStringLiteral("*.sdf")}, QDir::Files, QDir::Name);
        // With no files, a single row with an empty path is added, so the test fails with a
        // message instead of running no rows.
        if (files.isEmpty())
            QTest::newRow("the shipped folder holds syntax files") << QString();
        for (const QString& f : files)
            QTest::newRow(qPrintable(f)) << dir.filePath(f);
    }
    // Every shipped syntax loads, has a sample that uses it, and highlights the sample as the reference
    // dump beside it says, with keywords found, every block closed by the end and its functions listed.
    void shippedSyntaxes()
    {
        QFETCH(QString, path);
        QVERIFY2(!path.isEmpty(), qPrintable(QStringLiteral("no syntax files in ") + ShippedDir()));
        TSyntaxCache cache;
        const TSyntaxLoadResult r = LoadSyntaxFile(path, TSyntaxColors(), QString(), cache);
        QVERIFY2(r.Ok, qPrintable(r.Error));
        // Shipped files must use only known sections and no unreadable lines.
        QCOMPARE(r.SkippedSections, 0);
        QCOMPARE(r.Warning, QString());
        // "SyntaxName" is the value kept when the header gives no name, so every shipped file must
        // name itself.
        QVERIFY(cache.Syntaxname != QLatin1String("SyntaxName"));
        QVERIFY(!cache.Extentions.isEmpty());
        QVERIFY(!cache.Keywords.isEmpty());
        THighlighterChain chain;
        // As a frame does: the user's delimiters first, then the syntax (which may replace them).
        chain.ExHigh.SetSeparators(DefaultDelimiters() + QStringLiteral(" \t"));
        QVERIFY(ApplySyntaxToChain(cache, chain));

        QString sample;
        // .spans dumps are skipped; if several samples match, the last one listed is used.
        for (const QFileInfo& fi : QDir(SampleDir()).entryInfoList(QDir::Files))
            if (fi.suffix() != QLatin1String("spans")
                && (SyntaxExtensionInList(fi.suffix(), cache.Extentions)
                    || SyntaxExtensionInList(fi.fileName(), cache.Extentions)))
                sample = fi.filePath();
        QVERIFY2(!sample.isEmpty(), "no sample for this syntax");
        QFile f(sample);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        // Dropping the final newline keeps split from adding an empty last line.
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        const QStringList lines = text.split(QLatin1Char('\n'));

        std::vector<TParagraphHighlight> out;
        const THighlightState end = HighlightLines(chain, lines, &out);

        // The reference dump beside the sample: the text of each line, then its spans.
        QString dump;
        for (int i = 0; i < int(out.size()); ++i) {
            // Each line is dumped with a fresh state, after its 1-based number and its text.
            dump += QStringLiteral("%1: %2\n").arg(i + 1).arg(lines[i]) + DumpParagraph(out[i], THighlightState()) + QLatin1Char('\n');
        }
        const QString expectedPath = sample + QStringLiteral(".spans");
        // With QUILL_REGEN set, the dump is written as the new reference instead of being
        // compared.
        if (qEnvironmentVariableIsSet("QUILL_REGEN")) {
            QFile o(expectedPath);
            QVERIFY(o.open(QIODevice::WriteOnly | QIODevice::Truncate));
            o.write(dump.toUtf8());
        } else {
            QFile in(expectedPath);
            QVERIFY2(in.open(QIODevice::ReadOnly), "missing expected dump: run tests/fixtures/syntax/regen.sh");
            const QStringList expected = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
            const QStringList actual = dump.split(QLatin1Char('\n'));
            // Lines are compared one by one, so a failure shows the first differing line before
            // the line counts are compared.
            for (int i = 0; i < std::min(expected.size(), actual.size()); ++i)
                if (expected[i] != actual[i])
                    QFAIL(qPrintable(QStringLiteral("line %1\nexpected: %2\nactual:   %3").arg(i + 1).arg(expected[i], actual[i])));
            QCOMPARE(actual.size(), expected.size());
        }

        // Every block opened in the sample must be closed by its last line.
        QVERIFY2(end.Blocks.empty(), "a block is still open at the end of the sample");
        int keywords = 0, functions = 0, blocks = 0;
        for (const TParagraphHighlight& p : out) {
            functions += int(p.Functions.size());
            for (const TSpan& s : p.Spans) {
                keywords += s.Kind == TSpanKind::skKeyword;
                blocks += s.Kind == TSpanKind::skBlock;
            }
        }
        QVERIFY(keywords > 0);
        QVERIFY(blocks > 0);
        // The function check applies only to syntaxes that define a Functions expression.
        if (!cache.Funcs.isEmpty())
            QVERIFY2(functions > 0, "the function expression finds nothing in the sample");
    }
};

QUILL_CORE_TEST_MAIN(TSyntaxFileTest)
#include "tst_syntax_file.moc"
