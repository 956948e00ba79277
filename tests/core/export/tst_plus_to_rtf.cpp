/*
 * Checks TPlusToRTF on small TTestSource documents and on the fixture documents. Text() output
 * split at "\r\n" has a fixed layout. The first element is the font table, the second opens the
 * colour table, and the third holds the colours, the paragraph format and the first character
 * format. Paragraphs follow, and the last element is "\par }" with a trailing NUL. Cases compare
 * these lines, the RtfEncode escapes, the colour-table indexes that spans add after the four fixed
 * entries, and the spacing from RTFLeading and the look's alignment. They also cover Selection,
 * AnsiSelection and GetLineFormatted, and reference files that are rewritten instead of compared
 * when QUILL_REGEN is set.
 */
#include "quill_test.h"

#include "core/export/plus_to_rtf.h"
#include "export_test_source.h"

#include <QBuffer>

namespace {

// Fixture files sit in an "export" folder under the directory named by QUILL_FIXTURES.
QString FixtureDir()
{
    return qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/export");
}

// Font 0 is the document font and font 1 is the alternative font, which spans select with
// kStyleAltFont.
const QString Header1 = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\deftab720{\\fonttbl{\\f0\\fnil DejaVu Sans Mono;}{\\f1\\fnil DejaVu Serif;}}");
// The four fixed colour-table entries of the test look: font, highlight text, background, highlight background.
const QString FixedColors = QStringLiteral(
    "\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red255\\green255\\blue255;\\red0\\green120\\blue215;");
// The default character format: font 0 at \fs20, which counts half points and so means 10 pt, with
// colour-table entry 0.
const QString Plain = QStringLiteral("\\plain\\f0\\fs20\\cf0 ");

}  // namespace

