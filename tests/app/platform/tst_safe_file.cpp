// Writing a file never leaves a part of it, and keeps what the file is: its permissions, owner
// and group, every name it has, the link that points to it.
#include "quill_test.h"
#include "app/platform/safe_file.h"
#include "quill_disk.h"
#include "quill_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Unlike lstat, stat follows a link to the file it names. st starts zeroed.
struct stat StatOf(const QString& path)
{
    struct stat st = {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// The names in a folder, hidden ones too: what a write left behind.
QStringList Names(const QString& folder)
{
    // The entries are sorted by name, so each expected list below is written in alphabetical
    // order. Any temporary file a write leaves beside its target shows up here.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Uid and gid used to make a file belong to another user. They differ from root's.
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

} // namespace

class TTestSafeFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void SafeWritesKeepPermissionsAndLinks()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/a.txt");
        // The first call creates the file. The later calls replace the contents of an existing
        // one.
        QVERIFY(WriteFileSafely(path, "first"));
        // Owner-only read, write and execute are set after the first write, so the second write
        // must carry them over.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(WriteFileSafely(path, "second"));
        // 0x7077 keeps Qt's owner, group and other permission bits and drops the "user" bits,
        // which describe the current user's access rather than the file's mode.
        QCOMPARE(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString link = dir.path() + QStringLiteral("/link.txt");
        QVERIFY(QFile::link(path, link));
        // A write through the symlink must change the target's text and leave the link as a link,
        // not turn it into a regular file.
        QVERIFY(WriteFileSafely(link, "third"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadAll(path), QByteArray("third"));
        TWriteError error;
        // A folder path is refused, and the failure is classed as wfFolder.
        QVERIFY(!WriteFileSafely(dir.path(), "x", &error));
        QCOMPARE(int(error.Failure), int(wfFolder));
        // A path whose parent folders do not exist fails, and the failure carries a message.
        QVERIFY(!WriteFileSafely(dir.path() + QStringLiteral("/no/such/folder/f.txt"), "x", &error));
        QVERIFY(!error.Message.isEmpty());
        // After three writes and two failures, only the file and its link remain. No temporary
        // file is left behind.
        QCOMPARE(Names(dir.path()), (QStringList{QStringLiteral("a.txt"), QStringLiteral("link.txt")}));
    }

    void AWriteThatRunsOutOfSpaceKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("a small text that fails when the buffer is written") << 100;
        QTest::newRow("a large text that fails while it is written") << 200000;
    }
    void AWriteThatRunsOutOfSpaceKeepsTheOldFile()
    {
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/kept.txt");
        QVERIFY(WriteFileSafely(path, "old"));
        // A file size limit fails writes the way a full disk does, for root too.
        std::signal(SIGXFSZ, SIG_IGN);
        // The old limit is saved so it can be restored. With SIGXFSZ ignored, a write past the
        // limit returns an error instead of ending the test process.
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limit = old;
        // A 10-byte limit: the 3 bytes of "old" are already on disk, but 100 or 200000 bytes
        // cannot be written.
        limit.rlim_cur = 10;
        setrlimit(RLIMIT_FSIZE, &limit);
        QString error;
        const bool written = WriteFileSafely(path, QByteArray(size, 'n'), &error, "prefix");
        // The limit is restored before any QVERIFY, because a failing check returns at once and
        // would leave later tests unable to write.
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        QCOMPARE(ReadAll(path), QByteArray("old"));
        // The failed write leaves neither a partial temporary file nor a changed file.
        QCOMPARE(Names(dir.path()), QStringList{QStringLiteral("kept.txt")});
    }

    void AFileOfAnotherUserKeepsItsOwner()
    {
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/theirs.txt");
        QVERIFY(WriteFileSafely(path, "old"));
        // The file is given to Nobody with mode 0640, so a rewrite by root must put back owner,
        // group and mode.
        QCOMPARE(::chown(QFile::encodeName(path).constData(), Nobody, NoGroup), 0);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        QVERIFY(WriteFileSafely(path, "new"));
        const struct stat st = StatOf(path);
        QCOMPARE(st.st_uid, Nobody);
        QCOMPARE(st.st_gid, NoGroup);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QCOMPARE(ReadAll(path), QByteArray("new"));
        // No temporary file is left beside it.
        QCOMPARE(Names(dir.path()), QStringList{QStringLiteral("theirs.txt")});
    }

