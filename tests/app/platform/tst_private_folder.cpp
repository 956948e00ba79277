// A folder of this user's alone is made that way from the start, and one that someone else made
// or that others may use is refused and left as it is.
#include "quill_test.h"
#include "app/platform/private_folder.h"
#include "core/files/data_folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permission bits of the path itself: lstat does not follow a link, and the mask 07777 drops
// the file-type bits. st starts zeroed.
mode_t ModeOf(const QString& path)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace

class TTestPrivateFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives how the path is prepared before the call, whether MakePrivateFolder must
    // accept it, and the exact reason text it must leave in its out-parameter. The reason is empty
    // when the folder is accepted.
    void FoldersAreMadePrivateOrRefused_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("why");
        QTest::newRow("a missing folder is made for this user alone") << "missing" << true << "";
        QTest::newRow("an existing private folder is used") << "private" << true << "";
        QTest::newRow("a folder others may enter is refused") << "open" << false << "other users may use it";
        QTest::newRow("a link to a private folder is refused") << "link" << false << "it is not a folder";
        QTest::newRow("a file of that name is refused") << "file" << false << "it is not a folder";
        QTest::newRow("a folder of another user is refused") << "foreign" << false << "it belongs to another user";
    }
    void FoldersAreMadePrivateOrRefused()
    {
        QFETCH(QString, setup);
        QFETCH(bool, accepted);
        QFETCH(QString, why);
        QTemporaryDir dir;
        // The path is always named "private", whatever the row. The "missing" row prepares
        // nothing, so the call finds no entry at all.
        const QString path = dir.filePath(QStringLiteral("private"));
        const QByteArray native = QFile::encodeName(path);
        if (setup == QLatin1String("private")) {
            QCOMPARE(::mkdir(native.constData(), 0700), 0);
        } else if (setup == QLatin1String("open")) {
            QCOMPARE(::mkdir(native.constData(), 0700), 0);
            // chmod runs after mkdir because mkdir's mode is reduced by the umask. chmod sets 0777
            // exactly, so group and others really may enter.
            QCOMPARE(::chmod(native.constData(), 0777), 0);
        } else if (setup == QLatin1String("link")) {
            QCOMPARE(::mkdir(QFile::encodeName(dir.filePath(QStringLiteral("real"))).constData(), 0700), 0);
            // The link points at a real 0700 folder. A check that followed the link would see a
            // private folder, so the refusal shows that the link itself is looked at.
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("real")), path));
        } else if (setup == QLatin1String("file")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (setup == QLatin1String("foreign")) {
            // Only root can give a folder to another owner, so the row is skipped for any other
            // user.
            if (::geteuid() != 0)
                QSKIP("a folder of another user needs root to make");
            QCOMPARE(::mkdir(native.constData(), 0700), 0);
            // The new uid and gid differ from root's, which is the effective user here, so the
            // folder belongs to someone else.
            QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
        }
        // The mode is taken before the call so that a refused entry can be checked to be untouched
        // afterwards. The "missing" row is always accepted, so its 0 is never compared.
        const mode_t before = setup == QLatin1String("missing") ? 0 : ModeOf(path);
        QString reason;
        QCOMPARE(MakePrivateFolder(path, &reason), accepted);
        QCOMPARE(reason, why);
        // Whether the folder was made or was already there, an accepted one ends at exactly 0700.
        if (accepted)
            QCOMPARE(ModeOf(path), mode_t(0700));
        else
            QCOMPARE(ModeOf(path), before); // never changed
    }

    void APlantedFallbackDataFolderIsNotUsed()
    {
        QTemporaryDir dir;
        // "blocked" is a plain file, so blocked + "/data" can never be made as a folder.
        // ComputeDataFolders is therefore pushed past that path.
        const QString blocked = dir.filePath(QStringLiteral("blocked"));
        QFile blocker(blocked);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString planted = dir.filePath(QStringLiteral("Quillory-user"));
        // The planted folder is made open to all and passed where the fallback folder goes. It is
        // what a folder left there by someone else would look like.
        QCOMPARE(::mkdir(QFile::encodeName(planted).constData(), 0777), 0);
        QCOMPARE(::chmod(QFile::encodeName(planted).constData(), 0777), 0);
        const TDataFolders folders = ComputeDataFolders(dir.filePath(QStringLiteral("exe")), blocked + QStringLiteral("/data"),
                                                        dir.filePath(QStringLiteral("share")), planted, &MakePrivateFolder);
        // Once the planted folder is refused, the result is a temporary folder that is marked to
        // be removed at exit. An error text explains the situation.
        QVERIFY(folders.Temporary);
        QVERIFY(folders.RemoveAtExit);
        QVERIFY(!folders.DataFolder.startsWith(planted));
        QVERIFY(IsPrivateFolder(folders.DataFolder));
        QVERIFY2(folders.Error.contains(QStringLiteral("runs without a data folder")), qPrintable(folders.Error));
        // The test removes the temporary folder itself. Its contents are not part of what is
        // checked.
        QVERIFY(QDir(folders.DataFolder).removeRecursively());
        // A folder of its own making is used as before.
        QVERIFY(QDir(planted).removeRecursively());
        // The same call as before, now with no entry at the fallback path, so the fallback folder
        // is made by MakePrivateFolder itself.
        const TDataFolders fresh = ComputeDataFolders(dir.filePath(QStringLiteral("exe")), blocked + QStringLiteral("/data"),
                                                      dir.filePath(QStringLiteral("share")), planted, &MakePrivateFolder);
        // The returned folder carries a trailing slash, and because it is not temporary it is kept
        // at exit.
        QCOMPARE(fresh.DataFolder, planted + QLatin1Char('/'));
        QVERIFY(!fresh.RemoveAtExit);
        // It is made 0700, not with the 0777 the planted folder had.
        QCOMPARE(ModeOf(planted), mode_t(0700));
    }
};

QUILL_CORE_TEST_MAIN(TTestPrivateFolder)
#include "tst_private_folder.moc"
