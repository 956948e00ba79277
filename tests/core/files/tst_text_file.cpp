/*
 * Checks the text-file layer. This covers detecting the encoding and line-break style of file
 * bytes, decoding them to text, and encoding text back. It also covers the Windows-1252 helpers,
 * the hex view, and the helpers for backup and history names, save-name proposals, filter choice,
 * template names and HTML import. Most decoding cases follow the same path: bytes, then
 * DetectEncoding, then DecodeText, then EncodeText. The result is compared either with the
 * original bytes or with the decoded text normalised by WithBreaks.
 */
#include "quill_test.h"
#include "core/files/ansi_codec.h"
#include "core/files/file_names.h"
#include "core/files/text_file.h"

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

QByteArray Fixture(const QString& name)
{
    QFile f(qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/text/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// The text with every line break in one style.
QString WithBreaks(QString text, TVMLineBreak lineBreak)
{
    // CR LF is folded first. Folding the lone CR first would turn each CR LF into two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Every break is now LF, so one replace gives the chosen style. For example, "a\r\nb\rc"
    // becomes "a\nb\nc", which becomes "a\rb\rc" for LbMac.
    return text.replace(QLatin1Char('\n'), lineBreak == LbDOS ? QStringLiteral("\r\n") : lineBreak == LbMac ? QStringLiteral("\r") : QStringLiteral("\n"));
}

} // namespace

class TTestTextFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void Detection_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("detectNoSig");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<int>("lineBreak");
        QTest::addColumn<bool>("noBreak");
        QTest::addColumn<bool>("roundTrip");
        // The columns are: detection without a signature on or off, the encoding DecodeText ends
        // with, the break style detected, whether the file has no break at all, and whether
        // writing back must give the original bytes.
        QTest::newRow("ANSI with CR LF") << "ansi-crlf.txt" << true << int(enAnsi) << int(LbDOS) << false << true;
        QTest::newRow("UTF-16 LE with signature") << "utf16le-sig-crlf.txt" << true << int(enUnicode) << int(LbDOS) << false << false;
        QTest::newRow("UTF-16 LE without signature, detection on") << "utf16le-nosig-crlf.txt" << true << int(enUnicode) << int(LbDOS) << false << false;
        // In UTF-16 little-endian a CR is followed by a zero byte, not by LF. Read as ANSI with
        // detection off, the bytes therefore show a lone CR and report the Mac style.
        QTest::newRow("UTF-16 LE without signature, detection off is ANSI") << "utf16le-nosig-crlf.txt" << false << int(enAnsi) << int(LbMac) << false << false;
        QTest::newRow("UTF-16 BE with signature and CR") << "utf16be-sig-cr.txt" << true << int(enBigEndian) << int(LbMac) << false << true;
        QTest::newRow("UTF-8 with signature and LF") << "utf8-sig-lf.txt" << true << int(enUtf8) << int(LbUnix) << false << true;
        QTest::newRow("UTF-8 without signature") << "utf8-nosig-crlf.txt" << true << int(enUtf8NoSig) << int(LbDOS) << false << true;
        QTest::newRow("UTF-8 without signature, detection off") << "utf8-nosig-crlf.txt" << false << int(enAnsi) << int(LbDOS) << false << true;
        // The encoding compared is the one DecodeText returns. Bytes that are not valid UTF-8 end
        // up as ANSI even if detection is on.
        QTest::newRow("invalid UTF-8 stays ANSI, every byte kept") << "utf8-invalid.txt" << true << int(enAnsi) << int(LbUnix) << false << true;
        QTest::newRow("Latin-1 is not UTF-8") << "latin1-unix.txt" << true << int(enAnsi) << int(LbUnix) << false << true;
        QTest::newRow("EF BB without BF is no signature") << "efbb-no-bf.txt" << false << int(enAnsi) << int(LbDOS) << false << true;
        QTest::newRow("EF BB without BF keeps its bytes as ANSI text") << "efbb-no-bf.txt" << true << int(enAnsi) << int(LbDOS) << false << true;
        // A file without any break reports CR LF as its style and sets the no-break flag, both
        // when empty and when it holds two bytes.
        QTest::newRow("an empty file is ANSI with CR LF") << "empty.txt" << true << int(enAnsi) << int(LbDOS) << true << true;
        QTest::newRow("two bytes without a break") << "ab.txt" << true << int(enAnsi) << int(LbDOS) << true << true;
    }
    void Detection()
    {
        QFETCH(QString, file);
        QFETCH(bool, detectNoSig);
        QFETCH(int, encoding);
        QFETCH(int, lineBreak);
        QFETCH(bool, noBreak);
        QFETCH(bool, roundTrip);
        const QByteArray bytes = Fixture(file);
        const TVMEncoding detected = DetectEncoding(bytes, detectNoSig);
        const TDecodedText decoded = DecodeText(bytes, detected);
        QCOMPARE(int(decoded.Encoding), encoding);
        bool none = false;
        // The flag is passed by pointer and set only through DetectLineBreak, so it starts false
        // here.
        QCOMPARE(int(DetectLineBreak(bytes, detected, &none)), lineBreak);
        QCOMPARE(none, noBreak);
        QVERIFY(!IsProbablyBinary(bytes));
        const QByteArray written = EncodeText(decoded.Text, decoded.Encoding, TVMLineBreak(lineBreak));
        if (roundTrip)
            QCOMPARE(written, bytes);
        // Whatever the file was, writing and reading again gives the same text.
        QCOMPARE(DecodeText(written, decoded.Encoding).Text, WithBreaks(decoded.Text, TVMLineBreak(lineBreak)));
    }

    void SignaturesRoundTripExactly()
    {
        for (const char* name : {"utf16le-sig-crlf.txt", "utf16be-sig-cr.txt", "utf8-sig-lf.txt"}) {
            const QByteArray bytes = Fixture(QString::fromLatin1(name));
            const TVMEncoding e = DetectEncoding(bytes, true);
            // The signature is not part of the decoded text, so getting these exact bytes back
            // means EncodeText writes the signature again for each of the three encodings.
            QCOMPARE(EncodeText(DecodeText(bytes, e).Text, e, DetectLineBreak(bytes, e)), bytes);
        }
    }

    void ASecondByteOrderMarkIsText()
    {
        // Only the first mark is the signature; the second one belongs to the text and is saved.
        const QByteArray bytes("\xEF\xBB\xBF\xEF\xBB\xBF" "ab\n");
        const TDecodedText decoded = DecodeText(bytes, enUtf8);
        QCOMPARE(decoded.Text, QStringLiteral("\uFEFFab\n"));
        QCOMPARE(EncodeText(decoded.Text, enUtf8, LbUnix), bytes);
        // EncodeUtf8Text takes the text as UTF-8 bytes and must keep the second mark while turning
        // the LF into CR LF.
        QCOMPARE(EncodeUtf8Text(decoded.Text.toUtf8(), enUtf8, LbDOS), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "ab\r\n"));
    }

    void InvalidUtf8KeepsEveryByte()
    {
        const QByteArray bytes = Fixture(QStringLiteral("utf8-invalid.txt"));
        // The sample passes PassesUtf8PairTest, yet DecodeText must still flag it as invalid and
        // keep every byte through the ANSI code page.
        QVERIFY(PassesUtf8PairTest(bytes));
        const TDecodedText decoded = DecodeText(bytes, enUtf8NoSig);
        QCOMPARE(UnicodeToAnsi(decoded.Text), bytes);
        QVERIFY(decoded.InvalidUtf8);
        QVERIFY(!decoded.KeepUtf8Signature);
    }

    void TextThatIsNotQuiteUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("signature");
        // When a signature is followed by an invalid byte, the signature is left out of the text.
        // KeepUtf8Signature records it so that a save can put it back.
        QTest::newRow("a signature before an invalid byte is no text")
            << QByteArray("\xEF\xBB\xBF" "abc\xFF" "def\n") << QStringLiteral("abc\u00FF" "def\n") << true;
        // Once any byte is invalid, valid two-byte pairs are not decoded as UTF-8; every byte is
        // mapped through Windows-1252 on its own.
        QTest::newRow("valid pairs around a stray byte stay as their bytes")
            << QByteArray("Gr\xC3\xBC\xC3\x9F" "e x\x80y\n") << QStringLiteral("Gr\u00C3\u00BC\u00C3\u0178e x\u20ACy\n") << false;
        QTest::newRow("Windows-1252 text with UTF-8-like pairs")
            << QByteArray("caf\xC3\xA9 cr\xC3\xA8me \x93ok\r\n") << QStringLiteral("caf\u00C3\u00A9 cr\u00C3\u00A8me \u201Cok\r\n") << false;
    }
    void TextThatIsNotQuiteUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, signature);
        const TVMEncoding detected = DetectEncoding(bytes, true);
        // Detection says UTF-8 for every row, and only DecodeText finds the invalid bytes and
        // switches to ANSI.
        QVERIFY(detected == enUtf8 || detected == enUtf8NoSig);
        const TDecodedText decoded = DecodeText(bytes, detected);
        QCOMPARE(decoded.Text, text);
        QCOMPARE(int(decoded.Encoding), int(enAnsi));
        QVERIFY(decoded.InvalidUtf8);
        QCOMPARE(decoded.KeepUtf8Signature, signature);
        // Written back the way the document saves it, every byte is as it was read.
        const QByteArray written = (signature ? QByteArray(Utf8Signature.data(), 3) : QByteArray())
                                   + EncodeText(decoded.Text, decoded.Encoding, DetectLineBreak(bytes, detected));
        QCOMPARE(written, bytes);
    }

    void AnOddUtf16ByteIsReportedNotInvented_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        // Seven bytes: the two-byte signature, two whole units, and one byte left over.
        QTest::newRow("little-endian") << QByteArray("\xFF\xFE" "a\0b\0c", 7) << int(enUnicode);
        QTest::newRow("big-endian") << QByteArray("\xFE\xFF\0a\0b\0", 7) << int(enBigEndian);
    }
    void AnOddUtf16ByteIsReportedNotInvented()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        const TDecodedText decoded = DecodeText(bytes, TVMEncoding(encoding));
        // The leftover byte yields no character and only sets LoneTrailingByte.
        QCOMPARE(decoded.Text, QStringLiteral("ab"));
        QVERIFY(decoded.LoneTrailingByte);
        // Dropping the odd byte clears the flag, so the flag depends on the byte count alone.
        QVERIFY(!DecodeText(bytes.chopped(1), TVMEncoding(encoding)).LoneTrailingByte);
    }

    void TheBinaryTestLooksAtTheFirst8192Bytes()
    {
        // The two samples differ in where their binary-looking bytes sit relative to the first
        // 8192 bytes, and only bytes inside that span count.
        QVERIFY(IsProbablyBinary(Fixture(QStringLiteral("binary-early.bin"))));
        QVERIFY(!IsProbablyBinary(Fixture(QStringLiteral("binary-late.bin"))));
        // A UTF-16 signature, or zeros laid out like UTF-16 text, are not taken as binary even
        // though zero bytes are present.
        QVERIFY(!IsProbablyBinary(QByteArray("\xFF\xFE\x01\x00", 4)));
        QVERIFY(!IsProbablyBinary(QByteArray("a\0b\0", 4)));
    }

    void LineBreaksAreWrittenInTheDocumentsStyle_data()
    {
        QTest::addColumn<int>("lineBreak");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("mixed to CR LF") << int(LbDOS) << QByteArray("a\r\nb\r\nc\r\nd");
        QTest::newRow("mixed to LF") << int(LbUnix) << QByteArray("a\nb\nc\nd");
        QTest::newRow("mixed to CR") << int(LbMac) << QByteArray("a\rb\rc\rd");
    }
    void LineBreaksAreWrittenInTheDocumentsStyle()
    {
        QFETCH(int, lineBreak);
        QFETCH(QByteArray, bytes);
        // The input mixes CR LF, a lone CR and a lone LF. Each one must become exactly one break
        // in the chosen style, never two.
        QCOMPARE(EncodeText(u"a\r\nb\rc\nd", enAnsi, TVMLineBreak(lineBreak)), bytes);
    }

    void WritingFromUtf8BytesEqualsWritingFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<int>("lineBreak");
        QTest::newRow("ASCII in ANSI, breaks as they are") << "a\r\nb\r\n" << int(enAnsi) << int(LbDOS);
        QTest::newRow("ASCII in ANSI, breaks to change") << "a\nb\r\nc\r" << int(enAnsi) << int(LbDOS);
        QTest::newRow("accents in ANSI go through the code page") << "caf\u00e9\n" << int(enAnsi) << int(LbUnix);
        QTest::newRow("UTF-8 with signature") << "\u4E16\n\U0001F600\n" << int(enUtf8) << int(LbUnix);
        QTest::newRow("UTF-8 without signature, breaks to change") << "\u4E16\r\nx\ry" << int(enUtf8NoSig) << int(LbMac);
        // A CR at the very end with no LF after it must come out the same from both writers.
        QTest::newRow("a lone CR at the end in CR LF style") << "a\r\nb\r" << int(enUtf8) << int(LbDOS);
        QTest::newRow("UTF-16 big-endian") << "a\u00e9\r\n" << int(enBigEndian) << int(LbDOS);
        QTest::newRow("empty") << "" << int(enUtf8) << int(LbDOS);
        QTest::newRow("a byte-order mark as the first character") << "\uFEFFa\n" << int(enUnicode) << int(LbUnix);
    }
    void WritingFromUtf8BytesEqualsWritingFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, encoding);
        QFETCH(int, lineBreak);
        // EncodeUtf8Text, fed the UTF-8 bytes, must match EncodeText byte for byte for every
        // encoding and break change in the table.
        QCOMPARE(EncodeUtf8Text(text.toUtf8(), TVMEncoding(encoding), TVMLineBreak(lineBreak)),
                 EncodeText(text, TVMEncoding(encoding), TVMLineBreak(lineBreak)));
    }

    void AnsiIsWindows1252()
    {
        // A byte with no Windows-1252 character, here 0x81, maps to the control character with the
        // same value. This keeps all 256 byte values reversible.
        QCOMPARE(AnsiToUnicode("\x80\x99\xE9\x81"), QStringLiteral("\u20AC\u2122\u00E9\u0081"));
        bool lossless = true;
        // Each character the code page lacks becomes one "?". The character beyond the basic plane
        // gives a single "?" even though it takes two UTF-16 units, and lossless reports the loss.
        QCOMPARE(UnicodeToAnsi(u"\u20AC\u4E16\U0001F600x", &lossless), QByteArray("\x80??x"));
        QVERIFY(!lossless);
        QVERIFY(FitsAnsi(u"caf\u00e9 \u20ac"));
        QVERIFY(!FitsAnsi(u"\u4E16"));
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        // Every byte value must survive the trip to text and back unchanged.
        QCOMPARE(UnicodeToAnsi(AnsiToUnicode(all)), all);
    }

    void HexView()
    {
        QByteArray bytes;
        // Twenty bytes run from "A" to "S", with the last replaced by 0xFF, so the view has one
        // full 16-byte row and one short row.
        for (int i = 0; i < 20; ++i)
            bytes.append(char(i == 0 ? 'A' : i == 19 ? '\xFF' : 0x41 + i));
        const QString hex = HexViewText(bytes);
        const QStringList lines = hex.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 3);
        // A row holds two groups of eight bytes in hex, then a space, then the same bytes as
        // characters.
        QCOMPARE(lines.at(0), QStringLiteral("4142434445464748 494A4B4C4D4E4F50 ABCDEFGHIJKLMNOP"));
        // A short row pads its 8 hex digits with 26 spaces, filling the 34 columns that a full
        // row's 33 hex characters and one space take. Its characters therefore start in the same
        // column, and 0xFF shows as ".".
        QCOMPARE(lines.at(1), QStringLiteral("515253FF") + QString(26, QLatin1Char(' ')) + QStringLiteral("QRS."));
        QCOMPARE(lines.at(1).indexOf(QLatin1Char('Q')), lines.at(0).indexOf(QStringLiteral("ABCD")));
        // The view ends with CR LF, so splitting leaves an empty last part.
        QCOMPARE(lines.at(2), QString());
        // BinaryAsAnsiText drops zero bytes but keeps other control bytes.
        QCOMPARE(BinaryAsAnsiText(QByteArray("a\0b\0\x01", 5)), QStringLiteral("ab\u0001"));
    }


    void BackupNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("backup");
        QTest::newRow("mode 1 keeps the extension behind a tilde") << "/d/notes.txt" << 1 << "/d/notes.~txt";
        QTest::newRow("mode 2 uses .bak") << "/d/notes.txt" << 2 << "/d/notes.bak";
        QTest::newRow("mode 1 without an extension") << "/d/Makefile" << 1 << "/d/Makefile.~";
        // Mode 2 replaces only the last extension, so "a.tar.gz" keeps ".tar".
        QTest::newRow("mode 2 with two dots") << "/d/a.tar.gz" << 2 << "/d/a.tar.bak";
        QTest::newRow("other modes give nothing") << "/d/notes.txt" << 0 << "";
    }
    void BackupNames()
    {
        QFETCH(QString, path);
        QFETCH(int, mode);
        QFETCH(QString, backup);
        QCOMPARE(BackupName(path, mode), backup);
    }

    void HistoryNumbering()
    {
        // With no existing names, the first history copy is number 1, in a __history folder beside
        // the file.
        QCOMPARE(HistoryBackupName(QStringLiteral("/d/notes.txt"), {}), QStringLiteral("/d/__history/notes.txt.~1~"));
        // The next number is one above the highest numbered copy of this file, so 7 gives 8. The
        // non-numeric "~x~" and another file's copies are ignored.
        QCOMPARE(HistoryBackupName(QStringLiteral("/d/notes.txt"),
                                   {QStringLiteral("notes.txt.~1~"), QStringLiteral("notes.txt.~7~"),
                                    QStringLiteral("notes.txt.~x~"), QStringLiteral("other.txt.~9~")}),
                 QStringLiteral("/d/__history/notes.txt.~8~"));
    }

    void SaveNameProposal_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("name");
        QTest::newRow("the first line") << QStringList{"Shopping list", "milk"} << "Shopping list";
        QTest::newRow("forbidden characters become underscores") << QStringList{"a/b: c?"} << "a_b_ c_";
        QTest::newRow("blank lines are passed over") << QStringList{"   ", "\t", "  real  "} << "real";
        QTest::newRow("tabs inside become spaces") << QStringList{"x\ty"} << "x y";
        // When no line is usable, the document name is used with its trailing "*" removed.
        QTest::newRow("nothing usable gives the document name") << QStringList{"", " "} << "Untitled3";
    }
    void SaveNameProposal()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, name);
        QCOMPARE(ProposeSaveName(lines, QStringLiteral("Untitled3*")), name);
        // Proposals are cut to 200 characters even when no document name is given.
        QCOMPARE(ProposeSaveName({QString(300, QLatin1Char('a'))}, QString()).size(), 200);
    }

    void FilterChoice()
    {
        const QStringList lists{QStringLiteral("*.c;*.h"), QStringLiteral("*.txt;*.TEXT"), QStringLiteral("*.*")};
        // Extension matching ignores case, so "text" matches "*.TEXT". An unknown or empty type
        // goes to index 2, the "*.*" list.
        QCOMPARE(ChooseFilterIndex(lists, QStringLiteral("h")), 0);
        QCOMPARE(ChooseFilterIndex(lists, QStringLiteral("text")), 1);
        QCOMPARE(ChooseFilterIndex(lists, QStringLiteral("rs")), 2);
        QCOMPARE(ChooseFilterIndex(lists, QString()), 2);
    }

    void SaveDialogListsNameEveryEncodingAndLineBreakOnce()
    {
        const QStringList encodings{"Ansi", "Unicode", "UTF-8", "UTF-8 No Signature", "Big Endian"};
        const TVMEncoding values[] = {enAnsi, enUnicode, enUtf8, enUtf8NoSig, enBigEndian};
        // A position in each name list is the value used by the From and Choice converters, and
        // both directions must agree for every entry.
        QCOMPARE(EncodingChoiceNames(), encodings);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(EncodingFromChoice(i), values[i]);
            QCOMPARE(EncodingChoice(values[i]), i);
        }
        const QStringList lineBreaks{"DOS (CR+LF)", "Unix (LF)", "Mac (CR)"};
        const TVMLineBreak breaks[] = {LbDOS, LbUnix, LbMac};
        QCOMPARE(LineBreakChoiceNames(), lineBreaks);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(LineBreakFromChoice(i), breaks[i]);
            QCOMPARE(LineBreakChoice(breaks[i]), i);
        }
    }

    void TemplateNames()
    {
        // Each of "|", "<", ">" and the quote becomes one "_", and names are cut to 255
        // characters.
        QCOMPARE(SanitizeTemplateName(QStringLiteral("a|b<c>\"d")), QStringLiteral("a_b_c__d"));
        QCOMPARE(SanitizeTemplateName(QString(300, QLatin1Char('x'))).size(), 255);
    }

    void HtmlImport_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("tags go") << "<p>Hello <b>you</b></p>" << "Hello you";
        // An unclosed "<" removes everything after it.
        QTest::newRow("an unclosed tag runs to the end") << "keep<script x" << "keep";
        QTest::newRow("nbsp in any case") << "a&NBSP;b&nbsp;c" << "a b c";
        QTest::newRow("the known references") << "&lt;&amp;&gt; &copy; &eacute;&Ccedil;" << "<&> \u00a9 \u00e9\u00c7";
        // Named references outside the known set, and numeric references, are left as they are.
        QTest::newRow("others stay") << "&hellip;&#8364;" << "&hellip;&#8364;";
        // The replacements act on each other's results, so "&amp;lt;" first becomes "&lt;" and
        // then "<".
        QTest::newRow("replacements build on each other") << "&amp;lt;" << "<";
    }
    void HtmlImport()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(HtmlToText(html), text);
    }
};

QUILL_CORE_TEST_MAIN(TTestTextFile)
#include "tst_text_file.moc"
