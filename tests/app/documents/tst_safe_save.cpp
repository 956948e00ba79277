// Killing the program in the middle of saving a big file leaves the old file or the new one on
// disk, never a part of one. The test runs itself again as the program that saves a 100 MB file
// in a loop, and kills that copy with SIGKILL while it writes, twenty times.
#include "quill_app_test.h"
#include "quill_main_window.h"
#include "quill_disk.h"
#include "app/documents/documents_service.h"
#include "app/editor/editor_control.h"
#include "app/documents/frm_editor.h"
#include "app/shell/frm_main.h"
#include "app/ui/task_dialog.h"
#include "core/files/data_folders.h"
#include "core/settings/mem_ini_file.h"

#include <QProcess>
#include <QRandomGenerator>

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <cstdio>

namespace {

const char* const LoopFileVariable = "QUILL_SAVE_LOOP_FILE";
const char* const LoopDataVariable = "QUILL_SAVE_LOOP_DATA";
constexpr int Rounds = 20;

// What the file holds: about 100 MB of lines, then the lines the saves have added, one a save.
// Any part of a content, or a mix of two, shows in its size or its bytes.
const QByteArray Line = QByteArray(60, 'a') + '\n';
constexpr int Lines = 1700000;
const QByteArray ExtraLine = "the extra line\n";

QByteArray ContentA()
{
    return Line.repeated(Lines);
}

// The child: opens the file and saves it again and again, each time with one more line at its
// end, until it is killed.
[[noreturn]] void SaveForever(const QString& path, const QString& dataFolder)
{
    TDialogService::SetResponder([](const TTaskDialogInfo&) { return TTaskDialogResult{}; });
    TDataFolders folders;
    folders.DataFolder = dataFolder + QLatin1Char('/');
    TMemIniFile settings(folders.SettingsFile());
    settings.WriteInteger(QStringLiteral("General"), QStringLiteral("Backup"), 0);
    settings.UpdateFile();
    auto main = MakeTestMainWindow(dataFolder);
    if (!main->LoadFile(path, false))
        std::_Exit(3);
    TEditorControl* editor = main->CurrentFrame()->Editor();
    for (int round = 0;; ++round) {
        editor->ReplaceRange(editor->TextLength(), 0, QString::fromLatin1(ExtraLine));
        std::fprintf(stdout, "saving %d\n", round);
        std::fflush(stdout);
        if (!main->DocumentsService()->SaveFrame(main->CurrentFrame()))
            std::_Exit(4);
        std::fprintf(stdout, "saved %d\n", round);
        std::fflush(stdout);
    }
}

// How many added lines a content holds after the first part, or -1 when it is no whole content.
int AddedLines(const QByteArray& content, qsizetype base)
{
    if (content.size() < base || (content.size() - base) % ExtraLine.size() != 0)
        return -1;
    const int lines = int((content.size() - base) / ExtraLine.size());
    for (int i = 0; i < lines; ++i)
        if (QByteArrayView(content).sliced(base + i * ExtraLine.size(), ExtraLine.size()) != ExtraLine)
            return -1;
    return lines;
}

// Everything in the folder but the file: what killed saves left behind.
void RemoveLeftovers(const QString& folder, const QString& keep)
{
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name != keep)
            QFile::remove(QDir(folder).filePath(name));
}

} // namespace

class TTestSafeSave : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QString loopFile = qEnvironmentVariable(LoopFileVariable);
        if (!loopFile.isEmpty())
            SaveForever(loopFile, qEnvironmentVariable(LoopDataVariable));
    }

    void AKilledSaveLeavesTheOldOrTheNewFile()
    {
        // On a file system in memory when there can be one: the disk's speed is not what is tested.
        TSmallDisk memory(512 * 1024);
        QTemporaryDir plain;
        const QString folder = memory.Mounted() ? memory.Folder() : plain.path();
        const QString path = QDir(folder).filePath(QStringLiteral("big.txt"));
        const QByteArray a = ContentA();
        int added = 0; // the lines on disk so far: a save adds one, nothing may take one away
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(a), a.size());
        }
        int killedWhileSaving = 0;
        qint64 saveTime = -1; // how long one save takes in the child, seen in the first round
        for (int round = 0; round < Rounds; ++round) {
            QTemporaryDir data;
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(LoopFileVariable), path);
            env.insert(QString::fromLatin1(LoopDataVariable), data.path());
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::SeparateChannels);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForStarted());
            QByteArray output;
            const auto waitFor = [&](const QByteArray& wanted) {
                while (!output.contains(wanted) && child.state() == QProcess::Running)
                    if (child.waitForReadyRead(120000))
                        output += child.readAllStandardOutput();
                return output.contains(wanted);
            };
            // The first round lets one save finish, to learn how long a save takes; every round
            // then kills the child somewhere inside a save.
            int target = 0;
            if (saveTime < 0) {
                QVERIFY2(waitFor("saving 0"), child.readAllStandardError().constData());
                QElapsedTimer timer;
                timer.start();
                QVERIFY2(waitFor("saved 0"), child.readAllStandardError().constData());
                saveTime = std::max<qint64>(timer.elapsed(), 10);
                target = 1;
            }
            const QByteArray saving = "saving " + QByteArray::number(target) + '\n';
            QVERIFY2(waitFor(saving), child.readAllStandardError().constData());
            QThread::msleep(quint64(QRandomGenerator::global()->bounded(saveTime * 8 / 10)));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(30000));
            output += child.readAllStandardOutput();
            if (!output.contains("saved " + QByteArray::number(target) + '\n'))
                ++killedWhileSaving;

            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray now = f.readAll();
            const int lines = now.startsWith(a) ? AddedLines(now, a.size()) : -1;
            // Each save that began adds one line, or none when it was killed before the rename. On a
            // busy machine the child may finish more saves than the first round suggested: the
            // saves it announced are the bound.
            const int begun = int(output.count("saving "));
            QVERIFY2(lines >= added && lines <= added + std::max(target + 1, begun),
                     qPrintable(QStringLiteral("round %1: %2 bytes on disk, %3 lines added before")
                                    .arg(round).arg(now.size()).arg(added)));
            added = lines;
            RemoveLeftovers(folder, QStringLiteral("big.txt"));
        }
        // The point of the test: kills that landed while a save was writing the file.
        QVERIFY2(killedWhileSaving > 0, "no kill landed during a save");
        qInfo("killed during a save in %d of %d rounds", killedWhileSaving, Rounds);
    }
};

QUILL_APP_TEST_MAIN(TTestSafeSave)
#include "tst_safe_save.moc"
