// External tools run as real child processes, their output in the output window, and the
// window's own behaviour.
#include "quill_app_test.h"
#include "quill_files.h"
#include "quill_main_window.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/host/output_service.h"
#include "app/shell/frm_main.h"
#include "app/tools/frm_ask_parameters.h"
#include "app/tools/frm_open_with.h"
#include "app/tools/frm_output.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings_codecs.h"
#include "app/tools/tools_feature.h"
#include "app/ui/task_dialog.h"
#include "core/tools/tool_definition.h"

#include <QAction>
#include <QClipboard>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

// Looks the name up on PATH; the result is empty when nothing is found, which initTestCase checks
// for every program the tests run.
QString Program(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Builds a captured tool whose default title carries a mnemonic ampersand; the heading drops it,
// so "T&ool" shows as "Executing Tool..." and "&Sure" as "Sure" in the confirmation text.
TToolDefinition CapturedTool(const char* program, const QString& parameters, const QString& title = QStringLiteral("T&ool"))
{
    TToolDefinition tool;
    tool.Title = title;
    tool.Application = Program(program);
    tool.Parameters = parameters;
    tool.CaptureOutput = true;
    return tool;
}

} // namespace

// FData holds the main window's settings and FWork the scratch files. FAsked records every task
// dialog the code under test opens, and FAnswers queues replies that are handed out in order, with
// a default-constructed result once the queue is empty.
class TTestTools : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir FData;
    QTemporaryDir FWork;
    std::unique_ptr<TFrmMain> FMain;
    QList<TTaskDialogInfo> FAsked;
    QList<TTaskDialogResult> FAnswers;

    TToolsFeature* Feature() const { return TToolsFeature::Of(FMain.get()); }
    TFrmOutput* Output() const { return Feature()->OutputPanel(); }
    QStringList OutputLines() const { return Output()->Text().split(QLatin1Char('\n')); }

    // Each definition is written through FormatToolDefinition into the options' Tools list before
    // Feature()->SetTools() rebuilds the actions from those options, so the options must be filled
    // first.
    void SetTools(const QList<TToolDefinition>& tools)
    {
        QStringList entries;
        for (const TToolDefinition& tool : tools)
            entries << FormatToolDefinition(tool);
        FMain->AppOptionsForUpdate().Tools = entries;
        Feature()->SetTools();
    }
    // Runs tool 0 and waits for its end; the lines the program printed, between the heading and
    // the end line.
    TToolRunEnd RunTool(int index = 0)
    {
        // The spy exists before ToolClick so that a RunFinished emitted during the click, for
        // example when the program cannot start, is already caught; only then is there no wait. On
        // a 20 second timeout the result is TToolRunEnd(-1) instead of a signal argument.
        QSignalSpy finished(Feature(), &TToolsFeature::RunFinished);
        Feature()->ToolClick(index);
        if (finished.isEmpty() && !finished.wait(20000))
            return TToolRunEnd(-1);
        return finished.first().first().value<TToolRunEnd>();
    }
    // Drops the two heading lines and the last two lines (a blank line, then "Process ..."), but
    // only when their prefixes match, so a failed run still shows its full text. Example:
    // "Executing Tool...", x, "a", "b", "", "Process Done." gives {"a", "b"}.
    QStringList Printed() const
    {
        QStringList lines = OutputLines();
        if (lines.size() >= 2 && lines.first().startsWith(QLatin1String("Executing ")))
            lines = lines.mid(2);
        if (lines.size() >= 2 && lines.last().startsWith(QLatin1String("Process ")))
            lines.resize(lines.size() - 2);
        return lines;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The registration lets QSignalSpy store TToolRunEnd arguments and value<TToolRunEnd>()
        // read them back.
        qRegisterMetaType<TToolRunEnd>();
        // Dialogs are never shown; each request is recorded in FAsked and answered from the front
        // of FAnswers.
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            return FAnswers.isEmpty() ? TTaskDialogResult{} : FAnswers.takeFirst();
        });
        FMain = MakeTestMainWindow(FData.path());
        QVERIFY(Feature());
        QVERIFY(FMain->Output());
        // Every later test runs one of these programs, so the whole case fails early when one is
        // missing.
        for (const char* name : {"printf", "sh", "sleep", "seq", "cat"})
            QVERIFY2(!Program(name).isEmpty(), name);
    }

    // Runs after every test function: documents are closed, recorded dialogs and queued answers
    // dropped, and both responders reset, so each test reads only its own output and dialogs.
    void cleanup()
    {
        FMain->CloseAllDocuments(nullptr, false);
        FAsked.clear();
        FAnswers.clear();
        TFrmAskParameters::SetResponder(nullptr);
        TFrmOpenWith::SetResponder(nullptr);
        // Clearing the panel last means OutputLines() in the next test starts from an empty text.
        Output()->DoClear();
    }

    void CapturesOutputLineByLine_data()
    {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QStringList>("expected");
        // printf expands the escapes itself, so the argument reaches it with literal backslashes
        // and the CR LF pairs must be folded into single line ends.
        QTest::newRow("CR LF line ends") << "\"a\\r\\nb\\r\\n\"" << QStringList{"a", "b"};
        QTest::newRow("LF and a last line without an end") << "\"a\\nb\"" << QStringList{"a", "b"};
        // \377 is a byte that is never valid UTF-8 and becomes U+FFFD without losing "yz";
        // \303\274 is the UTF-8 encoding of ü.
        QTest::newRow("invalid UTF-8 keeps the rest of the line") << "\"x\\377yz\\n\\303\\274\\n\""
                                                                  << QStringList{u"x\uFFFDyz"_qs, u"ü"_qs};
    }
    void CapturesOutputLineByLine()
    {
        QFETCH(QString, parameters);
        QFETCH(QStringList, expected);
        SetTools({CapturedTool("printf", parameters)});
        QCOMPARE(RunTool(), reDone);
        // The heading uses the title without its ampersand, as set by CapturedTool's default
        // "T&ool".
        QCOMPARE(OutputLines().first(), u"Executing Tool..."_qs);
        QCOMPARE(OutputLines().last(), u"Process Done."_qs);
        QCOMPARE(Printed(), expected);
    }

    void CapturesStandardError()
    {
        // Standard error lands in the same panel after standard output, and a nonzero exit status
        // still ends the run as reDone.
        SetTools({CapturedTool("sh", QStringLiteral("-c \"echo out; echo err 1>&2; exit 3\""))});
        QCOMPARE(RunTool(), reDone);
        QCOMPARE(Printed(), (QStringList{"out", "err"}));
    }

    // File names that a shell would split, run or read as options reach the program as one
    // argument each, and nothing in them runs.
    void DocumentNamesStayOneArgument()
    {
        // The folder name holds a semicolon and a $(...) substitution; the file name starts with
        // -n and holds quotes and backticks.
        const QString folder = FWork.filePath(QStringLiteral("a dir; $(touch pwned)"));
        QVERIFY(QDir().mkpath(folder));
        const QString name = QStringLiteral("-n it's \"q\" `touch pwned2`; x.c");
        const QString path = folder + QLatin1Char('/') + name;
        WriteAll(path, "int main;\n");
        QVERIFY(FMain->LoadFile(path, false));
        // {Path} ends in a slash, the quoted "{Single filename}" still arrives as one argument,
        // and the name without extension drops ".c", hence chopped(2).
        SetTools({CapturedTool("printf", QStringLiteral("\"[%s]\\n\" {Filename} {Path} \"{Single filename}\" "
                                                        "{Single filename without extension}"))});
        QCOMPARE(RunTool(), reDone);
        QCOMPARE(Printed(), (QStringList{"[" + path + "]", "[" + folder + "/]", "[" + name + "]",
                                         "[" + QString(name).chopped(2) + "]"}));
        // None of the embedded commands may have created a file, checked both in the working
        // folder and beside the document.
        QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("pwned2"))));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/pwned2")));
    }

    void UnsavedDocumentKeepsFilenameLiterally()
    {
        // The document has never been saved, so there is no file name to put in and the
        // placeholder text is passed through unchanged.
        NewTestDocument(*FMain, QStringLiteral("text"));
        SetTools({CapturedTool("printf", QStringLiteral("\"%s\\n\" {Filename}"))});
        QCOMPARE(RunTool(), reDone);
        QCOMPARE(Printed(), QStringList{"{Filename}"});
    }

    void NoDocumentIsReportedAndTheToolStillRuns()
    {
        // With no document open the tool still runs; the spy and wait are used directly and the
        // literal {Filename} must appear in the output before "Process Done.".
        SetTools({CapturedTool("printf", QStringLiteral("\"%s\\n\" {Filename}"))});
        QSignalSpy finished(Feature(), &TToolsFeature::RunFinished);
        Feature()->ToolClick(0);
        QVERIFY(finished.wait(20000));
        QVERIFY(Output()->Text().contains(QLatin1String("{Filename}")));
        QVERIFY(Output()->Text().endsWith(QLatin1String("Process Done.")));
    }

    // Each run gets a new private file holding the selection; it is gone when the run ends.
    void SelectionGoesThroughATemporaryFile()
    {
        const QString path = FWork.filePath(QStringLiteral("sel.txt"));
        WriteAll(path, "first line\nsecond line\n");
        QVERIFY(FMain->LoadFile(path, false));
        TEditorControl* editor = FMain->CurrentFrame()->Editor();
        // Inside sh -c, $0 is "sh" and $1 the temporary file, so the script prints the file's path
        // and then its contents.
        SetTools({CapturedTool("sh", QStringLiteral("-c 'echo \"$1\"; cat \"$1\"' sh {Selection as temporary file}"))});
        QStringList names;
        for (const QString& selection : {QStringLiteral("first"), QStringLiteral("second line")}) {
            // SetSelection takes a start position and a length; "first" is part of a line and
            // "second line" a whole line without its line end.
            const int start = editor->Text().indexOf(selection);
            editor->SetSelection(start, int(selection.size()));
            QCOMPARE(RunTool(), reDone);
            const QStringList printed = Printed();
            QCOMPARE(printed.size(), 2);
            QVERIFY(printed.at(0).endsWith(QLatin1String(".txt")));
            QCOMPARE(printed.at(1), selection);
            // Reading the path from the output after the run and finding no file proves the file
            // is deleted at the end of each run.
            QVERIFY2(!QFileInfo::exists(printed.at(0)), "removed when the run ended");
            names << printed.at(0);
        }
        // The two runs must not share one file, and the feature may keep no leftover entries in
        // its list.
        QVERIFY(names.at(0) != names.at(1));
        QVERIFY(Feature()->TemporaryFiles().isEmpty());
    }

    void ProgramThatCannotStartIsReported()
    {
        const QString notExecutable = FWork.filePath(QStringLiteral("not-a-program"));
        WriteAll(notExecutable, "#!/bin/sh\necho hi\n");
        // Without an execute bit the file cannot be started even though it exists and holds a
        // script.
        QFile::setPermissions(notExecutable, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        TToolDefinition tool = CapturedTool("sh", QString());
        tool.Application = notExecutable;
        SetTools({tool});
        QCOMPARE(RunTool(), reFailedToStart);
        const QString text = Output()->Text();
        QVERIFY2(text.contains(notExecutable), qPrintable(text));
        QVERIFY(!text.contains(QLatin1String("Process Done.")));
        // After a failed start the tool's action is enabled again, so the failure does not leave
        // the menu locked.
        QVERIFY(Feature()->ToolActions().first()->isEnabled());
    }

    void MissingProgramIsReported()
    {
        TToolRunner runner;
        QSignalSpy ended(&runner, &TToolRunner::Terminated);
        // The runner is used without the feature; Terminated carries the end code first and the
        // message third.
        runner.Start(FWork.filePath(QStringLiteral("no/such/program")), {QStringLiteral("a b")}, QString());
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.first().at(0).value<TToolRunEnd>(), reFailedToStart);
        // The message shows an argument containing a space in double quotes, "a b".
        QCOMPARE(ended.first().at(2).toString(), FWork.filePath(QStringLiteral("no/such/program")) + " \"a b\" doesn't exist.");
    }

    // One captured run at a time: a new run ends the one still going first.
    void NewRunEndsTheRunningOne()
    {
        TToolRunner runner;
        QSignalSpy ended(&runner, &TToolRunner::Terminated);
        QSignalSpy output(&runner, &TToolRunner::NewOutput);
        runner.Start(Program("sleep"), {QStringLiteral("30")}, QString());
        // QTRY waits until sleep is really running, so the second Start has a live run to end.
        QTRY_VERIFY(runner.Active());
        // The literal backslash-n is expanded by printf, so the single NewOutput chunk holds
        // "next" and a real line end.
        runner.Start(Program("printf"), {QStringLiteral("next\\n")}, QString());
        // The cancellation of the first run is emitted synchronously inside the second Start,
        // before any event loop runs.
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().value<TToolRunEnd>(), reCanceled);
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.at(1).first().value<TToolRunEnd>(), reDone);
        QCOMPARE(output.size(), 1);
        QCOMPARE(output.first().first().toByteArray(), QByteArray("next\n"));
    }

    // The menu's clipboard commands act where the keyboard focus is: the panel, then the document.
    void MenuClipboardCommandsFollowTheFocus()
    {
        // The document selects its first 8 characters, "document", which the later checks rely on.
        TEditorControl* document = NewTestDocument(*FMain, QStringLiteral("document text"), 0, 8);
        FMain->Output()->AddLine(QStringLiteral("panel line"));
        // Keyboard focus only moves inside an active window, so the window is shown and activated
        // first.
        FMain->show();
        FMain->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FMain.get()));
        // Showing the panel with true moves the focus into it, which the QTRY waits for.
        FMain->Output()->ShowOutput(true);
        QTRY_VERIFY(Output()->IsFocused());
        // A known clipboard text makes a copy that did nothing fail the next comparison.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        RunEnabledCommand(*FMain, u"CmdSelectAll");
        RunEnabledCommand(*FMain, u"CmdCopy");
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("panel line"));
        // The read-only panel takes neither a cut nor a paste, and the document is left alone.
        RunEnabledCommand(*FMain, u"CmdCut");
        RunEnabledCommand(*FMain, u"CmdPaste");
        QCOMPARE(Output()->Text(), QStringLiteral("panel line"));
        QCOMPARE(document->Text(), QStringLiteral("document text"));
        QCOMPARE(document->SelectedText(), QStringLiteral("document"));
        // Once the focus is back in the document, the same command copies its selection instead of
        // the panel's.
        document->setFocus();
        QTRY_VERIFY(!Output()->IsFocused());
        RunEnabledCommand(*FMain, u"CmdCopy");
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("document"));
        FMain->hide();
    }

    void MissingToolIsShownDisabled()
    {
        // The application path points to a file that does not exist.
        TToolDefinition tool = CapturedTool("sh", QString(), QStringLiteral("Gone"));
        tool.Application = FWork.filePath(QStringLiteral("gone"));
        SetTools({tool});
        QAction* action = Feature()->ToolActions().first();
        // The action keeps the title and gets the " (Tool not found)" suffix, and it stays
        // disabled.
        QCOMPARE(action->text(), u"Gone (Tool not found)"_qs);
        QVERIFY(!action->isEnabled());
    }

    void CancelEndsTheRun_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel Tool Output") << false;
        QTest::newRow("Escape in the output window") << true;
    }
    void CancelEndsTheRun()
    {
        QFETCH(bool, escape);
        // exec replaces the shell with sleep, so the running process is sleep itself, and
        // "started" marks that the run is under way.
        SetTools({CapturedTool("sh", QStringLiteral("-c \"echo started; exec sleep 30\""))});
        QSignalSpy finished(Feature(), &TToolsFeature::RunFinished);
        Feature()->ToolClick(0);
        QAction* indicator = FMain->Commands()->ModeIndicator(miCancelToolOutput);
        // While the run lasts the cancel indicator is visible and the tool's own action is
        // disabled.
        QVERIFY(indicator->isVisible());
        QVERIFY(!Feature()->ToolActions().first()->isEnabled());
        // Cancelling only after "started" has arrived ensures the cancellation hits a running
        // process.
        QTRY_VERIFY(Output()->Text().contains(QLatin1String("started")));
        if (escape)
            QTest::keyClick(Output()->Editor(), Qt::Key_Escape);
        else
            FMain->Commands()->Action(u"CmdCancelToolOutput")->trigger();
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().value<TToolRunEnd>(), reCanceled);
        // The printed line is kept, followed by a blank line and "Process Canceled.".
        QVERIFY(Output()->Text().endsWith(QLatin1String("started\n\nProcess Canceled.")));
        QTRY_VERIFY(!indicator->isVisible());
        // Both states are restored once the run has ended.
        QVERIFY(Feature()->ToolActions().first()->isEnabled());
    }

    void OldestLinesGoBeyondTheLimit()
    {
        // The limit is lowered only for this run and then set back from the options, so later
        // tests get the normal limit.
        Output()->SetMaxLines(100);
        SetTools({CapturedTool("seq", QStringLiteral("1000"))});
        QCOMPARE(RunTool(), reDone);
        Output()->SetMaxLines(FMain->AppOptions().OutputMaxLines);
        const QStringList lines = OutputLines();
        // The bound allows up to ten lines over the limit of 100, plus the note line.
        QVERIFY2(lines.size() <= 1 + 110, qPrintable(QString::number(lines.size())));
        QVERIFY2(lines.first().contains(QLatin1String("earlier lines removed")), qPrintable(lines.first()));
        // The first word of the note, without its first character, is the count of removed lines
        // and must match RemovedLines().
        QCOMPARE(lines.first().section(QLatin1Char(' '), 0, 0).mid(1).toLongLong(), Output()->RemovedLines());
        // The last two lines are the blank line and "Process Done.", so the last number sits third
        // from the end.
        QCOMPARE(lines.at(lines.size() - 3), u"1000"_qs);
        // What is kept runs on without a gap.
        for (qsizetype i = 2; i < lines.size() - 2; ++i)
            QCOMPARE(lines.at(i).toInt(), lines.at(i - 1).toInt() + 1);
        // The removed count includes the two heading lines, so with R removed lines the numbers 1
        // to R-2 are gone and the first kept line is R-1.
        QCOMPARE(lines.at(1).toLongLong(), Output()->RemovedLines() - 1);
    }

    // A double-click on a number jumps to that line of the current document.
    void DoubleClickOnANumberJumps_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("paragraph");
        QTest::newRow("line number after a file name") << "12" << 11;
        // The document has 20 lines, paragraphs 0 to 19; 21 lands on the last paragraph while 22
        // is ignored.
        QTest::newRow("the line after the last") << "21" << 19;
        QTest::newRow("zero does nothing") << "0" << 2;
        QTest::newRow("past the end does nothing") << "22" << 2;
        QTest::newRow("a word does nothing") << "error" << 2;
    }
    void DoubleClickOnANumberJumps()
    {
        QFETCH(QString, word);
        QFETCH(int, paragraph);
        QStringList text;
        for (int i = 1; i <= 20; ++i)
            text << QStringLiteral("line %1").arg(i);
        TEditorControl* editor = NewTestDocument(*FMain, text.join(QLatin1Char('\n')));
        editor->SetCaret(2, 3);
        // The line holds each word under test; the first whole-word match of "12" is the one after
        // "t.c:".
        Output()->AddLine(QStringLiteral("t.c:12:5: error 0 at 21 or 22"));
        Output()->ShowOutput(false);
        TEditorControl* output = Output()->Editor();
        // The word boundaries stop "0" or "2" from matching inside a longer number.
        const int at = int(output->Text().indexOf(QRegularExpression(QStringLiteral("\\b%1\\b").arg(word))));
        QVERIFY(at >= 0);
        // Clicking on the word's second character, a few pixels inside the glyph, keeps the
        // double-click from falling between words.
        QTest::mouseDClick(output->viewport(), Qt::LeftButton, {}, output->PointFromPosition(at + 1) + QPoint(1, 3));
        QCoreApplication::processEvents();
        QTRY_COMPARE(editor->CaretParagraph(), paragraph);
        if (paragraph != 2) {
            QCOMPARE(editor->CaretColumn(), 0);
            // A jump moves the caret to column 0 and reports "Jumped to line" with the number in
            // the status text.
            QVERIFY2(FMain->StatusText().contains(QStringLiteral("Jumped to line ") + word), qPrintable(FMain->StatusText()));
        } else {
            QCOMPARE(editor->CaretColumn(), 3);
        }
    }

    // A tool of one syntax is offered only while a document of that syntax is current.
    void ToolsFollowTheCurrentSyntax()
    {
        // The first tool is tied to the C++ syntax; the second is marked "[Global]" and must stay
        // visible in every case.
        TToolDefinition cpp = CapturedTool("printf", QStringLiteral("cpp"), QStringLiteral("Cpp"));
        cpp.Syntax = QStringLiteral("C++");
        cpp.Shortcut = 0x4000 + 0x2000 + 0x4B;  // Ctrl+Shift+K
        TToolDefinition global = CapturedTool("printf", QStringLiteral("any"), QStringLiteral("Any"));
        global.Syntax = QStringLiteral("[Global]");
        SetTools({cpp, global});
        TFrmEditor* plain = FMain->CreateFrame(true);
        TFrmEditor* source = FMain->CreateFrame(true);
        source->SetSyntax(QStringLiteral("C++"), {});
        // Visiting the plain document both before and after the C++ one checks that the tool
        // appears and also disappears again.
        for (TFrmEditor* frame : {plain, source, plain}) {
            FMain->ActivateFrame(frame);
            QCOMPARE(Feature()->ToolActions().at(0)->isVisible(), frame == source);
            QVERIFY(Feature()->ToolActions().at(1)->isVisible());
        }
        QSignalSpy finished(Feature(), &TToolsFeature::RunFinished);
        // The plain document is current, so neither the shortcut nor a direct click on the hidden
        // tool may start a run, checked over a 300 ms wait.
        QTest::keyClick(FMain.get(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        Feature()->ToolClick(0);
        QVERIFY(!finished.wait(300));
        QVERIFY(!Output()->Text().contains(QLatin1String("Executing")));
    }

    void ConfirmationNoRunsNothing()
    {
        TToolDefinition tool = CapturedTool("printf", QStringLiteral("x"), QStringLiteral("&Sure"));
        // FAnswers is empty, so the default-constructed result answers the question, and the tool
        // must not run.
        tool.Confirm = true;
        SetTools({tool});
        Feature()->ToolClick(0);
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked.first().MainText, u"Are you sure you want to execute the tool \"Sure\"?"_qs);
        QVERIFY(!Feature()->Runner()->Active());
        QVERIFY(Output()->Text().isEmpty());
    }

    void CalculatorResultGoesToTheOutput()
    {
        // The selection covers "6*7" (start 0, length 3), and the command writes the result to the
        // output panel.
        NewTestDocument(*FMain, QStringLiteral("6*7"), 0, 3);
        RunEnabledCommand(*FMain, u"CmdCalculateExpression");
        QVERIFY2(Output()->Text().contains(QLatin1String("Result = 42")), qPrintable(Output()->Text()));
    }

    // The password goes into its argument as typed; no password, no run.
    void PasswordPrompt_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("runs");
        // The password holds a space, a dollar sign and quotes, and must reach printf as part of
        // one argument.
        QTest::newRow("typed and OK") << int(tbOK) << "p a$s \"w\"" << true;
        // OK with an empty password still cancels the run.
        QTest::newRow("empty") << int(tbOK) << "" << false;
        QTest::newRow("cancelled") << int(tbCancel) << "secret" << false;
    }
    void PasswordPrompt()
    {
        QFETCH(int, button);
        QFETCH(QString, typed);
        QFETCH(bool, runs);
        SetTools({CapturedTool("printf", QStringLiteral("\"[%s]\\n\" --pass={AskPassword}"))});
        // The queued answer replies to the password dialog; when the tool does not run, nothing is
        // printed and the runner stays idle.
        FAnswers << TTaskDialogResult{button, false, true, typed};
        if (!runs) {
            Feature()->ToolClick(0);
            QVERIFY(!Feature()->Runner()->Active());
            QVERIFY(Output()->Text().isEmpty());
            return;
        }
        QCOMPARE(RunTool(), reDone);
        QCOMPARE(FAsked.first().Title, u"Enter password"_qs);
        // The dialog masks the input as it is typed.
        QVERIFY(FAsked.first().InputMasked);
        QCOMPARE(Printed(), QStringList{"[--pass=" + typed + "]"});
    }

    // The prompt shows the arguments as substituted so far; what the user leaves there runs.
    void AskPromptEditsTheParameters()
    {
        const QString path = FWork.filePath(QStringLiteral("my file.txt"));
        WriteAll(path, "x\n");
        QVERIFY(FMain->LoadFile(path, false));
        SetTools({CapturedTool("printf", QStringLiteral("\"[%s]\\n\" {Filename} {Ask}"), QStringLiteral("&Asking"))});
        TAskParametersInfo shown;
        // The responder sees the prompt's info and may change the parameters in place; returning
        // true lets the run go on.
        TFrmAskParameters::SetResponder([&](const TAskParametersInfo& info, QString& parameters) {
            shown = info;
            // The appended {Filename} is never substituted again and arrives as literal text.
            parameters += QStringLiteral(" \"two words\" {Filename}");
            return true;
        });
        QCOMPARE(RunTool(), reDone);
        QCOMPARE(shown.Title, u"Asking"_qs);
        // The shown parameters double the backslash of \n and put the path in double quotes
        // because it contains a space.
        QCOMPARE(shown.Parameters, QStringLiteral("\"[%s]\\\\n\" \"") + path + QLatin1Char('"'));
        QCOMPARE(Printed(), (QStringList{"[" + path + "]", "[two words]", "[{Filename}]"}));

        // When the prompt returns false, no run starts and the panel stays empty.
        TFrmAskParameters::SetResponder([](const TAskParametersInfo&, QString&) { return false; });
        Output()->DoClear();
        Feature()->ToolClick(0);
        QVERIFY(!Feature()->Runner()->Active());
        QVERIFY(Output()->Text().isEmpty());
    }

    // The chosen program gets the document's file as its one argument; the list is kept.
    void OpenWithRunsTheChosenProgram()
    {
        const QString received = FWork.filePath(QStringLiteral("received.txt"));
        const QString script = FWork.filePath(QStringLiteral("viewer.sh"));
        // The script writes its argument count followed by each argument, one per line, into
        // received.txt beside itself.
        WriteAll(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/received.txt\"\n");
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The document name holds a semicolon, a space and a $(...) substitution; it must still
        // reach the script as its only argument.
        const QString path = FWork.filePath(QStringLiteral("a; b $(x).txt"));
        WriteAll(path, "text\n");
        QVERIFY(FMain->LoadFile(path, false));
        // The responder adds the viewer to the offered list and returns its index as the choice.
        TFrmOpenWith::SetResponder([&](QList<TOpenWithProgram>& programs) {
            programs.append({QStringLiteral("Viewer"), script});
            return int(programs.size()) - 1;
        });
        RunEnabledCommand(*FMain, u"CmdOpenWith");
        // The program runs on its own, so the test polls until the file has been written.
        QTRY_VERIFY(QFileInfo(received).size() > 0);
        QTRY_COMPARE(QString::fromUtf8(ReadAll(received)), "1\n" + path + "\n");
        const TMemIniFile settings(FMain->SettingsFileName());
        // The list, with the new entry, is written to the settings file as "Title|path" in the
        // OpenWith section.
        QCOMPARE(ReadListSection(settings, QStringLiteral("OpenWith")), QStringList{"Viewer|" + script});
    }

    void OpenWithNeedsASavedDocument()
    {
        NewTestDocument(*FMain, QStringLiteral("unsaved"));
        bool chooserShown = false;
        // The chooser must not even open; the unsaved document stops the command with one dialog.
        TFrmOpenWith::SetResponder([&](QList<TOpenWithProgram>&) {
            chooserShown = true;
            return -1;
        });
        RunEnabledCommand(*FMain, u"CmdOpenWith");
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked.first().MainText, u"Document not saved"_qs);
        QCOMPARE(FAsked.first().Content, u"'Open With' requires that the current document is saved on disk"_qs);
        QVERIFY(!chooserShown);
    }

    // Copy in the output window copies from it, not from the current document.
    void CopyKeyCopiesTheOutput()
    {
        NewTestDocument(*FMain, QStringLiteral("document text"), 0, 8);
        Output()->AddLine(QStringLiteral("output text"));
        Output()->ShowOutput(true);
        TEditorControl* output = Output()->Editor();
        // The output editor gets the focus and its first 6 characters, "output", are selected,
        // while the document has its own selection "document".
        output->setFocus();
        output->SetSelection(0, 6);
        // Clearing the clipboard first means only the key press can fill it.
        QApplication::clipboard()->clear();
        QTest::keyClick(output, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), u"output"_qs);
    }

    void OutputServiceSplitsLines()
    {
        // CR LF, a lone CR and a lone LF each end a line, so one call adds four lines.
        FMain->Output()->AddLine(QStringLiteral("a\r\nb\rc\nd"));
        QCOMPARE(OutputLines(), (QStringList{"a", "b", "c", "d"}));
        // Each string is added as its own line, so the empty string gives an empty line.
        FMain->Output()->AddLines({QString(), QStringLiteral("e")});
        QCOMPARE(OutputLines(), (QStringList{"a", "b", "c", "d", "", "e"}));
    }
};

QUILL_APP_TEST_MAIN(TTestTools)
#include "tst_tools.moc"
