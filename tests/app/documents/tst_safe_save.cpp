// Killing the program in the middle of saving a big file leaves the old file or the new one on
// disk, never a part of one. The test runs itself a second time as the program that saves in a
// loop, and kills that copy with SIGKILL while it writes.
#include "quill_app_test.h"
#include "quill_main_window.h"
#include "app/documents/documents_service.h"
#include "app/editor/editor_control.h"
#include "app/documents/frm_editor.h"
#include "app/shell/frm_main.h"
#include "app/ui/task_dialog.h"
#include "core/files/data_folders.h"
#include "core/settings/mem_ini_file.h"

#include <QProcess>
#include <QRandomGenerator>

#include <QThread>

#include <csignal>
#include <cstdio>

namespace {

const char* const LoopFileVariable = "QUILL_SAVE_LOOP_FILE";
const char* const LoopDataVariable = "QUILL_SAVE_LOOP_DATA";

// Two contents of different sizes and lines, so that any mix or cut of them shows.
QByteArray Content(char letter, int lines)
{
    const QByteArray line = QByteArray(60, letter) + '\n';
    return line.repeated(lines);
}

const QByteArray Original = "the original\n";
const QByteArray ContentA = Content('a', 300000); // about 18 MB
const QByteArray ContentB = Content('b', 360000); // about 22 MB

// The child: opens the file and saves it with the two contents in turn until it is killed.
[[noreturn]] void SaveForever(const QString& path, const QString& dataFolder)
{
    TDialogService::SetResponder([](const TTaskDialogSpec&) { return TTaskDialogResult{}; });
    TDataFolders folders;
    folders.DataFolder = dataFolder + QLatin1Char('/');
    TMemIniFile settings(folders.SettingsFile());
    settings.WriteInteger(QStringLiteral("General"), QStringLiteral("Backup"), 0);
    settings.UpdateFile();
    auto main = MakeTestMainWindow(dataFolder);
    if (!main->LoadFile(path, false))
        std::_Exit(3);
    const QString a = QString::fromLatin1(ContentA);
    const QString b = QString::fromLatin1(ContentB);
    for (int round = 0;; ++round) {
        main->CurrentFrame()->Editor()->SetText(round % 2 ? b : a);
        std::fprintf(stdout, "saving %d\n", round);
        std::fflush(stdout);
        if (!main->DocumentsService()->SaveFrame(main->CurrentFrame()))
            std::_Exit(4);
        std::fprintf(stdout, "saved %d\n", round);
        std::fflush(stdout);
    }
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
        QTemporaryDir work;
        const QString path = work.filePath(QStringLiteral("big.txt"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(Original);
        }
        int killedWhileSaving = 0;
        for (int round = 0; round < 5; ++round) {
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
            // Wait for a save to begin (a later one in later rounds), then kill somewhere in it.
            const QByteArray wanted = "saving " + QByteArray::number(round % 2);
            QByteArray output;
            while (!output.contains(wanted) && child.state() == QProcess::Running)
                if (child.waitForReadyRead(60000))
                    output += child.readAllStandardOutput();
            QVERIFY2(output.contains(wanted), child.readAllStandardError().constData());
            QThread::msleep(QRandomGenerator::global()->bounded(250));
            output += child.readAllStandardOutput();
            const bool finishedThatSave = output.contains("saved " + QByteArray::number(round % 2));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));
            killedWhileSaving += finishedThatSave ? 0 : 1;

            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray now = f.readAll();
            QVERIFY2(now == Original || now == ContentA || now == ContentB,
                     qPrintable(QStringLiteral("round %1: %2 bytes on disk").arg(round).arg(now.size())));
        }
        // Not asserted (it depends on timing), but worth seeing when the test is read.
        qInfo("killed during a save in %d of 5 rounds", killedWhileSaving);
    }
};

QUILL_APP_TEST_MAIN(TTestSafeSave)
#include "tst_safe_save.moc"
