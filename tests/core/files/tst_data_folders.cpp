/*
 * Checks how ComputeDataFolders chooses the data folder and the shared data folder from four
 * inputs: the program folder, a per-user path, a shared path and a fallback path. It also checks
 * how EnsureSettingsFile creates a settings file. Each case makes its own QTemporaryDir, so marker
 * files and created folders from one case never reach another. The returned TDataFolders carries
 * the Portable and Temporary flags, any Error text, and folder paths that end in a slash.
 */
#include "quill_test.h"
#include "core/files/data_folders.h"

class TTestDataFolders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void NormalFoldersAreCreated()
    {
        QTemporaryDir tmp;
        // The program folder sits two levels down, so the shared path's "/../share" resolves to
        // tmp/prefix/share. The comparison below expects the ".." collapsed and a trailing slash
        // added.
        const QString exe = tmp.path() + QStringLiteral("/prefix/bin");
        QDir().mkpath(exe);
        const TDataFolders f = ComputeDataFolders(exe, tmp.path() + QStringLiteral("/user/Velmora/Quillory"),
                                                  exe + QStringLiteral("/../share/Velmora/Quillory"),
                                                  tmp.path() + QStringLiteral("/fallback"));
        QVERIFY(!f.Portable);
        QVERIFY(!f.Temporary);
        QCOMPARE(f.DataFolder, tmp.path() + QStringLiteral("/user/Velmora/Quillory/"));
        QCOMPARE(f.SharedDataFolder, tmp.path() + QStringLiteral("/prefix/share/Velmora/Quillory/"));
        // The per-user folder did not exist before the call, so this checks that computing the
        // folders also creates it.
        QVERIFY(QFileInfo(f.DataFolder).isDir());
    }

    void PortableMarkerMovesEverythingBesideTheProgram()
    {
        QTemporaryDir tmp;
        // An empty marker file beside the program is enough, because only its existence is tested,
        // not its contents.
        QFile marker(tmp.path() + QStringLiteral("/Local.settings"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        const TDataFolders f = ComputeDataFolders(tmp.path(), tmp.path() + QStringLiteral("/user"),
                                                  tmp.path() + QStringLiteral("/shared"), tmp.path() + QStringLiteral("/fb"));
        QVERIFY(f.Portable);
        // With the marker present, the per-user and shared arguments are ignored. Both folders
        // become the program folder itself, so the settings file lands beside the program too.
        QCOMPARE(f.DataFolder, tmp.path() + QLatin1Char('/'));
        QCOMPARE(f.SharedDataFolder, f.DataFolder);
        QCOMPARE(f.SettingsFile(), tmp.path() + QStringLiteral("/Quillory.settings"));
        // Removing the marker moves the next start back to the per-user folder.
        QVERIFY(marker.remove());
        // These are the same arguments as the first call; only the marker's absence changes the
        // result.
        const TDataFolders g = ComputeDataFolders(tmp.path(), tmp.path() + QStringLiteral("/user"),
                                                  tmp.path() + QStringLiteral("/shared"), tmp.path() + QStringLiteral("/fb"));
        QVERIFY(!g.Portable);
        QCOMPARE(g.DataFolder, tmp.path() + QStringLiteral("/user/"));
    }

    void UncreatableFolderFallsBackWithAMessage()
    {
        QTemporaryDir tmp;
        // A file where a parent folder should be makes the folder impossible to create,
        // even for root.
        QFile blocker(tmp.path() + QStringLiteral("/home"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The per-user path runs through tmp/home, which is a file, so creating the folder fails
        // and the fallback path is used instead.
        const TDataFolders f = ComputeDataFolders(tmp.path(), tmp.path() + QStringLiteral("/home/Velmora/Quillory"),
                                                  tmp.path() + QStringLiteral("/shared"),
                                                  tmp.path() + QStringLiteral("/fallback"));
        QVERIFY(f.Temporary);
        // Only a fragment of the message is checked, so the rest of its wording may differ.
        QVERIFY(f.Error.contains(QStringLiteral("could not be created")));
        QCOMPARE(f.DataFolder, tmp.path() + QStringLiteral("/fallback/"));
        QVERIFY(QFileInfo(f.DataFolder).isDir());
    }

    void SettingsFileIsCreatedAsUtf16WithSignature()
    {
        QTemporaryDir tmp;
        const QString path = tmp.path() + QStringLiteral("/Quillory.settings");
        // The file does not exist yet, so EnsureSettingsFile has to create it and report success.
        QVERIFY(EnsureSettingsFile(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The expected bytes are a two-byte UTF-16 little-endian signature followed by one line
        // ending in CR LF, with a zero byte after each character. The explicit length 30 (15
        // characters of two bytes each) is needed because the literal holds embedded zeros.
        const QByteArray expected = QByteArray("\xFF\xFE", 2)
            + QByteArray("S\0e\0t\0t\0i\0n\0g\0s\0 \0f\0i\0l\0e\0\r\0\n\0", 30);
        QCOMPARE(f.readAll(), expected);
        f.close();
        // An existing file is left alone.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\n");
        f.close();
        QVERIFY(EnsureSettingsFile(path));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("[General]\n"));
    }
};

QUILL_CORE_TEST_MAIN(TTestDataFolders)
#include "tst_data_folders.moc"
