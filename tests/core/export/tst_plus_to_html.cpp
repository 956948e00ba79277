/*
 * Checks TPlusToHTML against small TTestSource documents. Each test points PlusMemo at a source
 * and sets the writer's options, such as Title, LineNumbers, DynFormat, DifMode, UrlsAsATags and
 * the tag switches. It then compares what Text(), Selection(), GetLineFormatted() or
 * SaveToStream/SaveToFile produce. Output is split at "\r\n", and BodyLines keeps only the lines
 * inside the DIV, so most cases compare just the converted text. HtmlClipboardData is checked for
 * its byte offsets. The fixture documents are compared byte for byte with reference files, which
 * are rewritten instead of compared when QUILL_REGEN is set.
 */
#include "quill_test.h"

#include "core/export/plus_to_html.h"
#include "export_test_source.h"

#include <QBuffer>

namespace {

// Fixture files sit in an "export" folder under the directory named by QUILL_FIXTURES.
QString FixtureDir()
{
    return qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/export");
}

// The output lines of a whole-document write.
QStringList WholeLines(TPlusToHTML& w)
{
    // Splits the whole-document output at the writer's "\r\n" line ends, so a trailing "\r\n"
    // gives a last empty element.
    return w.Text().split(QStringLiteral("\r\n"));
}

// The lines between "<DIV ALIGN=...>" and "</DIV>" of a write.
QStringList BodyLines(const QString& text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    const qsizetype open = lines.indexOf(QStringLiteral("<DIV ALIGN=LEFT>"));
    const qsizetype close = lines.lastIndexOf(QStringLiteral("</DIV>"));
    // Only a left-aligned DIV is found. Without it, the result is a one-element "<no DIV>" list,
    // so a failing QCOMPARE shows a readable value rather than an empty list. The result usually
    // ends with an empty element, because the writer puts a blank line before "</DIV>".
    return open >= 0 && close > open ? lines.mid(open + 1, close - open - 1) : QStringList{QStringLiteral("<no DIV>")};
}

}  // namespace

