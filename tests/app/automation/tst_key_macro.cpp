// Keyboard macros through the real editor control and the main window's commands: recording
// what is typed, playing it once, a number of times and until the end of the document, saving
// named macros and playing them after a restart, and what the macro files and dialogs must
// never do (overwrite another macro unasked, play a damaged file).
#include "quill_app_test.h"
#include "quill_files.h"
#include "quill_main_window.h"
#include "app/automation/automation_feature.h"
#include "app/automation/frm_playback_macro.h"
#include "app/automation/frm_save_macro.h"
#include "app/automation/key_macro.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/shell/frm_main.h"
#include "app/ui/task_dialog.h"
#include "core/settings/mem_ini_file.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTimer>

class TTestKeyMacro : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir FData;
    std::unique_ptr<TFrmMain> FMain;
    QList<TTaskDialogInfo> FAsked;
    QList<int> FAnswers;
    std::function<bool(TFrmSaveMacro&)> FSaveAnswer;
    std::function<bool(TFrmPlaybackMacro&)> FPlaybackAnswer;

    TAutomationFeature* Feature() const { return TAutomationFeature::Of(FMain.get()); }
    QString MacrosFolder() const { return Feature()->MacrosFolder(); }

    void StartWindow()
    {
        FMain = MakeTestMainWindow(FData.path());
        FMain->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FMain.get()));
        QVERIFY(Feature());
    }
    // A new document holding text, the caret at its start, the editor focused.
    TEditorControl* NewDocument(const QString& text)
    {
        TFrmEditor* frame = FMain->CreateFrame(true);
        FMain->ActivateFrame(frame);
        TEditorControl* editor = frame->Editor();
        editor->LoadText(text);
        editor->SetCaretPosition(0);
        editor->setFocus();
        FMain->UpdateControls();
        return editor;
    }
    QAction* Command(const char16_t* name) const { return FMain->Commands()->Action(QStringView(name)); }
    void Run(const char16_t* name)
    {
        QAction* action = Command(name);
        QVERIFY(action);
        QVERIFY2(action->isEnabled(), qPrintable(QString::fromUtf16(name) + QStringLiteral(" is enabled")));
        action->trigger();
    }
    // Records the temporary macro of what type() does in the editor.
    template <typename F>
    void RecordTemp(TEditorControl* editor, F type)
    {
        Run(u"CmdRecordTempMacro");
        QVERIFY(Command(u"CmdRecordTempMacro")->isChecked());
        type(editor);
        Run(u"CmdRecordTempMacro");
        QVERIFY(!Command(u"CmdRecordTempMacro")->isChecked());
    }
    // The keys a user presses to turn "a = b;" into "b = a;" and go to the next line.
    static void TypeSwap(TEditorControl* editor)
    {
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClick(editor, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Left);
        QTest::keyClicks(editor, QStringLiteral(" = "));
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Down);
    }

