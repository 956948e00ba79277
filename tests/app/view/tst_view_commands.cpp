// Typing aids, margins and the view, folding and navigation commands on real frames of the main
// window, driven by keys, clicks and the commands' actions.
#include "quill_app_test.h"
#include "quill_main_window.h"
#include "app/documents/frm_editor.h"
#include "app/editor/character_ruler.h"
#include "app/editor/editor_control.h"
#include "app/editor/frame_highlighter.h"
#include "app/host/main_commands.h"
#include "app/platform/shell_open.h"
#include "app/shell/frm_main.h"
#include "app/ui/task_dialog.h"
#include "app/view/view_feature.h"
#include "core/settings/settings.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QUrl>
#include <QGuiApplication>
#include <QMenu>
#include <QWheelEvent>
#include <QTest>

namespace {

// The text with "|" at the caret.
QString Marked(const TEditorControl* editor)
{
    // Inserts "|" at the caret offset into a copy of the text, for example "ab" with the caret at
    // 1 gives "a|b".
    QString text = editor->Text();
    return text.insert(editor->CaretPosition(), QLatin1Char('|'));
}

// Sets a marked text ("|" at the caret).
void SetMarked(TEditorControl* editor, QString text)
{
    // The text must contain "|". Its index becomes the caret once the marker is removed: "ab|"
    // loads "ab" and puts the caret at 2.
    const qsizetype caret = text.indexOf(QLatin1Char('|'));
    text.remove(caret, 1);
    editor->LoadText(text);
    editor->SetCaretPosition(int(caret));
}

// Keys as written in the table: "Enter", "Tab", "Shift+Tab", "Backspace", or text typed.
void Press(QWidget* editor, const QString& keys)
{
    // Tokens are split on spaces, so typed text cannot contain a space. "Enter x Backspace"
    // becomes Return, the letter x, then Backspace, and any word not in the list is typed one
    // character at a time.
    for (const QString& key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (key == QLatin1String("Enter"))
            QTest::keyClick(editor, Qt::Key_Return);
        else if (key == QLatin1String("Tab"))
            QTest::keyClick(editor, Qt::Key_Tab);
        else if (key == QLatin1String("Shift+Tab"))
            QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
        else if (key == QLatin1String("Backspace"))
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            QTest::keyClicks(editor, key);
    }
}

} // namespace

class TTestViewCommands : public QObject
{
    Q_OBJECT
private:
    // Holds the syntax folder and every file the tests write, and lives for the whole test case.
    QTemporaryDir FData;
    std::unique_ptr<TFrmMain> FMain;

    TFrmEditor* Current() const { return FMain->CurrentFrame(); }
    // Runs a command by its name through RunEnabledCommand on the main window.
    void Run(const char16_t* command) { RunEnabledCommand(*FMain, command); }

    // A C source file opened in a frame, highlighted to its end (so its folds exist).
    TEditorControl* LoadC(const QString& text)
    {
        // Each call writes a new name (folds1.c, folds2.c, ...) from FFiles, so a file already
        // open in a frame is never asked for again.
        const QString path = FData.filePath(QStringLiteral("folds%1.c").arg(++FFiles));
        QFile file(path);
        // Returns null on any write or load failure, and each caller checks for that with QVERIFY
        // before using the editor.
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
            return nullptr;
        file.close();
        if (!FMain->LoadFile(path, false))
            return nullptr;
        FMain->CurrentFrame()->Highlighter()->FormatAll();
        return FMain->CurrentFrame()->Editor();
    }
    // Counts the files LoadC has written, to give each one its own name.
    int FFiles = 0;

private Q_SLOTS:
    void initTestCase()
    {
        // The C syntax file is copied into the data folder's syntax subfolder before the main
        // window is made over that folder; C files opened later depend on it for their folds.
        const QString syntax = FData.filePath(QStringLiteral("syntax/"));
        QDir().mkpath(syntax);
        QFile::copy(qEnvironmentVariable("QUILL_SHARE_DIR") + QStringLiteral("/syntax/c.sdf"), syntax + QStringLiteral("c.sdf"));
        FMain = MakeTestMainWindow(FData.path());
        QVERIFY(TViewFeature::Of(FMain.get()));
    }