class TTestPlusToHTML : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void WholeDocumentFrame()
    {
        TTestSource src({QStringLiteral("ab")});
        TPlusToHTML w;
        w.PlusMemo = &src;
        w.Title = QStringLiteral("x.cpp");
        // The full frame for a one-line document with default options. The body font and size come
        // from the test source's look, and the blank line before "</DIV>" follows the last "<BR>".
        const QStringList expected = {
            QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">"),
            QStringLiteral("<HTML>"),
            QStringLiteral("<HEAD>"),
            QStringLiteral("<TITLE>x.cpp</TITLE>"),
            QStringLiteral("</HEAD>"),
            QStringLiteral("<BODY BGCOLOR=#FFFFFF TEXT=#000000>"),
            QStringLiteral("<style>body{ font-family:DejaVu Sans Mono; color: #000000; font-size: 10pt;}</style>"),
            QStringLiteral("<DIV ALIGN=LEFT>"),
            QStringLiteral("ab<BR>"),
            QString(),
            QStringLiteral("</DIV>"),
            QStringLiteral("</BODY>"),
            QStringLiteral("</HTML>"),
        };
        QCOMPARE(WholeLines(w), expected);
    }

    void Characters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        // A run of n spaces becomes n-1 no-break spaces followed by one plain space, so a browser
        // neither collapses the run nor loses the chance to break the line.
        QTest::newRow("two spaces between letters give one nbsp and a space")
            << QStringLiteral("a  b") << QStringLiteral("a&nbsp; b<BR>");
        QTest::newRow("a run of four spaces gives three nbsp and a space")
            << QStringLiteral("a    b") << QStringLiteral("a&nbsp;&nbsp;&nbsp; b<BR>");
        QTest::newRow("a single space stays a space") << QStringLiteral("a b") << QStringLiteral("a b<BR>");
        QTest::newRow("a tab with tab width 4 gives four nbsp")
            << QStringLiteral("\tx") << QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;x<BR>");
        QTest::newRow("ampersand and angle brackets become entities")
            << QStringLiteral("a&b<c>d") << QStringLiteral("a&amp;b&lt;c&gt;d<BR>");
        QTest::newRow("quotes and non-ASCII characters are copied")
            << QStringLiteral("\"é€Ω😀\"") << QStringLiteral("\"é€Ω😀\"<BR>");
        // The "\x01" "b" literals are kept apart because a hex escape would otherwise swallow the
        // b. Form feed, 0x01 and 0x7F each become one space.
        QTest::newRow("control characters HTML does not allow become spaces")
            << QStringLiteral("\fa\x01" "b\x7F") << QStringLiteral(" a b <BR>");
        // An empty source line still gives its break, so the body is "<BR>" followed by the blank
        // line.
        QTest::newRow("an empty line is just a break") << QString() << QStringLiteral("<BR>");
    }
    void Characters()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        TTestSource src({text});
        TPlusToHTML w;
        w.PlusMemo = &src;
        // Each case is a single line, so the body is that line plus the empty element before
        // "</DIV>".
        QCOMPARE(BodyLines(w.Text()), (QStringList{line, QString()}));
    }

    void SelectionIsAFragment()
    {
        TTestSource src({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        // Positions are {line, column}. From column 1 of "one" to column 2 of "two", the selection
        // holds "ne" and "tw".
        src.SelStart = {0, 1};
        src.SelEnd = {1, 2};
        TPlusToHTML w;
        w.PlusMemo = &src;
        const QStringList lines = w.Selection().split(QStringLiteral("\r\n"));
        // A selection is a fragment: it starts at the BODY tag and has no DOCTYPE or TITLE. mid(2)
        // skips the BODY tag and the style line.
        QCOMPARE(lines.first(), QStringLiteral("<BODY BGCOLOR=#FFFFFF TEXT=#000000>"));
        QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("DOCTYPE")));
        QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("TITLE")));
        QCOMPARE(lines.mid(2), (QStringList{QStringLiteral("<DIV ALIGN=LEFT>"), QStringLiteral("ne<BR>"),
                                            QStringLiteral("tw<BR>"), QString(), QStringLiteral("</DIV>")}));

        // An empty selection writes nothing at all, not even the frame.
        src.SelEnd = src.SelStart;
        QCOMPARE(w.Selection(), QString());
    }

    void TitleIsEscaped()
    {
        TTestSource src({QStringLiteral("x")});
        TPlusToHTML w;
        w.PlusMemo = &src;
        w.Title = QStringLiteral("a<b>&c.htm");
        QVERIFY(w.Text().contains(QStringLiteral("<TITLE>a&lt;b&gt;&amp;c.htm</TITLE>")));
        // An empty title drops the TITLE element entirely, not just its text.
        w.Title.clear();
        QVERIFY(!w.Text().contains(QStringLiteral("TITLE")));
    }

    void Styles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<TSpan>>("spans");
        QTest::addColumn<QString>("line");
        // Colour values keep red in the low byte: 0xFF0000 is written #0000FF and 0x00FFFF is
        // written #FFFF00. Bold opens outside the colour tag, and both close where the span ends,
        // before " x".
        QTest::newRow("a bold coloured keyword")
            << QStringLiteral("int x") << QList<TSpan>{MakeSpan(0, 3, 0xFF0000, clTransparent, fsBold)}
            << QStringLiteral("<B><FONT STYLE=\"color: #0000FF\">int</FONT></B> x<BR>\n");
        // When a span reaches the end of the line, its tag stays open past the "<BR>". Here it
        // closes on the next output line, which is why the expected text holds "\n".
        QTest::newRow("foreground and background in one tag")
            << QStringLiteral("s") << QList<TSpan>{MakeSpan(0, 1, 0x0000FF, 0x00FFFF)}
            << QStringLiteral("<FONT STYLE=\"color: #FF0000; background-color: #FFFF00\">s<BR>\n</FONT>");
        QTest::newRow("only a background")
            << QStringLiteral("s") << QList<TSpan>{MakeSpan(0, 1, clTransparent, 0x00FFFF)}
            << QStringLiteral("<FONT STYLE=\"background-color: #FFFF00\">s<BR>\n</FONT>");
        // A style value of 15 sets bits 0 to 3. B, I, U and S open in that order and close in
        // reverse.
        QTest::newRow("every font style opens from bit 0 up")
            << QStringLiteral("s") << QList<TSpan>{MakeSpan(0, 1, clTransparent, clTransparent, 15)}
            << QStringLiteral("<B><I><U><S>s<BR>\n</S></U></I></B>");
        QTest::newRow("the alternative font")
            << QStringLiteral("s") << QList<TSpan>{MakeSpan(0, 1, clTransparent, clTransparent, kStyleAltFont)}
            << QStringLiteral("<FONT FACE=\"DejaVu Serif\" STYLE=\"font-size: 12pt\">s<BR>\n</FONT>");
        // Adjacent spans with different colours close the first FONT and open a new one, with no
        // text in between.
        QTest::newRow("a colour change reopens the colour tag")
            << QStringLiteral("ab") << QList<TSpan>{MakeSpan(0, 1, 0x0000FF), MakeSpan(1, 2, 0x00FF00)}
            << QStringLiteral("<FONT STYLE=\"color: #FF0000\">a</FONT><FONT STYLE=\"color: #00FF00\">b<BR>\n</FONT>");
        // The colour opened first and bold inside it: closing the colour closes bold first.
        QTest::newRow("tags close in reverse order of opening")
            << QStringLiteral("abc")
            << QList<TSpan>{MakeSpan(0, 2, 0x0000FF), MakeSpan(1, 2, clTransparent, clTransparent, fsBold, 1)}
            << QStringLiteral("<FONT STYLE=\"color: #FF0000\">a<B>b</B></FONT>c<BR>\n");
        QTest::newRow("bold kept across a colour change is reopened inside the new colour")
            << QStringLiteral("abc")
            << QList<TSpan>{MakeSpan(0, 1, 0x0000FF), MakeSpan(1, 3, 0x00FF00, clTransparent, fsBold)}
            << QStringLiteral("<FONT STYLE=\"color: #FF0000\">a</FONT><B><FONT STYLE=\"color: #00FF00\">bc<BR>\n</FONT></B>");
        // A value with the top bit set is taken as a system colour index and resolved to a
        // concrete colour before writing.
        QTest::newRow("a system colour is resolved")
            << QStringLiteral("s") << QList<TSpan>{MakeSpan(0, 1, 0x80000000u | 13)}
            << QStringLiteral("<FONT STYLE=\"color: #0078D7\">s<BR>\n</FONT>");
    }
    void Styles()
    {
        QFETCH(QString, text);
        QFETCH(QList<TSpan>, spans);
        QFETCH(QString, line);
        TTestSource src({text});
        src.Spans[0] = std::vector<TSpan>(spans.begin(), spans.end());
        TPlusToHTML w;
        w.PlusMemo = &src;
        QCOMPARE(BodyLines(w.Text()).join(QLatin1Char('\n')), line);
        // With DynFormat off, no tags are written at all and the body is only the escaped text.
        w.DynFormat = false;
        QCOMPARE(BodyLines(w.Text()).join(QLatin1Char('\n')), HtmlEscape(text) + QStringLiteral("<BR>\n"));
    }

    // Addresses the highlighter marks become links around their styled text; "www." gets http://,
    // "ftp." ftp:// and a bare e-mail address mailto:.
    void AddressesBecomeLinks()
    {
        TTestSource src({QStringLiteral("see www.example.org/a?b=1&c=2 now"), QStringLiteral("mail joe@example.com"),
                         QStringLiteral("get ftp.example.org/f and http://x.org/"), QStringLiteral("plain text")});
        // Spans come from a real highlighter chain run over the same lines, not from MakeSpan, so
        // the link detection is fed the marks the highlighter gives addresses. The & inside the
        // address is escaped both in href and in the visible text.
        THighlighterChain chain;
        TStringListSource text(src.Lines);
        TSpanStore store(text, chain);
        for (int i = 0; i < store.ParagraphCount(); ++i)
            src.Spans[i] = store.Paragraph(i).Spans;
        TPlusToHTML w;
        w.PlusMemo = &src;
        const QStringList expected = {
            QStringLiteral("see <A href=\"http://www.example.org/a?b=1&amp;c=2\"><U><FONT STYLE=\"color: #0000FF\">"
                           "www.example.org/a?b=1&amp;c=2</FONT></U></A> now<BR>"),
            QStringLiteral("mail <A href=\"mailto:joe@example.com\"><U><FONT STYLE=\"color: #008000\">joe@example.com</FONT></U></A><BR>"),
            QStringLiteral("get <A href=\"ftp://ftp.example.org/f\"><U><FONT STYLE=\"color: #FF00FF\">ftp.example.org/f</FONT></U></A> and "
                           "<A href=\"http://x.org/\"><U><FONT STYLE=\"color: #0000FF\">http://x.org/</FONT></U></A><BR>"),
            QStringLiteral("plain text<BR>"),
            QString(),
        };
        QCOMPARE(BodyLines(w.Text()), expected);
        // A range that begins inside an address links what it holds of it to the whole address.
        src.SelStart = {0, 6};
        src.SelEnd = {0, 10};
        QCOMPARE(BodyLines(w.Selection()).value(0),
                 QStringLiteral("<A href=\"http://www.example.org/a?b=1&amp;c=2\"><U><FONT STYLE=\"color: #0000FF\">w.ex</FONT></U></A><BR>"));
        // With UrlsAsATags off, the same addresses are written as styled text without any A tag.
        w.UrlsAsATags = false;
        QVERIFY(!w.Text().contains(QStringLiteral("<A ")));
    }

    void StyleRunsOnAcrossLines()
    {
        // A comment over two lines keeps its tag open over the break and closes it at the end.
        TTestSource src({QStringLiteral("/* a"), QStringLiteral("b */ c")});
        src.Spans[0] = {MakeSpan(0, 4, 0x008000)};
        src.Spans[1] = {MakeSpan(0, 4, 0x008000)};
        TPlusToHTML w;
        w.PlusMemo = &src;
        QCOMPARE(BodyLines(w.Text()), (QStringList{QStringLiteral("<FONT STYLE=\"color: #008000\">/* a<BR>"),
                                                   QStringLiteral("b */</FONT> c<BR>"), QString()}));
        // A selection that starts inside the comment opens its style first.
        src.SelStart = {1, 1};
        src.SelEnd = {1, 6};
        QCOMPARE(BodyLines(w.Selection()), (QStringList{QStringLiteral("<FONT STYLE=\"color: #008000\"> */</FONT> c<BR>"),
                                                        QString()}));
    }

    void LineNumbers_data()
    {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<bool>("difMode");
        QTest::addColumn<QStringList>("ignore");
        QTest::addColumn<QStringList>("prefixes");
        // Each number is grey, followed by one no-break space before the line text.
        const QString f = QStringLiteral("<FONT STYLE=\"color: #808080\">");
        const QString e = QStringLiteral("</FONT>&nbsp;");
        QTest::newRow("nine lines need one digit")
            << 3 << false << QStringList() << QStringList{f + "1" + e, f + "2" + e, f + "3" + e};
        // The number width is the digit count of the line count: 12 lines give two digits, and
        // shorter numbers are padded in front with "&nbsp;".
        QTest::newRow("twelve lines pad with nbsp to two digits")
            << 12 << false << QStringList() << QStringList{f + "&nbsp;1" + e, f + "&nbsp;2" + e, f + "&nbsp;3" + e};
        // LinesToIgnore holds zero-based line indexes as strings. "1" is the second line, which
        // gets no prefix, and the third line is numbered 2.
        QTest::newRow("ignored lines in difference mode get no number and do not count")
            << 3 << true << QStringList{QStringLiteral("1")} << QStringList{f + "1" + e, QString(), f + "2" + e};
        QTest::newRow("lines to ignore do nothing outside difference mode")
            << 3 << false << QStringList{QStringLiteral("1")} << QStringList{f + "1" + e, f + "2" + e, f + "3" + e};
    }
    void LineNumbers()
    {
        QFETCH(int, lineCount);
        QFETCH(bool, difMode);
        QFETCH(QStringList, ignore);
        QFETCH(QStringList, prefixes);
        QStringList lines;
        // Lines are "L0", "L1" and so on, so each expected body line is its prefix plus
        // "L<i><BR>".
        for (int i = 0; i < lineCount; ++i)
            lines << QStringLiteral("L%1").arg(i);
        TTestSource src(lines);
        TPlusToHTML w;
        w.PlusMemo = &src;
        w.LineNumbers = true;
        w.DifMode = difMode;
        w.LinesToIgnore = ignore;
        const QStringList body = BodyLines(w.Text());
        for (int i = 0; i < prefixes.size(); ++i)
            QCOMPARE(body[i], prefixes[i] + QStringLiteral("L%1<BR>").arg(i));
    }

    void DifferenceModeHasNoHead()
    {
        TTestSource src({QStringLiteral("a")});
        TPlusToHTML w;
        w.PlusMemo = &src;
        w.DifMode = true;
        // Difference mode with the three tag switches off leaves only the DIV. Unlike
        // StreamEncodings, DocType does not have to be cleared for it to disappear.
        w.BaseFont = w.BodyTag = w.HeadTag = false;
        QCOMPARE(w.Text().split(QStringLiteral("\r\n")),
                 (QStringList{QStringLiteral("<DIV ALIGN=LEFT>"), QStringLiteral("a<BR>"), QString(), QStringLiteral("</DIV>")}));
    }

    void LineBackgrounds()
    {
        TTestSource src({QStringLiteral("a"), QStringLiteral("  "), QStringLiteral("c")});
        // 0xC0C0FF is written #FFC0C0, with red taken from the low byte. The line is two spaces,
        // which become "&nbsp; " by the space rule.
        src.Backgrounds[1] = 0xC0C0FF;
        TPlusToHTML w;
        w.PlusMemo = &src;
        w.LineBackground = true;
        // The line with its own background is wrapped in a div, gets no <BR>, and the next line goes on
        // in the same output line.
        QCOMPARE(BodyLines(w.Text()), (QStringList{QStringLiteral("a<BR>"),
                                                   QStringLiteral("<div style=\"background-color: #FFC0C0;\">&nbsp; </div>c<BR>"),
                                                   QString()}));
        // Skipped for its number in difference mode and blank: it gets an nbsp so the div keeps its height.
        w.LineNumbers = true;
        w.DifMode = true;
        w.LinesToIgnore = {QStringLiteral("1")};
        QCOMPARE(BodyLines(w.Text()).at(1),
                 QStringLiteral("<div style=\"background-color: #FFC0C0;\">&nbsp;&nbsp; </div>"
                                "<FONT STYLE=\"color: #808080\">2</FONT>&nbsp;c<BR>"));
    }

    void LookOfTheDocument()
    {
        TTestSource src({QStringLiteral("a")});
        src.LookValue.FontName.clear();
        // A negative font size is written in px (13px). The positive size of the default look is
        // written in pt, as in WholeDocumentFrame.
        src.LookValue.FontSize = -13;
        src.LookValue.Alignment = paCenter;
        // A system-colour background is resolved, and for this look it gives the same #FFFFFF in
        // the BODY tag.
        src.LookValue.Background = 0x80000000u | 5;
        TPlusToHTML w;
        w.PlusMemo = &src;
        const QString text = w.Text();
        QVERIFY(text.contains(QStringLiteral("<BODY BGCOLOR=#FFFFFF TEXT=#000000>")));
        QVERIFY2(text.contains(QStringLiteral("<style>body{ color: #000000; font-size: 13px;}</style>")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("<DIV ALIGN=CENTER>")));
        src.LookValue.FontSize = 0;
        // A size of 0 and an empty font name both drop their properties, leaving only the colour
        // in the body style.
        QVERIFY(w.Text().contains(QStringLiteral("<style>body{ color: #000000; }</style>")));
    }

    void GoneDocumentWritesNothing()
    {
        TTestSource src({QStringLiteral("a")});
        TPlusToHTML w;
        // With PlusMemo unset, Text() is empty.
        QCOMPARE(w.Text(), QString());
        w.PlusMemo = &src;
        // A source that is no longer alive gives empty output from every entry point, even with a
        // non-empty selection and when writing to a stream.
        src.Alive = false;
        src.SelEnd = {0, 1};
        QCOMPARE(w.Text(), QString());
        QCOMPARE(w.Selection(), QString());
        QCOMPARE(w.GetLineFormatted(0), QString());
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        w.SaveToStream(buffer, true, true);
        QCOMPARE(buffer.data(), QByteArray());
    }

    void GetLineFormatted()
    {
        TTestSource src({QStringLiteral("a"), QStringLiteral("b<")});
        TPlusToHTML w;
        w.PlusMemo = &src;
        // One line is written as a whole document holding just that line, with its text escaped.
        QCOMPARE(BodyLines(w.GetLineFormatted(1)), (QStringList{QStringLiteral("b&lt;<BR>"), QString()}));
        // An index past the last line gives an empty string.
        QCOMPARE(w.GetLineFormatted(2), QString());
        TTestSource empty({QString()});
        w.PlusMemo = &empty;
        // An empty line gives an empty string here, although in Text() it would still be "<BR>".
        QCOMPARE(w.GetLineFormatted(0), QString());
    }

    void StreamEncodings()
    {
        TTestSource src({QStringLiteral("é")});
        TPlusToHTML w;
        w.PlusMemo = &src;
        // Turning off every frame part leaves only the DIV, so the encoded bytes are short enough
        // to spell out.
        w.BodyTag = w.HeadTag = w.BaseFont = false;
        w.DocType.clear();
        w.Title.clear();
        QBuffer utf8;
        utf8.open(QIODevice::WriteOnly);
        w.SaveToStream(utf8, true, true);
        // UTF-8 with the byte order mark: é is the two bytes C3 A9 and lines end in "\r\n".
        QCOMPARE(utf8.data(), QByteArray("\xEF\xBB\xBF<DIV ALIGN=LEFT>\r\n\xC3\xA9<BR>\r\n\r\n</DIV>\r\n"));
        QBuffer utf16;
        utf16.open(QIODevice::WriteOnly);
        // The second argument false gives UTF-16: the little-endian byte order mark, then the
        // text's UTF-16 code units as bytes.
        w.SaveToStream(utf16, false, true);
        const QString expected = QStringLiteral("<DIV ALIGN=LEFT>\r\né<BR>\r\n\r\n</DIV>\r\n");
        QCOMPARE(utf16.data(), QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(expected.utf16()),
                                                                   expected.size() * 2));
        // The encoding argument is kept in the writer's UTF8 member, so the last save leaves it
        // false.
        QVERIFY(!w.UTF8);
    }

    void SaveToFileReportsFailure()
    {
        TTestSource src({QStringLiteral("a")});
        TPlusToHTML w;
        w.PlusMemo = &src;
        QString error;
        // A path in a folder that does not exist makes SaveToFile return false and fill the error
        // text.
        QVERIFY(!w.SaveToFile(QStringLiteral("/nonexistent-folder/x.htm"), true, true, &error));
        QVERIFY(!error.isEmpty());
    }

    void ProgressEndsOnce()
    {
        TTestSource src({QStringLiteral("a"), QStringLiteral("b")});
        TPlusToHTML w;
        w.PlusMemo = &src;
        int calls = 0;
        w.OnProgress = [&] { ++calls; };
        // An interval far larger than the document means only the first report and the final one
        // fire.
        w.ProgressInterval = 1000000;
        w.Text();
        // The first paragraph reports, the interval holds back the second, the end always reports.
        QCOMPARE(calls, 2);
    }

    void ClipboardEnvelope_data()
    {
        QTest::addColumn<QString>("fragment");
        QTest::newRow("an empty fragment") << QString();
        QTest::newRow("ASCII text") << QStringLiteral("<B>int</B> x");
        QTest::newRow("one e acute counts two bytes") << QStringLiteral("café");
    }
    void ClipboardEnvelope()
    {
        QFETCH(QString, fragment);
        const QByteArray data = HtmlClipboardData(fragment);
        // Reads the eight-digit, zero-padded number that follows a header field name.
        const auto field = [&](const char* name) {
            const qsizetype at = data.indexOf(name) + qsizetype(strlen(name));
            return data.mid(at, 8);
        };
        // StartHTML is 97, the length of the fixed header with its four eight-digit fields.
        QVERIFY(data.startsWith("Version:1.0\r\nStartHTML:00000097\r\nEndHTML:"));
        QCOMPARE(field("StartHTML:").toInt(), 97);
        QCOMPARE(field("StartFragment:").toInt(), 269);
        const int endFragment = field("EndFragment:").toInt();
        QCOMPARE(endFragment, 269 + int(fragment.toUtf8().size()));
        // EndHTML is EndFragment plus the 32 bytes of "<!--EndFragment-->" (18) and
        // "</body></html>" (14).
        QCOMPARE(field("EndHTML:").toInt(), endFragment + 32);
        QVERIFY(data.mid(97).startsWith("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"><html>"));
        QVERIFY(data.left(269).endsWith("<!--StartFragment-->"));
        QCOMPARE(data.mid(269, endFragment - 269), fragment.toUtf8());
        // The 33-byte literal includes a trailing NUL, which the writer appends after EndHTML.
        QCOMPARE(data.mid(endFragment), QByteArray("<!--EndFragment--></body></html>", 33));
        if (fragment.contains(QChar(0xE9)))
            QCOMPARE(endFragment - 269, int(fragment.size()) + 1);
    }

    // Reference files: the bytes "To HTML..." writes for the fixture documents.
    void ReferenceFiles_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("lineNumbers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("code without line numbers") << "code.cpp" << false << "code.cpp.htm";
        QTest::newRow("code with line numbers") << "code.cpp" << true << "code.cpp.numbers.htm";
        QTest::newRow("escapes without line numbers") << "escapes.txt" << false << "escapes.txt.htm";
        QTest::newRow("escapes with line numbers") << "escapes.txt" << true << "escapes.txt.numbers.htm";
    }
    void ReferenceFiles()
    {
        QFETCH(QString, document);
        QFETCH(bool, lineNumbers);
        QFETCH(QString, expected);
        TTestSource src(ReadFixtureLines(FixtureDir() + QLatin1Char('/') + document));
        QVERIFY(!src.Lines.isEmpty());
        QVERIFY(src.HighlightWith(FixtureDir() + QStringLiteral("/export.sdf")));
        TPlusToHTML w;
        w.PlusMemo = &src;
        // The document name is the title, so the reference files carry it in their TITLE element.
        w.Title = document;
        w.LineNumbers = lineNumbers;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        w.SaveToStream(out, true, true);
        const QString path = FixtureDir() + QLatin1Char('/') + expected;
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
        // Lines are split at '\n' and keep their '\r'. The first differing line is reported with
        // its number. The final QCOMPARE catches output that matches on every common line but has
        // more or fewer lines.
        const QList<QByteArray> a = out.data().split('\n'), e = want.split('\n');
        for (int i = 0; i < std::min(a.size(), e.size()); ++i)
            if (a[i] != e[i])
                QFAIL(qPrintable(QStringLiteral("line %1\nexpected: %2\nactual:   %3")
                                     .arg(i + 1).arg(QString::fromUtf8(e[i]), QString::fromUtf8(a[i]))));
        QCOMPARE(out.data(), want);
    }
};

QUILL_CORE_TEST_MAIN(TTestPlusToHTML)
#include "tst_plus_to_html.moc"