private Q_SLOTS:
    void initTestCase()
    {
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            TTaskDialogResult result;
            result.Button = FAnswers.isEmpty() ? (spec.Buttons.isEmpty() ? 0 : spec.Buttons.first().Id) : FAnswers.takeFirst();
            return result;
        });
        TFrmSaveMacro::SetTestResponder([this](TFrmSaveMacro& dialog) { return FSaveAnswer ? FSaveAnswer(dialog) : false; });
        TFrmPlaybackMacro::SetTestResponder(
            [this](TFrmPlaybackMacro& dialog) { return FPlaybackAnswer ? FPlaybackAnswer(dialog) : false; });
        StartWindow();
    }
    void cleanup()
    {
        for (int i = 0; i < FMain->FrameCount(); ++i)
            FMain->FrameAt(i)->Editor()->SetModified(false);
        FMain->CloseAllDocuments(nullptr, false);
        FAsked.clear();
        FAnswers.clear();
        FSaveAnswer = nullptr;
        FPlaybackAnswer = nullptr;
        QDir(MacrosFolder()).removeRecursively();
        Feature()->KeyTempMacro()->Clear();
        Feature()->KeyMacroBK()->Clear();
    }
    void cleanupTestCase()
    {
        FMain.reset();
        TDialogService::SetResponder(nullptr);
        TFrmSaveMacro::SetTestResponder(nullptr);
        TFrmPlaybackMacro::SetTestResponder(nullptr);
    }

    // What is typed while recording is recorded, the indicator shows meanwhile, and the
    // temporary macro plays it again as one undo step.
    void TypingIsRecordedAndPlayedBack()
    {
        TEditorControl* editor = NewDocument(QString());
        QVERIFY(!Command(u"CmdPlayBackTempMacro")->isEnabled());
        Run(u"CmdRecordTempMacro");
        QVERIFY(FMain->Commands()->ModeIndicator(miRecording)->isVisible());
        // The other macro commands wait for the recording to end.
        QVERIFY(!Command(u"CmdKeyboardMacroRecord")->isEnabled());
        QVERIFY(!Command(u"CmdKeyboardMacroPlayBak")->isEnabled());
        QTest::keyClicks(editor, QStringLiteral("hi"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The indicator stops the recording.
        FMain->Commands()->ModeIndicator(miRecording)->trigger();
        QVERIFY(!Command(u"CmdRecordTempMacro")->isChecked());
        QVERIFY(!FMain->Commands()->ModeIndicator(miRecording)->isVisible());
        QCOMPARE(editor->Text(), QStringLiteral("hi\n"));
        const QList<TKeyMacroData>& events = Feature()->KeyTempMacro()->List().Items();
        QCOMPARE(events.size(), 6);
        QCOMPARE(events[0].Msg, quint32(kmKeyDown));
        QCOMPARE(events[0].CharCode, quint16('H'));
        QCOMPARE(events[1].Msg, quint32(kmChar));
        QCOMPARE(events[1].CharCode, quint16('h'));
        QCOMPARE(events[4].CharCode, quint16(0x0D));
        QVERIFY(Command(u"CmdPlayBackTempMacro")->isEnabled());
        QVERIFY(Command(u"CmdSaveTemporaryMacro")->isEnabled());

        Run(u"CmdPlayBackTempMacro");
        QCOMPARE(editor->Text(), QStringLiteral("hi\nhi\n"));
        Run(u"CmdUndo");
        QCOMPARE(editor->Text(), QStringLiteral("hi\n"));
    }

    // Shift+A: Shift's key-down, A's key-down and its character, all with Shift down; played
    // while Shift is up it types the capital, and the keyboard's Shift stays up.
    void ShiftAIsRecordedAndPlayedWithShiftUp()
    {
        TEditorControl* editor = NewDocument(QString());
        // The click presses Shift first and lets it go last, as a hand does.
        RecordTemp(editor, [](TEditorControl* e) { QTest::keyClick(e, 'A', Qt::ShiftModifier); });
        QCOMPARE(editor->Text(), QStringLiteral("A"));
        const QList<TKeyMacroData>& events = Feature()->KeyTempMacro()->List().Items();
        QCOMPARE(events.size(), 3);
        const quint32 msgs[] = {kmKeyDown, kmKeyDown, kmChar};
        const quint16 codes[] = {0x10, 'A', 'A'};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(events[i].Msg, msgs[i]);
            QCOMPARE(events[i].CharCode, codes[i]);
            QVERIFY(events[i].Shift & KeyStateDown);
            QCOMPARE(events[i].Ctrl, quint8(0));
        }
        // Shift is up now: a key pressed elsewhere without it says so.
        QWidget elsewhere;
        QTest::keyClick(&elsewhere, Qt::Key_F35);
        QCOMPARE(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
        Run(u"CmdPlayBackTempMacro");
        Run(u"CmdPlayBackTempMacro");
        QCOMPARE(editor->Text(), QStringLiteral("AAA"));
        QCOMPARE(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    }

    // Characters an input method commits are recorded as such, without their echo, and played
    // as a commit again.
    void InputMethodCharactersAreRecordedAndPlayed()
    {
        TEditorControl* editor = NewDocument(QString());
        RecordTemp(editor, [](TEditorControl* e) {
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("\u4e2d\u6587"));
            QCoreApplication::sendEvent(e, &commit);
        });
        QCOMPARE(editor->Text(), QStringLiteral("\u4e2d\u6587"));
        const QList<TKeyMacroData>& events = Feature()->KeyTempMacro()->List().Items();
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].Msg, quint32(kmImeChar));
        QCOMPARE(events[1].CharCode, quint16(0x6587));
        Run(u"CmdPlayBackTempMacro");
        QCOMPARE(editor->Text(), QStringLiteral("\u4e2d\u6587\u4e2d\u6587"));
    }

    // A recording that captures nothing leaves the macro recorded before it.
    void AnEmptyRecordingKeepsThePreviousMacro()
    {
        TEditorControl* editor = NewDocument(QString());
        RecordTemp(editor, [](TEditorControl* e) { QTest::keyClicks(e, QStringLiteral("ok")); });
        RecordTemp(editor, [](TEditorControl*) {});
        QVERIFY(Feature()->KeyTempMacro()->HaveData());
        Run(u"CmdPlayBackTempMacro");
        QCOMPARE(editor->Text(), QStringLiteral("okok"));
    }

    void RepeatsAsChosen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("once") << "a\nb\nc\nd" << int(mrOnce) << 1 << "-a\nb\nc\nd";
        QTest::newRow("a number of times") << "a\nb\nc\nd" << int(mrCount) << 3 << "-a\n-b\n-c\nd";
        QTest::newRow("until the end: the last line gets its run") << "a\nb\nc\nd" << int(mrUntilEnd) << 1
                                                                   << "-a\n-b\n-c\n-d";
        QTest::newRow("until the end of one line: twice") << "a" << int(mrUntilEnd) << 1 << "--a";
    }
    // The macro "Home, -, Down" on each line.
    void RepeatsAsChosen()
    {
        QFETCH(QString, text);
        QFETCH(int, repeat);
        QFETCH(int, count);
        QFETCH(QString, expected);
        TEditorControl* editor = NewDocument(QStringLiteral("x"));
        RecordTemp(editor, [](TEditorControl* e) {
            QTest::keyClick(e, Qt::Key_Home);
            QTest::keyClicks(e, QStringLiteral("-"));
            QTest::keyClick(e, Qt::Key_Down);
        });
        editor->LoadText(text);
        editor->SetCaretPosition(0);
        QVERIFY(Feature()->PlayMacro(Feature()->KeyTempMacro(), TMacroRepeat(repeat), count));
        QCOMPARE(editor->Text(), expected);
        QVERIFY(FMain->StatusText().isEmpty());
        // The whole playback is one undo step.
        editor->Undo();
        QCOMPARE(editor->Text(), text);
    }

    void PlayingTypesAsTheKeysDid_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QString>("expected");
        QTest::newRow("inserting") << false << "ab12345\n12X3456789";
        QTest::newRow("overwriting") << true << "ab345\n12X456789";
    }
    // Characters typed, a move down that keeps the column typing left, more typing: the
    // playback gives what the keys gave, also where it types several characters at once.
    void PlayingTypesAsTheKeysDid()
    {
        QFETCH(bool, overwrite);
        QFETCH(QString, expected);
        const QString text = QStringLiteral("12345\n123456789");
        TEditorControl* editor = NewDocument(text);
        editor->SetOverwrite(overwrite);
        RecordTemp(editor, [](TEditorControl* e) {
            QTest::keyClicks(e, QStringLiteral("ab"));
            QTest::keyClick(e, Qt::Key_Down);
            QTest::keyClicks(e, QStringLiteral("X"));
        });
        QCOMPARE(editor->Text(), expected);
        editor->LoadText(text);
        editor->SetCaretPosition(0);
        QVERIFY(Feature()->PlayMacro(Feature()->KeyTempMacro(), mrOnce, 1));
        QCOMPARE(editor->Text(), expected);
        editor->SetOverwrite(false);
    }

    // A macro that never leaves its line runs until Escape; the run says it was cancelled.
    void EscapeStopsARunUntilTheEnd()
    {
        TEditorControl* editor = NewDocument(QStringLiteral("x"));
        RecordTemp(editor, [](TEditorControl* e) { QTest::keyClicks(e, QStringLiteral("y")); });
        editor->LoadText(QStringLiteral("first\nlast"));
        editor->SetCaretPosition(0);
        int pressed = 0;
        QTimer escape;
        connect(&escape, &QTimer::timeout, this, [&] {
            if (editor->TextLength() > 2000 && pressed++ == 0)
                QTest::keyClick(FMain.get(), Qt::Key_Escape);
        });
        escape.start(20);
        QVERIFY(!Feature()->PlayMacro(Feature()->KeyTempMacro(), mrUntilEnd, 1));
        QCOMPARE(pressed, 1);
        QCOMPARE(FMain->StatusText(), QStringLiteral(" Macro playback canceled"));
        QVERIFY(editor->Paragraph(0).startsWith(QStringLiteral("yyyyyyyy")));
        QCOMPARE(editor->Paragraph(1), QStringLiteral("last"));
        QVERIFY(Command(u"CmdRecordTempMacro")->isEnabled());
    }

    // As a new user would: record a named macro that swaps the sides of an assignment, save
    // it, start the program again and play it to the end of a document.
    void ANamedMacroIsSavedAndPlaysAfterARestart()
    {
        TEditorControl* editor = NewDocument(QStringLiteral("a = b;\nc = d;"));
        FSaveAnswer = [](TFrmSaveMacro& dialog) {
            dialog.SetName(QStringLiteral("swap"));
            dialog.SetDescription(QStringLiteral("Swaps the sides\nof an assignment"));
            return dialog.TryAccept();
        };
        Run(u"CmdKeyboardMacroRecord");
        QVERIFY(FMain->Commands()->ModeIndicator(miRecording)->isVisible());
        TypeSwap(editor);
        Run(u"CmdKeyboardMacroRecord");
        QCOMPARE(editor->Text(), QStringLiteral("b = a;\nc = d;"));
        const QString path = MacrosFolder() + QStringLiteral("/swap.tfm");
        const QByteArray saved = ReadAll(path);
        QVERIFY(saved.startsWith("Macro163: Swaps the sides of an assignment\r\nCN_KEYDOWN: 48384, CharCode: 36, "));
        // A named recording is gone once saved.
        QVERIFY(!Feature()->KeyMacro()->HaveData());

        cleanup();
        QVERIFY(QDir().mkpath(MacrosFolder()));
        WriteAll(path, saved);
        FMain.reset();
        StartWindow();
        editor = NewDocument(QStringLiteral("a = b;\nwidth = height;\nx1 = y_2;"));
        QStringList titles;
        FPlaybackAnswer = [&titles](TFrmPlaybackMacro& dialog) {
            for (const TMacroClassInfo& entry : dialog.Entries())
                titles << entry.Title + QLatin1Char('|') + entry.Description;
            dialog.SetSelected(0);
            dialog.SetRepeat(mrUntilEnd);
            return dialog.TryRun();
        };
        Run(u"CmdKeyboardMacroPlayBak");
        QCOMPARE(titles, QStringList{QStringLiteral("swap|Swaps the sides of an assignment")});
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked[0].MainText, QStringLiteral("Are you sure you want run the selected macro more then once?"));
        QCOMPARE(editor->Text(), QStringLiteral("b = a;\nheight = width;\ny_2 = x1;"));
        editor->Undo();
        QCOMPARE(editor->Text(), QStringLiteral("a = b;\nwidth = height;\nx1 = y_2;"));
        // The choice is remembered for the next time.
        const TMemIniFile settings(FMain->SettingsFileName());
        QCOMPARE(settings.ReadInteger(QStringLiteral("Macros"), QStringLiteral("RepeatSel"), -5), 1);
        QCOMPARE(settings.ReadInteger(QStringLiteral("Macros"), QStringLiteral("SelMacro"), -5), 0);
    }

    // A file written by hand from the format plays as the keys it holds.
    void AHandWrittenMacroFilePlays()
    {
        QDir().mkpath(MacrosFolder());
        const QString fixture = QString::fromLocal8Bit(qgetenv("QUILL_FIXTURES")) + QStringLiteral("/macros/swap.tfm");
        QVERIFY(QFile::copy(fixture, MacrosFolder() + QStringLiteral("/swap.tfm")));
        TEditorControl* editor = NewDocument(QStringLiteral("left = right;\nk = v;\nunchanged = 1;"));
        FPlaybackAnswer = [](TFrmPlaybackMacro& dialog) {
            dialog.SetSelected(0);
            dialog.SetRepeat(mrCount);
            dialog.SetRepeatCount(2);
            return dialog.TryRun();
        };
        Run(u"CmdKeyboardMacroPlayBak");
        QCOMPARE(editor->Text(), QStringLiteral("right = left;\nv = k;\nunchanged = 1;"));
    }

    // A file that cannot be parsed is reported, not played, and left as it was.
    void ADamagedMacroFileIsReportedAndLeftAlone()
    {
        QDir().mkpath(MacrosFolder());
        const QString path = MacrosFolder() + QStringLiteral("/broken.tfm");
        const QByteArray bytes("Macro163: broken\r\nCN_CHAR: 48386, CharCode: 120, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0\r\n"
                               "CN_CHAR: 48386, CharCode: 120\r\n");
        WriteAll(path, bytes);
        TEditorControl* editor = NewDocument(QStringLiteral("text"));
        FPlaybackAnswer = [](TFrmPlaybackMacro& dialog) {
            dialog.SetSelected(0);
            dialog.SetRepeat(mrOnce);
            return dialog.TryRun();
        };
        Run(u"CmdKeyboardMacroPlayBak");
        QCOMPARE(FAsked.size(), 1);
        QVERIFY(FAsked[0].MainText.contains(QStringLiteral("broken.tfm")));
        QVERIFY(FAsked[0].Content.contains(QStringLiteral("Line 3")));
        QCOMPARE(editor->Text(), QStringLiteral("text"));
        QCOMPARE(ReadAll(path), bytes);
        QVERIFY(!Feature()->KeyMacro()->HaveData());
    }

    // Saving: forbidden characters never get typed, pasted ones become "_"; an existing
    // macro is replaced only after the question, and No keeps the dialog open.
    void SavingNamesAndReplacing()
    {
        TEditorControl* editor = NewDocument(QString());
        RecordTemp(editor, [](TEditorControl* e) { QTest::keyClicks(e, QStringLiteral("z")); });
        bool typedRight = false;
        FSaveAnswer = [&typedRight](TFrmSaveMacro& dialog) {
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("EdtName"));
            QTest::keyClicks(name, QStringLiteral("a:b*c"));
            typedRight = name->text() == QStringLiteral("abc");
            dialog.SetName(QStringLiteral("pasted|<name>?"));
            return dialog.TryAccept();
        };
        Run(u"CmdSaveTemporaryMacro");
        QVERIFY(typedRight);
        QVERIFY(QFileInfo::exists(MacrosFolder() + QStringLiteral("/pasted__name__.tfm")));
        // Saving the temporary macro keeps it.
        QVERIFY(Feature()->KeyTempMacro()->HaveData());

        const QByteArray first = ReadAll(MacrosFolder() + QStringLiteral("/pasted__name__.tfm"));
        int attempts = 0;
        FSaveAnswer = [&attempts](TFrmSaveMacro& dialog) {
            dialog.SetName(QStringLiteral("pasted__name__"));
            dialog.SetDescription(QStringLiteral("second"));
            ++attempts;
            return dialog.TryAccept();
        };
        FAnswers = {tbNo};
        Run(u"CmdSaveTemporaryMacro");
        QCOMPARE(attempts, 1);
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked[0].MainText, QStringLiteral("This Macro already exists, do you want do replace it?"));
        QCOMPARE(ReadAll(MacrosFolder() + QStringLiteral("/pasted__name__.tfm")), first);
        FAnswers = {tbYes};
        Run(u"CmdSaveTemporaryMacro");
        QVERIFY(ReadAll(MacrosFolder() + QStringLiteral("/pasted__name__.tfm")).startsWith("Macro163: second\r\n"));
    }

    // Editing a macro's name onto another macro asks first; No keeps both files, Yes moves it.
    void RenamingOntoAnotherMacroAsksFirst()
    {
        QDir().mkpath(MacrosFolder());
        const QString one = MacrosFolder() + QStringLiteral("/one.tfm");
        const QString two = MacrosFolder() + QStringLiteral("/two.tfm");
        WriteAll(one, "Macro163: first\r\n48386 49 1 0 0 0\r\n");
        WriteAll(two, "Macro163: second\r\n48386 50 1 0 0 0\r\n");
        NewDocument(QString());
        QList<TMacroClassInfo> entries = SavedMacros(MacrosFolder());
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.Title < b.Title; });
        TFrmPlaybackMacro dialog(MacrosFolder(), entries, FMain.get());
        bool keptOpen = false;
        FSaveAnswer = [&keptOpen](TFrmSaveMacro& save) {
            save.SetName(QStringLiteral("two"));
            save.SetDescription(QStringLiteral("moved"));
            keptOpen = !save.TryAccept();
            return false;
        };
        FAnswers = {tbNo};
        dialog.EditDescription(0);
        QVERIFY(keptOpen);
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked[0].MainText, QStringLiteral("This Macro already exists, do you want do replace it?"));
        QVERIFY(ReadAll(one).startsWith("Macro163: first"));
        QVERIFY(ReadAll(two).startsWith("Macro163: second"));

        FSaveAnswer = [](TFrmSaveMacro& save) {
            save.SetName(QStringLiteral("two"));
            save.SetDescription(QStringLiteral("moved\nhere"));
            return save.TryAccept();
        };
        FAnswers = {tbYes};
        dialog.EditDescription(0);
        QVERIFY(!QFileInfo::exists(one));
        QCOMPARE(ReadAll(two), QByteArray("Macro163: moved here\r\n48386 49 1 0 0 0\r\n"));
        QCOMPARE(dialog.Entries().size(), 1);
        QCOMPARE(dialog.Entries()[0].Title, QStringLiteral("two"));
        QCOMPARE(dialog.Entries()[0].Description, QStringLiteral("moved here"));

        // Deleting asks, then the file goes.
        FAnswers = {tbYes};
        dialog.DeleteMacro(0);
        QVERIFY(!QFileInfo::exists(two));
        QVERIFY(dialog.Entries().isEmpty());
    }

    // The list shows titles up to the first dot, the temporary macro on top, and long
    // descriptions cut.
    void TheListShowsTitlesAndTheTemporaryMacro()
    {
        QDir().mkpath(MacrosFolder());
        WriteAll(MacrosFolder() + QStringLiteral("/a.b.tfm"), "48386 49 1 0 0 0\r\n");
        TEditorControl* editor = NewDocument(QString());
        RecordTemp(editor, [](TEditorControl* e) { QTest::keyClicks(e, QStringLiteral("t")); });
        QStringList rows;
        FPlaybackAnswer = [&rows](TFrmPlaybackMacro& dialog) {
            for (const TMacroClassInfo& entry : dialog.Entries())
                rows << entry.Title + QLatin1Char('|') + entry.Description;
            dialog.SetSelected(0);
            dialog.SetRepeat(mrOnce);
            return dialog.TryRun();
        };
        Run(u"CmdKeyboardMacroPlayBak");
        QCOMPARE(rows, (QStringList{"Temporary Macro|Current recorded temporary macro", "a|"}));
        QCOMPARE(editor->Text(), QStringLiteral("tt"));
        const TMemIniFile settings(FMain->SettingsFileName());
        QCOMPARE(settings.ReadInteger(QStringLiteral("Macros"), QStringLiteral("SelMacro"), -5), -1);
        QCOMPARE(TFrmPlaybackMacro::ShownDescription(QString(60, u'd')), QString(54, u'd') + QStringLiteral("..."));

        // The information of a saved macro: its title, description, date and folder.
        WriteAll(MacrosFolder() + QStringLiteral("/info.tfm"), "Macro163: Says hello\r\n48386 49 1 0 0 0\r\n");
        TFrmPlaybackMacro dialog(MacrosFolder(), SavedMacros(MacrosFolder()), FMain.get());
        int row = -1;
        for (int i = 0; i < dialog.Entries().size(); ++i)
            if (dialog.Entries()[i].Title == QLatin1String("info"))
                row = i;
        QVERIFY(row >= 0);
        FAsked.clear();
        dialog.ShowInformation(row);
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked[0].Title, QStringLiteral("Macro information"));
        QCOMPARE(FAsked[0].MainText, QStringLiteral("info"));
        QVERIFY(FAsked[0].Content.startsWith(QStringLiteral("Says hello\n\nCreated on: ")));
        QVERIFY(FAsked[0].Content.endsWith(QStringLiteral("\nLocation: ") + QDir::toNativeSeparators(MacrosFolder())));
    }

    // A recording whose document closes ends; what it recorded stays playable.
    void ClosingTheRecordedDocumentEndsTheRecording()
    {
        TEditorControl* editor = NewDocument(QString());
        Run(u"CmdRecordTempMacro");
        QTest::keyClicks(editor, QStringLiteral("q"));
        editor->SetModified(false);
        FMain->CloseAllDocuments(nullptr, false);
        QTRY_VERIFY(!Command(u"CmdRecordTempMacro")->isChecked());
        QVERIFY(!FMain->Commands()->ModeIndicator(miRecording)->isVisible());
        editor = NewDocument(QString());
        Run(u"CmdPlayBackTempMacro");
        QCOMPARE(editor->Text(), QStringLiteral("q"));
    }
};

QUILL_APP_TEST_MAIN(TTestKeyMacro)
#include "tst_key_macro.moc"
