/*
 * Exercises the settings codecs that turn colours, string lists, recently used lists, keyboard
 * shortcuts and command lists into TMemIniFile entries and back. Most slots come in pairs: a _data
 * method adds rows under named columns, and the test method of the same name fetches them with
 * QFETCH, so QTest runs it once per row. Tests that must survive a restart write through a store
 * on a fresh path in the temporary directory, save it and open the file again. The rest use a
 * store with an empty file name that is never saved, and check its keys and values directly.
 */
#include "quill_test.h"
#include "core/settings/settings_codecs.h"

namespace {

// Saves a store and opens the file again, as the next start of the program would.
std::unique_ptr<TMemIniFile> SavedAndReloaded(TMemIniFile& ini)
{
    // If the save fails, this returns null, so the caller's QVERIFY fails instead of
    // dereferencing.
    if (!ini.UpdateFile())
        return nullptr;
    // The new store knows only what UpdateFile put on disk, so anything the codec kept only in
    // memory is lost here.
    return std::make_unique<TMemIniFile>(ini.FileName());
}

using TPairs = QList<QPair<QString, QString>>;

} // namespace

class TTestSettingsCodecs : public QObject
{
    Q_OBJECT
private:
    // One directory serves every row and slot of this object; QTemporaryDir deletes it and its
    // files when the object is destroyed.
    QTemporaryDir FDir;
    QString NewFile(const QString& name)
    {
        const QString path = FDir.filePath(name);
        // Rows share file names, so removing the file first keeps one row's saved entries from
        // showing up in the next row's reload.
        QFile::remove(path);
        return path;
    }

private Q_SLOTS:
    // Anything that is neither a known system colour name nor at most six hex digits reads as
    // clAutomatic. Fewer digits are padded on the left: "FF" reads as 0000FF, which is RgbColor(0,
    // 0, 255).
    void ColorsAreReadFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("color");
        QTest::newRow("Automatic is the theme colour") << "Automatic" << clAutomatic;
        QTest::newRow("an empty value is the theme colour") << "" << clAutomatic;
        QTest::newRow("an unparsable value is the theme colour") << "reddish" << clAutomatic;
        QTest::newRow("seven digits are too many") << "FF00000" << clAutomatic;
        QTest::newRow("a lone number sign is the theme colour") << "#" << clAutomatic;
        QTest::newRow("RRGGBB is red, green, blue") << "FF8000" << RgbColor(255, 128, 0);
        QTest::newRow("a leading number sign is dropped") << "#FF0000" << RgbColor(255, 0, 0);
        QTest::newRow("lower-case digits") << "00ff00" << RgbColor(0, 255, 0);
        QTest::newRow("fewer digits are the low bytes") << "FF" << RgbColor(0, 0, 255);
        // The argument of SystemColor is the position of the name in the codec's list: ScrollBar
        // is 0, Highlight 13, InfoBackground 24.
        QTest::newRow("the first system colour") << "ScrollBar" << SystemColor(0);
        QTest::newRow("the last system colour") << "InfoBackground" << SystemColor(24);
        QTest::newRow("a system colour after a number sign") << "#Highlight" << SystemColor(13);
        QTest::newRow("system colour names have exact case") << "highlight" << clAutomatic;
    }
    void ColorsAreReadFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, color);
        QCOMPARE(ColorFromText(text), color);
    }

    // Writing always gives six upper-case digits and no number sign. Any value without a name,
    // such as index 25 or -5, is written as "Automatic".
    void ColorsAreWrittenAsText_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("the theme colour") << clAutomatic << "Automatic";
        QTest::newRow("pure red without a number sign") << RgbColor(255, 0, 0) << "FF0000";
        QTest::newRow("six digits with leading zeros, upper case") << RgbColor(0, 0, 10) << "00000A";
        QTest::newRow("a system colour by its name") << SystemColor(15) << "ThreeDFace";
        QTest::newRow("a value past the system colours") << SystemColor(25) << "Automatic";
        QTest::newRow("another negative value") << -5 << "Automatic";
    }
    void ColorsAreWrittenAsText()
    {
        QFETCH(int, color);
        QFETCH(QString, text);
        QCOMPARE(ColorToText(color), text);
    }

    // Every index must give a distinct name that reads back to the same colour. The two spot
    // checks matter because "InactiveCaption" is a prefix of "InactiveCaptionText", so a prefix
    // match would mix them up.
    void EverySystemColorHasItsOwnName()
    {
        QSet<QString> names;
        for (int i = 0; i < SystemColorCount; ++i) {
            const QString name = ColorToText(SystemColor(i));
            names.insert(name);
            QCOMPARE(ColorFromText(name), SystemColor(i));
        }
        QCOMPARE(names.size(), SystemColorCount);
        QCOMPARE(SystemColorName(3), QStringLiteral("InactiveCaption"));
        QCOMPARE(SystemColorName(19), QStringLiteral("InactiveCaptionText"));
    }

    // The default applies only when the key is absent. A stored "Automatic" gives clAutomatic
    // rather than 0xDAEBD9.
    void AnAbsentColorKeyGivesItsDefault()
    {
        TMemIniFile ini{QString()};
        ini.WriteString(QStringLiteral("Compare"), QStringLiteral("ModBackColor"), QStringLiteral("Automatic"));
        QCOMPARE(ReadColor(ini, QStringLiteral("Compare"), QStringLiteral("ModBackColor"), 0xDAEBD9), clAutomatic);
        QCOMPARE(ReadColor(ini, QStringLiteral("Compare"), QStringLiteral("AddBackColor"), 0xCEDEFB), 0xCEDEFB);
        // WriteColor stores ColorToText's form, so 1, 2, 3 becomes "010203".
        WriteColor(ini, QStringLiteral("Compare"), QStringLiteral("AddBackColor"), RgbColor(1, 2, 3));
        QCOMPARE(ini.ReadString(QStringLiteral("Compare"), QStringLiteral("AddBackColor"), QString()),
                 QStringLiteral("010203"));
    }

    // The rows aim at what plain INI values lose or misread: outer spaces, empty values, a leading
    // tilde, text with separator characters, trailing tildes, key order once numbers reach two
    // digits, and an empty list.
    void ListEntriesSurviveASaveLoadCycle_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("entries with leading and trailing spaces")
            << QStringList{QStringLiteral("  indented"), QStringLiteral("trailing  "), QStringLiteral(" both ")};
        QTest::newRow("an empty entry") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
        QTest::newRow("entries that begin with a tilde or hold separators")
            << QStringList{QStringLiteral("~home"), QStringLiteral("(c)|\u00a9"), QStringLiteral("k=v")};
        QTest::newRow("entries that end in tildes")
            << QStringList{QStringLiteral("a~"), QStringLiteral("~"), QStringLiteral("~~"), QStringLiteral("a ~"),
                           QStringLiteral(" ")};
        QTest::newRow("twelve entries keep their numeric order")
            << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
        QTest::newRow("no entries") << QStringList();
    }
    void ListEntriesSurviveASaveLoadCycle()
    {
        QFETCH(QStringList, entries);
        TMemIniFile ini(NewFile(QStringLiteral("list.settings")));
        WriteListSection(ini, QStringLiteral("AutoCorrect"), entries);
        // The reload is what proves the encoding survives the file format, not just the in-memory
        // store.
        auto again = SavedAndReloaded(ini);
        QVERIFY(again);
        QCOMPARE(ReadListSection(*again, QStringLiteral("AutoCorrect")), entries);
    }

    // The second and third writes show that rewriting a list drops every numbered key from before.
    // Keys 0 to 2 of the first write are gone, and only 0 and 1 remain, while the non-numbered
    // "Comment" key stays ahead of them.
    void AListIsWrittenWithTildesAndReplacesTheOldEntries()
    {
        TMemIniFile ini{QString()};
        ini.WriteString(QStringLiteral("Tools"), QStringLiteral("Comment"), QStringLiteral("kept"));
        WriteListSection(ini, QStringLiteral("Tools"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        WriteListSection(ini, QStringLiteral("Tools"), {QStringLiteral(" x")});
        WriteListSection(ini, QStringLiteral("Tools"), {QStringLiteral(" x"), QStringLiteral("y ")});
        // Each stored value starts with a tilde, and " x" is kept as "~ x". Only "y ", which ends
        // in a space, also gets a closing tilde.
        QCOMPARE(ini.ReadSectionValues(QStringLiteral("Tools")),
                 (TPairs{{QStringLiteral("Comment"), QStringLiteral("kept")},
                         {QStringLiteral("0"), QStringLiteral("~ x")},
                         {QStringLiteral("1"), QStringLiteral("~y ~")}}));
    }

    // A file edited by hand may have gaps, keys out of order and values without tildes. Entries
    // come back sorted by key number (0, 2, 5, 6). "ColorA" and "01" are not plain numbers and are
    // skipped. A trailing tilde after a non-space character stays part of the entry.
    void AHandWrittenListIsReadAsFarAsItMakesSense()
    {
        const QString path = NewFile(QStringLiteral("hand.settings"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Lines end in CRLF, and a blank line closes the section.
        f.write("[FavColors]\r\n2=~third\r\n0=~first\r\nColorA=FFFFFF\r\n5=no tilde\r\n01=~not a number\r\n"
                "6=~ends in a tilde~\r\n\r\n");
        f.close();
        TMemIniFile ini(path);
        QCOMPARE(ReadListSection(ini, QStringLiteral("FavColors")),
                 (QStringList{QStringLiteral("first"), QStringLiteral("third"), QStringLiteral("no tilde"),
                              QStringLiteral("ends in a tilde~")}));
    }

    // By default, reading looks at MRU1 to MRU20 and drops empty values. MRU2 is blank, so 19
    // entries come back: old1, then old3 to old20. MRU21 to MRU25 are ignored.
    void RecentlyUsedListsKeepTwentyNonEmptyEntries()
    {
        TMemIniFile ini{QString()};
        // What another program or an older list left behind.
        for (int i = 1; i <= 25; ++i)
            ini.WriteString(QStringLiteral("MRUItems"), QStringLiteral("MRU%1").arg(i), QStringLiteral("old%1").arg(i));
        ini.WriteString(QStringLiteral("MRUItems"), QStringLiteral("MRU2"), QString());
        QStringList read = ReadMruList(ini, QStringLiteral("MRUItems"));
        // 20 keys minus the one blank MRU2 gives 19.
        QCOMPARE(read.size(), 19);
        QCOMPARE(read.first(), QStringLiteral("old1"));
        QCOMPARE(read.at(1), QStringLiteral("old3"));
        QCOMPARE(read.last(), QStringLiteral("old20"));

        // 31 entries, with an empty one at index 1.
        QStringList many;
        for (int i = 0; i < 30; ++i)
            many << QStringLiteral("/files/%1.txt").arg(i);
        many.insert(1, QString());
        // Empty entries are skipped before numbering, so /files/1.txt lands in MRU2. Only the
        // first 20 non-empty entries are written, and the old MRU21 to MRU25 keys are removed,
        // which leaves exactly 20 keys.
        WriteMruList(ini, QStringLiteral("MRUItems"), many);
        QCOMPARE(ini.ReadSection(QStringLiteral("MRUItems")).size(), 20);
        QCOMPARE(ini.ReadString(QStringLiteral("MRUItems"), QStringLiteral("MRU2"), QString()),
                 QStringLiteral("/files/1.txt"));
        // The expected list is many[0] followed by many[2] to many[20], which are the 20 non-empty
        // entries that were written.
        QCOMPARE(ReadMruList(ini, QStringLiteral("MRUItems")), many.mid(0, 1) + many.mid(2, 19));

        // Writing a shorter list removes the keys it no longer uses, down to the single MRU1.
        WriteMruList(ini, QStringLiteral("MRUItems"), {QStringLiteral("only")});
        QCOMPARE(ini.ReadSection(QStringLiteral("MRUItems")), QStringList{QStringLiteral("MRU1")});
        // A list of another length (the file browser's favourites keep 50).
        WriteMruList(ini, QStringLiteral("FileBrowserFavorites"), many, 50);
        QCOMPARE(ReadMruList(ini, QStringLiteral("FileBrowserFavorites"), 50).size(), 30);
    }

    // A stored value is a key code in the low byte, with ShortcutShift, ShortcutCtrl and
    // ShortcutAlt or-ed in. Every row here must convert both ways, so ShortcutToKey and
    // ShortcutFromKey have to agree exactly, including the KeypadModifier on number-pad codes.
    void ShortcutValuesMapToKeys_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("key"); // QKeyCombination::toCombined()
        QTest::newRow("Ctrl+Shift+Up")
            << (0x26 | ShortcutCtrl | ShortcutShift) << (Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Up).toCombined();
        QTest::newRow("Ctrl+Q") << (0x51 | ShortcutCtrl) << (Qt::ControlModifier | Qt::Key_Q).toCombined();
        QTest::newRow("Ctrl+Alt+S") << (0x53 | ShortcutCtrl | ShortcutAlt) << (Qt::ControlModifier | Qt::AltModifier | Qt::Key_S).toCombined();
        QTest::newRow("Tab alone") << 0x09 << QKeyCombination(Qt::Key_Tab).toCombined();
        QTest::newRow("Shift+Tab") << (0x09 | ShortcutShift) << (Qt::ShiftModifier | Qt::Key_Tab).toCombined();
        QTest::newRow("Ctrl+Shift+number-pad minus") << (0x6D | ShortcutCtrl | ShortcutShift)
                                                     << (Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier | Qt::Key_Minus).toCombined();
        QTest::newRow("Ctrl+Shift+number-pad plus") << (0x6B | ShortcutCtrl | ShortcutShift)
                                                    << (Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier | Qt::Key_Plus).toCombined();
        QTest::newRow("number-pad 5") << 0x65 << (Qt::KeypadModifier | Qt::Key_5).toCombined();
        QTest::newRow("Alt+1") << (0x31 | ShortcutAlt) << (Qt::AltModifier | Qt::Key_1).toCombined();
        QTest::newRow("Alt+Left") << (0x25 | ShortcutAlt) << (Qt::AltModifier | Qt::Key_Left).toCombined();
        QTest::newRow("Ctrl+F12") << (0x7B | ShortcutCtrl) << (Qt::ControlModifier | Qt::Key_F12).toCombined();
        QTest::newRow("F24") << 0x87 << QKeyCombination(Qt::Key_F24).toCombined();
        QTest::newRow("Esc") << 0x1B << QKeyCombination(Qt::Key_Escape).toCombined();
        QTest::newRow("Ctrl+Page Down") << (0x22 | ShortcutCtrl) << (Qt::ControlModifier | Qt::Key_PageDown).toCombined();
        QTest::newRow("Ctrl+the equals key") << (0xBB | ShortcutCtrl) << (Qt::ControlModifier | Qt::Key_Equal).toCombined();
        QTest::newRow("Ctrl+the backslash key") << (0xDC | ShortcutCtrl) << (Qt::ControlModifier | Qt::Key_Backslash).toCombined();
    }
    void ShortcutValuesMapToKeys()
    {
        QFETCH(int, value);
        QFETCH(int, key);
        QCOMPARE(ShortcutToKey(value).toCombined(), key);
        QCOMPARE(ShortcutFromKey(QKeyCombination::fromCombined(key)), value);
    }

    // These conversions run one way only. Qt's own key is turned into the code and modifiers of
    // the physical key. For example, Ctrl+plus is stored as Ctrl+Shift+the equals key, 0xBB.
    // Combinations with no such form store 0.
    void KeysQtReportsDifferentlyAreStoredAsWindowsSeesThem_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("value");
        QTest::newRow("Backtab is Shift+Tab") << (Qt::ShiftModifier | Qt::Key_Backtab).toCombined() << (0x09 | ShortcutShift);
        QTest::newRow("Enter on the number pad is Return") << (Qt::KeypadModifier | Qt::Key_Enter).toCombined() << 0x0D;
        QTest::newRow("an arrow on the number pad is the arrow") << (Qt::KeypadModifier | Qt::Key_Up).toCombined() << 0x26;
        QTest::newRow("Ctrl+plus is Ctrl+Shift+the equals key")
            << (Qt::ControlModifier | Qt::Key_Plus).toCombined() << (0xBB | ShortcutCtrl | ShortcutShift);
        QTest::newRow("Ctrl+Shift+exclamation mark is Ctrl+Shift+1")
            << (Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Exclam).toCombined() << (0x31 | ShortcutCtrl | ShortcutShift);
        QTest::newRow("a Meta modifier cannot be stored") << (Qt::MetaModifier | Qt::Key_A).toCombined() << 0;
        QTest::newRow("a key without a key code") << QKeyCombination(Qt::Key_Eacute).toCombined() << 0;
        QTest::newRow("no key") << QKeyCombination().toCombined() << 0;
    }
    void KeysQtReportsDifferentlyAreStoredAsWindowsSeesThem()
    {
        QFETCH(int, key);
        QFETCH(int, value);
        QCOMPARE(ShortcutFromKey(QKeyCombination::fromCombined(key)), value);
    }

    // Each of these values must give Key_unknown. That includes bare modifier flags and a code in
    // range that has no key.
    void InvalidShortcutValuesAreNoShortcut_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("zero") << 0;
        QTest::newRow("a negative number") << -1;
        QTest::newRow("more than 16 bits") << 0x10041;
        QTest::newRow("an unknown flag") << 0x1041;
        QTest::newRow("modifiers without a key") << (ShortcutCtrl | ShortcutShift);
        QTest::newRow("a key code without a key") << 0xFF;
    }
    void InvalidShortcutValuesAreNoShortcut()
    {
        QFETCH(int, value);
        QCOMPARE(ShortcutToKey(value).key(), Qt::Key_unknown);
    }

    // This covers all 255 codes and all 8 combinations of the three modifiers, where bits 1, 2 and
    // 4 of mods choose Shift, Ctrl and Alt. Each code that yields a key must give back the same
    // value.
    void EveryKnownKeyCodeRoundTripsWithEveryModifier()
    {
        int known = 0;
        for (int code = 1; code <= 0xFF; ++code) {
            for (int mods = 0; mods < 8; ++mods) {
                const int value = code | (mods & 1 ? ShortcutShift : 0) | (mods & 2 ? ShortcutCtrl : 0)
                    | (mods & 4 ? ShortcutAlt : 0);
                const QKeyCombination key = ShortcutToKey(value);
                // The right Windows key reads as Meta, which is stored as the left one.
                if (key.key() == Qt::Key_unknown || code == 0x5C)
                    continue;
                // Each code is counted once, on its unmodified pass, so known counts distinct key
                // codes.
                if (mods == 0)
                    ++known;
                // If the check fails, the message prints the value in hex.
                QVERIFY2(ShortcutFromKey(key) == value, qPrintable(QString::number(value, 16)));
            }
        }
        QVERIFY(known > 100); // letters, digits, F-keys, number pad, navigation and punctuation
    }

    // ReadShortcuts keeps only integer values of commands the callback accepts, in file order. The
    // textual "Ctrl+N" is dropped, while CmdRedo's 0 is kept as an explicit "no shortcut".
    void ShortcutsOfMissingCommandsAreSkippedButKept()
    {
        TMemIniFile ini{QString()};
        ini.WriteInteger(QStringLiteral("Shortcuts"), QStringLiteral("CmdSaveAll"), 0xC053);
        ini.WriteInteger(QStringLiteral("Shortcuts"), QStringLiteral("CmdPluginThing"), 0x4050);
        ini.WriteString(QStringLiteral("Shortcuts"), QStringLiteral("CmdNew"), QStringLiteral("Ctrl+N"));
        ini.WriteInteger(QStringLiteral("Shortcuts"), QStringLiteral("CmdRedo"), 0);
        const auto exists = [](const QString& name) { return name != QLatin1String("CmdPluginThing"); };
        QCOMPARE(ReadShortcuts(ini, exists),
                 (QList<QPair<QString, int>>{{QStringLiteral("CmdSaveAll"), 0xC053}, {QStringLiteral("CmdRedo"), 0}}));
        // Writing changes only the commands passed in. CmdPluginThing's value stays in the file
        // for a later run where that command exists again.
        WriteShortcuts(ini, {{QStringLiteral("CmdSaveAll"), 0}, {QStringLiteral("CmdFindInFiles"), 0x6046}});
        QCOMPARE(ini.ReadInteger(QStringLiteral("Shortcuts"), QStringLiteral("CmdSaveAll"), -1), 0);
        QCOMPARE(ini.ReadInteger(QStringLiteral("Shortcuts"), QStringLiteral("CmdPluginThing"), -1), 0x4050);
        QCOMPARE(ini.ReadInteger(QStringLiteral("Shortcuts"), QStringLiteral("CmdFindInFiles"), -1), 0x6046);
    }

    // Keys are read in numeric order, so Cmd10 comes after Cmd2. The empty Cmd3 and the rejected
    // CmdRemoved are left out. "Separator" is kept only because the callback accepts it.
    void CommandListsSkipCommandsThatNoLongerExist()
    {
        TMemIniFile ini{QString()};
        const QString section = QStringLiteral("EditorTab");
        ini.WriteString(section, QStringLiteral("Cmd0"), QStringLiteral("CmdClose"));
        ini.WriteString(section, QStringLiteral("Cmd1"), QStringLiteral("CmdRemoved"));
        ini.WriteString(section, QStringLiteral("Cmd10"), QStringLiteral("CmdSave"));
        ini.WriteString(section, QStringLiteral("Cmd2"), QStringLiteral("Separator"));
        ini.WriteString(section, QStringLiteral("Cmd3"), QString());
        const auto exists = [](const QString& name) { return name != QLatin1String("CmdRemoved"); };
        QCOMPARE(ReadCommandList(ini, section, exists),
                 (QStringList{QStringLiteral("CmdClose"), QStringLiteral("Separator"), QStringLiteral("CmdSave")}));

        // The non-Cmd "Version" key must survive the rewrite.
        ini.WriteString(section, QStringLiteral("Version"), QStringLiteral("2"));
        // The rewrite renumbers from Cmd0 and removes the old Cmd2, Cmd3 and Cmd10.
        WriteCommandList(ini, section, {QStringLiteral("CmdSaveAll"), QStringLiteral("Separator")});
        QCOMPARE(ini.ReadSectionValues(section),
                 (TPairs{{QStringLiteral("Version"), QStringLiteral("2")},
                         {QStringLiteral("Cmd0"), QStringLiteral("CmdSaveAll")},
                         {QStringLiteral("Cmd1"), QStringLiteral("Separator")}}));
    }
};

// The class declares Q_OBJECT inside a .cpp file, so the generated .moc file has to be included at
// the end of this file.
QUILL_CORE_TEST_MAIN(TTestSettingsCodecs)
#include "tst_settings_codecs.moc"
