// The layout commands, the Insert submenu, block indentation and the statistics window, run
// through their commands on real documents: each change is one undo step.
#include "quill_app_test.h"
#include "quill_main_window.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/shell/frm_main.h"
#include "app/texttools/frm_align_text.h"
#include "app/texttools/frm_doc_stats.h"
#include "app/texttools/frm_edit_column_text.h"
#include "app/texttools/frm_format_text.h"
#include "app/texttools/frm_join_lines.h"
#include "app/texttools/layout_feature.h"
#include "app/ui/task_dialog.h"
#include "core/settings/mem_ini_file.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>

class TTestLayoutFeature : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir FData;
    std::unique_ptr<TFrmMain> FMain;
    // Every task dialog the responder from initTestCase answers is appended here; cleanup empties
    // it, so a test counts only its own messages.
    QList<TTaskDialogInfo> FAsked;

    TEditorControl* NewDocument(const QString& text, int start = 0, int length = 0)
    {
        // The text goes into a new document with length characters selected from start; a negative
        // length selects backwards.
        return NewTestDocument(*FMain, text, start, length);
    }
    void Run(const char16_t* command) { RunEnabledCommand(*FMain, command); }
    // The command changed the text to expected in one step that Undo takes back.
    static void CheckOneUndoStep(TEditorControl* editor, const QString& original, const QString& expected)
    {
        QCOMPARE(editor->Text(), expected);
        // One Undo must bring back the original and leave nothing more to undo, which proves the
        // command made exactly one undo step.
        QVERIFY(editor->CanUndo());
        editor->Undo();
        QCOMPARE(editor->Text(), original);
        QVERIFY(!editor->CanUndo());
    }
    QString Setting(const QString& section, const QString& key)
    {
        return TMemIniFile(FMain->SettingsFileName()).ReadString(section, key, QStringLiteral("<none>"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the window is made, so every task dialog, even one raised while it is built,
        // is recorded and gets the default result instead of waiting for a user.
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            return TTaskDialogResult{};
        });
        FMain = MakeTestMainWindow(FData.path());
        QVERIFY(TLayoutFeature::Of(FMain.get()));
    }
    void cleanup()
    {
        // The modified flag is cleared on every editor before all documents are closed, so closing
        // does not depend on whether a test left changes unsaved.
        for (int i = 0; i < FMain->FrameCount(); ++i)
            FMain->FrameAt(i)->Editor()->SetModified(false);
        FMain->CloseAllDocuments(false);
        FAsked.clear();
        // Each responder a test may set is removed, so a lambda holding references to that test's
        // locals is never called later.
        TFrmAlignText::SetTestResponder(nullptr);
        TFrmFormatText::SetTestResponder(nullptr);
        TFrmJoinLines::SetTestResponder(nullptr);
        TFrmEditColumnText::SetTestResponder(nullptr);
        TFrmDocStats::SetTestResponder(nullptr);
        TLayoutFeature::SetColorResponder(nullptr);
        TDialogService::SetFileResponder(nullptr);
    }
    void cleanupTestCase()
    {
        // The window is destroyed while the responder is still set, so anything asked during its
        // teardown is still answered.
        FMain.reset();
        TDialogService::SetResponder(nullptr);
    }

    void AlignsThroughTheDialog_data()
    {
        QTest::addColumn<int>("separator");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("anchor");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        // Characters 0 to 11 cover the first two lines and their breaks; names are padded to the
        // width of "bbb", and "rest" outside the selection keeps its place.
        QTest::newRow("equal sign over whole lines keeps the final break")
            << int(asEqual) << "" << false << "a=1\nbbb=22\nrest" << 0 << 11 << "a   = 1\nbbb = 22\nrest";
        // With the anchor the separator stays right after each name and the padding goes after it.
        QTest::newRow("anchored, indented lines keep their indentation")
            << int(asEqual) << "" << true << "  a=1\n  bbb=22" << 0 << 14 << "  a=   1\n  bbb= 22";
        // A two-character separator: both lines pad to the width of "yyy" and keep their final
        // break.
        QTest::newRow("other separator of two characters") << int(asOther) << "->" << false << "x->1\nyyy->2\n" << 0 << 12
                                                           << "x   -> 1\nyyy -> 2\n";
    }
    void AlignsThroughTheDialog()
    {
        QFETCH(int, separator);
        QFETCH(QString, other);
        QFETCH(bool, anchor);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, expected);
        // The lambda reads the fetched row by reference; cleanup removes it before those locals
        // end. Returning true answers the dialog as accepted.
        TFrmAlignText::SetTestResponder([&](TFrmAlignText& dialog) {
            dialog.SetSettings({TAlignSeparator(separator), other, anchor});
            return true;
        });
        TEditorControl* editor = NewDocument(text, start, length);
        Run(u"CmdAlignText");
        CheckOneUndoStep(editor, text, expected);
        // The separator is stored as the enum's integer, the anchor as 1 or 0.
        QCOMPARE(Setting("AlignText", "Sep"), QString::number(separator));
        QCOMPARE(Setting("AlignText", "SepAnchor"), anchor ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Two runs change nothing: Other with an empty separator, then commas in text that has none;
    // neither leaves an undo step.
    void AlignChangesNothingWithoutPairsOrSeparator()
    {
        TFrmAlignText::SetTestResponder([](TFrmAlignText& dialog) {
            dialog.SetSettings({asOther, QString(), false});
            return true;
        });
        TEditorControl* editor = NewDocument(QStringLiteral("a=1\nb=2\n"), 0, 8);
        Run(u"CmdAlignText");
        QVERIFY(!editor->CanUndo());
        TFrmAlignText::SetTestResponder([](TFrmAlignText& dialog) {
            dialog.SetSettings({asComma, QString(), false});
            return true;
        });
        Run(u"CmdAlignText");
        QVERIFY(!editor->CanUndo());
    }
    void AlignDialogEnablesTheOtherBoxWithOther()
    {
        // Starting on Space the Other box is disabled; checking the Other button enables it, and
        // Settings() follows at once.
        TFrmAlignText dialog({asSpace, QStringLiteral("_"), false}, FMain.get());
        QVERIFY(!dialog.OtherBox()->isEnabled());
        dialog.SeparatorButton(asOther)->setChecked(true);
        QVERIFY(dialog.OtherBox()->isEnabled());
        QCOMPARE(dialog.Settings().Sep, asOther);
    }

    void WrapsThroughTheDialog_data()
    {
        QTest::addColumn<bool>("preserve");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        // Width 12: "one two three" breaks after "two ", which keeps its blank, and "four" joins
        // "three"; the empty line keeps the paragraphs apart.
        QTest::newRow("paragraphs joined and wrapped")
            << false << 12 << "one two three\nfour\n\nfive six" << 0 << 0 << "one two \nthree four\n\nfive six";
        QTest::newRow("a final line break stays one")
            << false << 12 << "one two three\nfour\n" << 0 << 0 << "one two \nthree four\n";
        // The selection starts and ends inside lines: the whole lines are wrapped, once.
        QTest::newRow("a selection inside lines wraps whole lines without repeating text")
            << false << 12 << "keep\nalpha beta gamma\ndelta\nkeep" << 8 << 16 << "keep\nalpha beta \ngamma delta\nkeep";
        // Start 4, length 11 covers "bbb ccc ddd"; with breaks kept only that part is wrapped at
        // 8, so "aaa " before it stays on the first line, which reaches 12 characters.
        QTest::newRow("preserving line breaks wraps only the selection")
            << true << 8 << "aaa bbb ccc ddd\nx" << 4 << 11 << "aaa bbb ccc \nddd\nx";
    }
    void WrapsThroughTheDialog()
    {
        QFETCH(bool, preserve);
        QFETCH(int, width);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, expected);
        TFrmFormatText::SetTestResponder([&](TFrmFormatText& dialog) {
            dialog.SetSettings({waCustom, preserve});
            dialog.SetCustomWidth(width);
            return true;
        });
        TEditorControl* editor = NewDocument(text, start, length);
        Run(u"CmdFormatText");
        CheckOneUndoStep(editor, text, expected);
        // The custom choice is stored as 2 whatever width was typed.
        QCOMPARE(Setting("FormatText", "WrapAt"), QStringLiteral("2"));
    }
    void WrapDialogOffersTheRightLineOnlyWhenThereIsOne()
    {
        // A right line at column 0 is not offered and the dialog falls back to the editor width;
        // at 72 the right line is kept. A custom width of 9000 is cut to 550.
        TFrmFormatText without({waRightLine, false}, 0, FMain.get());
        QCOMPARE(without.Settings().WrapAt, waEditorWidth);
        TFrmFormatText with({waRightLine, false}, 72, FMain.get());
        QCOMPARE(with.Settings().WrapAt, waRightLine);
        with.SetCustomWidth(9000);
        QCOMPARE(with.CustomWidth(), 550);
    }

    void JoinsThroughTheDialog_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("expected");
        // Characters 0 to 8 cover " a \nb\nc "; each line is trimmed before the pieces are joined
        // with ", ", and "d" is left as it was.
        QTest::newRow("joined lines replace the selection") << false << "a, b, c\nd";
        // Keeping the lines puts the joined text in front of the unchanged selected lines.
        QTest::newRow("kept lines get the joined text in front") << true << "a, b, c a \nb\nc \nd";
    }
    void JoinsThroughTheDialog()
    {
        QFETCH(bool, keep);
        QFETCH(QString, expected);
        TFrmJoinLines::SetTestResponder([&](TFrmJoinLines& dialog) {
            dialog.SetDelimiter(QStringLiteral(", "));
            dialog.SetKeepLines(keep);
            return true;
        });
        const QString text = QStringLiteral(" a \nb\nc \nd");
        TEditorControl* editor = NewDocument(text, 0, 8);
        Run(u"CmdJoinLines");
        CheckOneUndoStep(editor, text, expected);
        // The settings file keeps no blanks around a value.
        QCOMPARE(Setting("JoinLineshst", "H0"), QStringLiteral(","));
    }

    void PutsColumnTextThroughTheDialog()
    {
        TColumnTextSettings numbers;
        numbers.Action = caInsertNumbers;
        numbers.Start = csAllText;
        numbers.Range = crUntilEnd;
        TFrmEditColumnText::SetTestResponder([&](TFrmEditColumnText& dialog) {
            dialog.SetSettings(numbers);
            return true;
        });
        QString text;
        for (int i = 0; i < 10; ++i)
            text += QStringLiteral("line\n");
        // The last break is dropped, so the ten lines end without one.
        text.chop(1);
        // Caret at column 2 of the first line with nothing selected; All text with Until end takes
        // every line from there.
        TEditorControl* editor = NewDocument(text, 2, 0);
        Run(u"CmdInsertColumnText");
        // Ten lines 0 to 9 from 1 by 1: two digits each, at the caret's column.
        QString expected;
        for (int i = 1; i <= 10; ++i)
            expected += QStringLiteral("li%1ne\n").arg(i, 2, 10, QLatin1Char('0'));
        expected.chop(1);
        // The caret stays at column 2 after the numbers go in.
        QCOMPARE(editor->CaretPosition(), 2);
        CheckOneUndoStep(editor, text, expected);
        QCOMPARE(Setting("ColumnText", "InsertNumbers"), QStringLiteral("1"));
        QCOMPARE(Setting("ColumnText", "AllText"), QStringLiteral("1"));
    }
    void ASelectionWithinALineProposesItsRemoval()
    {
        TColumnTextSettings proposed;
        TFrmEditColumnText::SetTestResponder([&](TFrmEditColumnText& dialog) {
            proposed = dialog.Settings();
            // The proposal is kept for the checks below; the run itself uses two lines and no
            // blanks.
            TColumnTextSettings s = proposed;
            s.Range = crNextLines;
            s.Lines = 2;
            s.LeaveBlank = false;
            dialog.SetSettings(s);
            return true;
        });
        const QString text = QStringLiteral("abcdef\nabcdef\nabcdef");
        // Selected backwards: "cde" of the first line.
        TEditorControl* editor = NewDocument(text, 5, -3);
        Run(u"CmdInsertColumnText");
        QCOMPARE(proposed.Action, caRemove);
        QCOMPARE(proposed.CharsToDelete, 3);
        // Next lines with 2 counts the caret's line, so the first two lines lose "cde" and the
        // third is kept.
        CheckOneUndoStep(editor, text, QStringLiteral("abf\nabf\nabcdef"));
    }
    void ColumnTextRefusesAnEmptyText()
    {
        TFrmEditColumnText dialog(TColumnTextSettings{}, TMemIniFile(FMain->SettingsFileName()), FMain.get());
        // OK stays disabled until the text box holds something.
        QVERIFY(!dialog.OkButton()->isEnabled());
        dialog.SetText(QStringLiteral("x"));
        QVERIFY(dialog.OkButton()->isEnabled());
    }
    void RemovesColumnTextLeavingBlanks()
    {
        TColumnTextSettings remove;
        remove.Action = caRemove;
        remove.CharsToDelete = 3;
        remove.LeaveBlank = true;
        remove.Range = crUntilEmptyLine;
        TFrmEditColumnText::SetTestResponder([&](TFrmEditColumnText& dialog) {
            dialog.SetSettings(remove);
            return true;
        });
        const QString text = QStringLiteral("abcdef\nabcdef\n\nabcdef");
        TEditorControl* editor = NewDocument(text, 2, 0);
        Run(u"CmdInsertColumnText");
        // From column 2 three characters go and three blanks take their place; the empty line ends
        // the range, so the last line is kept.
        CheckOneUndoStep(editor, text, QStringLiteral("ab   f\nab   f\n\nabcdef"));
    }

    void InsertsSimpleTexts()
    {
        TEditorControl* editor = NewDocument(QStringLiteral("<>"), 1, 0);
        // The caret sits between "<" and ">".
        Run(u"CmdInsertGUID");
        static const QRegularExpression guid(QStringLiteral(
            "^<\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}>$"));
        QVERIFY2(guid.match(editor->Text()).hasMatch(), qPrintable(editor->Text()));
        // 36 characters of the GUID plus its two braces, left selected.
        QCOMPARE(editor->SelLength(), 38);
        // Expected is the text just checked, so this only proves one undo step back to "<>".
        CheckOneUndoStep(editor, QStringLiteral("<>"), editor->Text());

        // After the undo the text is "<>" again; the "<" is replaced by the document's name, which
        // stays selected.
        editor->SetSelection(0, 1);
        Run(u"CmdInsertDocumentName");
        QCOMPARE(editor->Text(), FMain->CurrentFrame()->DisplayName() + QStringLiteral(">"));
        QCOMPARE(editor->SelectedText(), FMain->CurrentFrame()->DisplayName());
        editor->Undo();

        editor->SetCaretPosition(0);
        Run(u"CmdInsertDate");
        // With the caret at 0 the date goes in front, in the default locale's short format.
        QCOMPARE(editor->Text(), QLocale().toString(QDate::currentDate(), QLocale::ShortFormat) + QStringLiteral("<>"));
    }
    void InsertsAFile()
    {
        const QString path = FData.filePath(QStringLiteral("part.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written with a CR LF break and no final break; the inserted text gets LF breaks and a
        // break after its last line.
        file.write("one\r\ntwo");
        file.close();
        TDialogService::SetFileResponder([&](const TFileDialogInfo&) {
            TFileDialogResult r;
            r.Accepted = true;
            r.Files = {path};
            return r;
        });
        TEditorControl* editor = NewDocument(QStringLiteral("x"), 0, 0);
        Run(u"CmdInsertFile");
        CheckOneUndoStep(editor, QStringLiteral("x"), QStringLiteral("one\ntwo\nx"));
        // A file that cannot be read inserts nothing and says why.
        TDialogService::SetFileResponder([&](const TFileDialogInfo&) {
            TFileDialogResult r;
            r.Accepted = true;
            r.Files = {FData.filePath(QStringLiteral("missing.txt"))};
            return r;
        });
        Run(u"CmdInsertFile");
        QCOMPARE(editor->Text(), QStringLiteral("x"));
        // Only the failed insert asked anything; the first one raised no message.
        QCOMPARE(FAsked.size(), 1);
        QVERIFY(FAsked[0].MainText.startsWith(QStringLiteral("Cannot insert")));
    }
    void InsertsHtmlColors()
    {
        QColor offered;
        TLayoutFeature::SetColorResponder([&](const QColor& initial) {
            offered = initial;
            return std::optional(QColor(0x12, 0xAB, 0x0F));
        });
        // Start 7, length 7 selects "#FF0000".
        TEditorControl* editor = NewDocument(QStringLiteral("color: #FF0000;"), 7, 7);
        Run(u"CmdInsertHTMLColor");
        // The dialog starts from the colour written in the selection.
        QCOMPARE(offered, QColor(0xFF, 0, 0));
        CheckOneUndoStep(editor, QStringLiteral("color: #FF0000;"), QStringLiteral("color: #12AB0F;"));
        // After a "#" none is added.
        editor->SetSelection(8, 6);
        // Positions 8 to 14 hold "12AB0F" after its "#"; the same colour comes back, so the text
        // shows no second "#".
        Run(u"CmdInsertHTMLColor");
        QCOMPARE(editor->Text(), QStringLiteral("color: #12AB0F;"));
        // The system palette inserts a name without "#".
        QMenu* list = FMain->Commands()->Menu(u"CmdInsertHTMLColorList");
        QVERIFY(list);
        auto* window = list->findChild<QToolButton*>(QStringLiteral("ColorWindow"));
        QVERIFY(window);
        editor->SetSelection(0, 0);
        // The Window button inserts its name at the caret, in front of the existing text.
        window->click();
        QCOMPARE(editor->Text(), QStringLiteral("Windowcolor: #12AB0F;"));
        auto* red = list->findChild<QToolButton*>(QStringLiteral("ColorFF0000"));
        QVERIFY(red);
        editor->SetSelection(0, 0);
        red->click();
        // The red button inserts its value with a "#".
        QVERIFY(editor->Text().startsWith(QStringLiteral("#FF0000Window")));
    }

    void ShowsStatistics_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lines");
        // "one two\n\nthree" has 14 characters; the two breaks are not counted, so Characters is
        // 12 with one blank. Both rows give 3 lines, so a final break adds none.
        QTest::newRow("without a final break") << "one two\n\nthree" << "3";
        QTest::newRow("with a final break") << "one two\n\nthree\n" << "3";
    }
    void ShowsStatistics()
    {
        QFETCH(QString, text);
        QFETCH(QString, lines);
        QStringList main;
        QStringList selection;
        QString copied;
        bool selectable = false;
        TFrmDocStats::SetTestResponder([&](TFrmDocStats& window) {
            // The selected-only check is read before it is turned on, to prove it is offered while
            // text is selected.
            selectable = window.SelectedOnly()->isEnabled();
            for (int i = 0; i < window.MainList()->topLevelItemCount(); ++i)
                main << window.MainList()->topLevelItem(i)->text(0) + QLatin1Char('=') + window.MainList()->topLevelItem(i)->text(1);
            window.SelectedOnly()->setChecked(true);
            for (int i = 0; i < window.SelectionList()->topLevelItemCount(); ++i)
                selection << window.SelectionList()->topLevelItem(i)->text(1);
            copied = window.CopyText();
        });
        NewDocument(text, 0, 3);
        Run(u"CmdDocStats");
        QVERIFY(selectable);
        QCOMPARE(main, (QStringList{"Characters=12", "Characters (Without blanks)=11", "Blank Characters=1", "Words=3",
                                    "Lines=" + lines, "Empty Lines=1", "Larger Line=7"}));
        // The selection 0 to 3 is "one": 3 characters, 3 without blanks, 0 blanks, 1 word, 1 line,
        // 0 empty, longest 3.
        QCOMPARE(selection, (QStringList{"3", "3", "0", "1", "1", "0", "3"}));
        // The copied text uses CR LF breaks and two blanks between name and value, with a
        // "Selected:" part after the main counts.
        QVERIFY(copied.startsWith(QStringLiteral("Characters  12\r\n")));
        QVERIFY(copied.contains(QStringLiteral("\r\nSelected:\r\nCharacters  3\r\n")));
    }

    void IndentsBlocks_data()
    {
        QTest::addColumn<bool>("spaces");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        // Characters 0 to 5 end at the start of "c", so that line is not indented; the empty line
        // gets no tab either.
        QTest::newRow("tabs into the selected lines, not the one the selection ends at")
            << false << "CmdIndentBlock" << "a\n\nb\nc\n" << 0 << 5 << "\ta\n\n\tb\nc\n";
        // With a tab width of 4 the six blanks before b lose four.
        QTest::newRow("unindent takes a tab or the leading spaces")
            << false << "CmdUnindentBlock" << "\ta\n      b\nc" << 0 << 12 << "a\n  b\nc";
        // Caret at 1 with nothing selected: the caret's line gets four blanks.
        QTest::newRow("spaces without a selection past the line start")
            << true << "CmdIndentBlock" << "ab\ncd" << 1 << 0 << "    ab\ncd";
        // 13 UTF-16 units reach the end of "x": 3 for the first line and its break, 7 for the
        // second where the emoji takes two units, 2 for the empty line, which gets no tab.
        QTest::newRow("CR LF breaks and characters beyond ASCII stay as they were")
            << false << "CmdIndentBlock" << "\u00e9\r\n  \u65e5\U0001F600\r\n\r\nx" << 0 << 13
            << "\t\u00e9\r\n\t  \u65e5\U0001F600\r\n\r\n\tx";
        // Six blanks lose four and keep two; "  b" loses both of its blanks.
        QTest::newRow("space unindent takes at most the tab width") << true << "CmdUnindentBlock" << "      a\n  b\n" << 0 << 12
                                                                    << "  a\nb\n";
    }
    void IndentsBlocks()
    {
        QFETCH(bool, spaces);
        QFETCH(QString, command);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, expected);
        TEditorControl* editor = NewDocument(text, start, length);
        // Set after the document is made, as it applies to the current frame: tabs or blanks,
        // width 4.
        FMain->CurrentFrame()->SetIndentation(spaces, 4);
        // The fetched QString lives until the test ends, so the pointer to its UTF-16 data stays
        // valid while the command runs.
        Run(reinterpret_cast<const char16_t*>(command.utf16()));
        CheckOneUndoStep(editor, text, expected);
    }
    void TabsWithoutASelectionStillTypeAndIndentNothing()
    {
        TEditorControl* editor = NewDocument(QStringLiteral("ab"), 1, 0);
        FMain->CurrentFrame()->SetIndentation(false, 4);
        // Caret inside the line with no selection: the command leaves no undo step.
        Run(u"CmdIndentBlock");
        QVERIFY(!editor->CanUndo());
        FMain->activateWindow();
        editor->setFocus();
        // The Tab key still types a tab at the caret.
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(editor->Text(), QStringLiteral("a\tb"));
        editor->SetSelection(0, editor->TextLength());
        // Shift+Tab over "a\tb" changes nothing, as the line has no leading tab or blank.
        QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(editor->Text(), QStringLiteral("a\tb"));
        editor->LoadText(QStringLiteral("x\ny\n"));
        editor->SetSelection(0, 4);
        // With both whole lines selected, Tab indents each of them.
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(editor->Text(), QStringLiteral("\tx\n\ty\n"));
        // The lines stay selected, their new indentation with them.
        QCOMPARE(editor->SelectedText(), QStringLiteral("\tx\n\ty\n"));
    }
    void IndentsColumnBlocks()
    {
        const QString text = QStringLiteral("ab\ncd\n");
        TEditorControl* editor = NewDocument(text);
        FMain->CurrentFrame()->SetIndentation(false, 4);
        editor->SetColumnBlock({0, 1, 1, 2});
        QVERIFY(editor->IsColumnBlock());
        Run(u"CmdIndentBlock");
        // A tab goes in at the block's column on both rows.
        CheckOneUndoStep(editor, text, QStringLiteral("a\tb\nc\td\n"));
        // Nothing to unindent: the block's first row has no leading tab.
        editor->SetColumnBlock({0, 1, 1, 2});
        Run(u"CmdUnindentBlock");
        QVERIFY(!editor->CanUndo());
    }
};

QUILL_APP_TEST_MAIN(TTestLayoutFeature)
#include "tst_layout_feature.moc"
