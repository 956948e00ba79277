// A program killed after a recovery write gives back every unsaved text at the next start, byte
// for byte. The test runs itself again as the program that edits twenty documents (ten with
// files, ten never saved, one with text outside the BMP), writes the recovery copies and waits
// to be killed with SIGKILL; the next window over the same data folder recovers them. Twenty
// rounds.
#include "quill_app_test.h"
#include "quill_files.h"
#include "quill_main_window.h"
#include "app/documents/frm_editor.h"
#include "app/documents/frm_recovered_files.h"
#include "app/documents/recovery_feature.h"
#include "app/editor/editor_control.h"
#include "app/shell/frm_main.h"
#include "app/ui/task_dialog.h"

#include <QProcess>
#include <QSignalSpy>

#include <csignal>
#include <cstdio>

namespace {

// The child's value is "data|work|round": the parent sets it, and initTestCase turns any run that
// finds it into the child that edits and then waits to be killed.
const char* const ChildVariable = "QUILL_RECOVERY_KILL_CHILD";
constexpr int Rounds = 20;
// The parent expects Files + Untitled recovered entries and frames, in the order the child opened
// them: file-backed documents first, then the never-saved ones.
constexpr int Files = 10;
constexpr int Untitled = 10;

QString FileText(int round, int i)
{
    // CRLF and LF endings plus non-ASCII characters make any line-ending or encoding change fail
    // the exact comparison; round and index make each text unique, e.g. round 2, i 3 gives "file 3
    // of round 2\r\n…".
    return QStringLiteral("file %1 of round %2\r\nsecond line \u00e9\u20ac\n").arg(i).arg(round);
}

QString UntitledText(int round, int i)
{
    // U+1F600 lies outside the BMP, so it is a surrogate pair in QString; a tab and a lone CR are
    // added as well.
    return QStringLiteral("never saved %1 of round %2 \U0001F600\ttab\rcr").arg(i).arg(round);
}

// The child: edits the documents, writes the recovery copies, says so and waits to be killed.
[[noreturn]] void EditAndWait(const QString& spec)
{
    const QStringList parts = spec.split(QLatin1Char('|'));
    const QString data = parts.value(0);
    const QString work = parts.value(1);
    const int round = parts.value(2).toInt();
    // Every task dialog is answered with a default result, so no question can block the child
    // before it reports.
    TDialogService::SetResponder([](const TTaskDialogInfo&) { return TTaskDialogResult{}; });
    auto main = MakeTestMainWindow(data);
    for (int i = 0; i < Files; ++i) {
        // Exit codes 3 and 4 tell a failed load from a failed recovery write; _Exit ends at once,
        // and the parent only sees that "written" never came, with stderr as the message.
        if (!main->LoadFile(QStringLiteral("%1/f%2.txt").arg(work).arg(i), false))
            std::_Exit(3);
        TEditorControl* editor = main->CurrentFrame()->Editor();
        // Replacing the whole range swaps out the "saved text\n" on disk, so each file document
        // differs from its file.
        editor->ReplaceRange(0, editor->TextLength(), FileText(round, i));
    }
    for (int i = 0; i < Untitled; ++i) {
        TFrmEditor* frame = main->CreateFrame(true);
        main->ActivateFrame(frame);
        frame->Editor()->InsertAtCaret(UntitledText(round, i));
    }
    TRecoveryFeature* recovery = TRecoveryFeature::Of(main.get());
    // The spy is made before SaveNow, so an emission made during the call is still caught; a
    // non-empty first argument counts as a failure.
    QSignalSpy written(recovery, &TRecoveryFeature::Written);
    recovery->SaveNow();
    if (!written.wait(30000) || !written.last()[0].toString().isEmpty())
        std::_Exit(4);
    // The parent waits for this exact line; the flush is needed because stdout to a pipe is
    // buffered.
    std::fprintf(stdout, "written\n");
    std::fflush(stdout);
    // The event loop keeps running, and the process only ends by the parent's SIGKILL, so no
    // normal shutdown code runs after the write.
    for (;;)
        QTest::qWait(1000);
}

} // namespace

class TTestRecoveryKill : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        const QString spec = qEnvironmentVariable(ChildVariable);
        // Only the child has the variable set; EditAndWait never returns, so the child never
        // reaches the test itself.
        if (!spec.isEmpty())
            EditAndWait(spec);
    }

    void EveryUnsavedTextComesBack()
    {
        for (int round = 0; round < Rounds; ++round) {
            QTemporaryDir data;
            QTemporaryDir work;
            for (int i = 0; i < Files; ++i)
                WriteAll(work.filePath(QStringLiteral("f%1.txt").arg(i)), "saved text\n");
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(ChildVariable), data.path() + '|' + work.path() + '|' + QString::number(round));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForStarted());
            QByteArray output;
            // A waitForReadyRead timeout just loops again while the child runs; the loop ends on
            // the marker or when the child exits.
            while (!output.contains("written\n") && child.state() == QProcess::Running)
                if (child.waitForReadyRead(60000))
                    output += child.readAllStandardOutput();
            QVERIFY2(output.contains("written\n"), child.readAllStandardError().constData());
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(30000));

            int offered = 0;
            // The responder records how many entries the recovered-files dialog offers and returns
            // true; it is reset right after, so later windows do not use it.
            TFrmRecoveredFiles::SetTestResponder([&offered](TFrmRecoveredFiles& dialog) {
                offered = dialog.EntryCount();
                return true;
            });
            auto main = MakeTestMainWindow(data.path());
            TFrmRecoveredFiles::SetTestResponder(nullptr);
            QCOMPARE(offered, Files + Untitled);
            QStringList expected;
            for (int i = 0; i < Files; ++i)
                expected << FileText(round, i);
            for (int i = 0; i < Untitled; ++i)
                expected << UntitledText(round, i);
            QStringList texts;
            for (int i = 0; i < main->FrameCount(); ++i) {
                texts << main->FrameAt(i)->Editor()->Text();
                // Recovered texts must stay marked modified, because none of them is on disk.
                QVERIFY(main->FrameAt(i)->Editor()->Modified());
            }
            QCOMPARE(texts, expected);
            for (int i = 0; i < Files; ++i)
                QCOMPARE(main->FrameAt(i)->State().Document, work.filePath(QStringLiteral("f%1.txt").arg(i)));
            // Clearing the flags means the window destroyed at the end of the round holds no
            // modified documents.
            for (int i = 0; i < main->FrameCount(); ++i)
                main->FrameAt(i)->Editor()->SetModified(false);
        }
    }
};

QUILL_APP_TEST_MAIN(TTestRecoveryKill)
#include "tst_recovery_kill.moc"
