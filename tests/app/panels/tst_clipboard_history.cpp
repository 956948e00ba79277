// The clipboard history driven through the program's own commands: copies, cuts and pastes taken
// with their markers, Paste Multiple, Paste New, copy-and-append, a column block and a whole line
// pasted back the way they were copied, secrets passed over, and the history kept between runs.
#include "quill_app_test.h"
#include "quill_files.h"
#include "quill_main_window.h"
#include "app/host/dock_host.h"
#include "app/panels/clipboard_history_feature.h"
#include "app/panels/frm_clipboard.h"
#include "app/ui/task_dialog.h"
#include "core/clipboard/clip_items_file.h"

#include <QClipboard>
#include <QDockWidget>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>

// One window is shared by all tests; init empties the history and the system clipboard and
// restores the two options, and cleanup closes every document, so each test starts with no frames.
class TTestClipboardHistory : public QObject
{
    Q_OBJECT
private:
    // The window's data folder; the history file it saves there is copied into a second folder to
    // start another window from.
    QTemporaryDir FData;
    std::unique_ptr<TFrmMain> FMain;

    TClipboardHistoryFeature* History() const { return TClipboardHistoryFeature::Of(FMain.get()); }
    QString Caption() const { return FMain->Docks()->Panel(dpClipboard)->windowTitle(); }
    // Entry 0 is the newest; with an empty history this gives an empty string.
    QString Newest() const { return History()->History().IsEmpty() ? QString() : History()->History().At(0).Text(); }
    void Copy(TEditorControl* editor, int start, int length)
    {
        editor->SetSelection(start, length);
        // The commands are refreshed after the selection changes, before CmdCopy is run through
        // RunEnabledCommand.
        FMain->UpdateControls();
        RunEnabledCommand(*FMain, u"CmdCopy");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Every dialog is answered Yes, so none waits for input.
        TDialogService::SetResponder([](const TTaskDialogInfo&) { TTaskDialogResult result;
            result.Button = tbYes;
            return result; });
        FMain = MakeTestMainWindow(FData.path());
        QVERIFY(History());
        // Indenting on paste is off so pasted text lands exactly as the comparisons expect.
        FMain->EditorOptionsForUpdate().IndentPaste = false;
    }
    void init()
    {
        History()->ClearList();
        QGuiApplication::clipboard()->clear();
        // With this off, another program's text enters the history only when it is pasted;
        // OtherProgramsTextIsTakenWhenPasted turns it on later.
        FMain->AppOptionsForUpdate().GlobalClipBoard = false;
        FMain->AppOptionsForUpdate().MaxItemsClipBoard = 20;
    }
    void cleanup()
    {
        // Closes frames until none is left; PasteNewWithoutDocumentsMakesOne relies on starting
        // with no document.
        while (FMain->FrameCount() > 0)
            FMain->CloseFrame(FMain->FrameAt(0), false);
    }
    void cleanupTestCase()
    {
        TDialogService::SetResponder(nullptr);
        FMain.reset();
    }

    void CopiesAreTakenOnceInOrder()
    {
        TEditorControl* editor = NewTestDocument(*FMain, QStringLiteral("alpha beta gamma"));
        QCOMPARE(Caption(), QStringLiteral("Clipboard"));
        // Copying "alpha" twice gives one entry, and the caption gains the count.
        Copy(editor, 0, 5);
        Copy(editor, 0, 5);
        QCOMPARE(History()->History().Count(), 1);
        QCOMPARE(Caption(), QStringLiteral("Clipboard (1)"));
        // "beta" then "alpha" again gives three entries, so a repeat that is not the newest entry
        // is taken again.
        Copy(editor, 6, 4);
        Copy(editor, 0, 5);
        QCOMPARE(History()->History().Count(), 3);
        QCOMPARE(Newest(), QStringLiteral("alpha"));
        QCOMPARE(History()->Panel()->ClipList()->count(), 3);
        // A cut is taken too.
        editor->SetSelection(11, 5);
        RunEnabledCommand(*FMain, u"CmdCut");
        QCOMPARE(Newest(), QStringLiteral("gamma"));
        QCOMPARE(editor->Text(), QStringLiteral("alpha beta "));
    }

