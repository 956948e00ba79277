/*
 * These tests drive the Find and Replace window, the Find Again and quick-find commands,
 * incremental search, highlighting, Bookmark All and the toolbar find box through the commands of
 * one real main window. A dialog responder records every task dialog in FAsked and answers with
 * the next button code from FAnswers, or OK when the queue is empty. Open creates a fresh text
 * document, fills it and shows the window in Find or Replace mode. Because the window and its
 * options outlive each test function, init resets the options, and cleanup closes the window and
 * every document.
 */
#include "quill_app_test.h"
#include "quill_main_window.h"
#include "app/editor/editor_control.h"
#include "app/search/find_controller.h"
#include "app/search/frame_search.h"
#include "app/search/frm_find_replace.h"
#include "app/documents/frm_editor.h"
#include "app/shell/frm_main.h"
#include "app/host/main_commands.h"
#include "app/shell/main_status.h"
#include "app/ui/task_dialog.h"
#include "app/ui/vm_history_combo_box.h"
#include "core/settings/mem_ini_file.h"

#include <QAction>
#include <QToolBar>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QKeyEvent>
#include <QToolButton>

class TTestFindReplace : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir FData;
    std::unique_ptr<TFrmMain> FMain;
    QList<TTaskDialogInfo> FAsked;
    // Button codes handed out in order to the task dialogs that appear, with tbOK once the list is
    // empty.
    QList<int> FAnswers;

    // Looks the command up by name in the main window's command list and triggers it.
    void Run(const char16_t* command) { FMain->Commands()->Action(QStringView(command))->trigger(); }
    TEditorControl* Editor() const { return FMain->CurrentFrame()->Editor(); }
    TFindController* Find() const { return TFindController::Of(FMain.get()); }
    TFrmFindReplace* Window() const { return Find()->FindWindow(); }
    QString Status() const { return FMain->Status()->GeneralText(); }
    QString Selected() const { return Editor()->SelectedText(); }

    // A new document holding text, the caret at caret, and the window open in a mode with options.
    void Open(const QString& text, int caret, bool replace, const QString& find, const QString& with = QString())
    {
        Run(u"CmdNewTxtFile");
        Editor()->SetText(text);
        Editor()->SetModified(false);
        Editor()->SetCaretPosition(caret);
        Run(replace ? u"CmdReplace" : u"CmdFind");
        TFrmFindReplace* w = Window();
        w->CmbFind->setEditText(find);
        w->CmbReplace->setEditText(with);
    }
    // The defaults search downwards with wrap on, matching any case and partial words.
    void SetOptions(bool re, bool up = false, bool wrap = true, bool word = false, bool matchCase = false)
    {
        TFrmFindReplace* w = Window();
        w->chkRE->setChecked(re);
        w->CkSearchUp->setChecked(up);
        w->CkWrap->setChecked(wrap);
        w->chkMatchWord->setChecked(word);
        w->chkMatchCase->setChecked(matchCase);
    }

