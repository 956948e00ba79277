// The clipboard history: capacity, the duplicate rule, copy-and-append, moving an entry to the
// top; "ClipItems.dat" of both versions from hand-made fixtures, its owner-only mode, damaged and
// hostile files; the secret marker of password managers.
#include "quill_test.h"
#include "core/clipboard/clip_history.h"
#include "core/clipboard/clip_items_file.h"

#include <QFile>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// Reads a fixture from the clipboard folder under the directory named by QUILL_FIXTURES. A missing
// or unreadable file gives an empty array, so the fuzz test first checks that its bytes are not
// empty.
QByteArray Fixture(const QString& name)
{
    QFile file(qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/clipboard/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Flattens a history for comparisons. Each entry's lines are joined with '|' and the entries with
// a space, newest first, so "two\rthree" added above "one" reads "two|three one".
QString Texts(const TClipHistory& history)
{
    QStringList texts;
    for (const TListC& entry : history.Entries())
        texts << entry.aList.join(QLatin1Char('|'));
    return texts.join(QLatin1Char(' '));
}

} // namespace

class TTestClipHistory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row adds its texts to a fresh history of the given capacity. Only a repeat of the
    // newest text is dropped, so A, B, A keeps three entries, and capacity 0 still leaves one
    // entry.
    void AddTextFollowsCapacityAndDuplicates_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("expected");
        QTest::newRow("same text twice adds one") << 20 << QStringList{"a", "a"} << "a";
        QTest::newRow("A, B, A adds three") << 20 << QStringList{"a", "b", "a"} << "a b a";
        QTest::newRow("capacity 3 drops the oldest") << 3 << QStringList{"1", "2", "3", "4"} << "4 3 2";
        QTest::newRow("empty text is not added") << 20 << QStringList{"a", ""} << "a";
        QTest::newRow("capacity 0 still keeps the newest") << 0 << QStringList{"a", "b"} << "b";
    }
    void AddTextFollowsCapacityAndDuplicates()
    {
        QFETCH(int, capacity);
        QFETCH(QStringList, added);
        QFETCH(QString, expected);
        TClipHistory history(capacity);
        for (const QString& text : added)
            history.AddText(text, false, false, false, false);
        QCOMPARE(Texts(history), expected);
    }

    void LoweredCapacityAppliesAtTheNextText()
    {
        TClipHistory history(20);
        for (int i = 0; i < 12; ++i)
            history.AddText(QString::number(i), false, false, false, false);
        // Lowering the capacity trims nothing by itself, so twelve entries remain. The next
        // AddText leaves "new" followed by 11 down to 8, which puts "8" at index 4.
        history.SetCapacity(5);
        QCOMPARE(history.Count(), 12);
        history.AddText(QStringLiteral("new"), false, false, false, false);
        QCOMPARE(history.Count(), 5);
        QCOMPARE(history.At(0).Text(), QStringLiteral("new"));
        QCOMPARE(history.At(4).Text(), QStringLiteral("8"));
    }

    void CopyAppendReplacesTheNewest()
    {
        TClipHistory history;
        // With an empty history the appended text is the first entry.
        history.AddText(QStringLiteral("one"), true, false, false, false);
        QCOMPARE(Texts(history), QStringLiteral("one"));
        history.AddText(QStringLiteral("two"), false, false, false, false);
        // With the first flag set, the text replaces the newest entry "two" instead of adding one.
        // Its CR splits it into the lines "two" and "three".
        history.AddText(QStringLiteral("two\rthree"), true, false, false, false);
        QCOMPARE(Texts(history), QStringLiteral("two|three one"));
    }

    void MoveToTopTakesNoNewEntry()
    {
        TClipHistory history;
        for (const char* t : {"1", "2", "3", "4", "5"})
            history.AddText(QString::fromLatin1(t), false, false, false, false);
        // The entries run 5 4 3 2 1, newest first, so index 2 is "3". Moving it keeps the count at
        // five, and out-of-range indexes for MoveToTop and DeleteItem change nothing.
        history.MoveToTop(2);
        QCOMPARE(Texts(history), QStringLiteral("3 5 4 2 1"));
        history.MoveToTop(-1);
        history.MoveToTop(99);
        history.DeleteItem(99);
        QCOMPARE(history.Count(), 5);
    }

    // CR, LF and CR LF each end a line, and a final break opens no empty line. PasteText joins the
    // lines with CR LF, but an entry added with the fourth argument set pastes with a trailing CR.
    void LinesAndPasteText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wholeLine");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("paste");
        QTest::newRow("CR LF lines") << "a\r\nb" << false << QStringList{"a", "b"} << "a\r\nb";
        QTest::newRow("final break starts no line") << "a\nb\n" << false << QStringList{"a", "b"} << "a\r\nb";
        QTest::newRow("whole line ends with CR") << "int x;\r" << true << QStringList{"int x;"} << "int x;\r";
        QTest::newRow("empty lines kept") << "a\r\r\nb" << false << QStringList{"a", "", "b"} << "a\r\n\r\nb";
    }
    void LinesAndPasteText()
    {
        QFETCH(QString, text);
        QFETCH(bool, wholeLine);
        QFETCH(QStringList, lines);
        QFETCH(QString, paste);
        TClipHistory history;
        history.AddText(text, false, false, wholeLine, false);
        QCOMPARE(history.At(0).aList, lines);
        QCOMPARE(history.At(0).PasteText(), paste);
    }

    void SecretClipboardIsRecognised()
    {
        // Only the password-manager hint with the value "secret" marks the clipboard as secret.
        // The same hint with "public", no hint, or a null pointer does not.
        QMimeData plain;
        plain.setText(QStringLiteral("hello"));
        QVERIFY(!IsSecretClipboard(&plain));
        QMimeData secret;
        secret.setText(QStringLiteral("hunter2"));
        secret.setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
        QVERIFY(IsSecretClipboard(&secret));
        QMimeData other;
        other.setText(QStringLiteral("x"));
        other.setData(QStringLiteral("x-kde-passwordManagerHint"), "public");
        QVERIFY(!IsSecretClipboard(&other));
        QVERIFY(!IsSecretClipboard(nullptr));
    }

    void Version2520FixtureLoadsEveryField()
    {
        // The 2520 fixture is parsed from memory. It holds three entries, oldest first, each with
        // its own three marker flags, and the third has non-ASCII text.
        const TClipItemsRead read = ClipItemsFromBytes(Fixture(QStringLiteral("ClipItems-2520.dat")));
        QVERIFY2(read.Ok(), qPrintable(read.Error));
        QCOMPARE(read.Version, 2520);
        QCOMPARE(read.Entries.size(), 3);
        QCOMPARE(read.Entries[0].aList, (QStringList{"ab", "cd"}));
        QVERIFY(read.Entries[0].bBlockSel && !read.Entries[0].bMsLineDEv && !read.Entries[0].bIndentPaste);
        QCOMPARE(read.Entries[1].aList, QStringList{"int x;"});
        // The indent marker holds 7: only 1 reads as set.
        QVERIFY(read.Entries[1].bMsLineDEv && !read.Entries[1].bIndentPaste && !read.Entries[1].bBlockSel);
        QCOMPARE(read.Entries[2].aList, (QStringList{QStringLiteral("  if (a)"), QStringLiteral("    b(); \u00e9\u20ac")}));
        QVERIFY(read.Entries[2].bIndentPaste && !read.Entries[2].bMsLineDEv && !read.Entries[2].bBlockSel);

        // Loaded the way the program starts: the newest (last in the file) on top.
        QTemporaryDir dir;
        // The load runs on a copy in a temporary folder because a load whose first entry fails
        // deletes the file.
        const QString file = dir.filePath(QStringLiteral("ClipItems.dat"));
        QVERIFY(QFile::copy(qEnvironmentVariable("QUILL_FIXTURES") + QStringLiteral("/clipboard/ClipItems-2520.dat"), file));
        TClipHistory history;
        LoadClipItems(file, history);
        // The file lists entries oldest first and the history shows them newest first, so the
        // first fixture entry, the one with bBlockSel, ends up at index 2.
        QCOMPARE(Texts(history), QStringLiteral("  if (a)|    b(); \u00e9\u20ac int x; ab|cd"));
        QVERIFY(history.At(2).bBlockSel);
    }

    void Version2400LoadsWithoutMarkersAndSavesAs2520()
    {
        const TClipItemsRead read = ClipItemsFromBytes(Fixture(QStringLiteral("ClipItems-2400.dat")));
        QVERIFY2(read.Ok(), qPrintable(read.Error));
        QCOMPARE(read.Version, 2400);
        QCOMPARE(read.Entries.size(), 2);
        QCOMPARE(read.Entries[1].aList, (QStringList{"second", "line"}));
        for (const TListC& e : read.Entries)
            QVERIFY(!e.bIndentPaste && !e.bMsLineDEv && !e.bBlockSel);
        // ClipItemsToBytes takes a newest-first list and writes it oldest first, in version 2520
        // even though these entries came from a 2400 file.
        QList<TListC> newestFirst{read.Entries[1], read.Entries[0]};
        const QByteArray bytes = ClipItemsToBytes(newestFirst);
        // The 256-byte header holds this text from byte 1 and zeros to its end. Byte 0 is not
        // checked.
        QCOMPARE(bytes.mid(1, 29), QByteArray("Quillory Clipboard Items 2520"));
        QCOMPARE(bytes.mid(30, 226), QByteArray(226, '\0'));
        // Oldest first: "first" comes right after the count and the three markers.
        QCOMPARE(bytes.mid(256 + 4 + 12, 4), QByteArray("\x07\0\0\0", 4));
        // The little-endian length 7 counts the one line together with its trailing CR LF.
        QCOMPARE(bytes.mid(256 + 4 + 16, 7), QByteArray("first\r\n"));
    }

    void SavedFileIsOwnerOnlyAndRoundTrips()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ClipItems.dat"));
        // An older file readable by others becomes owner-only.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        // Group and other read bits are set beforehand, so the write has to clear them rather than
        // only create the file owner-only.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther | QFileDevice::ReadGroup);
        TClipHistory history;
        history.AddText(QStringLiteral("a\tb"), false, true, false, true);
        history.AddText(QStringLiteral("line\r"), false, false, true, false);
        QString error;
        QVERIFY(WriteClipItemsFile(file, history.Entries(), &error));
        // The User bits describe the process's own access and are masked out, so only the owner,
        // group and other bits are compared.
        QCOMPARE(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        TClipHistory loaded;
        QVERIFY(LoadClipItems(file, loaded).Ok());
        QCOMPARE(Texts(loaded), Texts(history));
        // The newest entry, "line\r", was added with the fourth argument and keeps bMsLineDEv. The
        // older "a\tb", added with the third and fifth arguments, keeps bIndentPaste and
        // bBlockSel.
        QVERIFY(loaded.At(0).bMsLineDEv && loaded.At(1).bIndentPaste && loaded.At(1).bBlockSel);
    }

    void DamagedFilesKeepWhatWasRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("entries");
        // Each damaged copy patches the good fixture with a 32-bit little-endian value. The patch
        // goes either into the count right after the 256-byte header, or into the first entry's
        // text length, which follows the count and 12 marker bytes.
        const QByteArray good = Fixture(QStringLiteral("ClipItems-2520.dat"));
        QByteArray huge = good;
        qToLittleEndian<qint32>(0x7fffffff, huge.data() + 256);
        QByteArray hugeLength = good;
        qToLittleEndian<qint32>(0x7ffffff0, hugeLength.data() + 256 + 4 + 12);
        QByteArray negativeLength = good;
        qToLittleEndian<qint32>(-1, negativeLength.data() + 256 + 4 + 12);
        QByteArray otherHeader = good;
        // Byte 29 is the last character of "Quillory Clipboard Items 2520", so this header names
        // 2521 and the version reads as 0.
        otherHeader[29] = '1';
        QTest::newRow("empty") << QByteArray() << 0 << 0;
        QTest::newRow("unknown version") << otherHeader << 0 << 0;
        // 258 bytes stop halfway through the count, after a valid header.
        QTest::newRow("no count") << good.left(258) << 2520 << 0;
        // A count beyond the data still yields the three real entries along with an error. A bad
        // first length keeps no entries, and a cut in the last entry keeps the two before it.
        QTest::newRow("huge count") << huge << 2520 << 3;
        QTest::newRow("huge text length") << hugeLength << 2520 << 0;
        QTest::newRow("negative text length") << negativeLength << 2520 << 0;
        QTest::newRow("cut in the last entry") << good.chopped(3) << 2520 << 2;
    }
    void DamagedFilesKeepWhatWasRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, version);
        QFETCH(int, entries);
        const TClipItemsRead read = ClipItemsFromBytes(bytes);
        QCOMPARE(read.Version, version);
        QCOMPARE(read.Entries.size(), entries);
        // Every row must set Error, even where the version and some entries were read.
        QVERIFY(!read.Error.isEmpty());
    }

    void FileWhoseFirstEntryFailsIsDeleted()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ClipItems.dat"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // 256 + 4 + 10 ends inside the first entry's marker bytes, so not even the first entry can
        // be read.
        out.write(Fixture(QStringLiteral("ClipItems-2520.dat")).left(256 + 4 + 10));
        out.close();
        TClipHistory history;
        LoadClipItems(file, history);
        QVERIFY(history.IsEmpty());
        QVERIFY(!QFile::exists(file));
        // A later failure keeps the file and the entries before it.
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(Fixture(QStringLiteral("ClipItems-2520.dat")).chopped(3));
        out.close();
        // The history is still empty from the failed load, so the count of 2 comes from this load
        // alone.
        LoadClipItems(file, history);
        QCOMPARE(history.Count(), 2);
        QVERIFY(QFile::exists(file));
    }

    void FuzzedCopiesNeverCrash()
    {
        for (const char* name : {"ClipItems-2520.dat", "ClipItems-2400.dat"}) {
            const QByteArray good = Fixture(QString::fromLatin1(name));
            QVERIFY(!good.isEmpty());
            // Every prefix of the fixture, from empty to whole, must parse without yielding more
            // than three entries.
            for (qsizetype n = 0; n <= good.size(); ++n)
                QVERIFY(ClipItemsFromBytes(good.left(n)).Entries.size() <= 3);
            // A fixed seed repeats the same 300 damaged copies on every run, so any failure can be
            // reproduced.
            QRandomGenerator random(72);
            for (int i = 0; i < 300; ++i) {
                QByteArray bytes = good;
                for (int flips = 0; flips < 4; ++flips)
                    bytes[256 + random.bounded(int(bytes.size()) - 256)] = char(random.bounded(256));
                const TClipItemsRead read = ClipItemsFromBytes(bytes);
                QVERIFY(read.Entries.size() <= bytes.size());
            }
        }
    }
};

QUILL_CORE_TEST_MAIN(TTestClipHistory)
#include "tst_clip_history.moc"