    void OtherProgramsTextIsTakenWhenPasted()
    {
        TEditorControl* editor = NewTestDocument(*FMain, QString());
        QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
        // Events are processed so that any capture of the change would have run before the history
        // is checked empty.
        QCoreApplication::processEvents();
        QVERIFY(History()->History().IsEmpty());
        RunEnabledCommand(*FMain, u"CmdPaste");
        QCOMPARE(editor->Text(), QStringLiteral("from elsewhere"));
        QCOMPARE(Newest(), QStringLiteral("from elsewhere"));
        // With every change captured, it comes in at once.
        FMain->AppOptionsForUpdate().GlobalClipBoard = true;
        QGuiApplication::clipboard()->setText(QStringLiteral("global"));
        // With every change captured the text arrives through the clipboard's notification, so
        // QTRY_COMPARE waits for it.
        QTRY_COMPARE(Newest(), QStringLiteral("global"));
    }

    void SecretsAreNeverTaken()
    {
        NewTestDocument(*FMain, QString());
        // QClipboard::setMimeData takes ownership of the data, so it is not deleted here.
        auto* data = new QMimeData;
        data->setText(QStringLiteral("hunter2"));
        // Text marked with this password-manager hint stays out of the history both when pasted
        // and when captured globally.
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
        QGuiApplication::clipboard()->setMimeData(data);
        RunEnabledCommand(*FMain, u"CmdPaste");
        FMain->AppOptionsForUpdate().GlobalClipBoard = true;
        auto* again = new QMimeData;
        again->setText(QStringLiteral("hunter3"));
        again->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
        QGuiApplication::clipboard()->setMimeData(again);
        // A short wait lets a global capture run before the history is checked empty.
        QTest::qWait(20);
        QVERIFY(History()->History().IsEmpty());
    }

    void CopyAppendReplacesTheNewestEntry()
    {
        TEditorControl* editor = NewTestDocument(*FMain, QStringLiteral("one\ntwo\n"));
        editor->SetSelection(0, 3);
        FMain->UpdateControls();
        // With an empty history the first copy-and-append makes a new entry.
        RunEnabledCommand(*FMain, u"CmdCopyAppend");
        QCOMPARE(History()->History().Count(), 1);
        QCOMPARE(Newest(), QStringLiteral("one"));
        // Offsets 4 to 6 are "two"; it is added to the newest entry as a second line of its list,
        // so the count stays 1.
        editor->SetSelection(4, 3);
        RunEnabledCommand(*FMain, u"CmdCopyAppend");
        QCOMPARE(History()->History().Count(), 1);
        QCOMPARE(History()->History().At(0).aList, (QStringList{"one", "two"}));
    }

    void WholeLineAndColumnBlockPasteBackAsCopied()
    {
        TEditorControl* source = NewTestDocument(*FMain, QStringLiteral("first line\nabcd\nefgh\nijkl\n"));
        // The caret's whole line, copied without a selection.
        source->SetSelection(3, 0);
        FMain->UpdateControls();
        RunEnabledCommand(*FMain, u"CmdCopy");
        QVERIFY(History()->History().At(0).bMsLineDEv);
        // A column block: columns 1-3 of lines 2-4.
        source->SetColumnBlock({1, 1, 3, 3});
        QVERIFY(source->IsColumnBlock());
        FMain->UpdateControls();
        RunEnabledCommand(*FMain, u"CmdCopy");
        QCOMPARE(History()->History().Count(), 2);
        QVERIFY(History()->History().At(0).bBlockSel);
        QCOMPARE(History()->History().At(0).aList, (QStringList{"bc", "fg", "jk"}));
        // Something else goes on the clipboard in between.
        QGuiApplication::clipboard()->setText(QStringLiteral("noise"));

        // The caret is at offset 2 of "1234", so the block is inserted at column 2 of three lines
        // in turn.
        TEditorControl* target = NewTestDocument(*FMain, QStringLiteral("1234\n5678\n9xyz\n"), 2);
        History()->InsertClipItem(0, true, false, false);
        QCOMPARE(target->Text(), QStringLiteral("12bc34\n56fg78\n9xjkyz\n"));
        // Pasting entry 2 moves it to the top without a new entry: a whole line above the caret's.
        target->SetSelection(target->ParagraphStart(1) + 2, 0);
        History()->InsertClipItem(1, true, false, false);
        QCOMPARE(target->Text(), QStringLiteral("12bc34\nfirst line\n56fg78\n9xjkyz\n"));
        QCOMPARE(History()->History().Count(), 2);
        QVERIFY(History()->History().At(0).bMsLineDEv);
        // The pasted entry is also put on the system clipboard, here as "first line" followed by a
        // carriage return.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("first line\r"));
    }