    void cleanup()
    {
        // Clears any dialog responder a test installed, then closes frames from the front until
        // none remain.
        TDialogService::SetResponder(nullptr);
        while (FMain->FrameCount() > 0)
            FMain->CloseFrame(FMain->FrameAt(0), false);
    }

    void TypingAids_data()
    {
        QTest::addColumn<bool>("spaces");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("after");
        // The columns are: indent with spaces, text before with the caret marked, keys pressed,
        // text after. A width of 4 is set in TypingAids.
        QTest::newRow("Enter keeps the indentation") << false << "\tif (x) {|" << "Enter" << "\tif (x) {\n\t|";
        QTest::newRow("Enter on a blank line keeps the line above's") << false << "  a\n|" << "Enter b" << "  a\n\n  b|";
        QTest::newRow("Enter continues a line comment")
            << true << "    // word|" << "Enter" << "    // word\n    // |";
        QTest::newRow("Backspace right after takes the continuation back")
            << true << "    // word|" << "Enter Backspace" << "    // word\n    |";
        // After Enter gives "    // ", x then two Backspaces remove the x and then a single space,
        // leaving "    //".
        QTest::newRow("a later Backspace deletes one character")
            << true << "    // word|" << "Enter x Backspace Backspace" << "    // word\n    //|";
        QTest::newRow("no continuation after code") << true << "x = 1; // c|" << "Enter" << "x = 1; // c\n|";
        // Tab stops every 4 columns: from column 2 two spaces reach column 4, and from column 4 a
        // full four spaces reach column 8. Shift+Tab from column 6 goes back to column 4.
        QTest::newRow("Tab at column 2 reaches the stop") << true << "ab|" << "Tab" << "ab  |";
        QTest::newRow("Tab on a stop inserts a full width") << true << "abcd|" << "Tab" << "abcd    |";
        QTest::newRow("Tab with tabs types a tab") << false << "ab|" << "Tab" << "ab\t|";
        QTest::newRow("Shift+Tab goes back to the previous stop") << true << "      |x" << "Shift+Tab" << "    |x";
        QTest::newRow("Shift+Tab deletes a tab") << false << "a\t|x" << "Shift+Tab" << "a|x";
        QTest::newRow("Shift+Tab after text does nothing") << true << "ab|" << "Shift+Tab" << "ab|";
    }
    void TypingAids()
    {
        QFETCH(bool, spaces);
        QFETCH(QString, before);
        QFETCH(QString, keys);
        QFETCH(QString, after);
        // Smart tabs are switched off so that Tab follows the fixed stops, and switched back on at
        // the end for the tests that follow.
        FMain->EditorOptionsForUpdate().SmartTabs = false;
        TEditorControl* editor = NewTestDocument(*FMain, QString());
        TFrmEditor* frame = Current();
        // Giving the syntax "//" as its comment string is what lets Enter continue a line comment.
        TSyntaxInfo info;
        info.CommentChar = QStringLiteral("//");
        frame->SetSyntax(QStringLiteral("C++"), info);
        frame->SetIndentation(spaces, 4);
        SetMarked(editor, before);
        editor->setFocus();
        Press(editor, keys);
        QCOMPARE(Marked(editor), after);
        FMain->EditorOptionsForUpdate().SmartTabs = true;
    }

