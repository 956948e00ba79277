/*
 * Exercises TMemIniFile, an in-memory INI store, by writing exact bytes into a temporary folder,
 * loading them and checking what reads back, what Text() holds or what UpdateFile puts on disk.
 * The helpers in the anonymous namespace build and read raw file bytes, so encodings and
 * signatures are checked byte for byte rather than through the store itself. Most checks are
 * data-driven: each _data slot fills QTest columns and its partner slot runs once per row. Every
 * slot shares the one temporary folder, and rows reuse a fixed file name, so each row overwrites
 * the file the previous row left.
 */
#include "quill_test.h"
#include "core/settings/mem_ini_file.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Builds the bytes a file of the given encoding holds for text: the signature, if that encoding
// has one, followed by the encoded body. ANSI is encoded as windows-1252 and UTF-8 without
// signature as bare UTF-8, both with no prefix. A value outside the five enumerators falls through
// to an empty array.
QByteArray Bytes(TIniEncoding encoding, const QString& text)
{
    switch (encoding) {
    case ieAnsi:
        return QStringEncoder("windows-1252").encode(text);
    case ieUnicode:
        return QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringConverter::Utf16LE).encode(text);
    case ieBigEndian:
        return QByteArray("\xFE\xFF", 2) + QStringEncoder(QStringConverter::Utf16BE).encode(text);
    case ieUtf8:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case ieUtf8NoSig:
        return text.toUtf8();
    }
    return {};
}

// Truncate matters because rows reuse file names: a shorter file must not keep the tail of a
// longer one. A failed check returns from this helper only; the calling slot carries on but is
// already marked failed.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file that cannot be opened reads as an empty array, so it compares unequal to any non-empty
// expected content instead of aborting the slot.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

