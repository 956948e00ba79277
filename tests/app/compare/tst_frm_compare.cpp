/*
 * Exercises the side-by-side compare window along the paths a user takes: command lines,
 * handed-over command lines, main-window commands, keys, the mouse and the window's own methods.
 * One main window serves the whole run. Every message box, file dialog and compare-options dialog
 * is answered by responders installed once; they record what was asked and reply from per-test
 * fields that init resets. Each test writes its inputs into a temporary folder, opens the window,
 * and reads back rows, captions, selections, highlights, reports or settings. Cleanup closes the
 * window after every test so the next one starts with none, and tests that change options,
 * shortcuts or settings sections restore them themselves.
 */
#include "quill_app_test.h"
#include "quill_main_window.h"
#include "app/compare/compare_gutter.h"
#include "app/compare/compare_pane.h"
#include "app/compare/frm_compare.h"
#include "app/compare/frm_compare_opt.h"
#include "app/editor/editor_control.h"
#include "app/documents/frm_editor.h"
#include "app/host/main_commands.h"
#include "app/search/find_controller.h"
#include "app/search/frame_search.h"
#include "app/shell/main_status.h"
#include "app/ui/progress_display.h"
#include "app/ui/task_dialog.h"
#include "core/settings/mem_ini_file.h"
#include "core/settings/settings.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSplitter>
#include <QToolBar>

namespace {

// Numbered lines "line 0", "line 1", ...; every line whose number ends in the digits of
// changedEnding (n % 1000 == changedEnding) reads "<changed> n" instead.
QByteArray NumberedLines(int count, int changedEnding = -1, const QByteArray& changed = QByteArray())
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += (i % 1000 == changedEnding ? changed + ' ' : QByteArray("line ")) + QByteArray::number(i) + '\n';
    return text;
}

// Returns the file's bytes, or the marker text "<unreadable>" when the file cannot be opened, so a
// failed comparison prints something readable instead of an empty string.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Each row as "k text:number | text:number", k one of = + - ~ and "_" for a placeholder's text
// and number; the row's background mark must match its kind in both panes.
QStringList DescribeRows(const TFrmCompare& w)
{
    // The row kind's value picks the symbol from this array.
    static const char kinds[] = {'=', '+', '-', '~'};
    QStringList out;
    // One entry per layout row, in row order, with side 1 described before side 2.
    for (int r = 0; r < w.Layout().RowCount(); ++r) {
        const TChangeKind kind = w.Layout().Kind(r);
        QString row = QString(QLatin1Char(kinds[kind])) + QLatin1Char(' ');
        for (TCompareSide side : {csSide1, csSide2}) {
            const int number = w.GutterNumber(side, r);
            const QString text = w.Pane(side)->Paragraph(r);
            // A number of 0 or less means an unnumbered row. An empty one prints "_", as in "-
            // three:3 | _", a deleted line facing a side-2 placeholder. Unnumbered text prints
            // "text:?" so the expected list cannot match it.
            row += number > 0 ? text + QLatin1Char(':') + QString::number(number) : (text.isEmpty() ? QStringLiteral("_") : text + QStringLiteral(":?"));
            if (side == csSide1)
                row += QStringLiteral(" | ");
            // An addition expects lmBackground1, a modification lmBackground2, and any other
            // changed kind lmBackground3. An unchanged row must carry none of the three, and every
            // mismatch appends " [wrong colour]".
            const TLineMark expected = kind == ckAdd ? lmBackground1 : kind == ckModify ? lmBackground2 : lmBackground3;
            for (TLineMark mark : {lmBackground1, lmBackground2, lmBackground3})
                if (w.Pane(side)->HasLineMark(r, mark) != (kind != ckNone && mark == expected))
                    row += QStringLiteral(" [wrong colour]");
        }
        out << row;
    }
    return out;
}

} // namespace

// Test object: its private slots are the test functions, and Qt Test calls initTestCase, init,
// cleanup and cleanupTestCase around them.
class TTestFrmCompare : public QObject
{
    Q_OBJECT
private:
    // Folder handed to MakeTestMainWindow as the main window's data path.
    QTemporaryDir FData;
    // Folder for the files being compared. Write puts them here under fixed names, so a test that
    // reuses a name overwrites the earlier file.
    QTemporaryDir FFiles;
    // The single main window shared by all tests, reset last in cleanupTestCase.
    std::unique_ptr<TFrmMain> FMain;
    // Every task dialog the responder answered since init, in order. AskedTexts reads their main
    // texts.
    QList<TTaskDialogInfo> FAsked;
    // Answers for file dialogs, taken one per dialog from the front. Once the list is empty, a
    // default-constructed result is returned.
    QList<TFileDialogResult> FFileAnswers;
    // How many times the compare-options dialog responder ran since init.
    int FDialogsRun = 0;
    // Per-test behaviour of the compare-options dialog: it may fill the dialog's boxes and returns
    // whether the dialog is accepted. When it is null, every dialog is declined.
    std::function<bool(TFrmCompareOpt&)> FDialogAnswer;