    void BookmarksToggleAndGoRoundTheEnds()
    {
        TEditorControl* editor = NewTestDocument(*FMain, QStringLiteral("a\nb\nc\nd"));
        TFrmEditor* frame = Current();
        QSignalSpy events(frame, &TFrmEditor::BookmarkChanged);
        editor->SetCaret(3, 0);
        // SetCaret takes a paragraph and a column, both counted from zero.
        Run(u"CmdToggleBookmark");   // the last line takes a bookmark too
        editor->SetCaret(1, 0);
        Run(u"CmdToggleBookmark");
        Run(u"CmdToggleBookmark");
        QCOMPARE(editor->LineMarks(lmBookmark), QList<int>({3}));
        QCOMPARE(events.size(), 3);
        QCOMPARE(events.at(1).at(1).value<TBookmarkEvent>(), tbmBookMarkSet);
        QCOMPARE(events.at(2).at(1).value<TBookmarkEvent>(), tbmBookMarkUnset);

        editor->SetCaret(0, 0);
        Run(u"CmdToggleBookmark");
        editor->SetCaret(3, 0);
        Run(u"CmdNextBookmark");
        QCOMPARE(editor->CaretParagraph(), 0);
        QCOMPARE(FMain->StatusText(), QStringLiteral(" Passed the end of the document"));
        Run(u"CmdPreviousBookmark");
        QCOMPARE(editor->CaretParagraph(), 3);
        QCOMPARE(FMain->StatusText(), QStringLiteral(" Passed the start of the document"));
        // The toolbar button's list names each bookmark's document, line and text.
        QMenu* list = FMain->Commands()->Menu(u"CmdToggleBookmarkList");
        QVERIFY(list);
        // Emitting aboutToShow by hand fills the list as opening it would. Items show one-based
        // line numbers, so paragraph 0 appears as "(1)".
        Q_EMIT list->aboutToShow();
        QStringList items;
        for (QAction* item : list->actions())
            items << item->text();
        QCOMPARE(items, QStringList({QStringLiteral("%1 - (1) a").arg(frame->DisplayName()),
                                     QStringLiteral("%1 - (4) d").arg(frame->DisplayName())}));
        editor->SetCaret(1, 0);
        list->actions().last()->trigger();
        QCOMPARE(editor->CaretParagraph(), 3);

        Run(u"CmdClearBookmarks");
        QVERIFY(editor->LineMarks(lmBookmark).isEmpty());
    }

