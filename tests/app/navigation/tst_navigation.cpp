// The function list as a user meets it (the panel, the drop-down, next/previous and Select
// Function), the bracket highlight and smart brackets, and the document bar.
#include "quill_app_test.h"
#include "quill_files.h"
#include "quill_main_window.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/dock_host.h"
#include "app/host/main_commands.h"
#include "app/editor/frame_highlighter.h"
#include "app/navigation/active_content.h"
#include "app/navigation/document_bar.h"
#include "app/navigation/frame_functions.h"
#include "app/navigation/frm_functions.h"
#include "app/navigation/navigation_feature.h"
#include "app/shell/frm_goto.h"
#include "app/shell/frm_main.h"
#include "app/platform/shell_open.h"
#include "app/ui/task_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

namespace {

// Four functions, on lines 2, 10, 14 and 17 (1-based).
const char* const Sample = "#include <cstdio>\n"
                           "int zeta(int a)\n"
                           "{\n"
                           "    if (a) {\n"
                           "        return a;\n"
                           "    }\n"
                           "    return 0;\n"
                           "}\n"
                           "\n"
                           "void alpha_two()\n"
                           "{\n"
                           "}\n"
                           "\n"
                           "static void beta(char *s)\n"
                           "{\n"
                           "}\n"
                           "int alpha(void) { return 1; }\n";

} // namespace

// One main window is built in initTestCase and shared by every test, so cleanup has to undo each
// test's documents, panel filter, sort order, dialogs and Find Functions hook before the next test
// runs.
class TTestNavigation : public QObject
{
    Q_OBJECT
private:
    // Data folder handed to MakeTestMainWindow; initTestCase puts the C++ syntax file under its
    // syntax subfolder before the window is made from it.
    QTemporaryDir FData;
    // Folder that OpenSample and the document-bar test write their source files into before
    // loading them.
    QTemporaryDir FWork;
    // Owned here and reset in cleanupTestCase before the dialog responder is removed, so a dialog
    // raised while the window goes down still reaches the responder.
    std::unique_ptr<TFrmMain> FMain;
    // Every task dialog the window raises is recorded here instead of shown; cleanup empties it so
    // each test counts only its own dialogs.
    QList<TTaskDialogInfo> FAsked;

    TNavigationFeature* Feature() const { return TNavigationFeature::Of(FMain.get()); }
    TFrmFunctions* Panel() const { return Feature()->Panel(); }
    TEditorControl* Editor() const { return FMain->CurrentFrame()->Editor(); }

    // Opens a C++ file of the sample and waits until its function list is complete.
    TFrameFunctions* OpenSample(const QString& name = QStringLiteral("sample.cpp"), const char* text = Sample)
    {
        // The file is written fresh each time, so a test that edits the text never affects the
        // next one that opens the sample.
        const QString path = FWork.filePath(name);
        WriteAll(path, QByteArray(text));
        // Each early nullptr return makes the caller's QVERIFY fail, whether the load failed or
        // the frame has no function list.
        if (!FMain->LoadFile(path, false))
            return nullptr;
        TFrameFunctions* functions = TFrameFunctions::Of(FMain->CurrentFrame());
        if (!functions)
            return nullptr;
        // qWaitFor keeps the event loop running while it polls, so the list can finish building;
        // after 5 seconds without an expression and a complete list the helper gives nullptr.
        const bool ready = QTest::qWaitFor([functions] { return functions->HasExpression() && functions->List().Complete(); }, 5000);
        return ready ? functions : nullptr;
    }
    QStringList PanelNames() const
    {
        // Column 1 holds the names in the order the panel shows them after filtering and sorting;
        // column 0 holds the 1-based line, e.g. 14 for beta.
        QStringList names;
        QAbstractItemModel* model = Panel()->List()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 1).data().toString();
        return names;
    }
    // The caption carries the shown row count in brackets, "Functions (4)", and drops the brackets
    // when no row is shown.
    QString DockCaption() const { return FMain->Docks()->Panel(dpFunctions)->windowTitle(); }