    void AFileThisUserMayWriteButNotOwnIsWrittenInPlace()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/shared.txt");
        QVERIFY(WriteFileSafely(path, "old"));
        // Both the file and the folder are opened to everyone, so Nobody may write the file and
        // also create entries beside it.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        const struct stat before = StatOf(path);
        {
            // While nobody is in scope the write runs as Nobody. When that cannot be arranged, the
            // test is skipped.
            TAsUser nobody(Nobody);
            if (!nobody.Active())
                QSKIP("writing as another user needs root");
            // The new file would be nobody's; the old one stays the owner's, with the new text.
            QVERIFY(WriteFileSafely(path, "written by someone else"));
        }
        const struct stat after = StatOf(path);
        QCOMPARE(after.st_uid, before.st_uid);
        // The same owner and the same inode show that the existing file was rewritten in place
        // rather than replaced by a new one.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(ReadAll(path), QByteArray("written by someone else"));
        QCOMPARE(Names(dir.path()), QStringList{QStringLiteral("shared.txt")});
    }

    void EveryNameOfAFileSeesTheNewText()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/one.txt");
        const QString other = dir.path() + QStringLiteral("/two.txt");
        QVERIFY(WriteFileSafely(path, "old"));
        // A second hard link, so the file has two names for one inode.
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
        QVERIFY(WriteFileSafely(path, "new text"));
        QCOMPARE(ReadAll(other), QByteArray("new text"));
        // One inode with a link count of 2 means the text went into the shared file rather than a
        // renamed replacement, which would have split the names apart.
        QCOMPARE(StatOf(path).st_ino, StatOf(other).st_ino);
        QCOMPARE(StatOf(path).st_nlink, nlink_t(2));
        QCOMPARE(Names(dir.path()), (QStringList{QStringLiteral("one.txt"), QStringLiteral("two.txt")}));
    }

    void AFullDiskSaysSoAndKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("hardLink");
        QTest::newRow("through a temporary file") << false;
        QTest::newRow("in place, for a file with two names") << true;
    }
    void AFullDiskSaysSoAndKeepsTheOldFile()
    {
        QFETCH(bool, hardLink);
        // A small file system of its own, so filling it runs out of space for real.
        TSmallDisk disk(256);
        if (!disk.Mounted())
            QSKIP("a small file system of its own needs root and mount");
        const QString path = disk.Path(QStringLiteral("doc.txt"));
        // 20000 bytes of old text, which must survive the failed write byte for byte.
        const QByteArray old(20000, 'o');
        QVERIFY(WriteFileSafely(path, old));
        if (hardLink)
            QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(disk.Path(QStringLiteral("alias.txt"))).constData()), 0);
        // The disk is filled so that the 100000-byte text below cannot fit. The filling file
        // appears as "filler" in the listing.
        disk.Fill(30000);
        TWriteError error;
        QVERIFY(!WriteFileSafely(path, QByteArray(100000, 'n'), &error));
        QCOMPARE(int(error.Failure), int(wfNoSpace));
        // The message is the system's text for running out of space.
        QCOMPARE(error.Message, QStringLiteral("No space left on device"));
        QCOMPARE(ReadAll(path), old);
        // The listing is sorted, so "alias.txt" comes before "doc.txt" and is prepended.
        QStringList expected{QStringLiteral("doc.txt"), QStringLiteral("filler")};
        if (hardLink)
            expected.prepend(QStringLiteral("alias.txt"));
        QCOMPARE(Names(disk.Folder()), expected);
    }

    void AReadOnlyFileSystemSaysSo()
    {
        TSmallDisk disk(64);
        if (!disk.Mounted())
            QSKIP("a small file system of its own needs root and mount");
        const QString path = disk.Path(QStringLiteral("doc.txt"));
        QVERIFY(WriteFileSafely(path, "old"));
        // Once the file system is read-only, a write must fail with its own failure class and
        // leave the old text.
        QVERIFY(disk.MakeReadOnly());
        TWriteError error;
        QVERIFY(!WriteFileSafely(path, "new", &error));
        QCOMPARE(int(error.Failure), int(wfReadOnlyFileSystem));
        QCOMPARE(ReadAll(path), QByteArray("old"));
    }
};

QUILL_CORE_TEST_MAIN(TTestSafeFile)
#include "tst_safe_file.moc"