class TTestPlusToRTF : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void PlainDocument()
    {
        TTestSource src({QStringLiteral("ab"), QStringLiteral("c")});
        TPlusToRTF w;
        w.PlusMemo = &src;
        // The first paragraph has no prefix, and each following one starts with "\par ".
        const QStringList expected = {Header1, QStringLiteral("{\\colortbl"),
                                      FixedColors + QStringLiteral("}\\pard\\ql\\sl240\\slmult1") + Plain,
                                      QStringLiteral("ab"), QStringLiteral("\\par c"), QStringLiteral("\\par }") + QChar(0)};
        QCOMPARE(w.Text().split(QStringLiteral("\r\n")), expected);
        // A document without spans has exactly the four fixed colours.
        QCOMPARE(w.Text().count(QStringLiteral("\\red")), 4);
        QCOMPARE(w.ClipboardFormat(), QStringLiteral("Rich Text Format"));
    }

    void Text_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("body");
        QTest::newRow("each brace and backslash is preceded by a backslash")
            << QStringList{QStringLiteral("a{b}c\\d")} << QStringList{QStringLiteral("a\\{b\\}c\\\\d")};
        // A form feed at the start of a line that is not the last replaces that line's "\par "
        // with "\page " and is not written.
        QTest::newRow("a form feed in the middle starts a page and is dropped")
            << QStringList{QStringLiteral("a"), QStringLiteral("\fb"), QStringLiteral("c")}
            << QStringList{QStringLiteral("a"), QStringLiteral("\\page b"), QStringLiteral("\\par c")};
        // On the last line the form feed is copied as is, after the usual "\par ".
        QTest::newRow("a form feed on the last line stays")
            << QStringList{QStringLiteral("a"), QStringLiteral("\fb")}
            << QStringList{QStringLiteral("a"), QStringLiteral("\\par \fb")};
        QTest::newRow("empty lines are empty paragraphs")
            << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}
            << QStringList{QStringLiteral("a"), QStringLiteral("\\par "), QStringLiteral("\\par b")};
    }
    void Text()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, body);
        TTestSource src(lines);
        TPlusToRTF w;
        w.PlusMemo = &src;
        const QStringList out = w.Text().split(QStringLiteral("\r\n"));
        // mid(3, size - 4) drops the three header lines and the closing "\par }" line, leaving the
        // paragraphs.
        QCOMPARE(out.mid(3, out.size() - 4), body);
    }

    void Encoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII stays") << QStringLiteral("a{") << QByteArray("a{");
        QTest::newRow("e acute is the code page byte E9, escaped") << QStringLiteral("é") << QByteArray("\\'e9");
        // These characters are written as their escaped single code page bytes, while € is written
        // as a Unicode escape.
        QTest::newRow("characters of 0x80 to 0x9F below the euro are their code page bytes")
            << QStringLiteral("Œ–…") << QByteArray("\\'8c\\'96\\'85");
        QTest::newRow("the euro sign is a Unicode escape with a fallback")
            << QStringLiteral("€ 1") << QByteArray("\\uc1\\u8364 ? 1");
        QTest::newRow("Greek the code page lacks is escaped")
            << QStringLiteral("Ωα") << QByteArray("\\uc1\\u937 ?\\uc1\\u945 ?");
        QTest::newRow("Cyrillic is escaped") << QStringLiteral("Ж") << QByteArray("\\uc1\\u1046 ?");
        QTest::newRow("CJK above 32767 is written negative")
            << QStringLiteral("語") << QByteArray("\\uc1\\u-30050 ?");
        QTest::newRow("an emoji is two escaped surrogates")
            << QStringLiteral("😀") << QByteArray("\\uc1\\u-10179 ?\\uc1\\u-8704 ?");
    }
    void Encoding()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(RtfEncode(text), bytes);
    }

    void StreamForm()
    {
        TTestSource src({QStringLiteral("é€")});
        TPlusToRTF w;
        w.PlusMemo = &src;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        w.SaveToStream(out, true, false);
        const QList<QByteArray> lines = out.data().split('\n');
        // Splitting at '\n' keeps each '\r', and element 3 is the first paragraph.
        QCOMPARE(lines.at(3), QByteArray("\\'e9\\uc1\\u8364 ?\r"));
        // The explicit length 9 keeps the NUL inside the literal compared.
        QVERIFY(out.data().endsWith(QByteArray("\\par }\0\r\n", 9)));
        // A preamble, when asked for, goes before the RTF unchanged.
        QBuffer withPreamble;
        withPreamble.open(QIODevice::WriteOnly);
        w.SaveToStream(withPreamble, true, true);
        // The third argument adds the UTF-8 byte order mark before otherwise identical bytes.
        QCOMPARE(withPreamble.data(), QByteArray("\xEF\xBB\xBF") + out.data());
    }

    void CharacterFormats_data()
    {
        QTest::addColumn<QList<TSpan>>("spans");
        QTest::addColumn<QString>("colorTable");
        QTest::addColumn<QString>("body");
        QTest::newRow("a bold red keyword adds its colour and returns to plain")
            << QList<TSpan>{MakeSpan(0, 2, 0x0000FF, clTransparent, fsBold)}
            << QStringLiteral("\\red255\\green0\\blue0;")
            << QStringLiteral("\\plain\\f0\\fs20\\b\\cf4 ab\\plain\\f0\\fs20\\cf0 cd");
        QTest::newRow("foreground and background each once in order of appearance")
            << QList<TSpan>{MakeSpan(0, 1, 0x0000FF, 0x00FF00), MakeSpan(2, 3, 0x00FF00, 0x0000FF)}
            << QStringLiteral("\\red255\\green0\\blue0;\\red0\\green255\\blue0;")
            << QStringLiteral("\\plain\\f0\\fs20\\cf4\\highlight5 a\\plain\\f0\\fs20\\cf0 b"
                              "\\plain\\f0\\fs20\\cf5\\highlight4 c\\plain\\f0\\fs20\\cf0 d");
        QTest::newRow("a colour already in the table is not added again")
            << QList<TSpan>{MakeSpan(0, 1, 0xD77800)}
            << QString()
            << QStringLiteral("\\plain\\f0\\fs20\\cf3 a\\plain\\f0\\fs20\\cf0 bcd");
        QTest::newRow("only a background keeps the font colour")
            << QList<TSpan>{MakeSpan(0, 1, clTransparent, 0x00FFFF)}
            << QStringLiteral("\\red255\\green255\\blue0;")
            << QStringLiteral("\\plain\\f0\\fs20\\cf0\\highlight4 a\\plain\\f0\\fs20\\cf0 bcd");
        QTest::newRow("italic, underline and the alternative font; strike-out is not written")
            << QList<TSpan>{MakeSpan(0, 4, clTransparent, clTransparent, fsItalic | fsUnderline | fsStrikeOut | kStyleAltFont)}
            << QString()
            << QStringLiteral("\\plain\\f1\\fs24\\i\\ul\\cf0 abcd");
        QTest::newRow("an unchanged format is not written again")
            << QList<TSpan>{MakeSpan(0, 1, 0x0000FF), MakeSpan(1, 2, 0x0000FF)}
            << QStringLiteral("\\red255\\green0\\blue0;")
            << QStringLiteral("\\plain\\f0\\fs20\\cf4 ab\\plain\\f0\\fs20\\cf0 cd");
    }
    void CharacterFormats()
    {
        QFETCH(QList<TSpan>, spans);
        QFETCH(QString, colorTable);
        QFETCH(QString, body);
        TTestSource src({QStringLiteral("abcd")});
        src.Spans[0] = std::vector<TSpan>(spans.begin(), spans.end());
        TPlusToRTF w;
        w.PlusMemo = &src;
        const QStringList out = w.Text().split(QStringLiteral("\r\n"));
        const QString third = out.at(2);
        const qsizetype close = third.indexOf(QLatin1Char('}'));
        // The third line up to its first '}' is the colour table: the fixed colours plus whatever
        // the spans added.
        QCOMPARE(third.left(close), FixedColors + colorTable);
        // The format at the start is written in the third line, the rest in the paragraph.
        const qsizetype firstFormat = third.indexOf(QStringLiteral("\\plain"));
        // The format in force at column 0 ends the third line, so it is joined with the paragraph
        // line to compare the whole run.
        QCOMPARE(third.mid(firstFormat) + out.at(3), body);

        // With DynFormat off, no span colours are added and the paragraph is plain text.
        w.DynFormat = false;
        const QStringList plain = w.Text().split(QStringLiteral("\r\n"));
        QCOMPARE(plain.at(2), FixedColors + QStringLiteral("}\\pard\\ql\\sl240\\slmult1") + Plain);
        QCOMPARE(plain.at(3), QStringLiteral("abcd"));
    }

    void Spacing_data()
    {
        QTest::addColumn<float>("leading");
        QTest::addColumn<QString>("spacing");
        // Negative values are multiples of single spacing, 240 twips with \slmult1: -1.5 gives
        // 360.
        QTest::newRow("minus one is single spacing") << -1.0f << QStringLiteral("\\sl240\\slmult1");
        QTest::newRow("minus one and a half") << -1.5f << QStringLiteral("\\sl360\\slmult1");
        QTest::newRow("zero writes no spacing") << 0.0f << QString();
        // A positive value is inches: 0.25 × 1440 = 360 twips, written without \slmult1.
        QTest::newRow("a positive value is inches in twips") << 0.25f << QStringLiteral("\\sl360");
    }
    void Spacing()
    {
        QFETCH(float, leading);
        QFETCH(QString, spacing);
        TTestSource src({QStringLiteral("a")});
        TPlusToRTF w;
        w.PlusMemo = &src;
        w.RTFLeading = leading;
        QCOMPARE(w.Text().split(QStringLiteral("\r\n")).at(2), FixedColors + QStringLiteral("}\\pard\\ql") + spacing + Plain);
    }

    void Alignment_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("format");
        QTest::newRow("right") << int(paRight) << QStringLiteral("\\pard\\qr");
        QTest::newRow("centred") << int(paCenter) << QStringLiteral("\\pard\\qc");
        QTest::newRow("justified") << int(paJustify) << QStringLiteral("\\pard\\qj");
    }
    void Alignment()
    {
        QFETCH(int, alignment);
        QFETCH(QString, format);
        TTestSource src({QStringLiteral("a")});
        src.LookValue.Alignment = TParagraphAlignment(alignment);
        TPlusToRTF w;
        w.PlusMemo = &src;
        // The alignment keyword follows the colour table's closing brace and comes before the
        // spacing.
        QVERIFY(w.Text().contains(QLatin1Char('}') + format + QStringLiteral("\\sl240")));
    }

    void SelectionAndLine()
    {
        TTestSource src({QStringLiteral("one"), QStringLiteral("two {x}")});
        src.Spans[1] = {MakeSpan(4, 7, 0x0000FF)};
        // From column 1 of "one" to column 5 of "two {x}" the selection holds "ne" and "two {".
        // The span starting at column 4 opens before the escaped brace and is still open when the
        // selection ends.
        src.SelStart = {0, 1};
        src.SelEnd = {1, 5};
        TPlusToRTF w;
        w.PlusMemo = &src;
        const QStringList sel = w.Selection().split(QStringLiteral("\r\n"));
        QCOMPARE(sel.mid(3), (QStringList{QStringLiteral("ne"), QStringLiteral("\\par two \\plain\\f0\\fs20\\cf4 \\{"),
                                          QStringLiteral("\\par }") + QChar(0)}));
        // AnsiSelection is the RtfEncode form of the same selection.
        QCOMPARE(w.AnsiSelection(), RtfEncode(w.Selection()));
        const QStringList line = w.GetLineFormatted(1).split(QStringLiteral("\r\n"));
        // Here the span covers "{x}" up to the line end, so the default format never comes back.
        QCOMPARE(line.mid(3), (QStringList{QStringLiteral("two \\plain\\f0\\fs20\\cf4 \\{x\\}"), QStringLiteral("\\par }") + QChar(0)}));
        // Once the source is not alive, both entry points give an empty string.
        src.Alive = false;
        QCOMPARE(w.Selection(), QString());
        QCOMPARE(w.GetLineFormatted(1), QString());
    }

    // Reference files: the bytes "To RTF..." writes for the fixture documents.
    void ReferenceFiles_data()
    {
        QTest::addColumn<QString>("document");
        QTest::newRow("code") << "code.cpp";
        QTest::newRow("escapes") << "escapes.txt";
    }
    void ReferenceFiles()
    {
        QFETCH(QString, document);
        TTestSource src(ReadFixtureLines(FixtureDir() + QLatin1Char('/') + document));
        QVERIFY(!src.Lines.isEmpty());
        QVERIFY(src.HighlightWith(FixtureDir() + QStringLiteral("/export.sdf")));
        TPlusToRTF w;
        w.PlusMemo = &src;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        w.SaveToStream(out, true, false);
        // Each reference file is the fixture name with ".rtf" appended.
        const QString path = FixtureDir() + QLatin1Char('/') + document + QStringLiteral(".rtf");
        // With QUILL_REGEN set, the output overwrites the reference file and the test ends without
        // comparing.
        if (qEnvironmentVariableIsSet("QUILL_REGEN")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(out.data());
            return;
        }
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), "missing reference file: run tests/fixtures/export/regen.sh");
        const QByteArray want = f.readAll();
        const QList<QByteArray> a = out.data().split('\n'), e = want.split('\n');
        for (int i = 0; i < std::min(a.size(), e.size()); ++i)
            if (a[i] != e[i])
                QFAIL(qPrintable(QStringLiteral("line %1\nexpected: %2\nactual:   %3")
                                     .arg(i + 1).arg(QString::fromLatin1(e[i]), QString::fromLatin1(a[i]))));
        // Catches output that matches on every common line but has more or fewer lines.
        QCOMPARE(out.data(), want);
    }
};

QUILL_CORE_TEST_MAIN(TTestPlusToRTF)
#include "tst_plus_to_rtf.moc"