private Q_SLOTS:
    void initTestCase()
    {
        // The syntax file comes from the folder named by QUILL_SHARE_DIR and is copied before
        // MakeTestMainWindow, so the window starts with it in its data folder.
        const QString syntax = FData.filePath(QStringLiteral("syntax/"));
        QDir().mkpath(syntax);
        QVERIFY(QFile::copy(qEnvironmentVariable("QUILL_SHARE_DIR") + QStringLiteral("/syntax/cpp.sdf"),
                            syntax + QStringLiteral("cpp.sdf")));
        // Every dialog is recorded and answered with a default result, so no test ever blocks on a
        // real dialog.
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            return TTaskDialogResult{};
        });
        FMain = MakeTestMainWindow(FData.path());
        QVERIFY(Feature());
    }
    void cleanup()
    {
        // Documents are marked unmodified first so closing them all raises no save question.
        for (int i = 0; i < FMain->FrameCount(); ++i)
            FMain->FrameAt(i)->Editor()->SetModified(false);
        FMain->CloseAllDocuments(nullptr, false);
        // The panel outlives the documents, so its filter text and sort order are reset by hand.
        Panel()->FilterBox()->clear();
        Panel()->SetSort(false);
        FAsked.clear();
        // Drops the Find Functions hook that FindFunctionsJumpsAndExplainsAMissingExpression
        // installs.
        SetFindFunctionsResponder(nullptr);
    }
    void cleanupTestCase()
    {
        FMain.reset();
        TDialogService::SetResponder(nullptr);
    }

    void PanelListsFiltersSortsAndCounts()
    {
        // The sample gives four functions in text order; row 2 is beta, whose column 0 reads 14,
        // its 1-based line.
        QVERIFY(OpenSample());
        FMain->Docks()->ShowPanel(dpFunctions, false);
        QCOMPARE(PanelNames(), (QStringList{"zeta", "alpha_two", "beta", "alpha"}));
        QCOMPARE(Panel()->List()->model()->index(2, 0).data().toInt(), 14);
        QCOMPARE(DockCaption(), QStringLiteral("Functions (4)"));

        // "ALP" keeps alpha_two and alpha, so the filter matches part of the name without regard
        // to case, and the caption count follows the shown rows.
        QTest::keyClicks(Panel()->FilterBox(), QStringLiteral("ALP"));
        QCOMPARE(PanelNames(), (QStringList{"alpha_two", "alpha"}));
        QCOMPARE(DockCaption(), QStringLiteral("Functions (2)"));
        Panel()->SortByContentButton()->click();
        QCOMPARE(PanelNames(), (QStringList{"alpha", "alpha_two"}));  // "INT ALPHA" before "VOID ALPHA_TWO"

        // Down moves into the list, Enter jumps to the function and hands the focus to the text.
        Panel()->FilterBox()->setFocus();
        QTest::keyClick(Panel()->FilterBox(), Qt::Key_Down);
        QTest::keyClick(Panel()->List(), Qt::Key_Return);
        QCOMPARE(Editor()->CaretParagraph(), 16);

        // A filter that matches nothing leaves no rows and the caption loses its count.
        Panel()->FilterBox()->setText(QStringLiteral("nothing like it"));
        QCOMPARE(Panel()->RowCount(), 0);
        QCOMPARE(DockCaption(), QStringLiteral("Functions"));
    }

    void EditsUpdateThePanelAtOnce()
    {
        TFrameFunctions* functions = OpenSample();
        QVERIFY(functions);
        // A new function typed at the end, a function line renamed, a function line deleted.
        Editor()->SetCaretPosition(Editor()->TextLength());
        // Each comparison follows its edit at once with no wait, so the panel must update during
        // the edit itself; the typed line adds gamma after the last function.
        Editor()->InsertAtCaret(QStringLiteral("void gamma(int x)\n"));
        QCOMPARE(PanelNames(), (QStringList{"zeta", "alpha_two", "beta", "alpha", "gamma"}));
        // Paragraph 9 is "void alpha_two()"; offset 5 skips "void " and length 9 covers
        // "alpha_two", giving "void delta()".
        const int start = Editor()->ParagraphStart(9);
        Editor()->ReplaceRange(start + 5, 9, QStringLiteral("delta"));
        QCOMPARE(PanelNames(), (QStringList{"zeta", "delta", "beta", "alpha", "gamma"}));
        Editor()->ReplaceRange(Editor()->ParagraphStart(1), Editor()->ParagraphStart(9) - Editor()->ParagraphStart(1), QString());
        QCOMPARE(PanelNames(), (QStringList{"delta", "beta", "alpha", "gamma"}));
        QCOMPARE(Panel()->List()->model()->index(0, 0).data().toInt(), 2);
        QCOMPARE(DockCaption(), QStringLiteral("Functions (4)"));
    }

    void NextAndPreviousFunctionWrap()
    {
        QVERIFY(OpenSample());
        // From the include line the first step lands on zeta (paragraph 1) and the next on
        // alpha_two (paragraph 9).
        Editor()->SetCaret(0, 0);
        RunEnabledCommand(*FMain, u"CmdNextFunction");
        QCOMPARE(Editor()->CaretParagraph(), 1);
        RunEnabledCommand(*FMain, u"CmdNextFunction");
        QCOMPARE(Editor()->CaretParagraph(), 9);
        // Paragraph 16 holds alpha, the last function, so the next step wraps to zeta and the
        // status line says so; the status texts begin with a space.
        Editor()->SetCaret(16, 3);
        RunEnabledCommand(*FMain, u"CmdNextFunction");
        QCOMPARE(Editor()->CaretParagraph(), 1);
        QCOMPARE(FMain->StatusText(), QStringLiteral(" Passed the end of the document"));
        // Previous from zeta wraps back to alpha, then moves on to beta on paragraph 13.
        RunEnabledCommand(*FMain, u"CmdPreviousFunction");
        QCOMPARE(Editor()->CaretParagraph(), 16);
        QCOMPARE(FMain->StatusText(), QStringLiteral(" Passed the start of the document"));
        RunEnabledCommand(*FMain, u"CmdPreviousFunction");
        QCOMPARE(Editor()->CaretParagraph(), 13);
    }

    // Go To's Function entry steps through the functions the way the window's command wires it.
    void GoToStepsThroughFunctions()
    {
        QVERIFY(OpenSample());
        TFrmEditor* frame = FMain->CurrentFrame();
        // The caret is inside zeta's body, so a forward step reaches alpha_two (9), a backward one
        // from there reaches zeta (1), and one more wraps to alpha (16).
        Editor()->SetCaret(3, 0);
        TFrmGoTo dialog(frame, false, FMain->SettingsFileName(), FMain.get());
        // The dialog gets its stepping from the feature through this callback; without it the
        // Function entry has nothing to move the caret with.
        dialog.SetFunctionStep([this, frame](bool forward) { return Feature()->StepFunction(frame, forward); });
        dialog.Kind()->setCurrentIndex(TFrmGoTo::gkFunction);
        QVERIFY(dialog.Step(true));
        QCOMPARE(Editor()->CaretParagraph(), 9);
        QVERIFY(dialog.Step(false));
        QCOMPARE(Editor()->CaretParagraph(), 1);
        QVERIFY(dialog.Step(false));  // round the start to the last one
        QCOMPARE(Editor()->CaretParagraph(), 16);
    }

    void SelectFunctionCoversTheFunction()
    {
        QVERIFY(OpenSample());
        // With the caret inside zeta, the selection runs from the start of zeta's line to the
        // start of alpha_two's line, taking in the blank line between them.
        Editor()->SetCaret(4, 2);
        RunEnabledCommand(*FMain, u"CmdSelectFunction");
        QCOMPARE(Editor()->SelStart(), Editor()->ParagraphStart(1));
        QCOMPARE(Editor()->SelStart() + Editor()->SelLength(), Editor()->ParagraphStart(9));
        // The last function runs to the end of the text.
        Editor()->SetCaret(16, 0);
        // alpha is the last function, so its selection ends at the text's end.
        RunEnabledCommand(*FMain, u"CmdSelectFunction");
        QCOMPARE(Editor()->SelStart() + Editor()->SelLength(), Editor()->TextLength());
        // The include line comes before every function, so nothing is selected and the status line
        // explains why.
        Editor()->SetCaret(0, 0);
        RunEnabledCommand(*FMain, u"CmdSelectFunction");
        QVERIFY(!Editor()->HasSelection());
        QCOMPARE(FMain->StatusText(), QStringLiteral(" Not in a function"));
    }

    void DropDownFollowsTheCaret()
    {
        QVERIFY(OpenSample());
        // The drop-down shows the whole function line, not only the name, and QTRY_COMPARE allows
        // it to catch up with the caret.
        TFunctionCombo* combo = Feature()->FunctionCombo();
        QVERIFY(combo);
        Editor()->SetCaret(5, 3);
        QTRY_COMPARE(combo->currentText(), QStringLiteral("int zeta(int a)"));
        Editor()->SetCaret(14, 0);
        QTRY_COMPARE(combo->currentText(), QStringLiteral("static void beta(char *s)"));
        // Sorted by content, the function around the caret is still the one shown.
        Panel()->SetSort(true);
        Editor()->SetCaret(11, 0);
        QTRY_COMPARE(combo->currentText(), QStringLiteral("void alpha_two()"));
        // Before the first function the drop-down shows empty text.
        Editor()->SetCaret(0, 0);
        QTRY_COMPARE(combo->currentText(), QString());
    }

    void FindFunctionsJumpsAndExplainsAMissingExpression()
    {
        QVERIFY(OpenSample());
        // Column 6 of "int alpha(void) ..." falls inside "alpha", so that word is handed to the
        // chooser as its filter.
        Editor()->SetCaret(16, 6);
        QStringList offered;
        QString filter;
        // The hook stands in for the chooser: it records the names and filter it is given and
        // answers index 2, which is beta, so the caret lands on paragraph 13.
        SetFindFunctionsResponder([&](const QStringList& names, const QString& word) {
            offered = names;
            filter = word;
            return 2;
        });
        RunEnabledCommand(*FMain, u"CmdListFunctionsSections");
        QCOMPARE(offered, (QStringList{"zeta", "alpha_two", "beta", "alpha"}));
        QCOMPARE(filter, QStringLiteral("alpha"));
        QCOMPARE(Editor()->CaretParagraph(), 13);

        // A plain-text document has no function expression, so the command raises one task dialog,
        // recorded in FAsked, instead of offering names.
        NewTestDocument(*FMain, QStringLiteral("plain text"));
        RunEnabledCommand(*FMain, u"CmdListFunctionsSections");
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked[0].MainText, QStringLiteral("There are no functions/sections defined for this syntax"));
    }

    void BracketHighlight_data()
    {
        // Each row gives a text, a caret offset and the expected pair: the bracket beside the
        // caret and its partner, -1 where there is none.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // Caret 4 is just after the ")" at 3, whose partner is the "(" at 1.
        QTest::newRow("after (a) the pair") << "x(a) y" << 4 << 3 << 1;
        // Caret 3 is just after the ")" of an empty "()", and no highlight is expected.
        QTest::newRow("just after () nothing") << "x() y" << 3 << -1 << -1;
        // Caret 1 is just before the "(" at 1, which has no ")" after it, so only one side is
        // found.
        QTest::newRow("unmatched ( alone") << "f(a, b" << 1 << 1 << -1;
        // The "{" at 0 pairs with the "}" at 7, two lines down: "{", newline, two spaces, "a;",
        // newline.
        QTest::newRow("pair across lines") << "{\n  a;\n}" << 0 << 0 << 7;
    }
    void BracketHighlight()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, first);
        QFETCH(int, second);
        TEditorControl* editor = NewTestDocument(*FMain, text, caret);
        // QTRY_COMPARE allows the highlight to be set after the document opens.
        QTRY_COMPARE(editor->BracketHighlight(), qMakePair(first, second));
        // A matched pair is drawn in the colour 0x71D0FF; the colour is checked only when some
        // bracket is highlighted.
        if (first >= 0)
            // The error-underline colour (red by default) marks a bracket without a partner.
            QCOMPARE(editor->BracketHighlightColor(), second < 0 ? QColor(Qt::red) : QColor(0x71, 0xD0, 0xFF));
    }

    void SmartBracketsEncloseTheWord()
    {
        // The option is set on the shared window and switched off again at the end so later tests
        // type brackets normally.
        FMain->EditorOptionsForUpdate().SmartBrackets = true;
        TEditorControl* editor = NewTestDocument(*FMain, QStringLiteral("abc def"));
        editor->setFocus();
        // With the caret at 0 before "abc", typing "(" wraps the word and leaves the caret just
        // inside the opening bracket, at 1.
        QTest::keyClick(editor, '(');
        QCOMPARE(editor->Text(), QStringLiteral("(abc) def"));
        QCOMPARE(editor->CaretPosition(), 1);
        editor->SetCaretPosition(editor->TextLength());
        // At the text's end there is no word to wrap, so "[" inserts a pair "[]".
        QTest::keyClick(editor, '[');
        QCOMPARE(editor->Text(), QStringLiteral("(abc) def[]"));
        FMain->EditorOptionsForUpdate().SmartBrackets = false;
    }

    // Held Ctrl shows the address under the pointer as a link; a click hands only the allowed
    // schemes to the desktop.
    void LinksShowWithCtrlAndOpenOnlySafeSchemes()
    {
        TEditorControl* editor = NewTestDocument(*FMain, QStringLiteral("go http://example.org/a now\n"
                                                                        "run javascript:alert(1) here\n"
                                                                        "to joe@mail.org today\n"));
        // The whole text is formatted before the pointer moves over it.
        FMain->CurrentFrame()->Highlighter()->FormatAll();
        QList<QUrl> handedOn;
        // The hook takes the place of handing an address to the desktop: it records each URL and
        // reports success.
        SetShellOpenHook([&handedOn](const QUrl& url) {
            handedOn << url;
            return true;
        });
        // The pointer is placed 2 pixels right and 5 down from the point PointFromPosition gives
        // for that offset.
        auto pointAt = [editor](int position) { return editor->PointFromPosition(position) + QPoint(2, 5); };
        TActiveContent* content = TActiveContent::Of(editor);
        QVERIFY(content);
        // QTest::mouseMove carries no modifier, so this move without Ctrl must show no link; (0,
        // 0) means none.
        QTest::mouseMove(editor->viewport(), pointAt(8));
        QCOMPARE(content->ShownLink(), qMakePair(0, 0));  // not without Ctrl
        // The move with Ctrl held is sent as a built event so it can carry ControlModifier.
        QMouseEvent move(QEvent::MouseMove, pointAt(8), editor->viewport()->mapToGlobal(pointAt(8)), Qt::NoButton,
                         Qt::NoButton, Qt::ControlModifier);
        QApplication::sendEvent(editor->viewport(), &move);
        QCOMPARE(content->ShownLink(), qMakePair(3, 20));
        QVERIFY(editor->HasTextMark(tmLink, 10));
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, pointAt(8));
        // A Ctrl-click hands exactly that one address to the hook.
        QCOMPARE(handedOn, QList<QUrl>{QUrl(QStringLiteral("http://example.org/a"))});

        handedOn.clear();
        // "run " is 4 characters, so offset 6 falls inside the javascript: address, which is
        // neither shown as a link nor handed on when clicked.
        const int script = editor->ParagraphStart(1) + 6;
        QMouseEvent over(QEvent::MouseMove, pointAt(script), editor->viewport()->mapToGlobal(pointAt(script)),
                         Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
        QApplication::sendEvent(editor->viewport(), &over);
        QCOMPARE(content->ShownLink(), qMakePair(0, 0));
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, pointAt(script));
        QVERIFY(handedOn.isEmpty());

        // "to " is 3 characters, so the mail address under offset 5 starts 3 past the paragraph
        // start and is 12 long.
        const int mail = editor->ParagraphStart(2) + 5;
        QMouseEvent onMail(QEvent::MouseMove, pointAt(mail), editor->viewport()->mapToGlobal(pointAt(mail)),
                           Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
        QApplication::sendEvent(editor->viewport(), &onMail);
        QCOMPARE(content->ShownLink(), qMakePair(editor->ParagraphStart(2) + 3, 12));
        // The hook is removed so the other tests reach the real shell open.
        SetShellOpenHook(nullptr);
    }

    void DocumentBarJumpsAndFollowsItsMenu()
    {
        QString text;
        // 400 lines with a "void fN()" every 50 lines make the text longer than the view and give
        // the bar function marks to show.
        for (int i = 0; i < 400; ++i)
            text += i % 50 == 0 ? QStringLiteral("void f%1()\n").arg(i) : QStringLiteral("    line;\n");
        WriteAll(FWork.filePath(QStringLiteral("long.cpp")), text.toUtf8());
        QVERIFY(FMain->LoadFile(FWork.filePath(QStringLiteral("long.cpp")), false));
        TFrmEditor* frame = FMain->CurrentFrame();
        TDocumentBar* bar = TNavigationFeature::DocumentBarOf(frame);
        QVERIFY(bar);
        // QTRY_VERIFY waits for the bar to be laid out, since clicks need a track taller than 100
        // pixels.
        QTRY_VERIFY(bar->isVisible() && bar->height() > 100);
        QVERIFY(bar->HasMarks());
        // A click at the middle of the track goes to the middle of the document.
        const int middle = bar->YOf(200);
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, middle));
        QVERIFY(qAbs(frame->Editor()->CaretParagraph() - 200) <= 400 / bar->height() + 1);
        // Its menu switches a kind of mark off in every document's bar.
        TEditorControl* small = NewTestDocument(*FMain, QStringLiteral("short\n"));
        // A second document's bar, to show that the menu's setting reaches every bar and not only
        // the one clicked.
        TDocumentBar* other = TNavigationFeature::DocumentBarOf(FMain->CurrentFrame());
        QVERIFY(other);
        QAction* bookmarks = nullptr;
        // The Bookmarks entry is found by its text, access-key ampersand included, and starts
        // checked.
        for (QAction* a : bar->Menu()->actions())
            if (a->text() == QLatin1String("&Bookmarks"))
                bookmarks = a;
        QVERIFY(bookmarks && bookmarks->isChecked());
        // One trigger turns bookmarks off in both bars, a second turns them back on.
        bookmarks->trigger();
        QVERIFY(!bar->Marks().Bookmarks);
        QVERIFY(!other->Marks().Bookmarks);
        bookmarks->trigger();
        QVERIFY(other->Marks().Bookmarks);
        // A document that fits in the view shows no marks, and a click on its bar does nothing.
        QTRY_VERIFY(other->isVisible());
        // "short" fits in the view, so its bar shows no marks.
        QVERIFY(!other->HasMarks());
        small->SetCaret(0, 2);
        // A click near the foot of that bar leaves the caret at offset 2, where it was set.
        QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(other->width() / 2, other->height() - 20));
        QCOMPARE(small->CaretPosition(), 2);
    }
};

QUILL_APP_TEST_MAIN(TTestNavigation)
#include "tst_navigation.moc"