private Q_SLOTS:
    void initTestCase()
    {
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            TTaskDialogResult r;
            r.Button = FAnswers.isEmpty() ? tbOK : FAnswers.takeFirst();
            return r;
        });
        FMain = MakeTestMainWindow(FData.path());
        QVERIFY(FMain->AppReady());
    }
    // Twenty identical answers are queued for any prompts raised while the remaining documents
    // close. The responder is dropped only after the window is destroyed.
    void cleanupTestCase()
    {
        FAnswers = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
        FMain->CloseAllDocuments(false);
        FMain.reset();
        TDialogService::SetResponder(nullptr);
    }
    void init()
    {
        FAsked.clear();
        FAnswers.clear();
        // The window keeps its checkboxes between tests, so each test starts from plain, downward,
        // wrapping search outside the selection.
        SetOptions(false);
        Window()->CkReplaceSelText->setChecked(false);
    }
    void cleanup()
    {
        // Any prompt raised while closing gets the queued answer. The loop ends when no current
        // frame is left.
        Window()->close();
        FAnswers = {2};
        while (FMain->CurrentFrame()) {
            FMain->CurrentFrame()->Editor()->SetModified(false);
            FMain->CloseFrame(FMain->CurrentFrame(), false);
        }
    }

    void FindOpensWithTheWordAtTheCaret()
    {
        // Caret 7 lies inside "beta", which starts at 6, so reopening Find fills the box with that
        // word. In Find mode the replace controls are hidden.
        Open("alpha beta", 7, false, QString());
        Run(u"CmdFind");
        QVERIFY(Window()->isVisible());
        QCOMPARE(Window()->windowTitle(), QStringLiteral("Find"));
        QCOMPARE(Window()->CmbFind->currentText(), QStringLiteral("beta"));
        QVERIFY(!Window()->CmbReplace->isVisible());
        QVERIFY(!Window()->BtnReplaceAll->isVisible());
    }

    void FindWrapsAroundWithAMessage()
    {
        // In "foo bar\nfoo" the hits are at 0 and 8. A third search passes the end, wraps to 0 and
        // says so in the status bar.
        Open("foo bar\nfoo", 0, false, "foo");
        Window()->BtnFind->click();
        QCOMPARE(Editor()->SelStart(), 0);
        Window()->BtnFind->click();
        QCOMPARE(Editor()->SelStart(), 8);
        Window()->BtnFind->click();
        QCOMPARE(Editor()->SelStart(), 0);
        QCOMPARE(Status(), QStringLiteral(" Passed the end of the document"));
        QCOMPARE(Find()->sLastFindText, QStringLiteral("foo"));
        QVERIFY(FMain->Commands()->Action(u"CmdFindAgainForward")->isEnabled());
    }

    void NotFoundShortensALongText()
    {
        // A 20-character search text is shown as its first 15 characters plus "...".
        Open("abc", 0, false, "abcdefghijklmnopqrst");
        Window()->BtnFind->click();
        QCOMPARE(Status(), QStringLiteral(" Search text \"abcdefghijklmno...\" not found"));
        QVERIFY(!Editor()->HasSelection());
    }

    void FindPreviousSelectsTheWholeMatch()
    {
        // The caret at 17 is the end of the text, and BtnMore searches backwards. It selects the
        // whole match, not a captured group: first foo34, then foo12.
        Open("x foo12 y foo34 z", 17, false, "fo(o)(\\d\\d)");
        SetOptions(true);
        Window()->BtnMore->click();
        QCOMPARE(Selected(), QStringLiteral("foo34"));
        Window()->BtnMore->click();
        QCOMPARE(Selected(), QStringLiteral("foo12"));
    }

    void FindAgainGoesBothWays()
    {
        // In "one two one two one" the hits of "two" are at 4 and 12.
        Open("one two one two one", 0, false, "two");
        Window()->BtnFind->click();
        QCOMPARE(Editor()->SelStart(), 4);
        Run(u"CmdFindAgainForward");
        QCOMPARE(Editor()->SelStart(), 12);
        Run(u"CmdFindAgainBackward");
        QCOMPARE(Editor()->SelStart(), 4);
    }

    void ReplaceFindsFirstThenReplaces()
    {
        // The first Replace click only selects the next match. The second click replaces it and
        // selects the following one: the "cat" at 8 in "cow dog cat".
        Open("cat dog cat", 0, true, "cat", "cow");
        QCOMPARE(Window()->windowTitle(), QStringLiteral("Replace"));
        Window()->BtnReplace->click();
        QCOMPARE(Editor()->Text(), QStringLiteral("cat dog cat"));
        QCOMPARE(Editor()->SelStart(), 0);
        Window()->BtnReplace->click();
        QCOMPARE(Editor()->Text(), QStringLiteral("cow dog cat"));
        QCOMPARE(Editor()->SelStart(), 8);
    }

    void ReplaceUpwardDoesNotFindItsOwnReplacement()
    {
        // Searching upwards without wrap from the end, each "aa" written is not searched again.
        // The six clicks therefore end with three replacements instead of looping on their own
        // output.
        Open("a a a", 5, true, "a", "aa");
        SetOptions(false, true, false);
        for (int i = 0; i < 6; ++i)
            Window()->BtnReplace->click();
        QCOMPARE(Editor()->Text(), QStringLiteral("aa aa aa"));
    }

    // In plain mode "\\n" in the replacement stays literal. With an expression it becomes the
    // document's line break, and "\\n" in the pattern matches a whole CR LF. "\\t+" matches one
    // tab at a time, so three tabs make three replacements.
    void ReplaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lineBreak");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("with");
        QTest::addColumn<bool>("re");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");
        QTest::newRow("plain text everywhere") << "a foo\nfoo b" << int(LbUnix) << "foo" << "x" << false << "a x\nx b" << 2;
        QTest::newRow("plain text in CR LF lines") << "a foo\r\nfoo b\r\n" << int(LbDOS) << "foo" << "x\\n" << false
                                                 << "a x\\n\r\nx\\n b\r\n" << 2;
        QTest::newRow("groups swap") << "k=v;key=val" << int(LbUnix) << "(\\w+)=(\\w+)\\b" << "$2=$1" << true
                                     << "v=k;val=key" << 2;
        QTest::newRow("\\n inserts the document's CR LF") << "a,b" << int(LbDOS) << "," << "\\n" << true << "a\r\nb" << 1;
        QTest::newRow("\\n inserts the document's LF") << "a,b" << int(LbUnix) << "," << "\\n" << true << "a\nb" << 1;
        QTest::newRow("a match taking CR LF joins lines") << "ab\r\ncd" << int(LbDOS) << "b\\n" << "B" << true << "aBcd" << 1;
        QTest::newRow("quantifiers are lazy unless GreedyRE: each tab alone") << "\ta\t\tb" << int(LbUnix) << "\\t+" << " " << true << " a  b" << 3;
        QTest::newRow("characters outside the BMP") << QString::fromUtf8("a😀b😀") << int(LbUnix) << QString::fromUtf8("😀")
                                                    << "-" << false << "a-b-" << 2;
    }
    void ReplaceAll()
    {
        QFETCH(QString, text);
        QFETCH(int, lineBreak);
        QFETCH(QString, find);
        QFETCH(QString, with);
        QFETCH(bool, re);
        QFETCH(QString, expected);
        QFETCH(int, count);
        // The line break is set before the text, and the modified flag is cleared after it, so the
        // text and the undo step start from the row's exact content.
        Open(QString(), 0, true, find, with);
        Editor()->SetLineBreak(TVMLineBreak(lineBreak), false);
        Editor()->SetText(text);
        Editor()->SetModified(false);
        SetOptions(re);
        Window()->BtnReplaceAll->click();
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked[0].Title, QStringLiteral("Replace All"));
        QCOMPARE(FAsked[0].MainText, QStringLiteral("'Replace All' will start from the top of the text"));
        QCOMPARE(Editor()->Text(), expected);
        QCOMPARE(Status(), QStringLiteral(" %1 Replacements Done.").arg(count));
        // One undo step takes all of it back.
        Editor()->Undo();
        QCOMPARE(Editor()->Text(), text);
    }

    // More hits than the editor takes at once: marks and the caret stay where they were.
    void ReplaceAllOfManyHitsKeepsBookmarksAndCaret()
    {
        // 6000 lines, each holding "foo" once. Offset 8 in "line foo N" is just past "foo". Since
        // "quux" is one character longer, the caret is expected at offset 9 afterwards.
        QString text;
        for (int i = 0; i < 6000; ++i)
            text += QStringLiteral("line foo %1\n").arg(i % 10);
        Open(QString(), 0, true, "foo", "quux");
        Editor()->SetLineBreak(LbUnix, false);
        Editor()->SetText(text);
        // Bookmarks near both ends must keep their lines after Replace All and after the undo.
        Editor()->SetLineMark(10, lmBookmark, true);
        Editor()->SetLineMark(5990, lmBookmark, true);
        Editor()->SetCaretPosition(Editor()->ParagraphStart(3000) + 8);
        Window()->BtnReplaceAll->click();
        QString expected = text;
        expected.replace(QStringLiteral("foo"), QStringLiteral("quux"));
        QCOMPARE(Editor()->Text(), expected);
        QCOMPARE(Status(), QStringLiteral(" 6000 Replacements Done."));
        QCOMPARE(Editor()->CaretPosition(), Editor()->ParagraphStart(3000) + 9);
        QCOMPARE(Editor()->LineMarks(lmBookmark), (QList<int>{10, 5990}));
        Editor()->Undo();
        QCOMPARE(Editor()->Text(), text);
        QCOMPARE(Editor()->LineMarks(lmBookmark), (QList<int>{10, 5990}));
    }

    // Escape while Replace All works keeps what was replaced until then, as one undo step.
    void EscapeStopsReplaceAllKeepingWhatWasDone()
    {
        // The Escape key is posted before the click, so it waits in the event queue and arrives
        // while Replace All works.
        const QString text = QStringLiteral("foo\n").repeated(200000);
        Open(QString(), 0, true, "foo", "quux");
        Editor()->SetLineBreak(LbUnix, false);
        Editor()->SetText(text);
        QApplication::setActiveWindow(FMain.get());
        QCoreApplication::postEvent(FMain.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        Window()->BtnReplaceAll->click();
        const QString after = Editor()->Text();
        const int done = int(after.count(QStringLiteral("quux")));
        QVERIFY2(done > 0 && done < 200000, qPrintable(QString::number(done)));
        // The replaced part must be one unbroken prefix. Each "quux" adds one character, so the
        // size grows by exactly the count.
        QVERIFY(after.startsWith(QStringLiteral("quux\n").repeated(done) + QStringLiteral("foo\n")));
        QCOMPARE(after.size(), text.size() + done);
        QCOMPARE(Status(), QStringLiteral(" %1 Replacements Done.").arg(done));
        Editor()->Undo();
        QCOMPARE(Editor()->Text(), text);
    }

    void ReplaceAllCancelledChangesNothing()
    {
        Open("foo foo", 0, true, "foo", "bar");
        // Cancel answers the "start from the top" question, so nothing is replaced.
        FAnswers = {tbCancel};
        Window()->BtnReplaceAll->click();
        QCOMPARE(Editor()->Text(), QStringLiteral("foo foo"));
    }

    void ReplaceAllWithoutWrapGoesOneWay_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("question");
        QTest::newRow("downwards from the caret") << false << "foo foo x x" << "downwards";
        QTest::newRow("upwards from the caret") << true << "x x foo foo" << "upwards";
    }
    void ReplaceAllWithoutWrapGoesOneWay()
    {
        QFETCH(bool, up);
        QFETCH(QString, expected);
        QFETCH(QString, question);
        // Caret 7 lies between the second "foo" and the following space. Downwards replaces the
        // hits at 8 and 12, and upwards replaces those at 0 and 4. The question's content names
        // the direction.
        Open("foo foo foo foo", 7, true, "foo", "x");
        SetOptions(false, up, false);
        Window()->BtnReplaceAll->click();
        QCOMPARE(Editor()->Text(), expected);
        QVERIFY(FAsked.value(0).Content.endsWith(question));
    }

    // Over many CR LF lines with characters outside the BMP, each way from the caret changes the
    // hits on its side only, however far from the caret they lie.
    void ReplaceAllFromTheCaretKeepsToItsSide_data()
    {
        QTest::addColumn<bool>("re");
        QTest::addColumn<bool>("up");
        QTest::newRow("plain text downwards") << false << false;
        QTest::newRow("plain text upwards") << false << true;
        QTest::newRow("an expression downwards") << true << false;
        QTest::newRow("an expression upwards") << true << true;
    }
    void ReplaceAllFromTheCaretKeepsToItsSide()
    {
        QFETCH(bool, re);
        QFETCH(bool, up);
        // A line is 15 UTF-16 units: the emoji 2, space 1, foo 3, space 1, é 1, foo 3, the second
        // emoji 2, CR LF 2. The caret is therefore 15 × 150 + 3 = 2253. Each side holds 150 lines
        // of two hits, which gives the expected 300.
        const QString line = QStringLiteral("\U0001F600 foo \u00E9foo\U0001F44D\r\n");
        const QString text = line.repeated(300);
        // At the start of the first "foo" of line 150: downwards replaces it, upwards stops before it.
        const int caret = int(line.size()) * 150 + 3;
        // The expression form adds a group, so that matching path is covered too.
        Open(QString(), 0, true, re ? "f(o)o" : "foo", "\U0001F4A1");
        Editor()->SetLineBreak(LbDOS, false);
        Editor()->SetText(text);
        Editor()->SetCaretPosition(caret);
        SetOptions(re, up, false);
        Window()->BtnReplaceAll->click();
        QString before = text.left(caret);
        QString after = text.mid(caret);
        (up ? before : after).replace(QStringLiteral("foo"), QStringLiteral("\U0001F4A1"));
        QCOMPARE(Editor()->Text(), before + after);
        QCOMPARE(Status(), QStringLiteral(" 300 Replacements Done."));
        Editor()->Undo();
        QCOMPARE(Editor()->Text(), text);
    }

    void ReplaceAllOfALoneLineBreakChangesNothing()
    {
        // An expression that is only a line break finds nothing to replace here. It leaves the
        // document unmodified and reports not found.
        Open("foo\nbar", 0, true, "\\n", "+");
        SetOptions(true);
        Window()->BtnReplaceAll->click();
        QCOMPARE(Editor()->Text(), QStringLiteral("foo\nbar"));
        QVERIFY(!Editor()->Modified());
        QCOMPARE(Status(), QStringLiteral(" Regular Expression \"\\n\" not found"));
    }

    void ReplaceInSelectionStaysInside()
    {
        Open("foo\nfoo\nfoo\nfoo", 0, true, "foo", "x");
        Editor()->SetSelection(4, 7); // lines 2 and 3
        Run(u"CmdReplace");
        QCOMPARE(Window()->CmbFind->currentText(), QStringLiteral("foo\nfoo"));
        Window()->CmbFind->setEditText(QStringLiteral("foo"));
        QVERIFY(Window()->CkReplaceSelText->isChecked());
        QVERIFY(!Window()->BtnFind->isEnabled());
        Window()->BtnReplaceAll->click();
        QCOMPARE(Editor()->Text(), QStringLiteral("foo\nx\nx\nfoo"));
        QCOMPARE(Selected(), QStringLiteral("x\nx"));
        QCOMPARE(Status(), QStringLiteral(" 2 Replacements Done."));
    }

    void ReplaceInSelectionWithoutSelectionSaysSo()
    {
        Open("foo", 0, true, "foo", "x");
        // Replace-in-selection without a selection shows a message and leaves the text as it was.
        Window()->CkReplaceSelText->setChecked(true);
        Window()->BtnReplaceAll->click();
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked[0].MainText, QStringLiteral("No text is currently selected"));
        QCOMPARE(Editor()->Text(), QStringLiteral("foo"));
    }

    void RegularExpressionErrorsShowTheDialog_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("content");
        QTest::newRow("an expression that does not compile") << "abc" << "a(" << "missing closing parenthesis";
        // 50000 'a's followed by '!' make "(a+)+$" exceed the engine's step limit. This is
        // reported in the same dialog as a compile error.
        QTest::newRow("catastrophic backtracking on a long line")
            << QString(50000, u'a') + u'!' << "(a+)+$" << "needs too many steps";
    }
    void RegularExpressionErrorsShowTheDialog()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, content);
        Open(text, 0, false, find);
        SetOptions(true);
        Window()->findChild<QToolButton*>()->setFocus();
        Window()->BtnFind->click();
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked[0].MainText, QStringLiteral("There is a problem with your regular expression"));
        QVERIFY2(FAsked[0].Content.contains(content), qPrintable(FAsked[0].Content));
        QCOMPARE(Editor()->Text(), text);
        QVERIFY(!Editor()->HasSelection());
    }

    void QuickFindUsesTheSelection()
    {
        // Quick find here ignores case, so "ab" also finds "AB" at 10 after the hit at 5. Going
        // backwards from 10 returns to 5.
        Open("ab x ab x AB", 0, false, QString());
        Window()->close();
        Editor()->SetSelection(0, 2);
        Run(u"CmdQuickFindForward");
        QCOMPARE(Editor()->SelStart(), 5);
        Run(u"CmdQuickFindForward");
        QCOMPARE(Editor()->SelStart(), 10);
        Run(u"CmdQuickFindBackward");
        QCOMPARE(Editor()->SelStart(), 5);
        // The selection found last is the text looked for next.
        QCOMPARE(Find()->sLastQuickFindText, QStringLiteral("AB"));
        QCOMPARE(Window()->CmbFind->History().value(0), QStringLiteral("AB"));
    }

    void IncrementalSearch()
    {
        // "car" first matches inside "cart" at 4. Adding 'd' moves to "card" at 9.
        Open("cat cart card", 0, false, QString());
        Window()->close();
        Editor()->setFocus();
        Run(u"CmdIncrementalSearch");
        TFrameSearch* search = Find()->CurrentSearch();
        QVERIFY(search->bAreWeInIncrementalSearch);
        QTest::keyClicks(Editor(), "car");
        QCOMPARE(Selected(), QStringLiteral("car"));
        QCOMPARE(Editor()->SelStart(), 4);
        QCOMPARE(Status(), QStringLiteral(" Searching for: car"));
        QTest::keyClick(Editor(), 'd');
        QCOMPARE(Editor()->SelStart(), 9);
        QCOMPARE(Selected(), QStringLiteral("card"));
        // Backspace returns to where the previous character's match started.
        QTest::keyClick(Editor(), Qt::Key_Backspace);
        QCOMPARE(Editor()->SelStart(), 4);
        QCOMPARE(Selected(), QStringLiteral("car"));
        // A character with no match is shown as not found, and autocorrected by the next one.
        QTest::keyClick(Editor(), 'x');
        QCOMPARE(Status(), QStringLiteral(" Searching for: carx not found"));
        QTest::keyClick(Editor(), 'd');
        QCOMPARE(Selected(), QStringLiteral("card"));
        QCOMPARE(Editor()->Text(), QStringLiteral("cat cart card"));
        // The at sign ends it.
        QTest::keyClick(Editor(), '@');
        QVERIFY(!search->bAreWeInIncrementalSearch);
        QCOMPARE(Find()->sLastFindText, QStringLiteral("card"));
        QCOMPARE(Editor()->Text(), QStringLiteral("cat cart card"));
    }

    void HighlightAllAndJumpBetweenHits()
    {
        // Hits lie on paragraphs 1 and 3. The third jump wraps back to 1 and reports passing the
        // end.
        Open("foo\nbar\nfoo\nbar", 0, false, "bar");
        Window()->ActHighlightAll->trigger();
        TFrameSearch* search = Find()->CurrentSearch();
        QVERIFY(search->HasSearchHighlight);
        search->DoJumpToNextSearchHighligh();
        QCOMPARE(Editor()->CaretParagraph(), 1);
        search->DoJumpToNextSearchHighligh();
        QCOMPARE(Editor()->CaretParagraph(), 3);
        search->DoJumpToNextSearchHighligh();
        QCOMPARE(Editor()->CaretParagraph(), 1);
        QCOMPARE(Status(), QStringLiteral(" Passed the end of the document"));
        Run(u"CmdClearSearchHighlight");
        QVERIFY(!search->HasSearchHighlight);
    }

    void BookmarkAllMarksEveryLineWithAHit_data()
    {
        QTest::addColumn<bool>("word");
        QTest::addColumn<bool>("re");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QString>("status");
        QTest::newRow("plain text in any case") << false << false << "FOO" << QList<int>{0, 1, 3} << " 3 lines bookmarked";
        QTest::newRow("whole word only") << true << false << "foo" << QList<int>{0, 3} << " 2 lines bookmarked";
        QTest::newRow("an expression") << false << true << "^fo+d" << QList<int>{1} << " 1 line bookmarked";
        QTest::newRow("nothing") << false << false << "zzz" << QList<int>{} << " No lines bookmarked";
    }
    void BookmarkAllMarksEveryLineWithAHit()
    {
        QFETCH(bool, word);
        QFETCH(bool, re);
        QFETCH(QString, find);
        QFETCH(QList<int>, lines);
        QFETCH(QString, status);
        Open("foo\nfood\nbar\nx foo_ foo", 0, false, find);
        SetOptions(re, false, true, word);
        Window()->ActBookmarkAll->trigger();
        QCOMPARE(Editor()->LineMarks(lmBookmark), lines);
        QCOMPARE(Status(), status);
    }

    void OptionsAndHistoriesAreKept()
    {
        // A second main window in its own folder gets its own settings file. The inner scope
        // destroys it, which writes the options and histories that the next window reads back.
        const QString folder = FData.path() + QStringLiteral("/second");
        QDir().mkpath(folder);
        QString settings;
        {
            auto main = MakeTestMainWindow(folder);
            settings = main->SettingsFileName();
            TFrmFindReplace* w = TFindController::Of(main.get())->FindWindow();
            w->chkMatchCase->setChecked(true);
            w->CkSearchUp->setChecked(true);
            w->CkWrap->setChecked(false);
            w->CmbFind->AddToList(QStringLiteral("one"));
            w->CmbFind->AddToList(QStringLiteral("two"));
            w->CmbReplace->AddToList(QStringLiteral("three"));
        }
        const TMemIniFile saved(settings);
        QCOMPARE(saved.ReadString(QStringLiteral("Find"), QStringLiteral("Direction"), QString()), QStringLiteral("2"));
        // Histories are stored newest first: "two", added last, is H0.
        QCOMPARE(saved.ReadString(QStringLiteral("FindHst"), QStringLiteral("H0"), QString()), QStringLiteral("two"));
        QCOMPARE(saved.ReadString(QStringLiteral("FindHst"), QStringLiteral("H1"), QString()), QStringLiteral("one"));
        auto main = MakeTestMainWindow(folder);
        TFrmFindReplace* w = TFindController::Of(main.get())->FindWindow();
        QVERIFY(w->chkMatchCase->isChecked());
        QVERIFY(w->CkSearchUp->isChecked());
        QVERIFY(!w->CkWrap->isChecked());
        QCOMPARE(w->CmbFind->History(), (QStringList{"two", "one"}));
        QCOMPARE(w->CmbReplace->History(), QStringList{"three"});
    }

    void FindBoxSearchesOrGoesToALine()
    {
        // FindBarAccepted with false searches for the text. With true it goes to a line: "+2"
        // counts from paragraph 1 of the found "two" to 3, a bare "2" is one-based and gives
        // paragraph 1, and "-9" stops at paragraph 0.
        Open("one\ntwo\nthree\ntwo", 0, false, QString());
        Window()->close();
        TVMHistoryComboBox* box = Find()->CmbFindBar();
        QVERIFY(box);
        Find()->FindBarAccepted(QStringLiteral("two"), false);
        QCOMPARE(Editor()->SelStart(), 4);
        QCOMPARE(box->History().value(0), QStringLiteral("two"));
        QCOMPARE(Find()->sLastFindText, QStringLiteral("two"));
        Find()->FindBarAccepted(QStringLiteral("+2"), true);
        QCOMPARE(Editor()->CaretParagraph(), 3);
        Find()->FindBarAccepted(QStringLiteral("2"), true);
        QCOMPARE(Editor()->CaretParagraph(), 1);
        Find()->FindBarAccepted(QStringLiteral("-9"), true);
        QCOMPARE(Editor()->CaretParagraph(), 0);
        Find()->FindBarAccepted(QStringLiteral("x"), true);
        QCOMPARE(Status(), QStringLiteral(" Invalid line"));
    }

    void TheFindBoxAnswersItsKeys()
    {
        Open("one\ntwo\nthree\ntwo\n", 0, false, QString());
        Window()->close();
        // A short toolbar, so the box is not in its overflow menu on this small screen.
        const QStringList before = FMain->Commands()->CommandList(clToolbar);
        FMain->Commands()->SetCommandList(clToolbar, {QStringLiteral("CmdFindBar"), QStringLiteral("CmdQuickFindForward")});
        QTRY_VERIFY(Find()->CmbFindBar() && Find()->CmbFindBar()->isVisible());
        TVMHistoryComboBox* box = Find()->CmbFindBar();
        // As a user does it: the box takes the focus, a text is typed, Enter searches.
        Run(u"CmdFindBar");
        QTRY_VERIFY(box->lineEdit()->hasFocus());
        QTest::keyClicks(box->lineEdit(), QStringLiteral("three"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QCOMPARE(Editor()->SelectedText(), QStringLiteral("three"));
        // Shift+Enter goes to the line typed.
        Run(u"CmdFindBar");
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), QStringLiteral("2"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(Editor()->CaretParagraph(), 1);
        // Quick find from the box looks for the box's text, not the last selection.
        Editor()->SetSelection(0, 3); // "one"
        Run(u"CmdFindBar");
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), QStringLiteral("two"));
        Run(u"CmdQuickFindForward");
        QCOMPARE(Editor()->SelectedText(), QStringLiteral("two"));
        QCOMPARE(Editor()->CaretParagraph(), 1);
        FMain->Commands()->SetCommandList(clToolbar, before);
    }

    void WordHighlightTakesTheWordAtTheCaret()
    {
        // Caret 1 lies in "alpha". Highlighting that word sets both last-find texts and the Find
        // history.
        Open("alpha beta alpha", 1, false, QString());
        Window()->close();
        Run(u"CmdHighlightWord");
        QVERIFY(Find()->CurrentSearch()->HasSearchHighlight);
        QCOMPARE(Find()->sLastFindText, QStringLiteral("alpha"));
        QCOMPARE(Find()->sLastQuickFindText, QStringLiteral("alpha"));
        QCOMPARE(Window()->CmbFind->History().value(0), QStringLiteral("alpha"));
    }

    void RegExMenuInsertsAtTheCaret()
    {
        Open("x", 0, true, "ab");
        TFrmFindReplace* w = Window();
        w->chkRE->setChecked(false);
        // The End and Left keys leave the cursor between 'a' and 'b', so the inserted "\\d" gives
        // "a\\db". Choosing a menu item also turns on regular expressions.
        w->CmbFind->lineEdit()->setCursorPosition(1);
        QTest::keyClick(w->CmbFind->lineEdit(), Qt::Key_End);
        QTest::keyClick(w->CmbFind->lineEdit(), Qt::Key_Left);
        for (QAction* a : w->RegExMenu->actions())
            if (a->text().startsWith(QStringLiteral("Numeric character")))
                a->trigger();
        QCOMPARE(w->CmbFind->currentText(), QStringLiteral("a\\db"));
        QVERIFY(w->chkRE->isChecked());
        QStringList replaceItems;
        // Separators are skipped, so index 2 is the third real item of the replace menu.
        for (QAction* a : w->RegExMenuRep->actions())
            if (!a->isSeparator())
                replaceItems << a->text();
        QCOMPARE(replaceItems.first(), QStringLiteral("Find what text\t$0"));
        QCOMPARE(replaceItems.value(2), QStringLiteral("Tagged expression 1\t$1"));
    }
};

QUILL_APP_TEST_MAIN(TTestFindReplace)
#include "tst_find_replace.moc"