    void MarginClicksToggleBookmarksFoldsAndSelectBlocks()
    {
        TEditorControl* editor = LoadC(QStringLiteral("f() {\n  a;\n}\n\nx\ny\n"));
        QVERIFY(editor);
        TFrmEditor* frame = Current();
        QVERIFY(editor->IsFoldHeader(0));
        // The horizontal split adds a second editor on the same document; a fold toggled in one
        // must be toggled in the other.
        frame->OpenSplit(SmHorizontal);
        QVERIFY(frame->SecondEditor());
        QTest::qWait(50);
        // y is the vertical middle of paragraph 0, in viewport coordinates.
        const int y = editor->PointFromPosition(0).y() + editor->LineHeight() / 2;
        // The fold box sits at the right end of the margins.
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(editor->TextAreaLeft() - 5, y));
        QVERIFY(editor->IsCollapsed(0));
        QVERIFY(frame->SecondEditor()->IsCollapsed(0));
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(editor->TextAreaLeft() - 5, y));
        QVERIFY(!editor->IsCollapsed(0));
        QVERIFY(!frame->SecondEditor()->IsCollapsed(0));
        frame->CloseSplit();

        // A double-click on the line numbers toggles the line's bookmark.
        const int y4 = editor->PointFromPosition(editor->ParagraphStart(4)).y() + editor->LineHeight() / 2;
        QTest::mouseDClick(editor->viewport(), Qt::LeftButton, {}, QPoint(3, y4));
        QCOMPARE(editor->LineMarks(lmBookmark), QList<int>({4}));
        // Further right it selects the block of non-blank lines, the last line's break included.
        QTest::mouseDClick(editor->viewport(), Qt::LeftButton, {}, QPoint(editor->TextAreaLeft() - 3, y4));
        // The blank paragraph 3 ends the block, so only paragraphs 4 and 5 are selected.
        QCOMPARE(editor->SelectedText(), QStringLiteral("x\ny\n"));
        QCOMPARE(editor->CaretPosition(), editor->ParagraphStart(4));
    }

    void CollapseAllAndExpandAll()
    {
        TEditorControl* editor = LoadC(QStringLiteral("a() {\n b;\n}\nc() {\n d;\n}\n"));
        QVERIFY(editor);
        // The caret stands inside the second body. Collapse All folds headers 0 and 3 and moves
        // the caret up to header 3.
        editor->SetCaret(4, 1);
        Run(u"CmdCollapseAll");
        QCOMPARE(editor->CollapsedParagraphs(), QList<int>({0, 3}));
        QCOMPARE(editor->CaretParagraph(), 3);   // on the header that hid its line
        Run(u"CmdExpandAll");
        QVERIFY(editor->CollapsedParagraphs().isEmpty());
    }

    void NavigationByStructure()
    {
        TEditorControl* editor = NewTestDocument(*FMain, QStringLiteral("f(a(b)c)"));
        // Offset 8 is just after the final ")" of "f(a(b)c)"; matching moves the caret to offset
        // 1, its opening bracket.
        editor->SetCaretPosition(8);
        Run(u"CmdMatchBrackets");
        QCOMPARE(editor->CaretPosition(), 1);
        // Select Brackets gives one selection from either end.
        for (int at : {1, 7}) {
            editor->SetCaretPosition(at);
            Run(u"CmdSelBrackets");
            QCOMPARE(editor->SelectedText(), QStringLiteral("(a(b)c)"));
        }
        editor->LoadText(QStringLiteral("abc"));
        editor->SetCaretPosition(1);
        // With no bracket in "abc", each command leaves its own message in the status bar.
        Run(u"CmdSelBrackets");
        QCOMPARE(FMain->StatusText(), QStringLiteral(" No Bracket's found to match"));
        Run(u"CmdMatchBrackets");
        QCOMPARE(FMain->StatusText(), QStringLiteral(" No section to match current word"));

        // An HTML div holding another div: its outer closing tag, whatever the letter case.
        editor->LoadText(QStringLiteral("<div id=a>\n<DIV>x</div>\n</Div>\n"));
        // The caret is inside the first tag name. The inner DIV pair is skipped, and the match is
        // the last closing tag, written in yet another letter case.
        editor->SetCaretPosition(2);
        Run(u"CmdMatchBrackets");
        QCOMPARE(editor->SelectedText(), QStringLiteral("</Div>"));
    }

    void NextModifiedLineWrapsRound()
    {
        TEditorControl* editor = NewTestDocument(*FMain, QStringLiteral("a\nb\nc\nd"));
        // Tracking starts after loading, so the loaded lines do not count as modified.
        editor->SetTrackChanges(true);
        Run(u"CmdNextModifiedLine");
        QCOMPARE(FMain->StatusText(), QStringLiteral(" No modified lines found"));
        editor->SetCaret(2, 1);
        QTest::keyClicks(editor, QStringLiteral("x"));
        Run(u"CmdNextModifiedLine");
        QCOMPARE(editor->CaretParagraph(), 2);
        QCOMPARE(editor->CaretColumn(), 0);
        QCOMPARE(FMain->StatusText(), QStringLiteral(" Passed the end of the document"));
        editor->SetCaret(0, 0);
        QTest::keyClicks(editor, QStringLiteral("y"));
        editor->SetCaret(2, 0);
        Run(u"CmdPrevModifiedLine");
        QCOMPARE(editor->CaretParagraph(), 0);
    }

    void DisplayTogglesReachEveryDocument()
    {
        TEditorControl* first = NewTestDocument(*FMain, QStringLiteral("a"));
        first->SetFontSize(14);
        TEditorControl* second = NewTestDocument(*FMain, QStringLiteral("b"));
        second->SetFontSize(9);
        // Font Bigger gives every document the same size, taken from the option and not from each
        // document: 14 and 9 both become 10.
        Run(u"CmdFontBigger");
        QCOMPARE(first->FontSize(), 10);
        QCOMPARE(second->FontSize(), 10);
        QCOMPARE(FMain->EditorOptions().FontSize, 10);

        // Ctrl+wheel over a document gives every document the zoomed size.
        QWheelEvent wheel(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(second->viewport(), &wheel);
        QCOMPARE(second->FontSize(), 11);
        QCOMPARE(first->FontSize(), 11);
        QCOMPARE(FMain->EditorOptions().FontSize, 11);

        // Right Line off and on again stands at column 80, whatever it was before.
        FMain->EditorOptionsForUpdate().RightLine = 120;
        TViewFeature::Of(FMain.get())->ApplyOptions();
        QAction* right = FMain->Commands()->Action(u"CmdViewRightLine");
        QVERIFY(right->isChecked());
        // Off sets 0, and on again sets 80 rather than the earlier 120, in both documents.
        right->trigger();
        QCOMPARE(first->Display().RightLine, 0);
        right->trigger();
        QCOMPARE(first->Display().RightLine, 80);
        QCOMPARE(second->Display().RightLine, 80);

        QAction* numbers = FMain->Commands()->Action(u"CmdViewLineNumbers");
        // Two triggers flip line numbers and then restore them, leaving the setting as later tests
        // found it.
        const bool shown = numbers->isChecked();
        numbers->trigger();
        QCOMPARE(first->Display().LineNumbers, !shown);
        numbers->trigger();
        QCOMPARE(first->Display().LineNumbers, shown);

        // Word wrap belongs to the current document alone, and survives a display toggle.
        Run(u"CmdWordWrap");
        QVERIFY(second->WordWrap());
        QVERIFY(!first->WordWrap());
        FMain->Commands()->Action(u"CmdViewWhiteSpace")->trigger();
        QVERIFY(second->WordWrap());
        // The second trigger restores the white space display.
        FMain->Commands()->Action(u"CmdViewWhiteSpace")->trigger();
    }

    void RulerDoubleClickAsksForTheRightLine()
    {
        TEditorControl* editor = NewTestDocument(*FMain, QStringLiteral("text"));
        TFrmEditor* frame = Current();
        QString asked;
        // Records the question's main text and answers Yes.
        TDialogService::SetResponder([&asked](const TTaskDialogInfo& spec) {
            asked = spec.MainText;
            return TTaskDialogResult{tbYes, false, true, {}};
        });
        // Emits the ruler's signal directly, as a double-click on column 40 would.
        Q_EMIT frame->Ruler()->ColumnDoubleClicked(40);
        QCOMPARE(asked, QStringLiteral("Are you sure you want to set the right line position to 40?"));
        QCOMPARE(editor->Display().RightLine, 40);
        // Resets the option so later tests do not start from a right line at 40.
        FMain->EditorOptionsForUpdate().RightLine = 0;
    }

    void ClipboardCopiesLinesAndKeepsIndentation()
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Without a selection Copy takes the caret's line; Paste puts it above another line and
        // leaves the caret where it was in its own line.
        TEditorControl* editor = NewTestDocument(*FMain, QStringLiteral("one\ntwo\nthree"));
        editor->SetCaret(0, 1);
        Run(u"CmdCopy");
        QCOMPARE(clipboard->text(), QStringLiteral("one\r"));
        editor->SetCaret(2, 3);
        Run(u"CmdPaste");
        QCOMPARE(Marked(editor), QStringLiteral("one\ntwo\none\nthr|ee"));

        // Two lines indented by 8, copied from the first character, pasted after the four spaces
        // of a line that holds only them: both lines indented by 4.
        editor->LoadText(QStringLiteral("        a;\n        b;\n    \n"));
        // Paragraph 2 starts at 22, so the selection runs from 8 to 22: "a;", a line break, eight
        // spaces, "b;", a line break. The first line loses its own indent, and the paste at column
        // 4 re-indents both lines to 4.
        editor->SetSelection(8, editor->ParagraphStart(2) - 8);
        Run(u"CmdCopy");
        editor->SetCaret(2, 4);
        Run(u"CmdPaste");
        QCOMPARE(editor->Paragraph(2), QStringLiteral("    a;"));
        QCOMPARE(editor->Paragraph(3), QStringLiteral("    b;"));

        // A blank selection leaves the clipboard as it was.
        clipboard->setText(QStringLiteral("kept"));
        editor->LoadText(QStringLiteral("a   b"));
        // Selects only the three spaces between a and b.
        editor->SetSelection(1, 3);
        Run(u"CmdCopy");
        QCOMPARE(clipboard->text(), QStringLiteral("kept"));

        // Cut without a selection takes the caret's line out.
        editor->LoadText(QStringLiteral("x\ny\nz"));
        editor->SetCaret(1, 0);
        // The whole caret line, break included, leaves the text, and the clipboard gets it with a
        // CR ending.
        Run(u"CmdCut");
        QCOMPARE(editor->Text(), QStringLiteral("x\nz"));
        QCOMPARE(clipboard->text(), QStringLiteral("y\r"));
    }

    void AColumnBlockPastedPastShortLinesIsPadded()
    {
        TEditorControl* editor = NewTestDocument(*FMain, QStringLiteral("abcd\nefgh\n"));
        // As the result shows, this copies a block of two rows, bc and fg.
        editor->SetColumnBlock({0, 1, 1, 3});
        Run(u"CmdCopy");
        editor->LoadText(QStringLiteral("123456\n1\n\n"));
        editor->SetCaret(0, 4);
        Run(u"CmdPaste");
        // Pasted at (0, 4): row one goes into "123456"; line "1" is short, so it is padded with
        // three spaces to column 4 before fg. The empty third line is untouched because the block
        // has only two rows.
        QCOMPARE(editor->Text(), QStringLiteral("1234bc56\n1   fg\n\n"));
    }

    void UndoingEveryChangeOfANewDocumentClearsItsMark()
    {
        TEditorControl* editor = NewTestDocument(*FMain, QString());
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("ab"));
        QVERIFY(editor->Modified());
        // A new document whose every change is undone counts as unmodified again.
        while (editor->CanUndo())
            Run(u"CmdUndo");
        QVERIFY(!editor->Modified());
    }

    void HoverHintsShowFoldedTextAndLinks()
    {
        QString body;
        for (int i = 1; i <= 35; ++i)
            body += QStringLiteral("\tx%1 = 1;\n").arg(i);
        TEditorControl* editor = LoadC(QStringLiteral("big() {\n") + body + QStringLiteral("}\nsmall() {\n\tb;\n}\n"
                                                                                       "// see https://example.org/x\n"));
        QVERIFY(editor);
        TFrmEditor* frame = Current();
        const QString tab(editor->TabWidth(), u' ');
        // Hovers 2 and 3 pixels inside the character at the given paragraph and column.
        const auto hint = [&](int paragraph, int column = 0) {
            const int position = editor->ParagraphStart(paragraph) + column;
            return frame->HoverHint(editor, editor->PointFromPosition(position) + QPoint(2, 3), paragraph);
        };
        // Nothing while the folds are open, nor off the headers, nor below the text.
        QCOMPARE(hint(0), QString());
        QCOMPARE(hint(2), QString());
        QCOMPARE(frame->HoverHint(editor, QPoint(5, 5), -1), QString());
        frame->ToggleFold(0);
        frame->ToggleFold(37);
        QVERIFY(editor->IsCollapsed(0) && editor->IsCollapsed(37));
        // Thirty hidden lines with their tabs as spaces, then "...".
        const QStringList lines = hint(0).split(u'\n');
        QCOMPARE(lines.size(), 31);
        QCOMPARE(lines.front(), tab + QStringLiteral("x1 = 1;"));
        QCOMPARE(lines[29], tab + QStringLiteral("x30 = 1;"));
        QCOMPARE(lines.back(), QStringLiteral("..."));
        // The small fold shows all its hidden lines, the closing brace included, with no "...".
        QCOMPARE(hint(37), tab + QStringLiteral("b;\n}"));
        // An address that Ctrl+click follows says so.
        QCOMPARE(hint(40, 12), QStringLiteral("CTRL + click to follow link"));
        QCOMPARE(hint(40, 1), QString());
    }

    void SyntaxSensitiveHelpOpensTheChosenFileAtTheWord()
    {
        TEditorControl* editor = LoadC(QStringLiteral("int main() { printf(); }\n"));
        QVERIFY(editor);
        TFrmEditor* frame = Current();
        // Column 15 falls inside the word printf.
        editor->SetCaret(0, 15);
        QList<TTaskDialogInfo> asked;
        int choice = tbCancel;
        // Keeps every dialog asked. The file choice is answered with choice, and every other
        // dialog with OK.
        TDialogService::SetResponder([&](const TTaskDialogInfo& spec) {
            asked.append(spec);
            return TTaskDialogResult{spec.Title == u"Select Help File" ? choice : tbOK};
        });
        QList<QUrl> opened;
        // Records the addresses handed to the shell instead of opening them.
        SetShellOpenHook([&opened](const QUrl& url) {
            opened.append(url);
            return true;
        });
        // Sets the help file list on the current syntax, clears both records, then runs the
        // command.
        const auto help = [&](const QString& files) {
            TSyntaxInfo info = frame->State().SyntaxInfo;
            info.AHelpFile = files;
            frame->SetSyntax(frame->State().SyntaxName, info);
            asked.clear();
            opened.clear();
            Run(u"CmdSyntaxSensativeHelp");
        };
        // No help files and a file that does not exist each give their own message, and nothing is
        // opened.
        help(QString());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].MainText, QStringLiteral("Context Sensitive help is not defined for this syntax"));
        help(FData.filePath(QStringLiteral("missing.htm")));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].MainText, QStringLiteral("Context sensitive help for this syntax is not defined"));
        QVERIFY(opened.isEmpty());

        // Two files: listed by full path, the chosen one opened at the word and remembered.
        const QString page = FData.filePath(QStringLiteral("b/lib.html"));
        const QString text = FData.filePath(QStringLiteral("a/lang.txt"));
        QDir().mkpath(FData.filePath(QStringLiteral("a")));
        QDir().mkpath(FData.filePath(QStringLiteral("b")));
        for (const QString& path : {page, text}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Files are joined with "|". The buttons follow full path order, a/lang.txt before
        // b/lib.html, so the first file written comes second; the first time, the default is the
        // first button.
        help(page + QStringLiteral("|") + text);
        QCOMPARE(asked.size(), 1);
        const QList<TTaskDialogButton> buttons = asked[0].Buttons;
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons[0].Caption, QStringLiteral("lang.txt"));
        QCOMPARE(buttons[1].Caption, QStringLiteral("lib.html"));
        QCOMPARE(asked[0].DefaultButton, buttons[0].Id);
        QVERIFY(opened.isEmpty());   // cancelled
        // Choosing lib.html opens its file address with the word under the caret as the fragment.
        choice = buttons[1].Id;
        help(page + QStringLiteral("|") + text);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].toLocalFile(), page);
        QCOMPARE(opened[0].fragment(), QStringLiteral("printf"));
        choice = tbCancel;
        help(page + QStringLiteral("|") + text);
        // The last choice is remembered as the next default.
        QCOMPARE(asked[0].DefaultButton, buttons[1].Id);
        SetShellOpenHook(nullptr);
    }

    void SearchOnlineKeepsTheTermInsideTheQuery()
    {
        // The term replaces %WORD% with &, space and # percent-encoded as %26, %20 and %23, so it
        // cannot end the query value, and "&x=1" survives.
        QCOMPARE(TViewFeature::SearchOnlineAddress(QStringLiteral("https://example.org/?q=%WORD%&x=1"),
                                                   QStringLiteral("a&b c#d")),
                 QStringLiteral("https://example.org/?q=a%26b%20c%23d&x=1"));
    }
};

QUILL_APP_TEST_MAIN(TTestViewCommands)
#include "tst_view_commands.moc"
