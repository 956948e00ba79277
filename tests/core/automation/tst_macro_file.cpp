// Keyboard macro files: the event lines as the format lays them out, reading them back from
// files written elsewhere (and from damaged ones), the header, the names macros are saved
// under, and the key table between the files' virtual keys and the program's keys.
#include "quill_test.h"
#include "core/automation/key_macro_data.h"
#include "core/automation/key_strokes.h"
#include "core/automation/macro_file.h"

#include <QFile>
#include <QRandomGenerator>

// Lets TKeyMacroData be used as a QTest data column and compared with QCOMPARE.
Q_DECLARE_METATYPE(TKeyMacroData)

namespace {

// Builds one record from its fields, with the three modifier fields 0 unless given.
TKeyMacroData Event(quint32 msg, quint16 code, qint32 keyData, quint8 shift = 0, quint8 ctrl = 0, quint8 alt = 0)
{
    TKeyMacroData e;
    e.Msg = msg;
    e.CharCode = code;
    e.KeyData = keyData;
    e.Shift = shift;
    e.Ctrl = ctrl;
    e.Alt = alt;
    return e;
}

QByteArray Fixture(const char* name)
{
    // Reads from the macros folder under QUILL_FIXTURES. A file that cannot be opened gives an
    // empty array, which callers check for.
    QFile f(QString::fromLocal8Bit(qgetenv("QUILL_FIXTURES")) + QStringLiteral("/macros/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString StrokeText(const TMacroStroke& s)
{
    // Makes a compact form of a stroke: the key in hex, "/", letters S C A K for the modifiers,
    // then "/" and the text if there is any, then "/ime" for input method strokes. For example
    // Shift with no text gives "1000020/S", and a space typed alone gives "20// ".
    QString text = QString::number(s.Key, 16) + QLatin1Char('/');
    if (s.Modifiers & Qt::ShiftModifier)
        text += QLatin1Char('S');
    if (s.Modifiers & Qt::ControlModifier)
        text += QLatin1Char('C');
    if (s.Modifiers & Qt::AltModifier)
        text += QLatin1Char('A');
    if (s.Modifiers & Qt::KeypadModifier)
        text += QLatin1Char('K');
    if (!s.Text.isEmpty()) {
        text += QLatin1Char('/');
        for (QChar c : s.Text)
            text += c.unicode() < 32 ? QStringLiteral("#%1").arg(c.unicode()) : QString(c);
    }
    if (s.Kind == TMacroStroke::skInputMethod)
        text += QStringLiteral("/ime");
    return text;
}

} // namespace

class TTestMacroFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A file written by hand from the format: the header's description, then one event per line.
    void AHandWrittenFileReads()
    {
        const QByteArray bytes = Fixture("swap.tfm");
        QVERIFY(!bytes.isEmpty());
        const TMacroFileContent content = ReadMacroFile(bytes);
        QVERIFY(content.Events.Ok);
        QCOMPARE(content.Description, QStringLiteral("Swaps the two sides of an assignment: a = b; becomes b = a;"));
        const QList<TKeyMacroData>& e = content.Events.Events;
        // Twenty records, of which only a sample of positions is compared.
        QCOMPARE(e.size(), 20);
        QCOMPARE(e[0], Event(kmKeyDown, 0x24, 21430273));
        QCOMPARE(e[3], Event(kmKeyDown, 0x27, 21823489, 128, 128));
        QCOMPARE(e[10], Event(kmChar, 32, 3735553));
        QCOMPARE(e[17], Event(kmKeyDown, 8, 917505));
        QCOMPARE(e[18], Event(kmChar, 8, 917505));
        QCOMPARE(e[19], Event(kmKeyDown, 0x28, 22020097));
    }

    // The same file plays as these keys: key-downs joined with the characters they typed.
    void AHandWrittenFilePlaysAsKeys()
    {
        QStringList strokes;
        for (const TMacroStroke& s : MacroStrokes(ReadMacroFile(Fixture("swap.tfm")).Events.Events))
            strokes << StrokeText(s);
        // Twenty records give sixteen strokes.
        QCOMPARE(strokes, (QStringList{"1000010/", "1000021/C", "1000020/SC", "1000014/SC", "58/C", "1000007/",
                                       "1000007/", "1000011/", "1000012/", "20// ", "3d//=", "20// ", "1000021/C",
                                       "56/C", "1000003//#8", "1000015/"}));
    }

    void EventLinesAreWrittenAsTheFormatSays_data()
    {
        QTest::addColumn<TKeyMacroData>("event");
        QTest::addColumn<QString>("line");
        // Each row is a record and the exact line written for it. Character lines carry a trailing
        // "//" comment showing the character, and key-down lines have none.
        QTest::newRow("Enter going down, as in the format's example")
            << Event(kmKeyDown, 13, 1835009) << "CN_KEYDOWN: 48384, CharCode: 13, KeyData: 1835009, Shift: 0, Ctrl: 0, Alt: 0";
        QTest::newRow("a capital typed with Shift down")
            << Event(kmChar, 65, 1966081, 128) << "CN_CHAR: 48386, CharCode: 65, KeyData: 1966081, Shift: 128, Ctrl: 0, Alt: 0 // A";
        QTest::newRow("a control character by its code")
            << Event(kmChar, 13, 1835009) << "CN_CHAR: 48386, CharCode: 13, KeyData: 1835009, Shift: 0, Ctrl: 0, Alt: 0 // #13";
        // 0x4E2D is written as its high byte 0x4E, "N", followed by its low byte 0x2D, "-".
        QTest::newRow("above 255: its high and low byte as characters")
            << Event(kmImeChar, 0x4E2D, 1) << "WM_IME_CHAR: 646, CharCode: 20013, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0 // N-";
        // In 0x0A41 the high byte is a line feed, written "#10", followed by "A". In 0x2100, "!"
        // is followed by a NUL, written "#0".
        QTest::newRow("a byte that would end the line is written by its code")
            << Event(kmChar, 0x0A41, 1) << "CN_CHAR: 48386, CharCode: 2625, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0 // #10A";
        QTest::newRow("a byte that would be a NUL is written by its code")
            << Event(kmChar, 0x2100, 1) << "CN_CHAR: 48386, CharCode: 8448, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0 // !#0";
        // 0xC1500001 does not fit a signed 32-bit value as it stands and is written as
        // -1051721727.
        QTest::newRow("flags of a repeated extended key, signed")
            << Event(kmKeyDown, 0x28, qint32(0xC1500001), 0, 0, 129)
            << "CN_KEYDOWN: 48384, CharCode: 40, KeyData: -1051721727, Shift: 0, Ctrl: 0, Alt: 129";
    }
    void EventLinesAreWrittenAsTheFormatSays()
    {
        QFETCH(TKeyMacroData, event);
        QFETCH(QString, line);
        // One event gives one line ending in CR LF.
        QCOMPARE(KeyMacroEventLines({event}), line + QStringLiteral("\r\n"));
        // And read back as it was.
        const TKeyMacroLoad load = ReadKeyMacroEvents(line);
        QVERIFY(load.Ok);
        QCOMPARE(load.Events, QList<TKeyMacroData>{event});
    }

    // A whole file: header, CR LF ends, Windows-1252 bytes while they fit.
    void AFileIsHeaderAndEventLines()
    {
        // The description lines are joined with single spaces after "Macro163:", and é is written
        // as the single byte 0xE9. With no description and no events, only the header line is
        // left.
        const QByteArray bytes = MacroFileBytes({QStringLiteral("Caf\u00e9"), QStringLiteral("two")},
                                                {Event(kmChar, 0xE9, 1), Event(kmKeyDown, 13, 1835009)});
        QCOMPARE(bytes, QByteArray("Macro163: Caf\xe9 two\r\n"
                                   "CN_CHAR: 48386, CharCode: 233, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0 // \xe9\r\n"
                                   "CN_KEYDOWN: 48384, CharCode: 13, KeyData: 1835009, Shift: 0, Ctrl: 0, Alt: 0\r\n"));
        QCOMPARE(MacroFileBytes({}, {}), QByteArray("Macro163:\r\n"));
        const TMacroFileContent back = ReadMacroFile(bytes);
        QCOMPARE(back.Description, QStringLiteral("Caf\u00e9 two"));
        QCOMPARE(back.Events.Events.size(), 2);
    }

    void EventLinesRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("errorLine");
        QTest::addColumn<QList<TKeyMacroData>>("events");
        const QList<TKeyMacroData> enter{Event(kmKeyDown, 13, 1835009)};
        // The first six integers on a line fill the fields in order, whatever labels or separators
        // surround them.
        QTest::newRow("bare numbers") << "48384 13 1835009 0 0 0" << true << 0 << enter;
        // $BD00 is 48384, $d is 13 and $1C0001 is 1835009, the same Enter record.
        QTest::newRow("hexadecimal with $") << "$BD00, $d, $1C0001, 0, 0, $0" << true << 0 << enter;
        QTest::newRow("lines end in LF or CR LF, empty lines are skipped")
            << "\r\n48384 13 1835009 0 0 0\n\n   \r\n48384 13 1835009 0 0 0\r\n" << true << 0 << (enter + enter);
        // 1.5, 2e3 and 7d are passed over, which leaves 48384 13 1835009 0 0 0.
        QTest::newRow("numbers with a fraction, exponent or type letter are not integers")
            << "48384 1.5 13 2e3 7d 1835009 0 0 0" << true << 0 << enter;
        // '1 2', #13 and 'it''s 3' (a doubled quote inside) are all passed over.
        QTest::newRow("numbers inside quoted strings and #codes do not count")
            << "'1 2' #13 48384 'it''s 3' 13 1835009 0 0 0" << true << 0 << enter;
        // The trailing "// '" opens a quote that stops at the end of its line, so the next line
        // still reads.
        QTest::newRow("an open quote ends with its line")
            << "CN_CHAR: 48386, CharCode: 39, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0 // '\r\n48384 13 1835009 0 0 0"
            << true << 0 << (QList<TKeyMacroData>{Event(kmChar, 39, 1)} + enter);
        QTest::newRow("more than six integers: the rest is ignored")
            << "48384 13 1835009 0 0 0 7 8 9" << true << 0 << enter;
        // Each value keeps the low bits its field holds: 4295015680 is 2^32 + 48384, 65549 is
        // 65536 + 13, 384 gives 128 and 257 gives 1.
        QTest::newRow("values are cut to their field's width")
            << "4295015680 65549 4296802305 384 257 2" << true << 0
            << QList<TKeyMacroData>{Event(kmKeyDown, 13, 1835009, 128, 1, 2)};
        // A lone "-" or "$", and numbers too large for 64 bits, read as 0, giving 0 0 0 0 1 1.
        QTest::newRow("what does not convert is 0")
            << "- $ 99999999999999999999 $11111111111111111 1 1" << true << 0
            << QList<TKeyMacroData>{Event(0, 0, 0, 0, 1, 1)};
        QTest::newRow("an unknown message number still reads") << "1 2 3 4 5 6" << true << 0
                                                                << QList<TKeyMacroData>{Event(1, 2, 3, 4, 5, 6)};
        QTest::newRow("nothing at all is an empty macro") << "" << true << 0 << QList<TKeyMacroData>{};
        // A line with fewer than six integers fails the whole read at its one-based line number,
        // and even the good first line is not returned.
        QTest::newRow("a short line before another fails there")
            << "48384 13 1835009 0 0 0\r\nCN_KEYDOWN: 48384, CharCode: 13\r\n48384 13 1835009 0 0 0" << false << 2
            << QList<TKeyMacroData>{};
        QTest::newRow("a short last line fails too") << "48384 13 1835009 0 0 0\r\n48384 13 1835009 0 0" << false << 2
                                                     << QList<TKeyMacroData>{};
        QTest::newRow("a line of words only") << "hello world" << false << 1 << QList<TKeyMacroData>{};
    }
    void EventLinesRead()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, errorLine);
        QFETCH(QList<TKeyMacroData>, events);
        const TKeyMacroLoad load = ReadKeyMacroEvents(text);
        QCOMPARE(load.Ok, ok);
        QCOMPARE(load.ErrorLine, errorLine);
        QCOMPARE(load.Events, events);
    }

    // The header: the description's lines each after one space; read back trimmed; a file
    // without it is all events, and the error line counts the file's own lines.
    void TheHeaderHoldsTheDescription()
    {
        // Each description line follows one space, so the empty middle line leaves two spaces.
        QCOMPARE(MacroHeaderLine({QStringLiteral("first"), QStringLiteral(""), QStringLiteral("third")}),
                 QStringLiteral("Macro163: first  third"));
        QCOMPARE(MacroHeaderLine({}), QStringLiteral("Macro163:"));
        // The prefix must match exactly, letter case included, and the rest is trimmed of spaces,
        // tabs and CR LF.
        QCOMPARE(MacroDescription(u"Macro163: \t spaced out \r\n"), QStringLiteral("spaced out"));
        QCOMPARE(MacroDescription(u"macro163: lower case"), QString());
        QCOMPARE(MacroDescription(u"48384 13 1835009 0 0 0"), QString());
        const TMacroFileContent noHeader = ReadMacroFile("48384 13 1835009 0 0 0\r\n");
        QVERIFY(noHeader.Events.Ok);
        QCOMPARE(noHeader.Description, QString());
        QCOMPARE(noHeader.Events.Events.size(), 1);
        const TMacroFileContent damaged = ReadMacroFile("Macro163: x\r\n48384 13 1835009 0 0 0\r\n48384 13\r\n");
        QVERIFY(!damaged.Events.Ok);
        QCOMPARE(damaged.Events.ErrorLine, 3);
        // Replacing the description swaps out an existing header, or puts one in front of a file
        // that has none.
        QCOMPARE(ReplaceMacroDescription("Macro163: old\r\n48384 13 1835009 0 0 0\r\n", {QStringLiteral("new")}),
                 QByteArray("Macro163: new\r\n48384 13 1835009 0 0 0\r\n"));
        QCOMPARE(ReplaceMacroDescription("48384 13 1835009 0 0 0\r\n", {}),
                 QByteArray("Macro163:\r\n48384 13 1835009 0 0 0\r\n"));
    }

    void NamesBecomeFileNamesAndTitles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "swap" << "swap.tfm" << "swap";
        QTest::newRow("every forbidden character becomes _")
            << "a|b<c>d?e*f:g/h\\i\"j" << "a_b_c_d_e_f_g_h_i_j.tfm" << "a_b_c_d_e_f_g_h_i_j";
        // A name with a dot is saved whole, but the title cuts the file name at its first dot:
        // "a.b.tfm" gives "a".
        QTest::newRow("a dot: saved whole, listed up to the dot") << "a.b" << "a.b.tfm" << "a";
        QTest::newRow("other characters stay") << "caf\u00e9 & co" << "caf\u00e9 & co.tfm" << "caf\u00e9 & co";
    }
    void NamesBecomeFileNamesAndTitles()
    {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        QCOMPARE(MacroFileName(name), fileName);
        QCOMPARE(MacroTitle(QStringLiteral("/data/Macros/") + fileName), title);
    }

    // A long name is cut: to 255 characters, and further so that the file can exist at all.
    void ALongNameIsCutToWhatAFileNameHolds()
    {
        const QString ascii = MacroFileName(QString(300, u'x'));
        QVERIFY(ascii.endsWith(QLatin1String(".tfm")));
        QVERIFY(QFile::encodeName(ascii).size() <= 255);
        // 300 characters are cut to 251, which with ".tfm" makes 255.
        QCOMPARE(ascii, QString(251, u'x') + QStringLiteral(".tfm"));
        const QString wide = MacroFileName(QString(200, QChar(0x00e9)));
        QVERIFY(QFile::encodeName(wide).size() <= 255);
        // At least 125 é characters must remain; at two bytes each that is 250 bytes before
        // ".tfm".
        QVERIFY(wide.startsWith(QString(125, QChar(0x00e9))));
    }

    // The character echo of an input-method character is not recorded; other characters are.
    void TheEchoOfAnInputMethodCharacterIsNotRecorded()
    {
        TKeyMacroDataList list;
        // The character record after an input method character with the same code is refused,
        // while an ordinary character still records, giving 2 items.
        QVERIFY(list.Record(Event(kmImeChar, 0x4E2D, 1)));
        QVERIFY(!list.Record(Event(kmChar, 0x4E2D, 1)));
        QVERIFY(list.Record(Event(kmChar, 'a', 1)));
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.Items()[1].Msg, quint32(kmChar));
    }

    // Shift+A: Shift going down, then A going down and its character, all with Shift down.
    void ShiftAIsRecordedWithShiftDown()
    {
        // The Shift key going down is itself recorded with the Shift flag 128 set.
        QList<TKeyMacroData> records = KeyPressRecords(Qt::Key_Shift, Qt::NoModifier, QString(), false, true);
        records += KeyPressRecords(Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), false, true);
        QCOMPARE(records, (QList<TKeyMacroData>{Event(kmKeyDown, 0x10, 0x002A0001, 128),
                                                Event(kmKeyDown, 0x41, 0x001E0001, 128),
                                                Event(kmChar, 'A', 0x001E0001, 128)}));
        QStringList strokes;
        for (const TMacroStroke& s : MacroStrokes(records))
            strokes << StrokeText(s);
        // A's key-down and its character become one stroke, carrying the text A.
        QCOMPARE(strokes, (QStringList{"1000020/S", "41/S/A"}));
    }

    void KeysMapBothWays_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("vk");
        QTest::addColumn<int>("playsAs");
        const int none = Qt::NoModifier;
        const int keypad = Qt::KeypadModifier;
        QTest::newRow("letter") << int(Qt::Key_Q) << none << 0x51 << int(Qt::Key_Q);
        QTest::newRow("digit") << int(Qt::Key_7) << none << 0x37 << int(Qt::Key_7);
        // The keypad digit gets a code of its own but plays back as the plain digit key.
        QTest::newRow("keypad digit") << int(Qt::Key_7) << keypad << 0x67 << int(Qt::Key_7);
        QTest::newRow("keypad enter is Enter") << int(Qt::Key_Enter) << keypad << 0x0D << int(Qt::Key_Return);
        // Shifted punctuation records the code of the key it sits on and plays back as that key,
        // here 1.
        QTest::newRow("shifted punctuation: its key") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << 0x31 << int(Qt::Key_1);
        QTest::newRow("colon is the semicolon key") << int(Qt::Key_Colon) << none << 0xBA << int(Qt::Key_Semicolon);
        QTest::newRow("equals") << int(Qt::Key_Equal) << none << 0xBB << int(Qt::Key_Equal);
        QTest::newRow("keypad minus") << int(Qt::Key_Minus) << keypad << 0x6D << int(Qt::Key_Minus);
        QTest::newRow("F12") << int(Qt::Key_F12) << none << 0x7B << int(Qt::Key_F12);
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << 0x22 << int(Qt::Key_PageDown);
        QTest::newRow("Backtab is Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 0x09 << int(Qt::Key_Tab);
        // A key with no code records 0, and its playback is then not checked.
        QTest::newRow("a letter of another layout has none") << int(Qt::Key_Eacute) << none << 0 << 0;
    }
    void KeysMapBothWays()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, vk);
        QFETCH(int, playsAs);
        QCOMPARE(int(VirtualKeyFromQt(key, Qt::KeyboardModifiers(modifiers)).Code), vk);
        if (vk != 0)
            QCOMPARE(QtKeyFromVirtualKey(quint16(vk)), playsAs);
    }

    // Every virtual key the table plays comes back as the same code when recorded.
    void EveryTableKeyComesBackAsItself()
    {
        // Each code from 1 to 255 is played as its key and keypad flag, and recording that must
        // give the same code again. Codes the table does not play (key 0) are skipped, and so are
        // 0xA0 to 0xA5.
        for (int code = 1; code < 256; ++code) {
            bool keypad = false;
            const int key = QtKeyFromVirtualKey(quint16(code), &keypad);
            if (key == 0 || (code >= 0xA0 && code <= 0xA5))
                continue;
            const TVirtualKey back = VirtualKeyFromQt(key, keypad ? Qt::KeypadModifier : Qt::NoModifier);
            QVERIFY2(back.Code == code, qPrintable(QStringLiteral("virtual key %1").arg(code, 0, 16)));
        }
    }

    // Lone characters, input-method runs and unknown records play as the format means them.
    void RecordsPlayAsKeys_data()
    {
        QTest::addColumn<QList<TKeyMacroData>>("records");
        QTest::addColumn<QStringList>("strokes");
        QTest::newRow("a character without its key-down")
            << QList<TKeyMacroData>{Event(kmChar, 'x', 1)} << QStringList{"58//x"};
        QTest::newRow("Enter as a character alone") << QList<TKeyMacroData>{Event(kmChar, 13, 1)}
                                                    << QStringList{"1000004//#13"};
        // Input method characters in a row commit as one stroke with key 0, and the ordinary
        // character after them stays separate.
        QTest::newRow("input-method characters commit together")
            << QList<TKeyMacroData>{Event(kmImeChar, 0x4E2D, 1), Event(kmImeChar, 0x6587, 1), Event(kmChar, 'a', 1)}
            << QStringList{"0//\u4e2d\u6587/ime", "41//a"};
        // An unknown message (0x10) and an unknown key code (0xFF) play as no stroke at all.
        QTest::newRow("unknown messages and keys play as nothing")
            << QList<TKeyMacroData>{Event(0x10, 5, 1), Event(kmKeyDown, 0xFF, 1)} << QStringList{};
        // A keypad code plays with the keypad modifier, shown as K.
        QTest::newRow("keypad key with its modifier") << QList<TKeyMacroData>{Event(kmKeyDown, 0x6B, 1)}
                                                      << QStringList{"2b/K"};
    }
    void RecordsPlayAsKeys()
    {
        QFETCH(QList<TKeyMacroData>, records);
        QFETCH(QStringList, strokes);
        QStringList played;
        for (const TMacroStroke& s : MacroStrokes(records))
            played << StrokeText(s);
        QCOMPARE(played, strokes);
    }

    // Damaged and hostile files: random bytes and mutations of a good file (cut lines, huge
    // numbers, unknown records, stray bytes) either fail or read to events that write and read
    // back as themselves; nothing crashes or runs away.
    void DamagedFilesReadOrFailCleanly()
    {
        // The fixed seed makes every run meet the same 3000 inputs.
        QRandomGenerator random(2907);
        const QByteArray good = Fixture("swap.tfm");
        QVERIFY(!good.isEmpty());
        // Each piece aims at a place where reading can go wrong: line ends, the hex prefix, signs,
        // quotes, #codes, values too large for their fields, NUL and high bytes, and the comment
        // marker.
        const QByteArray pieces[] = {"\r\n", "\n", "$", "-", "'", "#", "99999999999999999999999", "4294967296",
                                     "1.5e", "CN_CHAR:", ",", " ", "\0", "\xff", "//", "$FFFFFFFFFFFFFFFF"};
        int failed = 0;
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes;
            // Every third round is up to 399 random bytes. The other rounds apply 1 to 6 edits to
            // the good file, each one a truncation, a removal of up to 19 bytes or an inserted
            // piece.
            if (round % 3 == 0) {
                bytes.resize(random.bounded(400));
                for (char& c : bytes)
                    c = char(random.bounded(256));
            } else {
                bytes = good;
                const int edits = 1 + random.bounded(6);
                for (int i = 0; i < edits; ++i) {
                    const qsizetype at = random.bounded(qsizetype(bytes.size()) + 1);
                    switch (random.bounded(3)) {
                    case 0: bytes.truncate(at); break;
                    case 1: bytes.remove(at, random.bounded(20)); break;
                    default: {
                        const QByteArray& piece = pieces[random.bounded(int(std::size(pieces)))];
                        // The "\0" literal makes an empty QByteArray, so it is replaced here by a
                        // single NUL byte.
                        bytes.insert(at, piece.isEmpty() ? QByteArray(1, '\0') : piece);
                    }
                    }
                }
            }
            const TMacroFileContent content = ReadMacroFile(bytes);
            // A failed read must return no events and a positive error line.
            if (!content.Events.Ok) {
                ++failed;
                QVERIFY(content.Events.Events.isEmpty());
                QVERIFY(content.Events.ErrorLine > 0);
                continue;
            }
            // A read that succeeds must write and read back to the same events, with its
            // description put back as the header.
            const TMacroFileContent again = ReadMacroFile(MacroFileBytes({content.Description}, content.Events.Events));
            QVERIFY(again.Events.Ok);
            QCOMPARE(again.Events.Events, content.Events.Events);
            // Turned into strokes only to show that this does not crash; the result is not used.
            MacroStrokes(content.Events.Events);
        }
        // At least one of the 3000 rounds must fail, so that the failure path is covered too.
        QVERIFY(failed > 0);
    }
};

QUILL_CORE_TEST_MAIN(TTestMacroFile)
#include "tst_macro_file.moc"