// Each private slot is one test; QTest runs them in declaration order and pairs every slot ending
// in _data with the slot of the same name.
class TTestMemIniFile : public QObject
{
    Q_OBJECT
private:
    // Created with the test object and removed with it, so every file a slot writes disappears
    // after the run.
    QTemporaryDir FDir;
    QString Path(const QString& name) const { return FDir.filePath(name); }

private Q_SLOTS:
    // The non-Western sample holds a character beyond the basic plane, which UTF-16 stores as a
    // surrogate pair and UTF-8 as four bytes, so every multi-byte path of each decoder is used.
    // The Western sample uses only characters windows-1252 can hold, the euro sign included.
    void FilesOfEveryEncodingLoadAndKeepTheirEncoding_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("value");
        const QString western = QStringLiteral("Cr\u00e8me br\u00fbl\u00e9e \u20ac 5");
        const QString anyScript = QStringLiteral("\u65e5\u672c\u8a9e \U0001F600 \u00e9");
        QTest::newRow("UTF-16 little-endian with signature") << int(ieUnicode) << anyScript;
        QTest::newRow("UTF-16 big-endian with signature") << int(ieBigEndian) << anyScript;
        QTest::newRow("UTF-8 with signature") << int(ieUtf8) << anyScript;
        QTest::newRow("UTF-8 without signature") << int(ieUtf8NoSig) << anyScript;
        QTest::newRow("ANSI with Western letters and the euro sign") << int(ieAnsi) << western;
        // Plain ASCII without a signature is expected to be reported as ANSI, whereas the
        // non-ASCII UTF-8 row without a signature must be reported as UTF-8 without signature.
        QTest::newRow("ANSI of plain ASCII") << int(ieAnsi) << QStringLiteral("plain");
    }
    // One row: write the file in the row's encoding, check the encoding detected, read a value,
    // add a key, save, and compare the saved bytes.
    void FilesOfEveryEncodingLoadAndKeepTheirEncoding()
    {
        QFETCH(int, encoding);
        QFETCH(QString, value);
        const QString path = Path(QStringLiteral("enc.settings"));
        const QString text = QStringLiteral("[General]\r\nName=") + value + QStringLiteral("\r\nOther=1\r\n");
        WriteFile(path, Bytes(TIniEncoding(encoding), text));

        TMemIniFile ini(path);
        // Encoding() must report the detected encoding, which UpdateFile below is expected to
        // reuse, signature included.
        QCOMPARE(int(ini.Encoding()), encoding);
        QCOMPARE(ini.ReadString(QStringLiteral("General"), QStringLiteral("Name"), QString()), value);
        ini.WriteString(QStringLiteral("General"), QStringLiteral("Added"), value);
        QVERIFY(ini.UpdateFile());

        // The added key goes at the end of its section, and a blank line follows the section on
        // save although the input had none.
        const QString written = QStringLiteral("[General]\r\nName=") + value + QStringLiteral("\r\nOther=1\r\nAdded=")
            + value + QStringLiteral("\r\n\r\n");
        QCOMPARE(ReadFile(path), Bytes(TIniEncoding(encoding), written));
    }

    // Each row is file text and a lookup; the expected column holds the default passed to
    // ReadString when the lookup must miss.
    void LinesAreParsedAsTheFormatSays_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // "<absent>" when the default comes back
        QTest::newRow("spaces around key and value are trimmed")
            << "[General]\r\n   Key \t=  two words  \r\n" << "General" << "Key" << "two words";
        QTest::newRow("section names that differ in case are one section")
            << "[general]\r\nA=1\r\n[General]\r\nB=2\r\n" << "GENERAL" << "B" << "2";
        QTest::newRow("key names are found regardless of case") << "[G]\r\nShowSplash=0\r\n" << "g" << "SHOWSPLASH" << "0";
        QTest::newRow("accented names are found regardless of case")
            << "[\u00c9diteur]\r\nCl\u00e9=1\r\n" << "\u00e9DITEUR" << "CL\u00c9" << "1";
        QTest::newRow("the value keeps later equals signs") << "[G]\r\nK=a=b\r\n" << "G" << "K" << "a=b";
        QTest::newRow("LF line breaks") << "[G]\nA=1\nB=2\n" << "G" << "B" << "2";
        QTest::newRow("CR line breaks") << "[G]\rA=1\rB=2" << "G" << "B" << "2";
        QTest::newRow("spaces inside the section brackets") << "[ Print ]\r\nX=1\r\n" << "Print" << "X" << "1";
        // Keys compare without regard to case, so "k" is the same key as "K"; the earlier line is
        // the one read.
        QTest::newRow("the first of two equal keys wins") << "[G]\r\nK=first\r\nk=second\r\n" << "G" << "K" << "first";
        QTest::newRow("an empty value is a value") << "[G]\r\nK=\r\n" << "G" << "K" << "";
        QTest::newRow("a line without an equals sign is no key") << "[G]\r\nK\r\n" << "G" << "K" << "<absent>";
        QTest::newRow("a comment is no key") << "[G]\r\n;K=1\r\n" << "G" << ";K" << "<absent>";
        // A key=value line above the first section header belongs to no section and cannot be
        // found.
        QTest::newRow("lines before the first section are no keys") << "K=1\r\n[G]\r\n" << "G" << "K" << "<absent>";
        // "[H] x" is not a header, so K=1 still belongs to G.
        QTest::newRow("a bracket line with text after it is no section")
            << "[G]\r\n[H] x\r\nK=1\r\n" << "G" << "K" << "1";
    }
    // The text is written as UTF-8 without a signature, so the accented names in the rows decode
    // as written.
    void LinesAreParsedAsTheFormatSays()
    {
        QFETCH(QString, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QString path = Path(QStringLiteral("parse.settings"));
        WriteFile(path, text.toUtf8());
        TMemIniFile ini(path);
        QCOMPARE(ini.ReadString(section, key, QStringLiteral("<absent>")), expected);
        // ValueExists must agree with ReadString: true exactly when the lookup did not fall back
        // to the default.
        QCOMPARE(ini.ValueExists(section, key), expected != QStringLiteral("<absent>"));
    }

    // Two headers that differ only in case merge under the first spelling, and keys from both are
    // listed in file order.
    void SectionsThatDifferInCaseAreOneSection()
    {
        const QString path = Path(QStringLiteral("case.settings"));
        WriteFile(path, "[general]\r\nA=1\r\n[Editor]\r\n[GENERAL]\r\nB=2\r\n");
        TMemIniFile ini(path);
        QCOMPARE(ini.ReadSections(), QStringList({QStringLiteral("general"), QStringLiteral("Editor")}));
        QCOMPARE(ini.ReadSection(QStringLiteral("General")), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
        // Writing key "a" updates the existing "A" and keeps its spelling; Text() then shows B
        // moved under the first header, the second header gone and the empty Editor section still
        // written with its blank line.
        ini.WriteString(QStringLiteral("General"), QStringLiteral("a"), QStringLiteral("3"));
        QCOMPARE(ini.Text(), QStringLiteral("[general]\r\nA=3\r\nB=2\r\n\r\n[Editor]\r\n\r\n"));
    }

    // Defaults are 7, true and 2.5. ReadBool treats any integer other than zero as true and
    // anything that is not an integer as the default. ReadFloat accepts a comma as the decimal
    // mark only when it is the sole separator, so "1,234.5" gives the default. "99999999999"
    // overflows int, so ReadInteger gives 7 while ReadFloat still parses it.
    void NumbersAreReadWithTheirDefaults_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("integer"); // default 7
        QTest::addColumn<bool>("boolean"); // default true
        QTest::addColumn<double>("real"); // default 2.5
        QTest::newRow("one") << "1" << 1 << true << 1.0;
        QTest::newRow("zero is the only false") << "0" << 0 << false << 0.0;
        QTest::newRow("a negative number is true") << "-1" << -1 << true << -1.0;
        QTest::newRow("spaces around a written number") << " 42 " << 42 << true << 42.0;
        QTest::newRow("a word gives the defaults") << "yes" << 7 << true << 2.5;
        QTest::newRow("an empty value gives the defaults") << "" << 7 << true << 2.5;
        QTest::newRow("a number too large for an integer") << "99999999999" << 7 << true << 99999999999.0;
        QTest::newRow("a decimal point") << "0.75" << 7 << true << 0.75;
        QTest::newRow("a decimal comma from another locale") << "0,75" << 7 << true << 0.75;
        QTest::newRow("an exponent") << "1e3" << 7 << true << 1000.0;
        QTest::newRow("infinity is no setting") << "inf" << 7 << true << 2.5;
        QTest::newRow("a group separator is not a decimal comma") << "1,234.5" << 7 << true << 2.5;
    }
    void NumbersAreReadWithTheirDefaults()
    {
        QFETCH(QString, value);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        QFETCH(double, real);
        // Built on an empty path and used here only in memory; nothing is saved.
        TMemIniFile ini{QString()};
        ini.WriteString(QStringLiteral("N"), QStringLiteral("V"), value);
        QCOMPARE(ini.ReadInteger(QStringLiteral("N"), QStringLiteral("V"), 7), integer);
        QCOMPARE(ini.ReadBool(QStringLiteral("N"), QStringLiteral("V"), true), boolean);
        QCOMPARE(ini.ReadFloat(QStringLiteral("N"), QStringLiteral("V"), 2.5), real);
        // An absent key gives the defaults too.
        QCOMPARE(ini.ReadBool(QStringLiteral("N"), QStringLiteral("Absent"), false), false);
    }

    // Booleans are written as 1 and 0. Floats use the shortest text that reads back to the same
    // double, so 0.1 is written as "0.1" and not as a long expansion of its binary value.
    void NumbersAreWrittenInOneNotation()
    {
        TMemIniFile ini{QString()};
        ini.WriteBool(QStringLiteral("N"), QStringLiteral("B"), true);
        ini.WriteBool(QStringLiteral("N"), QStringLiteral("C"), false);
        ini.WriteInteger(QStringLiteral("N"), QStringLiteral("I"), -300000);
        ini.WriteFloat(QStringLiteral("N"), QStringLiteral("F"), 0.75);
        ini.WriteFloat(QStringLiteral("N"), QStringLiteral("G"), 0.1);
        QCOMPARE(ini.Text(), QStringLiteral("[N]\r\nB=1\r\nC=0\r\nI=-300000\r\nF=0.75\r\nG=0.1\r\n\r\n"));
    }

    // A UTF-16 file holding a header-less first line, a comment, a line without an equals sign and
    // a blank line goes through every kind of edit and a save.
    void EverythingUnknownSurvivesAWriteInPlace()
    {
        const QString path = Path(QStringLiteral("keep.settings"));
        const QString before = QStringLiteral(
            "Settings file\r\n"
            "[Other Program]\r\n"
            "; a comment\r\n"
            "a line without equals\r\n"
            "Zeta=1\r\n"
            "alpha = spaced \r\n"
            "\r\n"
            "[General]\r\n"
            "ShowSplash=1\r\n"
            "Unknown=x\r\n"
            "[Gone]\r\n"
            "A=1\r\n"
            "[Last]\r\n"
            "Z=9\r\n");
        WriteFile(path, Bytes(ieUnicode, before));
        TMemIniFile ini(path);
        // Written with lowercase names; the saved file keeps the existing spellings "General" and
        // "ShowSplash".
        ini.WriteBool(QStringLiteral("general"), QStringLiteral("showsplash"), false);
        ini.WriteString(QStringLiteral("General"), QStringLiteral("New"), QStringLiteral("n"));
        ini.EraseSection(QStringLiteral("Gone"));
        ini.DeleteKey(QStringLiteral("Last"), QStringLiteral("z"));
        ini.WriteString(QStringLiteral("Added"), QStringLiteral("K"), QStringLiteral("v"));
        QVERIFY(ini.UpdateFile());
        // Expected result: unknown lines and the existing blank line stay, the spaced key is
        // rewritten trimmed as "alpha=spaced", the erased section vanishes, Last keeps its header
        // with no keys, and the new section is appended at the end.
        const QString after = QStringLiteral(
            "Settings file\r\n"
            "[Other Program]\r\n"
            "; a comment\r\n"
            "a line without equals\r\n"
            "Zeta=1\r\n"
            "alpha=spaced\r\n"
            "\r\n"
            "[General]\r\n"
            "ShowSplash=0\r\n"
            "Unknown=x\r\n"
            "New=n\r\n"
            "\r\n"
            "[Last]\r\n"
            "\r\n"
            "[Added]\r\n"
            "K=v\r\n"
            "\r\n");
        QCOMPARE(ReadFile(path), Bytes(ieUnicode, after));
    }

    // A section erased and then written again returns to its old place, ahead of B, and holds only
    // the new key.
    void AnErasedSectionWrittenAgainKeepsItsPlace()
    {
        TMemIniFile ini{QString()};
        // Written under A first, so A is the first section before it is erased.
        ini.WriteString(QStringLiteral("A"), QStringLiteral("0"), QStringLiteral("~x"));
        ini.WriteString(QStringLiteral("B"), QStringLiteral("K"), QStringLiteral("1"));
        ini.EraseSection(QStringLiteral("a"));
        QVERIFY(!ini.SectionExists(QStringLiteral("A")));
        QVERIFY(!ini.ValueExists(QStringLiteral("A"), QStringLiteral("0")));
        QCOMPARE(ini.ReadSections(), QStringList({QStringLiteral("B")}));
        ini.WriteString(QStringLiteral("A"), QStringLiteral("0"), QStringLiteral("~y"));
        QCOMPARE(ini.ReadSections(), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
        QCOMPARE(ini.ReadSectionValues(QStringLiteral("A")),
                 (QList<QPair<QString, QString>>{{QStringLiteral("0"), QStringLiteral("~y")}}));
    }

    // A key whose write must be refused expects the default as its read-back. In the value, CR and
    // LF each become a space, so "\r\n" turns into two spaces.
    void WritesCannotAddLinesToTheFile_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("readBack"); // "<absent>" when the write is refused
        QTest::newRow("a value with line breaks stays one line")
            << "K" << "a\r\n[Evil]\r\nX=1" << "a  [Evil]  X=1";
        QTest::newRow("a key with an equals sign is refused") << "K=1" << "v" << "<absent>";
        QTest::newRow("a key that looks like a section is refused") << "[Evil]" << "v" << "<absent>";
        QTest::newRow("a key that looks like a comment is refused") << ";K" << "v" << "<absent>";
        QTest::newRow("an empty key is refused") << "" << "v" << "<absent>";
    }
    // The file is removed first so every row starts from no file at all.
    void WritesCannotAddLinesToTheFile()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, readBack);
        const QString path = Path(QStringLiteral("inject.settings"));
        QFile::remove(path);
        TMemIniFile ini(path);
        ini.WriteString(QStringLiteral("G"), key, value);
        QCOMPARE(ini.ReadString(QStringLiteral("G"), key, QStringLiteral("<absent>")), readBack);
        QVERIFY(ini.UpdateFile());
        TMemIniFile again(path);
        QVERIFY(!again.SectionExists(QStringLiteral("Evil")));
        // A refused write must not create section G either, so the reloaded file then has no
        // sections.
        QCOMPARE(again.ReadSections().size(), readBack == QStringLiteral("<absent>") ? 0 : 1);
        QCOMPARE(again.ReadString(QStringLiteral("G"), key, QStringLiteral("<absent>")), readBack);
    }

    // Rows differ only in whether an empty file exists before loading.
    void NewAndEmptyFilesBecomeUtf16WithSignature_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("a missing file") << false;
        QTest::newRow("an empty file") << true;
    }
    void NewAndEmptyFilesBecomeUtf16WithSignature()
    {
        QFETCH(bool, exists);
        const QString path = Path(QStringLiteral("new.settings"));
        QFile::remove(path);
        if (exists)
            WriteFile(path, QByteArray());
        TMemIniFile ini(path);
        QVERIFY(ini.ReadSections().isEmpty());
        // A missing file counts as no read error, and so does an empty one.
        QVERIFY(ini.ReadError().isEmpty());
        ini.WriteInteger(QStringLiteral("General"), QStringLiteral("OFIndex"), 2);
        QVERIFY(ini.UpdateFile());
        // Both cases must be saved as UTF-16 little-endian with signature.
        QCOMPARE(ReadFile(path), Bytes(ieUnicode, QStringLiteral("[General]\r\nOFIndex=2\r\n\r\n")));
    }

    // Writing a value windows-1252 cannot encode into an ANSI file must switch the whole file to
    // UTF-16 with signature, and the é already stored must survive the switch.
    void AnAnsiFileTakesUtf16RatherThanLoseACharacter()
    {
        const QString path = Path(QStringLiteral("ansi.settings"));
        WriteFile(path, Bytes(ieAnsi, QStringLiteral("[MRUItems]\r\nMRU1=C:\\caf\u00e9.txt\r\n")));
        TMemIniFile ini(path);
        QCOMPARE(ini.Encoding(), ieAnsi);
        ini.WriteString(QStringLiteral("MRUItems"), QStringLiteral("MRU2"), QStringLiteral("/home/\u65e5\u672c.txt"));
        QVERIFY(ini.UpdateFile());
        TMemIniFile again(path);
        QCOMPARE(again.Encoding(), ieUnicode);
        QCOMPARE(again.ReadString(QStringLiteral("MRUItems"), QStringLiteral("MRU1"), QString()),
                 QStringLiteral("C:\\caf\u00e9.txt"));
        QCOMPARE(again.ReadString(QStringLiteral("MRUItems"), QStringLiteral("MRU2"), QString()),
                 QStringLiteral("/home/\u65e5\u672c.txt"));
    }

    // The settings path is a folder, so the load fails; UpdateFile must then refuse, report an
    // error and leave the folder in place, and the one-key static write must fail as well.
    void AFileThatCouldNotBeReadIsNeverReplaced()
    {
        const QString path = Path(QStringLiteral("a folder.settings"));
        QVERIFY(QDir().mkpath(path));
        TMemIniFile ini(path);
        QVERIFY(!ini.ReadError().isEmpty());
        ini.WriteBool(QStringLiteral("General"), QStringLiteral("ShowSplash"), false);
        QString error;
        QVERIFY(!ini.UpdateFile(&error));
        QVERIFY(!error.isEmpty());
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY(!TMemIniFile::WriteSingleBool(path, QStringLiteral("General"), QStringLiteral("ShowSplash"), false));
    }

    // The parent folder does not exist; the save must fail with a message rather than create the
    // folder.
    void AnUnwritableFolderIsReportedAsAFailure()
    {
        TMemIniFile ini(Path(QStringLiteral("no such folder/x.settings")));
        ini.WriteBool(QStringLiteral("General"), QStringLiteral("ShowSplash"), false);
        QString error;
        QVERIFY(!ini.UpdateFile(&error));
        QVERIFY(!error.isEmpty());
    }

    // Owner-only read and write must remain after a one-key write.
    void WritingKeepsTheFilePermissions()
    {
        const QString path = Path(QStringLiteral("private.settings"));
        WriteFile(path, "[G]\r\nK=1\r\n");
        const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QVERIFY(QFile::setPermissions(path, perms));
        QVERIFY(TMemIniFile::WriteSingleInteger(path, QStringLiteral("G"), QStringLiteral("K"), 2));
        // The mask restricts the comparison to the read and write bits of owner, group and others,
        // so the execute bits and the current-user bits QFileInfo also reports do not affect it.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
            | QFileDevice::WriteOther;
        QCOMPARE(QFileInfo(path).permissions() & (perms | others), perms);
    }

    // The one-key writers must keep the file's big-endian encoding, leave the other section byte
    // for byte, and append a missing section at the end.
    void ASingleKeyWriteChangesOnlyThatKey()
    {
        const QString path = Path(QStringLiteral("single.settings"));
        const QString before = QStringLiteral("[MessageBox]\r\nConfirmSaveAll=1\r\n\r\n[Other]\r\nX=\u00e9\r\n\r\n");
        WriteFile(path, Bytes(ieBigEndian, before));
        QVERIFY(TMemIniFile::WriteSingleBool(path, QStringLiteral("MessageBox"), QStringLiteral("ConfirmSaveAll"), false));
        QVERIFY(TMemIniFile::WriteSingleKey(path, QStringLiteral("General"), QStringLiteral("AskReloadWorkspace"),
                                            QStringLiteral("0")));
        QCOMPARE(ReadFile(path),
                 Bytes(ieBigEndian, QStringLiteral("[MessageBox]\r\nConfirmSaveAll=0\r\n\r\n[Other]\r\nX=\u00e9\r\n\r\n"
                                                   "[General]\r\nAskReloadWorkspace=0\r\n\r\n")));
    }

    // The generator has a fixed seed, so the noise is the same on every run. fillRange takes a
    // count of 32-bit words, a quarter of the byte size.
    void HostileFilesLoadAndTheNextSaveIsValid_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QRandomGenerator random(20240601);
        QByteArray noise(50 * 1024 * 1024, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        QTest::newRow("50 MB of random bytes") << noise;

        // The text ends in a four-byte surrogate pair and a two-byte é. Dropping four bytes
        // removes é and the low surrogate, which leaves a lone high surrogate; dropping one byte
        // leaves half of é's code unit.
        const QByteArray utf16 = Bytes(ieUnicode, QStringLiteral("[General]\r\nName=\U0001F600\u00e9"));
        QTest::newRow("UTF-16 cut inside a surrogate pair") << utf16.left(utf16.size() - 4);
        QTest::newRow("UTF-16 cut to an odd length") << utf16.left(utf16.size() - 1);
        QTest::newRow("only a UTF-16 signature") << QByteArray("\xFF\xFE", 2);
        QTest::newRow("only a UTF-8 signature") << QByteArray("\xEF\xBB\xBF");

        // Each generated section holds one key, so this row tests the cost of many small sections.
        QByteArray sections;
        for (int i = 0; i < 100000; ++i)
            sections += "[Section" + QByteArray::number(i) + "]\r\nKey=" + QByteArray::number(i) + "\r\n";
        QTest::newRow("100,000 sections") << sections;

        QByteArray noEquals("[General]\r\n");
        for (int i = 0; i < 100000; ++i)
            noEquals += "just some words " + QByteArray::number(i) + "\n";
        QTest::newRow("100,000 lines without an equals sign") << noEquals;

        QTest::newRow("a value of a megabyte")
            << QByteArray("[General]\r\nBig=" + QByteArray(1024 * 1024, 'x') + "\r\nAfter=1\r\n");
        // One line of a megabyte, opening with "[" and never closing it.
        QTest::newRow("a line of a megabyte of brackets") << QByteArray(1024 * 1024, '[');
        // Building from the size keeps the embedded zero bytes; sizeof counts the terminating
        // zero, hence the minus one.
        static const char nul[] = "[Gen\0eral]\r\nK\0=\0v\r\n";
        QTest::newRow("NUL bytes") << QByteArray(nul, sizeof nul - 1);
    }
    // Every hostile file must load without a read error and save without one. Reloading the saved
    // file must give the same text and section count, so whatever the input became, the saved form
    // reads back unchanged.
    void HostileFilesLoadAndTheNextSaveIsValid()
    {
        QFETCH(QByteArray, bytes);
        const QString path = Path(QStringLiteral("hostile.settings"));
        WriteFile(path, bytes);
        QString savedText;
        int sectionCount = 0;
        {
            TMemIniFile ini(path);
            QVERIFY(ini.ReadError().isEmpty());
            ini.WriteString(QStringLiteral("Quillory"), QStringLiteral("Written"), QStringLiteral("after load"));
            QString error;
            QVERIFY2(ini.UpdateFile(&error), qPrintable(error));
            savedText = ini.Text();
            sectionCount = int(ini.ReadSections().size());
        }
        // The written file reads back to exactly what was written.
        TMemIniFile again(path);
        QCOMPARE(again.ReadString(QStringLiteral("Quillory"), QStringLiteral("Written"), QString()),
                 QStringLiteral("after load"));
        QCOMPARE(int(again.ReadSections().size()), sectionCount);
        // Compared with QVERIFY so a failure does not print both texts, which can run to tens of
        // megabytes.
        QVERIFY(again.Text() == savedText);
    }
};

QUILL_CORE_TEST_MAIN(TTestMemIniFile)
#include "tst_mem_ini_file.moc"