    // Writes the bytes into FFiles under the given name and returns the path. The path is returned
    // even when opening fails, in which case nothing is written.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = FFiles.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }
    void CloseCompare()
    {
        if (TFrmCompare* w = TFrmCompare::Instance())
            w->close();
        // Deferred deletes are flushed explicitly because processEvents alone does not run them.
        // This way a window removed with deleteLater is really gone before Instance is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QVERIFY(!TFrmCompare::Instance());
    }
    // The command line names the left pane (side 2) first.
    TFrmCompare* CompareFiles(const QString& side1, const QString& side2)
    {
        FMain->RunCommandLine({QStringLiteral("/C"), side2, side1}, false);
        // Lets queued work show the window before Instance is read.
        QCoreApplication::processEvents();
        return TFrmCompare::Instance();
    }
    // Main texts of the asked dialogs, in order, so a test can compare them against a whole
    // expected list.
    QStringList AskedTexts() const
    {
        QStringList texts;
        for (const TTaskDialogInfo& spec : FAsked)
            texts << spec.MainText;
        return texts;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The responders are installed once for the whole run; their lambdas capture this and read
        // the per-test fields.
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            TTaskDialogResult r;
            // Presses the first offered button, or OK when the dialog lists none, and hands back
            // the proposed input text unchanged.
            r.Button = spec.Buttons.isEmpty() ? tbOK : spec.Buttons.first().Id;
            r.Text = spec.InputText;
            return r;
        });
        TDialogService::SetFileResponder([this](const TFileDialogInfo&) {
            // Takes the next queued answer, so tests queue one answer per file dialog they expect.
            return FFileAnswers.isEmpty() ? TFileDialogResult{} : FFileAnswers.takeFirst();
        });
        TFrmCompareOpt::SetTestResponder([this](TFrmCompareOpt& dialog) {
            // Counts every run, even when no answer is set and the dialog is declined.
            ++FDialogsRun;
            return FDialogAnswer ? FDialogAnswer(dialog) : false;
        });
        // Built after the responders, so any dialog raised while the main window starts is already
        // answered.
        FMain = MakeTestMainWindow(FData.path());
    }
    void init()
    {
        // Cleared so AskedTexts and FDialogsRun count only the current test's dialogs, and dialogs
        // are declined unless the test sets FDialogAnswer.
        FAsked.clear();
        FDialogsRun = 0;
        FDialogAnswer = nullptr;
    }
    // Closing after every test leaves TFrmCompare::Instance() null, which CompareFiles relies on
    // to tell a new window from none.
    void cleanup() { CloseCompare(); }
    void cleanupTestCase()
    {
        // The options responder is cleared before the main window is destroyed, because its lambda
        // captures this.
        TFrmCompareOpt::SetTestResponder(nullptr);
        FMain.reset();
    }

    void rowLayout_data()
    {
        // Each row pairs side-1 and side-2 bytes with the rows DescribeRows must produce and the
        // window caption. Captions count differences and name each kind in singular or plural.
        QTest::addColumn<QByteArray>("side1");
        QTest::addColumn<QByteArray>("side2");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("caption");
        QTest::newRow("a line deleted from side 1 faces an unnumbered placeholder and side 2 numbers continue")
            << QByteArray("one\ntwo\nthree\nfour\n") << QByteArray("one\ntwo\nfour\n")
            << QStringList{"= one:1 | one:1", "= two:2 | two:2", "- three:3 | _", "= four:4 | four:3"}
            << "1 Difference \u00B7 1 delete - Quillory Compare";
        // Side 1 uses CRLF and side 2 uses LF; only "b" differs, so the line endings do not count
        // as changes.
        QTest::newRow("an added line leaves a placeholder on side 1")
            << QByteArray("a\r\nc\r\n") << QByteArray("a\nb\nc\n") << QStringList{"= a:1 | a:1", "+ _ | b:2", "= c:2 | c:3"}
            << "1 Difference \u00B7 1 insert - Quillory Compare";
        // Two changes (x/y, old1/new1), one delete (old2) and one insert (extra) give 4
        // differences. The caption lists inserts, then changes, then deletes.
        QTest::newRow("changes, inserts and deletes are counted in the caption")
            << QByteArray("x\nsame\nold1\nold2\nend\n") << QByteArray("y\nsame\nnew1\nend\nextra\n")
            << QStringList{"~ x:1 | y:1", "= same:2 | same:2", "~ old1:3 | new1:3", "- old2:4 | _", "= end:5 | end:4", "+ _ | extra:5"}
            << "4 Differences \u00B7 1 insert \u00B7 2 changes \u00B7 1 delete - Quillory Compare";
        // "Alpha beta" matches "alphabeta" and "mid" matches "MID", yet each pane keeps its own
        // text; only the extra "more" counts.
        QTest::newRow("case and blanks are ignored by default")
            << QByteArray("Alpha beta\nmid\n") << QByteArray("alphabeta\nMID\nmore\n")
            << QStringList{"= Alpha beta:1 | alphabeta:1", "= mid:2 | MID:2", "+ _ | more:3"}
            << "1 Difference \u00B7 1 insert - Quillory Compare";
    }
    // Besides the rows and caption, the Added button's label carries the add count, and the Added
    // and Deleted buttons show only when their count is above zero.
    void rowLayout()
    {
        QFETCH(QByteArray, side1);
        QFETCH(QByteArray, side2);
        // Side-1 bytes go to one.txt and side-2 bytes to two.txt; every data row reuses both
        // names.
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("one.txt"), side1), Write(QStringLiteral("two.txt"), side2));
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QTEST(DescribeRows(*w), "rows");
        QTEST(w->windowTitle(), "caption");
        QCOMPARE(w->ButtonText(ckAdd), QStringLiteral("Added [%1]").arg(w->Layout().Stats().adds));
        QCOMPARE(w->ButtonVisible(ckAdd), w->Layout().Stats().adds > 0);
        QCOMPARE(w->ButtonVisible(ckDelete), w->Layout().Stats().deletes > 0);
    }

    void sameTextsOpenNoWindow()
    {
        const QString a = Write(QStringLiteral("same.txt"), "x\ny\n");
        // Comparing a file with itself opens no window and raises exactly one message.
        QVERIFY(!CompareFiles(a, a));
        QCOMPARE(AskedTexts(), QStringList{QStringLiteral("No differences found")});
    }

    // A missing side-2 file hands over to the options dialog. With FDialogAnswer null the
    // responder declines it, so no window opens. A bare "/C" then runs the dialog once more.
    void commandLineWithAMissingFileOpensTheDialog()
    {
        CompareFiles(Write(QStringLiteral("here.txt"), "x\n"), FFiles.filePath(QStringLiteral("missing.txt")));
        QCOMPARE(FDialogsRun, 1);
        QVERIFY(!TFrmCompare::Instance());
        FMain->RunCommandLine({QStringLiteral("/C")}, false);
        QCOMPARE(FDialogsRun, 2);
    }

    void handedOverCommandLineOpensTheWindow()
    {
        // Names with spaces, double quotes and single quotes must pass through the "|"-separated
        // hand-over string intact. The name given first lands on side 2, as in the command-line
        // form.
        const QString a = Write(QStringLiteral("with space \"quoted\".txt"), "1\n2\n");
        const QString b = Write(QStringLiteral("other 'one'.txt"), "1\n3\n");
        FMain->HandOver(QStringLiteral("/C|") + a + QLatin1Char('|') + b);
        QCoreApplication::processEvents();
        TFrmCompare* w = TFrmCompare::Instance();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("1 Difference \u00B7 1 change - Quillory Compare"));
        // The header is markup, so the name's double quotes appear as &quot; entities.
        QVERIFY(w->HeaderMarkup(csSide2).contains(QStringLiteral("with space &quot;quoted&quot;.txt")));
    }

    // "quillcompare a b" shows a on the left (or above), whether the editor was running or not,
    // and a window nobody placed yet opens over the main window, inside the screen.
    void theFirstNameIsTheLeftPane()
    {
        const QString first = Write(QStringLiteral("first.txt"), "1\n2\n");
        const QString second = Write(QStringLiteral("second.txt"), "1\n3\n");
        // Reads the header of whichever pane sits first in the splitter, so the check follows the
        // screen rather than the side numbering. The fallback string shows up in the failure
        // message.
        const auto leftHeader = [] {
            TFrmCompare* w = TFrmCompare::Instance();
            auto* splitter = w ? w->findChild<QSplitter*>() : nullptr;
            auto* pane = splitter ? qobject_cast<TComparePane*>(splitter->widget(0)) : nullptr;
            return pane ? w->HeaderMarkup(pane->Side()) : QStringLiteral("<no left pane>");
        };
        // Called directly rather than through CompareFiles, so the names go in the order a user
        // types them.
        FMain->RunCommandLine({QStringLiteral("/C"), first, second}, false);
        QCoreApplication::processEvents();
        QVERIFY2(leftHeader().contains(QStringLiteral("first.txt")), qPrintable(leftHeader()));
        TFrmCompare* w = TFrmCompare::Instance();
        // The window must lie within the screen's available area and strictly right of and below
        // its top-left corner.
        const QRect screen = FMain->screen()->availableGeometry();
        QVERIFY2(screen.contains(w->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())));
        QVERIFY(w->x() > screen.left() && w->y() > screen.top());
        // After closing, the handed-over form opens a fresh window and must give the same pane
        // order.
        CloseCompare();
        FMain->HandOver(QStringLiteral("/C|") + first + QLatin1Char('|') + second);
        QCoreApplication::processEvents();
        QVERIFY2(leftHeader().contains(QStringLiteral("first.txt")), qPrintable(leftHeader()));
    }

    void aFileNamedLikeADocumentHandleIsReadAsAFile()
    {
        FMain->LoadFile(Write(QStringLiteral("doc.txt"), "document text\n"), false);
        // The current document's handle, as a decimal string, becomes both a file name in FFiles
        // and the side-1 argument.
        const QString handle = QString::number(FMain->CurrentFrame()->Handle());
        const QString numbered = Write(handle, "file text\n");
        const QString saved = QDir::currentPath();
        // The relative name resolves against the working folder. The folder is restored straight
        // after the command, so later tests do not run from FFiles.
        QDir::setCurrent(FFiles.path());
        TFrmCompare* w = CompareFiles(handle, Write(QStringLiteral("plain.txt"), "other\n"));
        QDir::setCurrent(saved);
        QVERIFY(w);
        // An argument naming an existing file is read from disk, so the pane shows the file's
        // line, not the document's.
        QCOMPARE(w->Source(csSide1).Kind, TCompareSource::skFile);
        QCOMPARE(w->Lines(csSide1), QStringList{QStringLiteral("file text")});
        Q_UNUSED(numbered);
        CloseCompare();
        // Closes the document this test loaded.
        QVERIFY(FMain->CloseFrame(FMain->CurrentFrame(), false));
    }

    void navigationWrapsAndSaysSo()
    {
        // Rows 1 ("b"/"B2") and 4 ("e"/"E2") are the only differences, so navigation alternates
        // between them.
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("n1.txt"), "a\nb\nc\nd\ne\n"), Write(QStringLiteral("n2.txt"), "a\nB2\nc\nd\nE2\n"));
        QVERIFY(w);
        w->SetActiveSide(csSide2);
        // A jump selects the changed text in the active pane, here side 2's "B2".
        w->FirstDifference();
        QCOMPARE(w->CaretRow(), 1);
        QCOMPARE(w->Pane(csSide2)->SelectedText(), QStringLiteral("B2"));
        w->NextDifference();
        QCOMPARE(w->CaretRow(), 4);
        QCOMPARE(w->StatusText(), QString());
        // A plain step leaves the status empty. Stepping past the last difference wraps to the
        // first and reports passing the start; stepping back before the first wraps to the last
        // and reports passing the end.
        w->NextDifference();
        QCOMPARE(w->CaretRow(), 1);
        QCOMPARE(w->StatusText(), QStringLiteral("Passed the start of the document"));
        w->PreviousDifference();
        QCOMPARE(w->CaretRow(), 4);
        QCOMPARE(w->StatusText(), QStringLiteral("Passed the end of the document"));
        w->LastDifference();
        QCOMPARE(w->CaretRow(), 4);
    }

    void copyLeavesOutPlaceholderRows()
    {
        // Side 2 lacks "two" and "three", so its pane holds two placeholder rows between "one" and
        // "four".
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("c1.txt"), "one\ntwo\nthree\nfour\n"), Write(QStringLiteral("c2.txt"), "one\nfour\n"));
        QVERIFY(w);
        w->SetActiveSide(csSide2);
        w->SelectAll();
        w->CopySelection();
        // Copying joins the active pane's real lines with "\n", leaving out both placeholders and
        // any trailing newline.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one\nfour"));
    }

    void goToLineSkipsPlaceholders()
    {
        QByteArray side1, side2;
        for (int i = 1; i <= 15; ++i) {
            side2 += "line " + QByteArray::number(i) + "\n";
            side1 += "line " + QByteArray::number(i) + "\n";
            if (i == 5)
                side2 += "added\n";
        }
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("g1.txt"), side1), Write(QStringLiteral("g2.txt"), side2));
        QVERIFY(w);
        w->SetActiveSide(csSide1);
        w->GotoLineNumber(10);
        QCOMPARE(w->CaretRow(), 10);
        QCOMPARE(w->Pane(csSide1)->Paragraph(10), QStringLiteral("line 10"));
    }

    void scrollingOnePaneScrollsTheOther()
    {
        QByteArray side1, side2;
        for (int i = 0; i < 400; ++i) {
            side1 += "row " + QByteArray::number(i) + "\n";
            // Side 2 changes every 50th row, so the panes differ without changing the row count.
            side2 += (i % 50 == 0 ? "changed " : "row ") + QByteArray::number(i) + "\n";
        }
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("s1.txt"), side1), Write(QStringLiteral("s2.txt"), side2));
        QVERIFY(w);
        // The other pane follows asynchronously, hence QTRY_COMPARE, which polls until the values
        // match or it times out.
        w->Pane(csSide1)->SetFirstVisibleLine(120);
        QTRY_COMPARE(w->Pane(csSide2)->FirstVisibleLine(), 120);
        w->Pane(csSide2)->SetFirstVisibleLine(300);
        QTRY_COMPARE(w->Pane(csSide1)->FirstVisibleLine(), 300);
        // A search jump in one pane takes the other along.
        w->SetActiveSide(csSide2);
        w->Pane(csSide2)->SetCaretPosition(0);
        // The search fields are text, match case, whole word and forward, as in paneSearch.
        // "changed 350" exists only in side 2, on row 350, far below the caret at the start.
        QVERIFY(w->SearchPane({QStringLiteral("changed 350"), false, false, true}));
        QTRY_COMPARE(w->Pane(csSide1)->FirstVisibleLine(), w->Pane(csSide2)->FirstVisibleLine());
        QVERIFY(w->Pane(csSide1)->FirstVisibleLine() > 200);
    }

    // How a user scrolls a pane: the wheel (turned down, or sideways), the scroll bars, the keys.
    void scrollingEitherPaneTakesTheOtherAlong_data()
    {
        // Data tags name the pane the user works in: the left pane is side 2 and the right pane is
        // side 1.
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("vertical");
        QTest::newRow("the wheel in the left pane") << int(csSide2) << "wheel" << true;
        QTest::newRow("the wheel in the right pane") << int(csSide1) << "wheel" << true;
        QTest::newRow("the vertical scroll bar of the right pane") << int(csSide1) << "bar" << true;
        QTest::newRow("the vertical scroll bar of the left pane") << int(csSide2) << "bar" << true;
        QTest::newRow("Page Down in the left pane") << int(csSide2) << "keys" << true;
        QTest::newRow("Ctrl+End in the right pane") << int(csSide1) << "keys" << true;
        QTest::newRow("the wheel turned sideways in the right pane") << int(csSide1) << "wheel" << false;
        QTest::newRow("the horizontal scroll bar of the left pane") << int(csSide2) << "bar" << false;
        QTest::newRow("End on a long line of the right pane") << int(csSide1) << "keys" << false;
    }
    void scrollingEitherPaneTakesTheOtherAlong()
    {
        QFETCH(int, side);
        QFETCH(QString, how);
        QFETCH(bool, vertical);
        QByteArray side1, side2;
        for (int i = 0; i < 400; ++i) {
            // Every 40th row (0, 40, 80, ...) carries a 300-character tail of "x" so the panes can
            // scroll sideways; every 50th row differs between the sides.
            const QByteArray tail = i % 40 == 0 ? QByteArray(300, 'x') + " end" : QByteArray();
            side1 += "row " + QByteArray::number(i) + tail + "\n";
            side2 += (i % 50 == 0 ? "changed " : "row ") + QByteArray::number(i) + tail + "\n";
        }
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("sc1.txt"), side1), Write(QStringLiteral("sc2.txt"), side2));
        QVERIFY(w);
        // The window is made active and the pane focused so key clicks reach the pane.
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
        TEditorControl* pane = w->Pane(TCompareSide(side));
        TEditorControl* other = w->Pane(TCompareSide(side) == csSide1 ? csSide2 : csSide1);
        pane->setFocus();
        // Both panes start at the top left with a short line at the caret.
        pane->SetCaretPosition(pane->ParagraphStart(1));
        // The caret sits at the start of the short row 1, so nothing starts scrolled sideways. The
        // other pane must report zero offsets, and the horizontal range must exist, before any
        // action is taken.
        pane->SetFirstVisibleLine(0);
        pane->SetHorizontalOffset(0);
        QTRY_COMPARE(other->FirstVisibleLine(), 0);
        QTRY_COMPARE(other->HorizontalOffset(), 0);
        // The long lines have been shown: the panes can scroll sideways.
        QTRY_VERIFY(pane->horizontalScrollBar()->maximum() > 0);
        QCoreApplication::processEvents();

        if (how == QLatin1String("wheel")) {
            const QPoint at = pane->viewport()->rect().center();
            // A delta of 120 is one wheel notch, negative here. Three notches are sent to the
            // viewport, which is where a scroll area receives wheel events.
            const QPoint delta = vertical ? QPoint(0, -120) : QPoint(-120, 0);
            for (int i = 0; i < 3; ++i) {
                QWheelEvent wheel(at, pane->viewport()->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(pane->viewport(), &wheel);
            }
        } else if (how == QLatin1String("bar")) {
            QScrollBar* bar = vertical ? pane->verticalScrollBar() : pane->horizontalScrollBar();
            // Two page steps on the chosen scroll bar.
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        } else if (vertical) {
            // Only the Ctrl+End case is told apart, by its data tag; the other vertical key case
            // is three Page Down presses.
            if (QTest::currentDataTag() == QByteArray("Ctrl+End in the right pane"))
                QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier);
            else
                for (int i = 0; i < 3; ++i)
                    QTest::keyClick(pane, Qt::Key_PageDown);
        } else {
            // Row 40 carries the long tail, so pressing End from its start moves the caret far
            // enough right to scroll the pane sideways.
            pane->SetCaretPosition(pane->ParagraphStart(40));
            QTest::keyClick(pane, Qt::Key_End);
        }
        // The acting pane must have moved at all, so a pane that never scrolled cannot pass by
        // matching an unmoved partner.
        if (vertical) {
            QTRY_VERIFY(pane->FirstVisibleLine() > 0);
            QTRY_COMPARE(other->FirstVisibleLine(), pane->FirstVisibleLine());
        } else {
            QTRY_VERIFY(pane->HorizontalOffset() > 0);
            QTRY_COMPARE(other->HorizontalOffset(), pane->HorizontalOffset());
        }
    }

    void zoomingOnePaneZoomsBoth_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("turn"); // wheel steps, up zooms in
        QTest::newRow("in, in the left pane") << int(csSide2) << 120;
        QTest::newRow("out, in the right pane") << int(csSide1) << -120;
    }
    void zoomingOnePaneZoomsBoth()
    {
        QFETCH(int, side);
        QFETCH(int, turn);
        // Side 2 differs only on row 5 ("changed 5"), so the panes line up row for row.
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("z1.txt"), NumberedLines(300)),
                                      Write(QStringLiteral("z2.txt"), NumberedLines(300, 5, "changed")));
        QVERIFY(w);
        TEditorControl* pane = w->Pane(TCompareSide(side));
        TEditorControl* other = w->Pane(TCompareSide(side) == csSide1 ? csSide2 : csSide1);
        // Scrolling the other pane first checks that the wheel pane follows. It also gives a
        // position that the zoom must not disturb.
        other->SetFirstVisibleLine(120);
        QTRY_COMPARE(pane->FirstVisibleLine(), 120);
        const int before = pane->FontSize();
        QCOMPARE(other->FontSize(), before);
        const QPoint at = pane->viewport()->rect().center();
        // Ctrl with the wheel zooms: a positive delta enlarges the font and a negative one shrinks
        // it, and the other pane must take the same size.
        QWheelEvent wheel(at, pane->viewport()->mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane->viewport(), &wheel);
        QVERIFY(turn > 0 ? pane->FontSize() > before : pane->FontSize() < before);
        QCOMPARE(other->FontSize(), pane->FontSize());
        // The gutters' numbers take the same size, and the rows stay level.
        int gutters = 0;
        // The gutters are found by type among all descendant widgets. Exactly two must exist, and
        // each must use the panes' font size.
        for (QWidget* child : w->findChildren<QWidget*>())
            if (dynamic_cast<TCompareGutter*>(child)) {
                ++gutters;
                QCOMPARE(child->font().pointSize(), pane->FontSize());
            }
        QCOMPARE(gutters, 2);
        QCOMPARE(other->FirstVisibleLine(), 120);
        QTRY_COMPARE(pane->FirstVisibleLine(), 120);
    }

    void paneSearch_data()
    {
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<int>("fromColumn");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("foundRow"); // -1: not found, the selection stays
        QTest::addColumn<int>("foundColumn");
        QTest::addColumn<QString>("status");
        // Side 2 shows: 0 "head", 1 "foo bar", 2 a placeholder, 3 "Foo_bar foo", 4 "foobar Foo", 5 "tail".
        QTest::newRow("forward finds the next occurrence in any case")
            << 0 << 0 << 0 << "foo" << false << false << true << true << 1 << 0 << "";
        // From 1:1, the "foo" at 1:0 lies behind the caret. Ignoring case and word bounds, the
        // next hit is "Foo" at the start of "Foo_bar" on row 3.
        QTest::newRow("forward from inside a word finds a word that merely contains the text")
            << 1 << 1 << 0 << "foo" << false << false << true << true << 3 << 0 << "";
        // With case matched, "Foo_bar" is skipped and the lowercase "foo" at column 8 of row 3 is
        // found.
        QTest::newRow("match case passes over occurrences in another case")
            << 1 << 1 << 0 << "foo" << true << false << true << true << 3 << 8 << "";
        // "Foo_bar" does not count as the whole word "foo", so the hit is again column 8 of row 3.
        QTest::newRow("whole word passes over the text inside longer words")
            << 1 << 1 << 0 << "foo" << false << true << true << true << 3 << 8 << "";
        // From 3:9, past row 3's "foo", the only exact whole word "Foo" left is at column 7 of
        // "foobar Foo".
        QTest::newRow("whole word with match case finds only the exact word")
            << 3 << 9 << 0 << "Foo" << true << true << true << true << 4 << 7 << "";
        // Backward from the start of row 3, the search passes the empty placeholder row 2 and
        // finds "bar" at column 4 of row 1.
        QTest::newRow("backward finds the previous occurrence across the placeholder")
            << 3 << 0 << 0 << "bar" << false << false << false << true << 1 << 4 << "";
        // From column 5, inside "bar", a backward search still finds the "bar" that begins at
        // column 4.
        QTest::newRow("backward from inside a word finds that word")
            << 1 << 5 << 0 << "bar" << false << false << false << true << 1 << 4 << "";
        // The selected "foo" at 1:0 is not found again; the next hit is "Foo" at 3:0.
        QTest::newRow("a selected occurrence is stepped over forward")
            << 1 << 0 << 3 << "foo" << false << false << true << true << 3 << 0 << "";
        // With "foo" at 3:8 selected, a backward search skips it and finds "Foo" at 3:0.
        QTest::newRow("a selected occurrence is stepped over backward")
            << 3 << 8 << 3 << "foo" << false << false << false << true << 3 << 0 << "";
        // From "tail", nothing lies ahead, so the search takes the first hit at 1:0 and the status
        // reports the wrap.
        QTest::newRow("forward past the last occurrence wraps to the first and says so")
            << 5 << 0 << 0 << "foo" << false << false << true << true << 1 << 0 << "Passed the start of the document";
        // Backward from 0:0, the last hit in the pane is "Foo" at 4:7, after "foo" at 4:0.
        QTest::newRow("backward before the first occurrence wraps to the last and says so")
            << 0 << 0 << 0 << "foo" << false << false << false << true << 4 << 7 << "Passed the end of the document";
        // Without wrap, a failed search leaves the selection where it was.
        QTest::newRow("without wrap a forward search stops at the end")
            << 5 << 0 << 0 << "foo" << false << false << true << false << -1 << 0
            << "Search text not found. Reached the end of the document";
        QTest::newRow("without wrap a backward search stops at the start")
            << 0 << 2 << 0 << "foo" << false << false << false << false << -1 << 0
            << "Search text not found. Reached the start of the document";
        // Even with wrap, "zzz" appears nowhere; the message names the end because the search ran
        // forward.
        QTest::newRow("a text found nowhere is not found even with wrap")
            << 1 << 0 << 0 << "zzz" << false << false << true << true << -1 << 0
            << "Search text not found. Reached the end of the document";
    }
    void paneSearch()
    {
        QFETCH(int, fromRow);
        QFETCH(int, fromColumn);
        QFETCH(int, selected);
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(bool, forward);
        QFETCH(bool, wrap);
        QFETCH(int, foundRow);
        QFETCH(int, foundColumn);
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("p1.txt"), "head\nfoo bar\ngone\nFoo_bar foo\ntail\n"),
                                      Write(QStringLiteral("p2.txt"), "head\nfoo bar\nFoo_bar foo\nfoobar Foo\ntail\n"));
        QVERIFY(w);
        // Only side 2 is searched. Its row 2 is the placeholder for side 1's "gone", and row 4 is
        // side 2's added "foobar Foo".
        TEditorControl* pane = w->Pane(csSide2);
        QCOMPARE(pane->Paragraph(2), QString());
        QCOMPARE(pane->Paragraph(4), QStringLiteral("foobar Foo"));
        w->SetActiveSide(csSide2);
        // The wrap option is set for this one search and restored before any assertion, so a
        // failing comparison cannot leave it changed for later tests.
        const bool savedWrap = FMain->AppOptions().CompareWrapSearchs;
        FMain->AppOptionsForUpdate().CompareWrapSearchs = wrap;
        // Positions are character offsets into the pane; ParagraphStart turns a row and column
        // pair into one offset.
        const int from = pane->ParagraphStart(fromRow) + fromColumn;
        pane->SetSelection(from, selected);
        const bool found = w->SearchPane({text, matchCase, wholeWord, forward});
        FMain->AppOptionsForUpdate().CompareWrapSearchs = savedWrap;
        // A hit must select exactly the searched text at the expected row and column. A miss must
        // leave the starting selection untouched.
        QCOMPARE(found, foundRow >= 0);
        if (found) {
            QCOMPARE(pane->ParagraphFromPosition(pane->SelStart()), foundRow);
            QCOMPARE(pane->SelStart() - pane->ParagraphStart(foundRow), foundColumn);
            QCOMPARE(pane->SelLength(), int(text.size()));
        } else {
            QCOMPARE(pane->SelStart(), from);
            QCOMPARE(pane->SelLength(), selected);
        }
        QTEST(w->StatusText(), "status");
    }

    void incrementalSearchFollowsTheTypedText()
    {
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("i1.txt"), "head\nfoo bar\ngone\nFoo_bar foo\ntail\n"),
                                      Write(QStringLiteral("i2.txt"), "head\nfoo bar\nFoo_bar foo\nfoobar Foo\ntail\n"));
        QVERIFY(w);
        TEditorControl* pane = w->Pane(csSide2);
        w->SetActiveSide(csSide2);
        // Starting at 1:1 puts the "foo" at 1:0 behind the caret.
        pane->SetCaretPosition(pane->ParagraphStart(1) + 1);
        const auto selection = [pane] {
            const int row = pane->ParagraphFromPosition(pane->SelStart());
            return QStringLiteral("%1:%2:%3").arg(row).arg(pane->SelStart() - pane->ParagraphStart(row)).arg(pane->SelLength());
        };
        w->ToggleIncrementalSearch();
        QVERIFY(w->IncrementalSearch());
        // The typed "FOO" matches "Foo" at 3:0 regardless of case.
        QTest::keyClicks(pane, QStringLiteral("FOO"));
        QCOMPARE(selection(), QStringLiteral("3:0:3"));
        QCOMPARE(w->StatusText(), QStringLiteral(" Searching for: FOO"));
        // "FOOb" no longer fits "Foo_bar", so the match moves to "foob" at the start of "foobar",
        // 4:0, four characters long.
        QTest::keyClicks(pane, QStringLiteral("b"));
        QCOMPARE(selection(), QStringLiteral("4:0:4"));
        // Removing the letter returns to the match for "FOO".
        QTest::keyClick(pane, Qt::Key_Backspace);
        QCOMPARE(selection(), QStringLiteral("3:0:3"));
        // A letter that finds nothing is dropped again.
        QTest::keyClicks(pane, QStringLiteral("x"));
        // The status shows the failed text, but the selection stays put. The next "b" then
        // searches for "FOOb", which shows that the "x" was dropped.
        QCOMPARE(w->StatusText(), QStringLiteral(" Searching for: FOOx not found"));
        QCOMPARE(selection(), QStringLiteral("3:0:3"));
        QTest::keyClicks(pane, QStringLiteral("b"));
        QCOMPARE(selection(), QStringLiteral("4:0:4"));
        // A key that moves the caret ends the search; the letters typed never reached the text.
        QTest::keyClick(pane, Qt::Key_Right);
        QVERIFY(!w->IncrementalSearch());
        QCOMPARE(w->StatusText(), QString());
        QCOMPARE(pane->Paragraph(4), QStringLiteral("foobar Foo"));
    }

    void findDialogSearchesTheActivePaneOnEveryFindNext()
    {
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("f1.txt"), "head\nfoo bar\ngone\nFoo_bar foo\ntail\n"),
                                      Write(QStringLiteral("f2.txt"), "head\nfoo bar\nFoo_bar foo\nfoobar Foo\ntail\n"));
        QVERIFY(w);
        TEditorControl* pane = w->Pane(csSide2);
        w->SetActiveSide(csSide2);
        // Selecting "foo" at 1:0 makes it the text the dialog proposes.
        pane->SetSelection(pane->ParagraphStart(1), 3);
        const auto selection = [pane] {
            const int row = pane->ParagraphFromPosition(pane->SelStart());
            return QStringLiteral("%1:%2:%3").arg(row).arg(pane->SelStart() - pane->ParagraphStart(row)).arg(pane->SelLength());
        };
        QList<TFindQuestionInfo> asked;
        QStringList found;
        // Kept apart from the responder so it can be swapped between dialogs. The responder calls
        // it with the handler that the dialog's Find Next would use.
        std::function<void(const TDialogService::TFindHandler&)> pressFindNext;
        TDialogService::SetFindResponder([&](const TFindQuestionInfo& spec, const TDialogService::TFindHandler& findNext) {
            asked << spec;
            if (pressFindNext)
                pressFindNext(findNext);
        });
        pressFindNext = [&](const TDialogService::TFindHandler& findNext) {
            // Two forward searches, then one backward, each starting from the selection the
            // previous one left.
            findNext({QStringLiteral("foo"), true, false, true});
            found << selection();
            findNext({QStringLiteral("foo"), true, false, true});
            found << selection();
            findNext({QStringLiteral("foo"), true, false, false});
            found << selection();
        };
        w->Action(QStringLiteral("CmdCmpFind"))->trigger();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().Title, QStringLiteral("Find"));
        QCOMPARE(asked.first().Proposed.Text, QStringLiteral("foo"));
        QVERIFY(asked.first().Proposed.Forward);
        // Whole words only: "Foo_bar" and "foobar" are passed over, in any case.
        QCOMPARE(found, (QStringList{"3:8:3", "4:7:3", "3:8:3"}));
        // The text found is highlighted in both panes.
        QCOMPARE(pane->TextMarks(tmHighlight).size(), 5);
        // Every "foo" in any case is marked, whole word or not: side 2 has five (one on row 1, two
        // each on rows 3 and 4) and side 1 has three (row 1 once, row 3 twice).
        QCOMPARE(w->Pane(csSide1)->TextMarks(tmHighlight).size(), 3);
        // The next dialog proposes the text searched last, whatever is selected; closing it
        // without searching leaves the selection.
        pressFindNext = nullptr;
        // Selecting "head" checks that the proposal comes from the last search, not from the
        // selection.
        pane->SetSelection(0, 4);
        w->FindDialog();
        // The responder is removed at once, because its lambda captures this test's locals.
        TDialogService::SetFindResponder(nullptr);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.last().Proposed.Text, QStringLiteral("foo"));
        QCOMPARE(selection(), QStringLiteral("0:0:4"));
    }

    void selectingAWordHighlightsItEverywhereUntilACaretMoves_data()
    {
        QTest::addColumn<int>("side");        // the pane the word is picked in
        QTest::addColumn<bool>("ctrl");       // with Ctrl held
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<int>("movedSide");   // the pane whose caret then moves
        QTest::newRow("a double click in the left pane, cleared from the same pane")
            << int(csSide2) << false << true << int(csSide2);
        QTest::newRow("a double click in the right pane, cleared from the other pane")
            << int(csSide1) << false << true << int(csSide2);
        QTest::newRow("a click with Ctrl in the right pane")
            << int(csSide1) << true << false << int(csSide1);
        QTest::newRow("a double click with Ctrl in the left pane")
            << int(csSide2) << true << true << int(csSide1);
    }
    void selectingAWordHighlightsItEverywhereUntilACaretMoves()
    {
        QFETCH(int, side);
        QFETCH(bool, ctrl);
        QFETCH(bool, doubleClick);
        QFETCH(int, movedSide);
        // The document holds the word three times and carries a search-term highlight of its own.
        FMain->LoadFile(Write(QStringLiteral("hl-doc.txt"), "kappa lambda\nlambda mu lambda\n"), false);
        TFrmEditor* doc = FMain->CurrentFrame();
        QVERIFY(doc);
        TFrameSearch* docSearch = TFrameSearch::Of(doc, TFindController::Of(FMain.get()));
        // Gives the document a search-term highlight of its own, whose flag must be cleared along
        // with the word highlights.
        docSearch->DoHighlightWord(QStringLiteral("mu"), true, false, false);
        QVERIFY(docSearch->HasSearchHighlight);
        // Side 1 holds "lambda" three times in mixed case (rows 0, 2 and 3) and side 2 once (row
        // 0); row 0 starts with the word in both panes.
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("hl1.txt"), "LAMBDA one\nsame\nzeta lambda\nlambda\n"),
                                      Write(QStringLiteral("hl2.txt"), "lambda two\nsame\nzeta\n"));
        QVERIFY(w);
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
        const auto pickSide = TCompareSide(side);
        TEditorControl* pane = w->Pane(pickSide);
        // The middle of "lambda" on the row that starts with it.
        const int row = 0;
        QCOMPARE(pane->Paragraph(row).left(6).toLower(), QStringLiteral("lambda"));
        // Aims one pixel right of the fourth character's position and half a line down, which
        // lands inside "lambda" on row 0.
        const QPoint at = pane->PointFromPosition(pane->ParagraphStart(row) + 3) + QPoint(1, pane->LineHeight() / 2);
        const Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
        // A double click arrives as a click followed by the double click.
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, modifiers, at);
        if (doubleClick) {
            // The release completes the second press so the pane sees a finished double click.
            QTest::mouseDClick(pane->viewport(), Qt::LeftButton, modifiers, at);
            QTest::mouseRelease(pane->viewport(), Qt::LeftButton, modifiers, at);
        }
        QTRY_COMPARE(pane->SelectedText().toLower(), QStringLiteral("lambda"));
        // The pane the word was picked in becomes the active side.
        QCOMPARE(w->ActiveSide(), pickSide);
        // Every occurrence in any case: three on the right, one on the left, three in the document.
        QTRY_COMPARE(w->Pane(csSide1)->TextMarks(tmHighlight).size(), 3);
        QCOMPARE(w->Pane(csSide2)->TextMarks(tmHighlight).size(), 1);
        // The open document's own editor is marked too: three "lambda" across its two lines.
        QCOMPARE(doc->Editor()->TextMarks(tmHighlight).size(), 3);
        // Showing the highlight moved no caret that would take it away again.
        QCoreApplication::processEvents();
        // Counted again after pending events run, so a deferred caret change that cleared the
        // marks would show up here.
        QCOMPARE(w->Pane(csSide1)->TextMarks(tmHighlight).size(), 3);
        QCOMPARE(doc->Editor()->TextMarks(tmHighlight).size(), 3);

        TEditorControl* moved = w->Pane(TCompareSide(movedSide));
        // Moving the caret in either pane clears the marks in both panes and in the document, and
        // drops the document's search-term highlight.
        moved->SetCaretPosition(moved->ParagraphStart(1) + 2);
        QTRY_VERIFY(w->Pane(csSide1)->TextMarks(tmHighlight).isEmpty());
        QVERIFY(w->Pane(csSide2)->TextMarks(tmHighlight).isEmpty());
        QVERIFY(doc->Editor()->TextMarks(tmHighlight).isEmpty());
        QVERIFY(!docSearch->HasSearchHighlight);
        CloseCompare();
        QVERIFY(FMain->CloseFrame(doc, false));
    }

    void selectingAWordWithoutDocumentsHighlightsThePanes()
    {
        // Closes every open document first, so only the panes can receive the highlight.
        while (FMain->CurrentFrame())
            QVERIFY(FMain->CloseFrame(FMain->CurrentFrame(), false));
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("hn1.txt"), "omega x\nomega\n"), Write(QStringLiteral("hn2.txt"), "omega y\n"));
        QVERIFY(w);
        TEditorControl* pane = w->Pane(csSide2);
        // Offset 2 lies inside "omega" on side 2's first row.
        const QPoint at = pane->PointFromPosition(2) + QPoint(1, pane->LineHeight() / 2);
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // Side 1 has "omega" on rows 0 and 1; side 2 only on row 0.
        QTRY_COMPARE(w->Pane(csSide1)->TextMarks(tmHighlight).size(), 2);
        QCOMPARE(pane->TextMarks(tmHighlight).size(), 1);
    }

    void reportEscapesNamesAndHoldsBothPanes()
    {
        // The side-1 name contains <, > and &, and its first line is "<tag>", so both the header
        // and the text need escaping.
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("r<1>&.txt"), "<tag>\nsame\n"), Write(QStringLiteral("r2.txt"), "other\nsame\n"));
        QVERIFY(w);
        const QString out = FFiles.filePath(QStringLiteral("Compare.htm"));
        // Queues the file-dialog answer naming out, so ExportReport writes there.
        FFileAnswers << TFileDialogResult{true, {out}, 0};
        w->ExportReport();
        const QString html = QString::fromUtf8(ReadAll(out));
        QVERIFY(html.startsWith(QStringLiteral("<HTML>\n<HEAD>\n<TITLE>Quillory Compare Report</TITLE>")));
        QVERIFY(html.contains(QStringLiteral("<b>r&lt;1&gt;&amp;.txt</b><BR>")));
        QVERIFY(html.contains(QStringLiteral("&lt;tag&gt;")));
        QVERIFY(!html.contains(QStringLiteral("<tag>")));
        // "<tag>" against "other" is the one change, and the summary cell reports it on its
        // background colour.
        QVERIFY(html.contains(QStringLiteral("<TD STYLE=\"background-color: #DAEBD9\">1 change</TD>")));
    }

    void largeComparisonsShowProgressEveryHundredRows_data()
    {
        QTest::addColumn<int>("lines1");
        QTest::addColumn<int>("lines2");
        QTest::addColumn<bool>("progress");
        // Per these rows, progress appears once either side has more than 10000 lines.
        QTest::newRow("10000 lines on both sides show no progress") << 10000 << 10000 << false;
        QTest::newRow("10001 lines on side 1 show progress") << 10001 << 9990 << true;
        QTest::newRow("10001 lines on side 2 show progress") << 400 << 10001 << true;
    }
    void largeComparisonsShowProgressEveryHundredRows()
    {
        QFETCH(int, lines1);
        QFETCH(int, lines2);
        QFETCH(bool, progress);
        TProgressPanel* panel = FMain->Status()->ProgressPanel();
        QList<int> positions;
        QString caption;
        int maximum = -1;
        // Records each position the progress panel moves to, along with its caption and maximum at
        // that moment, because the panel is reset once the comparison ends.
        const QMetaObject::Connection moved = connect(panel, &TProgressPanel::Moved, this, [&](int position) {
            positions << position;
            caption = panel->Caption();
            maximum = panel->Maximum();
        });
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("big1.txt"), NumberedLines(lines1)),
                                      Write(QStringLiteral("big2.txt"), NumberedLines(lines2, 7, "changed")));
        disconnect(moved);
        QVERIFY(w);
        const int rows = w->Layout().RowCount();
        // Placeholders make both panes exactly as long as the row list.
        QCOMPARE(w->Pane(csSide1)->ParagraphCount(), rows);
        QCOMPARE(w->Pane(csSide2)->ParagraphCount(), rows);
        const TCompareSide longer = lines1 > lines2 ? csSide1 : csSide2;
        // The longer side's last row holds its last line, "line <count - 1>" in zero-based
        // numbering.
        QCOMPARE(w->Pane(longer)->Paragraph(rows - 1), QStringLiteral("line %1").arg(std::max(lines1, lines2) - 1));
        if (!progress) {
            QCOMPARE(positions, QList<int>());
            return;
        }
        // After the comparison the panel is back to a maximum of 0.
        QCOMPARE(panel->Maximum(), 0);
        QCOMPARE(caption, QStringLiteral("Comparing ... "));
        // A bar that counts the rows of both panes as they are filled, moved on every 100 rows up to its end.
        QVERIFY2(maximum >= rows, qPrintable(QString::number(maximum)));
        // The moves must fall exactly on every 100 up to the maximum; for example, a maximum of
        // 350 would expect 100, 200 and 300.
        QList<int> expected;
        for (int position = 100; position <= maximum; position += 100)
            expected << position;
        QCOMPARE(positions, expected);
    }

    void escapeWhileTheRowsAreFilledCancelsTheComparison()
    {
        const QString a = Write(QStringLiteral("esc1.txt"), NumberedLines(12000));
        const QString b = Write(QStringLiteral("esc2.txt"), NumberedLines(12000, 7, "changed"));
        TProgressPanel* panel = FMain->Status()->ProgressPanel();
        QWidget* pressedIn = nullptr;
        QList<int> positions;
        // On the second move, Escape is pressed in the window under test while the rows are still
        // being filled.
        const QMetaObject::Connection moved = connect(panel, &TProgressPanel::Moved, this, [&](int position) {
            positions << position;
            if (pressedIn && positions.size() == 2)
                QTest::keyClick(pressedIn, Qt::Key_Escape);
        });

        // A new window: nothing is shown.
        FMain->SetStatusText(QString());
        QApplication::setActiveWindow(FMain.get());
        pressedIn = FMain.get();
        // A cancelled first comparison opens nothing, sets the status text, asks nothing and
        // resets the panel.
        QVERIFY(!CompareFiles(a, b));
        QCOMPARE(FMain->StatusText(), QStringLiteral(" Comparison cancelled"));
        QCOMPARE(AskedTexts(), QStringList());
        QCOMPARE(panel->Maximum(), 0);
        QVERIFY2(positions.size() == 2, "the filling stops at the next hundred rows");

        // A recompare: the window keeps the comparison it showed.
        pressedIn = nullptr;
        TFrmCompare* w = CompareFiles(a, b);
        QVERIFY(w);
        const int rows = w->Layout().RowCount();
        const QString title = w->windowTitle();
        // Side 2 is rewritten shorter, with other changed lines, so a recompare that went through
        // would alter the rows.
        Write(QStringLiteral("esc2.txt"), NumberedLines(11000, 9, "other"));
        QApplication::setActiveWindow(w);
        positions.clear();
        pressedIn = w;
        FMain->SetStatusText(QString());
        // Escape cancels the recompare. The window stays and keeps its title, rows, texts, gutter
        // numbers and marks from the earlier comparison.
        w->Recompare();
        disconnect(moved);
        QCOMPARE(TFrmCompare::Instance(), w);
        QCOMPARE(FMain->StatusText(), QStringLiteral(" Comparison cancelled"));
        QCOMPARE(panel->Maximum(), 0);
        QCOMPARE(w->windowTitle(), title);
        QCOMPARE(w->Layout().RowCount(), rows);
        for (TCompareSide side : {csSide1, csSide2})
            QCOMPARE(w->Pane(side)->ParagraphCount(), rows);
        QCOMPARE(w->Pane(csSide2)->Paragraph(7), QStringLiteral("changed 7"));
        QCOMPARE(w->Pane(csSide2)->Paragraph(rows - 1), QStringLiteral("line 11999"));
        // Gutter numbers are one-based: the last row, holding line index 11999, carries 12000.
        QCOMPARE(w->GutterNumber(csSide2, rows - 1), 12000);
        QVERIFY(w->Pane(csSide2)->HasLineMark(7, lmBackground2));
        // Without Escape the recompare shows the new text.
        pressedIn = nullptr;
        // The Moved handler is disconnected by now, so this recompare runs to the end and shows
        // the rewritten side 2.
        w->Recompare();
        QCOMPARE(w->Pane(csSide2)->Paragraph(9), QStringLiteral("other 9"));
    }

    // Each pane of the report is the HTML exporter's difference mode: no head, body or font lines,
    // the side's own line numbers in the gutter colour (#008080), right-aligned to the width of
    // the pane's row count, placeholder rows unnumbered ("&nbsp;" in their coloured div),
    // difference rows in a div of their background that ends no output line, "<BR>" after
    // every other row; side 2's pane comes first.
    void reportPanesAreWrittenByTheExporter_data()
    {
        QTest::addColumn<QByteArray>("side1");
        QTest::addColumn<QByteArray>("side2");
        QTest::addColumn<QString>("pane1");
        QTest::addColumn<QString>("pane2");
        // Template for a gutter number: the number in the gutter colour, followed by a
        // non-breaking space.
        const QString n = QStringLiteral("<FONT STYLE=\"color: #008080\">%1</FONT>&nbsp;");
        // Side 1 deletes "<x>" and side 2 adds "new". With three rows, numbers take one digit and
        // need no padding.
        QTest::newRow("a deleted and an added line")
            << QByteArray("a\n<x>\nc\n") << QByteArray("a\nc\nnew\n")
            << QStringList{"<DIV ALIGN=LEFT>", n.arg(1) + "a<BR>",
                           "<div style=\"background-color: #FFCCCC;\">" + n.arg(2) + "&lt;x&gt;</div>" + n.arg(3) + "c<BR>",
                           "<div style=\"background-color: #CEDEFB;\">&nbsp;</div>", "</DIV>"}
                   .join('\n')
            << QStringList{"<DIV ALIGN=LEFT>", n.arg(1) + "a<BR>",
                           "<div style=\"background-color: #FFCCCC;\">&nbsp;</div>" + n.arg(2) + "c<BR>",
                           "<div style=\"background-color: #CEDEFB;\">" + n.arg(3) + "new</div>", "</DIV>"}
                   .join('\n');
        // Ten equal lines and a changed eleventh give eleven rows, so the one-digit numbers are
        // padded with "&nbsp;" to two places.
        QByteArray ten1, ten2;
        QStringList pane1{"<DIV ALIGN=LEFT>"}, pane2{"<DIV ALIGN=LEFT>"};
        for (int i = 1; i <= 10; ++i) {
            const QByteArray line = i == 2 ? QByteArray("two  spaces & more") : "l" + QByteArray::number(i);
            ten1 += line + '\n';
            ten2 += line + '\n';
            const QString html = i == 2 ? QStringLiteral("two&nbsp; spaces &amp; more") : QStringLiteral("l%1").arg(i);
            pane1 << (i < 10 ? n.arg("&nbsp;" + QString::number(i)) : n.arg(i)) + html + "<BR>";
            pane2 << (i < 10 ? n.arg("&nbsp;" + QString::number(i)) : n.arg(i)) + html + "<BR>";
        }
        ten1 += "old 11\n";
        ten2 += "new 11\n";
        // The changed last row ends with its closing div and has no "<BR>".
        pane1 << "<div style=\"background-color: #DAEBD9;\">" + n.arg(11) + "old 11</div>" << "</DIV>";
        pane2 << "<div style=\"background-color: #DAEBD9;\">" + n.arg(11) + "new 11</div>" << "</DIV>";
        QTest::newRow("numbers right-aligned to two digits, a changed last line")
            << ten1 << ten2 << pane1.join('\n') << pane2.join('\n');
    }
    void reportPanesAreWrittenByTheExporter()
    {
        QFETCH(QByteArray, side1);
        QFETCH(QByteArray, side2);
        QFETCH(QString, pane1);
        QFETCH(QString, pane2);
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("rep1.txt"), side1), Write(QStringLiteral("rep2.txt"), side2));
        QVERIFY(w);
        const QString out = FFiles.filePath(QStringLiteral("panes.htm"));
        QString error;
        // WriteReport is called directly, bypassing the file dialog, and fills error on failure.
        QVERIFY2(w->WriteReport(out, &error), qPrintable(error));
        const QString html = QString::fromUtf8(ReadAll(out));
        const QString cell = QStringLiteral("<TD style=\"width:50%;word-wrap:break-word;\">");
        // The expected block: a table row with side 2's cell first and side 1's second, followed
        // by the table's end and the small footer.
        const QString panes = QStringLiteral("\n<TR>\n") + cell + pane2 + QStringLiteral("</TD>\n") + cell + pane1
                              + QStringLiteral("</TD>\n</TR>\n</TABLE>\n<SMALL>");
        // Only on a mismatch is the report's text after a row boundary compared with the block, so
        // the failure message prints both texts.
        if (!html.contains(panes))
            QCOMPARE(html.mid(html.indexOf(QStringLiteral("</TD>\n</TR>\n<TR>")) + 10), panes);
    }

    void swapExchangesTheSides()
    {
        const QString a = Write(QStringLiteral("w1.txt"), "a\nonly in one\n");
        const QString b = Write(QStringLiteral("w2.txt"), "a\n");
        TFrmCompare* w = CompareFiles(a, b);
        QVERIFY(w);
        // Side 1 has the extra line, so it counts as a delete. After the swap side 1 holds b, and
        // the same line counts as an insert.
        QCOMPARE(w->Layout().Stats().deletes, 1);
        w->SwapFiles();
        QCOMPARE(w->Source(csSide1).FileName, b);
        QCOMPARE(w->Layout().Stats().adds, 1);
        QCOMPARE(w->windowTitle(), QStringLiteral("1 Difference \u00B7 1 insert - Quillory Compare"));
    }

    void documentAndClipboardSources()
    {
        FMain->LoadFile(Write(QStringLiteral("doc2.txt"), "first\nsecond\nthird\n"), false);
        QGuiApplication::clipboard()->setText(QStringLiteral("first\nthird\n"));
        // Compares the current document with the clipboard; the clipboard lands on side 1 and the
        // document on side 2.
        FMain->Commands()->Action(u"CmdCompareCurrFileWithClip")->trigger();
        TFrmCompare* w = TFrmCompare::Instance();
        QVERIFY(w);
        QCOMPARE(w->Source(csSide1).Kind, TCompareSource::skClipboard);
        QCOMPARE(w->Source(csSide2).Kind, TCompareSource::skDocument);
        // "second" exists only in the document, which gives one insert.
        QCOMPARE(w->Layout().Stats().adds, 1);
        QVERIFY(w->HeaderMarkup(csSide2).contains(QStringLiteral("Internal Document")));
        // A closed document cannot be compared again.
        QVERIFY(FMain->CloseFrame(FMain->CurrentFrame(), false));
        w->Recompare();
        // A recompare after the document was closed raises a message instead.
        QVERIFY(AskedTexts().contains(QStringLiteral("The internal document has been closed")));
    }

    void unsavedDocumentCannotBeComparedWithItsSavedVersion()
    {
        // A new, never-saved document becomes current.
        FMain->Commands()->Action(u"CmdNewTxtFile")->trigger();
        FMain->Commands()->Action(u"CmdComparCurrentFileWithSaved")->trigger();
        QCOMPARE(AskedTexts(), QStringList{QStringLiteral("Current document is not saved")});
        QVERIFY(!TFrmCompare::Instance());
        QVERIFY(FMain->CloseFrame(FMain->CurrentFrame(), false));
    }

    void compareFilesDialogChecksAndKeepsHistories()
    {
        const QString a = Write(QStringLiteral("h1.txt"), "1\n");
        const QString b = Write(QStringLiteral("h2.txt"), "2\n");
        // An empty box keeps the dialog open with a message.
        FDialogAnswer = [](TFrmCompareOpt& d) {
            d.CmbFile1()->setEditText(QString());
            return true;
        };
        FMain->Commands()->Action(u"CmdCompareFiles")->trigger();
        QCOMPARE(AskedTexts(),
                 QStringList{QStringLiteral("please select a file from the list or click the \"...\" button to browse for a file")});
        FAsked.clear();
        FDialogAnswer = [&](TFrmCompareOpt& d) {
            d.CmbFile1()->setEditText(a);
            d.CmbFile2()->setEditText(FFiles.filePath(QStringLiteral("gone.txt")));
            return true;
        };
        FMain->Commands()->Action(u"CmdCompareFiles")->trigger();
        // A name that does not exist is reported by its path.
        QCOMPARE(AskedTexts(), QStringList{FFiles.filePath(QStringLiteral("gone.txt")) + QStringLiteral(" was deleted or moved")});
        FDialogAnswer = [&](TFrmCompareOpt& d) {
            d.CmbFile1()->setEditText(a);
            d.CmbFile2()->setEditText(b);
            return true;
        };
        FMain->Commands()->Action(u"CmdCompareFiles")->trigger();
        TFrmCompare* w = TFrmCompare::Instance();
        QVERIFY(w);
        QCOMPARE(w->Source(csSide1).FileName, a);
        QCOMPARE(w->Source(csSide2).FileName, b);
        // Each side's history has its own section; key "0" holds the chosen name after a "~".
        const TMemIniFile ini(FMain->SettingsFileName());
        QCOMPARE(ini.ReadString(QStringLiteral("CmpHistory1"), QStringLiteral("0"), QString()), QStringLiteral("~") + a);
        QCOMPARE(ini.ReadString(QStringLiteral("CmpHistory2"), QStringLiteral("0"), QString()), QStringLiteral("~") + b);
        // The next dialog offers the last choices first.
        QString offered;
        // Declining the dialog here only reads what it offers.
        FDialogAnswer = [&](TFrmCompareOpt& d) {
            offered = d.CmbFile1()->currentText();
            return false;
        };
        FMain->Commands()->Action(u"CmdCompareFiles")->trigger();
        QCOMPARE(offered, a);
    }

    void theHistoriesReadBackExactlyWhatWasWritten()
    {
        // A name beginning with the list format's tilde, and one ending in a space, which the
        // settings file's trimming would take away without it.
        QVERIFY(QDir().mkpath(FFiles.filePath(QStringLiteral("~home"))));
        const QString a = FFiles.filePath(QStringLiteral("~home/~tilde.txt"));
        const QString b = FFiles.filePath(QStringLiteral("ends in space.txt "));
        // Each file holds its own path, so both files exist.
        for (const QString& path : {a, b}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(path.toUtf8());
        }
        FDialogAnswer = [&](TFrmCompareOpt& d) {
            d.CmbFile1()->setEditText(a);
            d.CmbFile2()->setEditText(b);
            return true;
        };
        FMain->Commands()->Action(u"CmdCompareFiles")->trigger();
        // The window is closed before the dialog is opened again.
        CloseCompare();
        QStringList offered;
        FDialogAnswer = [&](TFrmCompareOpt& d) {
            // Item 0 of each box must equal the name exactly, leading tilde and trailing space
            // included.
            offered = {d.CmbFile1()->itemText(0), d.CmbFile2()->itemText(0)};
            return false;
        };
        FMain->Commands()->Action(u"CmdCompareFiles")->trigger();
        QCOMPARE(offered, (QStringList{a, b}));
    }

    void viewTogglesAndIsRemembered()
    {
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("v1.txt"), "a\n"), Write(QStringLiteral("v2.txt"), "b\n"));
        QVERIFY(w);
        // Windows open vertical by default. The view command switches to horizontal, and its text
        // then offers the other view.
        QVERIFY(!w->Horizontal());
        w->Action(QStringLiteral("CmdCmpView"))->trigger();
        QVERIFY(w->Horizontal());
        QCOMPARE(w->Action(QStringLiteral("CmdCmpView"))->text(), QStringLiteral("&View Vertical"));
        // Closing stores the choice both in the options and in the settings file's "Compare"
        // section, and the next window opens horizontal.
        CloseCompare();
        QVERIFY(FMain->AppOptions().HorizontalCompare);
        const TMemIniFile ini(FMain->SettingsFileName());
        QVERIFY(ini.ReadBool(QStringLiteral("Compare"), QStringLiteral("HorizontalCompare"), false));
        w = CompareFiles(FFiles.filePath(QStringLiteral("v1.txt")), FFiles.filePath(QStringLiteral("v2.txt")));
        QVERIFY(w && w->Horizontal());
        // Flips the view once more before cleanup closes the window.
        w->ToggleView();
    }

    void toolbarLayoutIsKeptBetweenWindows_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<bool>("visible");
        QTest::newRow("moved to the left edge") << int(Qt::LeftToolBarArea) << true;
        QTest::newRow("moved to the bottom and hidden") << int(Qt::BottomToolBarArea) << false;
        QTest::newRow("hidden in its place") << int(Qt::TopToolBarArea) << false;
    }
    void toolbarLayoutIsKeptBetweenWindows()
    {
        QFETCH(int, area);
        QFETCH(bool, visible);
        const QString settings = FMain->SettingsFileName();
        // Another toolbar's section in the file, and an old compare layout the main window read
        // when it started and writes back when it saves its settings.
        {
            // Writes the other toolbar's section to the settings file.
            TMemIniFile ini(settings);
            ini.WriteString(QStringLiteral("ToolbarsStandard"), QStringLiteral("Dock"), QStringLiteral("Top,0,1"));
            QVERIFY(ini.UpdateFile());
        }
        QList<TIniSectionValues>& remembered = FMain->MainState().ToolbarLayout;
        const QList<TIniSectionValues> savedRemembered = remembered;
        // Replaces any remembered compare section with one holding the stale layout value. The
        // window still opens with its toolbar on top and visible.
        remembered.removeIf([](const TIniSectionValues& section) { return section.Name == QLatin1String("ToolbarsFrmCompare"); });
        remembered.append({QStringLiteral("ToolbarsFrmCompare"), {{QStringLiteral("Layout"), QStringLiteral("AAAA")}}});

        const QString a = Write(QStringLiteral("t1.txt"), "a\n"), b = Write(QStringLiteral("t2.txt"), "b\n");
        TFrmCompare* w = CompareFiles(a, b);
        QVERIFY(w);
        auto* bar = w->findChild<QToolBar*>(QStringLiteral("Toolbar"));
        QVERIFY(bar);
        QCOMPARE(w->toolBarArea(bar), Qt::TopToolBarArea);
        QVERIFY(bar->isVisible());
        // Moves the toolbar to the area under test and sets its visibility before closing.
        w->addToolBar(Qt::ToolBarArea(area), bar);
        bar->setVisible(visible);
        CloseCompare();
        // The main window saving its settings afterwards keeps the new layout.
        QVERIFY(FMain->CommitSession(false));
        // Lists each section whose name starts with "Toolbars" as name=keys, sorted, so the check
        // ignores section order.
        const auto sections = [&settings] {
            const TMemIniFile ini(settings);
            QStringList names;
            for (const QString& name : ini.ReadSections())
                if (name.startsWith(QLatin1String("Toolbars")))
                    names << name + QLatin1Char('=') + QStringList(ini.ReadSection(name)).join(QLatin1Char(','));
            names.sort();
            return names;
        };
        // Exactly two toolbar sections remain, each with its one key, and the other toolbar's
        // value survives untouched.
        QCOMPARE(sections(), (QStringList{QStringLiteral("ToolbarsFrmCompare=Layout"), QStringLiteral("ToolbarsStandard=Dock")}));
        QCOMPARE(TMemIniFile(settings).ReadString(QStringLiteral("ToolbarsStandard"), QStringLiteral("Dock"), QString()),
                 QStringLiteral("Top,0,1"));

        // A new window restores the area and visibility the last one saved.
        w = CompareFiles(a, b);
        QVERIFY(w);
        bar = w->findChild<QToolBar*>(QStringLiteral("Toolbar"));
        QCOMPARE(int(w->toolBarArea(bar)), area);
        QCOMPARE(bar->isVisible(), visible);
        // A hidden toolbar is brought back by its command.
        if (!visible) {
            bar->toggleViewAction()->trigger();
            QVERIFY(bar->isVisible());
        }
        // Puts the toolbar back on top and restores the remembered list and the file, so later
        // tests start without either toolbar section.
        w->addToolBar(Qt::TopToolBarArea, bar);
        CloseCompare();
        remembered = savedRemembered;
        TMemIniFile ini(settings);
        ini.EraseSection(QStringLiteral("ToolbarsFrmCompare"));
        ini.EraseSection(QStringLiteral("ToolbarsStandard"));
        QVERIFY(ini.UpdateFile());
    }

    void anUnreadableToolbarLayoutLeavesTheToolbarOnTop()
    {
        // Writes a value the window cannot use as a layout; the toolbar must then fall back to the
        // top and stay visible.
        TMemIniFile::WriteSingleKey(FMain->SettingsFileName(), QStringLiteral("ToolbarsFrmCompare"), QStringLiteral("Layout"),
                                    QStringLiteral("not a layout!"));
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("u1.txt"), "a\n"), Write(QStringLiteral("u2.txt"), "b\n"));
        QVERIFY(w);
        auto* bar = w->findChild<QToolBar*>(QStringLiteral("Toolbar"));
        QCOMPARE(w->toolBarArea(bar), Qt::TopToolBarArea);
        QVERIFY(bar->isVisible());
    }

    void compareWithListsTheOtherDocuments()
    {
        // The submenu is filled when it is about to show, so aboutToShow is emitted by hand.
        QMenu* menu = FMain->Commands()->Menu(u"CmdCompareCurrentFileWithList");
        QVERIFY(menu);
        FMain->LoadFile(Write(QStringLiteral("only.txt"), "a\nb\n"), false);
        Q_EMIT menu->aboutToShow();
        // With one document open there is nothing to compare it with, so a single disabled entry
        // says so.
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("(No internal documents to compare)"));
        QVERIFY(!menu->actions().first()->isEnabled());
        FMain->LoadFile(Write(QStringLiteral("second.txt"), "a\nc\n"), false);
        Q_EMIT menu->aboutToShow();
        QCOMPARE(menu->actions().size(), 1);
        // With two documents open, the entry names the other document, followed by a tab.
        QVERIFY(menu->actions().first()->text().contains(QStringLiteral("only.txt\t")));
        menu->actions().first()->trigger();
        TFrmCompare* w = TFrmCompare::Instance();
        QVERIFY(w);
        // The listed document goes to side 1 and the current one to side 2.
        QCOMPARE(w->Source(csSide1).Kind, TCompareSource::skDocument);
        QCOMPARE(w->Lines(csSide1), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(w->Lines(csSide2), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
        CloseCompare();
        // Closes every document, so later tests start with none.
        while (FMain->CurrentFrame())
            QVERIFY(FMain->CloseFrame(FMain->CurrentFrame(), false));
    }

    void keysOfThePanesReachTheWindowsCommands()
    {
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("key1.txt"), "one\ntwo\nthree\nfour\nfive\n"),
                                      Write(QStringLiteral("key2.txt"), "one\nfour\nfive\nsix\n"));
        QVERIFY(w);
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
        TEditorControl* pane = w->Pane(csSide2);
        pane->setFocus();
        // Focusing side 2's pane makes it the active side.
        QCOMPARE(w->ActiveSide(), csSide2);
        pane->SetCaretPosition(0);
        // F2 moves from row 0 to the next difference, row 1, which is side 2's placeholder for
        // side 1's "two".
        QTest::keyClick(pane, Qt::Key_F2);
        QCOMPARE(w->CaretRow(), 1);
        QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
        // Ctrl+A and Ctrl+C in the pane copy its real lines without the two placeholders.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one\nfour\nfive\nsix"));
        // The panes are read-only.
        QTest::keyClick(pane, Qt::Key_X);
        QCOMPARE(pane->Paragraph(0), QStringLiteral("one"));
    }

    void shortcutsFollowTheMainWindowsCommands()
    {
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("k1.txt"), "a\n"), Write(QStringLiteral("k2.txt"), "b\n"));
        QVERIFY(w);
        // At first the window's action has F2, matching the main window's command.
        QCOMPARE(w->Action(QStringLiteral("CmdCmpNextDif"))->shortcut(), QKeySequence(Qt::Key_F2));
        QAction* main = FMain->Commands()->Action(u"CmdCmpNextDif");
        const QList<QKeySequence> saved = main->shortcuts();
        // SyncShortcuts copies the main command's new key to the window's action and rebuilds the
        // action's "Hint" text.
        main->setShortcut(QKeySequence(QStringLiteral("Ctrl+J")));
        w->SyncShortcuts();
        QCOMPARE(w->Action(QStringLiteral("CmdCmpNextDif"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+J")));
        QVERIFY(w->Action(QStringLiteral("CmdCmpNextDif"))->property("Hint").toString().startsWith(QStringLiteral("\u0001Next Difference (Ctrl+J)\r\n")));
        // Restores the main command's keys for later tests.
        main->setShortcuts(saved);
    }

    void hintsCarryTitleShortcutAndDescription_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortcut"); // given to the main window's command; "" for none
        QTest::addColumn<QString>("head");     // the hint up to its description
        QTest::addColumn<QString>("description"); // "" when only its shape is known
        QTest::addColumn<bool>("twoLines");
        // Descriptions are two lines joined by CRLF, and the first line ends in a space.
        const QString next = QStringLiteral("Jump to the next modified difference \r\nfrom the current cursor position");
        const QString previous = QStringLiteral("Jump to the previous modified difference \r\nfrom the current cursor position");
        QTest::newRow("next difference with its own key") << "CmdCmpNextDif" << "F2" << "\u0001Next Difference (F2)\r\n" << next << true;
        QTest::newRow("previous difference with a key the user chose")
            << "CmdCmpPrevDif" << "Ctrl+Shift+P" << "\u0001Previous Difference (Ctrl+Shift+P)\r\n" << previous << true;
        QTest::newRow("first difference without a key") << "CmdCmpFirstDif" << "" << "\u0001First Difference\r\n" << "" << true;
        QTest::newRow("last difference with a key") << "CmdCmpLastDif" << "Ctrl+End" << "\u0001Last Difference (Ctrl+End)\r\n" << "" << true;
        QTest::newRow("recompare") << "CmdCmpReload" << "Ctrl+R" << "\u0001Recompare (Ctrl+R)\r\n" << "" << false;
        QTest::newRow("close") << "CmdCmpClose" << "Esc" << "\u0001Close (Esc)\r\n" << "" << false;
        QTest::newRow("help without its key") << "CmdCmpHelp" << "" << "\u0001Help\r\n" << "" << false;
    }
    void hintsCarryTitleShortcutAndDescription()
    {
        QFETCH(QString, name);
        QFETCH(QString, shortcut);
        QFETCH(QString, head);
        QFETCH(QString, description);
        QFETCH(bool, twoLines);
        TFrmCompare* w = CompareFiles(Write(QStringLiteral("hint1.txt"), "a\n"), Write(QStringLiteral("hint2.txt"), "b\n"));
        QVERIFY(w);
        QAction* main = FMain->Commands()->Action(name);
        const QList<QKeySequence> saved = main->shortcuts();
        // An empty string gives an empty key sequence, so the hint shows no key in parentheses.
        main->setShortcut(QKeySequence(shortcut));
        w->SyncShortcuts();
        const QString hint = w->Action(name)->property("Hint").toString();
        const QString tooltip = w->Action(name)->toolTip();
        const QString statusTip = w->Action(name)->statusTip();
        // Keys are restored and resynced before any assertion, so a failure still leaves later
        // tests with the original shortcuts.
        main->setShortcuts(saved);
        w->SyncShortcuts();

        QVERIFY2(hint.startsWith(head), qPrintable(hint));
        const QString rest = hint.mid(head.size());
        if (!description.isEmpty())
            QCOMPARE(rest, description);
        const QStringList lines = rest.split(QStringLiteral("\r\n"));
        // A two-line hint must split into exactly two parts, any other hint into at least one, and
        // no part may be blank.
        QVERIFY2(twoLines ? lines.size() == 2 : lines.size() >= 1, qPrintable(rest));
        for (const QString& line : lines)
            QVERIFY2(!line.trimmed().isEmpty(), qPrintable(rest));
        // A tooltip shows the hint's lines without the title mark; the status tip reads the
        // description as one sentence.
        QCOMPARE(tooltip, hint.mid(1).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // Because the first line ends in a space, joining the lines of the next-difference hint
        // reads "Jump to the next modified difference from the current cursor position".
        QCOMPARE(statusTip, lines.join(QString()));
        if (twoLines)
            QVERIFY2(lines.first().endsWith(QLatin1Char(' ')), qPrintable(statusTip));
    }
};

// The moc include after this line is needed because a Q_OBJECT class is declared in this source
// file.
QUILL_APP_TEST_MAIN(TTestFrmCompare)
#include "tst_frm_compare.moc"