    void PasteMultipleOffersEveryEntryWithAccessKeys()
    {
        TEditorControl* editor = NewTestDocument(*FMain, QString());
        for (int i = 0; i < 12; ++i) {
            // Each loop pastes a new three-line text, giving 12 entries with "text 11" newest.
            QGuiApplication::clipboard()->setText(QStringLiteral("text %1\n\nsecond").arg(i));
            RunEnabledCommand(*FMain, u"CmdPaste");
        }
        QStringList shown;
        // The hook stands in for the menu: it records the captions and chooses index 2, which is
        // "text 9".
        TClipboardHistoryFeature::SetMenuResponder([&shown](const QStringList& captions) {
            shown = captions;
            return 2;
        });
        // The editor is emptied so the comparison sees only the chosen entry's text.
        editor->LoadText(QString());
        RunEnabledCommand(*FMain, u"CmdPasteMultiple");
        TClipboardHistoryFeature::SetMenuResponder(nullptr);
        QCOMPARE(shown.size(), 12);
        // Captions show the first and last lines around "[...]", and the access keys run 1 to 9
        // then A, so the tenth caption, entry 9 ("text 2"), has &A.
        QCOMPARE(shown.at(0), QStringLiteral("&1 text 11 [...] second"));
        QCOMPARE(shown.at(9), QStringLiteral("&A text 2 [...] second"));
        QCOMPARE(editor->Text(), QStringLiteral("text 9\n\nsecond"));
        // The chosen entry moves to the top without adding a new one, so the count stays 12.
        QCOMPARE(History()->History().Count(), 12);
        QCOMPARE(History()->History().At(0).aList.first(), QStringLiteral("text 9"));
    }

    void PasteNewWithoutDocumentsMakesOne()
    {
        QCOMPARE(FMain->FrameCount(), 0);
        History()->AddText(QStringLiteral("fresh"), false, false, false, false);
        // With no document open, this paste opens a new one holding the entry, and the history
        // gains no new entry.
        History()->InsertClipItem(0, true, true, false);
        QCOMPARE(FMain->FrameCount(), 1);
        QCOMPARE(FMain->CurrentFrame()->Editor()->Text(), QStringLiteral("fresh"));
        QCOMPARE(History()->History().Count(), 1);
    }

    void CapacityLimitsTheList()
    {
        // With room for three, adding "1" to "4" drops the oldest, "1", leaving "2" as the oldest
        // at index 2.
        FMain->AppOptionsForUpdate().MaxItemsClipBoard = 3;
        for (const char* t : {"1", "2", "3", "4"})
            History()->AddText(QString::fromLatin1(t), false, false, false, false);
        QCOMPARE(History()->History().Count(), 3);
        QCOMPARE(History()->History().At(2).Text(), QStringLiteral("2"));
    }

    void HistoryIsKeptBetweenRunsOwnerOnly()
    {
        // The first entry is added with the last flag set and the second with the fourth; after
        // reloading they come back as a block entry and a whole-line entry.
        History()->AddText(QStringLiteral("ab\r\ncd"), false, false, false, true);
        History()->AddText(QStringLiteral("line\r"), false, false, true, false);
        History()->SaveClipItems();
        const QString file = History()->ClipItemsFile();
        // The saved file must carry no read or write permission for group or others.
        QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QTemporaryDir second;
        QVERIFY(QFile::copy(file, second.filePath(QStringLiteral("ClipItems.dat"))));
        // A second window started from a folder holding only the copied file loads the history
        // from it.
        std::unique_ptr<TFrmMain> next = MakeTestMainWindow(second.path());
        const TClipHistory& loaded = TClipboardHistoryFeature::Of(next.get())->History();
        QCOMPARE(loaded.Count(), 2);
        // The newest entry comes back first, its text read back as the single line "line" with the
        // whole-line mark kept.
        QCOMPARE(loaded.At(0).aList, QStringList{"line"});
        QVERIFY(loaded.At(0).bMsLineDEv);
        QVERIFY(loaded.At(1).bBlockSel);
        // The reloaded window's caption shows the loaded count straight away; the window is
        // dropped when next goes out of scope.
        QCOMPARE(next->Docks()->Panel(dpClipboard)->windowTitle(), QStringLiteral("Clipboard (2)"));
    }
};

QUILL_APP_TEST_MAIN(TTestClipboardHistory)
#include "tst_clipboard_history.moc"
