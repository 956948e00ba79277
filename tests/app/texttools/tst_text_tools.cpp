// The text tools run through their commands on real documents: each is one undo step.
#include "quill_app_test.h"
#include "quill_main_window.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/shell/frm_main.h"
#include "app/texttools/frm_sort.h"
#include "app/texttools/texttools_feature.h"
#include "app/ui/task_dialog.h"
#include "core/settings/mem_ini_file.h"

#include <QAction>

// Registers the type so the data function can use it as a column and QFETCH can read it back.
Q_DECLARE_METATYPE(TSortSettings)

class TTestTextTools : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir FData;
    std::unique_ptr<TFrmMain> FMain;
    QList<TTaskDialogInfo> FAsked;
    // The settings the sort responder puts into the dialog; each test sets them before running the
    // sort command.
    TSortSettings FSortAnswer;
    // Set by the responder and cleared in cleanup, so a test can tell the dialog was shown.
    bool FSortShown = false;

    TEditorControl* NewDocument(const QString& text, int start = 0, int length = 0)
    {
        return NewTestDocument(*FMain, text, start, length);
    }
    // Runs a command by its name through the shared helper, as every test here does.
    void Run(const char16_t* command) { RunEnabledCommand(*FMain, command); }

private Q_SLOTS:
    void initTestCase()
    {
        TDialogService::SetResponder([this](const TTaskDialogInfo& spec) {
            FAsked << spec;
            return TTaskDialogResult{};
        });
        TFrmSort::SetTestResponder([this](TFrmSort& dialog) {
            FSortShown = true;
            dialog.SetSettings(FSortAnswer);
            // The answer is whatever TryAccept returns, so the dialog's own checks run;
            // SortDialogRefusesBadBoxes depends on that.
            return dialog.TryAccept();
        });
        FMain = MakeTestMainWindow(FData.path());
        QVERIFY(TTextToolsFeature::Of(FMain.get()));
    }
    void cleanup()
    {
        for (int i = 0; i < FMain->FrameCount(); ++i)
            FMain->FrameAt(i)->Editor()->SetModified(false);
        FMain->CloseAllDocuments(false);
        FAsked.clear();
        FSortShown = false;
    }
    void cleanupTestCase()
    {
        // The window goes first, while both responders are still set.
        FMain.reset();
        TDialogService::SetResponder(nullptr);
        TFrmSort::SetTestResponder(nullptr);
    }

    void CommandsChangeTextInOneUndoStep_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        QTest::newRow("uppercase of a selection") << "CmdUppercase" << "ab cd\n" << 0 << 2 << "AB cd\n";
        QTest::newRow("capitalize") << "CmdCapitalize" << "hello wORLD\tfoo" << 0 << 15 << "Hello World\tfoo";
        // "a", one character outside the BMP stored as a surrogate pair, and "B" make length 4;
        // the pair changes case as a whole.
        QTest::newRow("invert case outside the BMP") << "CmdInvertCase" << QStringLiteral("a\U00010400B") << 0 << 4
                                                     << QStringLiteral("A\U00010428b");
        QTest::newRow("cycle raises a lower-case selection") << "CmdCycleCase" << "abc" << 0 << 3 << "ABC";
        // Each tab becomes four blanks in this document.
        QTest::newRow("tabs to spaces over the whole text") << "CmdTabsToSpaces" << "a\tb\n\tc\n" << 0 << 0
                                                            << "a    b\n    c\n";
        // Start 9, length 3 lies in the second line, the only one converted.
        QTest::newRow("spaces to tabs in the selected lines only")
            << "CmdSpacesToTabs" << "a      b\nc      d\ne      f\n" << 9 << 3 << "a      b\nc\t  d\ne      f\n";
        // Six leading blanks become one tab and two blanks; "\t  y" stays.
        QTest::newRow("leading spaces to tabs") << "CmdLeadingSpacesToTabs" << "      x\n\t  y\n" << 0 << 0
                                                << "\t  x\n\t  y\n";
        // Only the leading tab is replaced; the one after x is kept.
        QTest::newRow("leading tabs to spaces") << "CmdLeadingTabsToSpaces" << "\tx\ty\n" << 0 << 0 << "    x\ty\n";
        QTest::newRow("trim trailing spaces keeps CR LF breaks")
            << "CmdTrimTrailingSpaces" << "abc \t\r\nabc\t \r\nx" << 0 << 0 << "abc \r\nabc\r\nx";
        // A line of blanks is not empty and stays; the final break goes.
        QTest::newRow("remove empty lines keeps blanks") << "CmdRemoveEmptyLines" << "a\n\n  \nb\n" << 0 << 0 << "a\n  \nb";
        QTest::newRow("remove consecutive empty lines at the top")
            << "CmdRemoveDoubleEmptyLines" << "\n \n\nx\n\n\ny" << 0 << 0 << "\nx\n\ny";
        // "a" goes as a duplicate of "A", and so does the last "A"; the two blank lines both stay.
        QTest::newRow("remove duplicated lines ignores case")
            << "CmdRemoveDuplicateLines" << "A\na\n  \n  \nb\nA\n" << 0 << 0 << "A\n  \n  \nb\n";
        // The selection ends inside the third line, so only the first two are compared: the second
        // goes, the last two stay.
        QTest::newRow("remove duplicated lines stops before the line holding the selection end")
            << "CmdRemoveDuplicateLines" << "x\nx\nx\nx\n" << 0 << 5 << "x\nx\nx\n";
        // "one\ntwo" is inverted and gets a break of its own, in front of the break that led to
        // "rest".
        QTest::newRow("invert lines of a selection without a final break")
            << "CmdInvertText" << "one\ntwo\nrest" << 0 << 7 << "two\none\n\nrest";
        QTest::newRow("invert the whole text") << "CmdInvertText" << "1\n2\n3\n" << 0 << 0 << "3\n2\n1\n";
        // Position 2 is on line "b".
        QTest::newRow("duplicate the caret's line") << "CmdDuplicateLine" << "a\nb\nc" << 2 << 0 << "a\nb\nb\nc";
        QTest::newRow("duplicate the last line") << "CmdDuplicateLine" << "a\nb" << 3 << 0 << "a\nb\nb";
        QTest::newRow("delete the caret's line") << "CmdDeleteLine" << "a\nb\nc\n" << 2 << 0 << "a\nc\n";
        QTest::newRow("delete the last line") << "CmdDeleteLine" << "a\nb" << 2 << 0 << "a";
        QTest::newRow("move the caret's line up") << "CmdMoveLineUp" << "a\nb\nc\n" << 2 << 0 << "b\na\nc\n";
        // "a\nb\n" is selected and moves below "c".
        QTest::newRow("move a block down") << "CmdMoveLineDown" << "a\nb\nc\nd\n" << 0 << 4 << "c\na\nb\nd\n";
        // The smallest indentation is 2, so ">" goes at column 2 of both lines; "c" after the
        // selection end is not quoted.
        QTest::newRow("quote with > at the smallest indentation")
            << "CmdQuoteGreaterThen" << "  a\n    b\nc\n" << 0 << 10 << "  >a\n  >  b\nc\n";
        // "//a" already starts with the marker and is kept; "b" gets it.
        QTest::newRow("quote with // is a no-op where it already stands")
            << "CmdQuoteSlash" << "//a\nb\n" << 0 << 5 << "//a\n//b\n";
    }
    void CommandsChangeTextInOneUndoStep()
    {
        QFETCH(QString, command);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, expected);
        TEditorControl* editor = NewDocument(text, start, length);
        Run(reinterpret_cast<const char16_t*>(command.utf16()));
        QCOMPARE(editor->Text(), expected);
        QVERIFY(editor->CanUndo());
        editor->Undo();
        QCOMPARE(editor->Text(), text);
        QVERIFY(!editor->CanUndo());
    }

    void MovesStopAtTheEdges()
    {
        TEditorControl* editor = NewDocument(QStringLiteral("a\nb"), 0, 0);
        // Caret on the first line: moving up does nothing; position 3 is on the last line, so
        // moving down does nothing either.
        Run(u"CmdMoveLineUp");
        QCOMPARE(editor->Text(), QStringLiteral("a\nb"));
        editor->SetCaretPosition(3);
        Run(u"CmdMoveLineDown");
        QCOMPARE(editor->Text(), QStringLiteral("a\nb"));
        QVERIFY(!editor->CanUndo());
        // A moved block stays selected, so that it moves on with the next command.
        editor->SetCaretPosition(2);
        Run(u"CmdMoveLineUp");
        QCOMPARE(editor->Text(), QStringLiteral("b\na"));
        QCOMPARE(editor->SelectedText(), QStringLiteral("b\n"));
    }

    void CommentsFollowTheSyntax()
    {
        TEditorControl* editor = NewDocument(QStringLiteral("  a\n    b\n  //c\n"), 0, 16);
        TFrmEditor* frame = FMain->CurrentFrame();
        TSyntaxInfo info;
        info.CommentChar = QStringLiteral("//");
        frame->SetSyntax(QStringLiteral("Test"), info);
        Run(u"CmdComment");
        // The marker goes at the smallest indentation; a line already commented at its first
        // character gets it, one indented and then commented gets a second one.
        QCOMPARE(editor->Text(), QStringLiteral("  //a\n  //  b\n  ////c\n"));
        editor->Undo();
        QCOMPARE(editor->Text(), QStringLiteral("  a\n    b\n  //c\n"));
        editor->SetSelection(0, editor->TextLength());
        Run(u"CmdUncomment");
        QCOMPARE(editor->Text(), QStringLiteral("  a\n    b\n  c\n"));

        info.CommentChar = QStringLiteral("/*");
        info.CommentCharEnd = QStringLiteral("*/");
        frame->SetSyntax(QStringLiteral("Test"), info);
        editor->LoadText(QStringLiteral("  int x;\n"));
        // Caret inside the line with nothing selected: the text after the indentation is wrapped
        // in the block markers and left selected.
        editor->SetCaretPosition(1);
        Run(u"CmdComment");
        QCOMPARE(editor->Text(), QStringLiteral("  /*int x;*/\n"));
        QCOMPARE(editor->SelectedText(), QStringLiteral("/*int x;*/"));
        // Uncomment with the caret at 0 on that line removes both markers.
        editor->SetCaretPosition(0);
        Run(u"CmdUncomment");
        QCOMPARE(editor->Text(), QStringLiteral("  int x;\n"));
    }

    void SortsThroughTheDialog_data()
    {
        QTest::addColumn<TSortSettings>("settings");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        TSortSettings numeric;
        numeric.FieldAsNumeric = true;
        // "1,000" is read as 1000 and sorts after 9; the negatives come first by value.
        QTest::newRow("numbers by value") << numeric << "-7\n-5\n-10\n1,000\n9\n" << 0 << 0 << "-10\n-7\n-5\n9\n1,000\n";
        TSortSettings text;
        text.IgnoreCase = false;
        // Case matters here: "B" comes before "a" and "b".
        QTest::newRow("whole text without a final break keeps it so") << text << "b\nB\na" << 0 << 0 << "B\na\nb";
        TSortSettings selected;
        selected.Range = srSelectedText;
        // Only "c\nb" is sorted; a break is added after it, so "z" follows an empty line.
        QTest::newRow("a selection gets a break after its last line")
            << selected << "c\nb\nz" << 0 << 3 << "b\nc\n\nz";
        TSortSettings fromCursor;
        fromCursor.Range = srFromCursor;
        // Position 2 is on "c"; "z" above it stays.
        QTest::newRow("from the caret's line to the end") << fromCursor << "z\nc\nb\na\n" << 2 << 0 << "z\na\nb\nc\n";
        TSortSettings field;
        field.SortOn = soField;
        field.FieldNum = QStringLiteral("2");
        field.FieldDel = QStringLiteral(";");
        field.Ascending = false;
        // Lines are split at ";" and ordered by field 2 from high to low.
        QTest::newRow("field 2 descending") << field << "a;1\nb;3\nc;2\n" << 0 << 0 << "b;3\nc;2\na;1\n";
        TSortSettings part;
        part.SortOn = soPartOfLine;
        part.PartFrom = QStringLiteral("3");
        part.PartLength = QStringLiteral("2");
        // "zzabzz" comes first by the two characters taken from position 3 of each line.
        QTest::newRow("part of line") << part << "abcdef\nzzabzz\n" << 0 << 0 << "zzabzz\nabcdef\n";
    }
    void SortsThroughTheDialog()
    {
        QFETCH(TSortSettings, settings);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, expected);
        // Set before the document is made, so the responder finds it when the dialog opens.
        FSortAnswer = settings;
        TEditorControl* editor = NewDocument(text, start, length);
        Run(u"CmdSort");
        QVERIFY(FSortShown);
        QCOMPARE(editor->Text(), expected);
        editor->Undo();
        QCOMPARE(editor->Text(), text);
        // The choices are remembered in the settings file.
        const TSortSettings stored = LoadSortSettings(TMemIniFile(FMain->SettingsFileName()));
        QCOMPARE(stored.Range, settings.Range);
        QCOMPARE(stored.FieldAsNumeric, settings.FieldAsNumeric);
        QCOMPARE(stored.PartLength, settings.PartLength);
    }

    void SortDialogRefusesBadBoxes()
    {
        TSortSettings settings;
        settings.SortOn = soField;
        settings.FieldNum = QStringLiteral("1");
        FSortAnswer = settings;
        TEditorControl* editor = NewDocument(QStringLiteral("b\na\n"));
        Run(u"CmdSort");
        // A field sort without a delimiter is refused with one message and leaves the text as it
        // was.
        QCOMPARE(FAsked.size(), 1);
        QCOMPARE(FAsked[0].MainText, QStringLiteral("Please insert a delimiter value"));
        QCOMPARE(FAsked[0].Title, QStringLiteral("Quillory"));
        QCOMPARE(editor->Text(), QStringLiteral("b\na\n"));
        settings.SortOn = soPartOfLine;
        settings.PartFrom = QStringLiteral("2");
        FSortAnswer = settings;
        Run(u"CmdSort");
        QCOMPARE(FAsked.size(), 2);
        // The part-of-line choice with these boxes gets the numeric message; after both refusals
        // nothing can be undone.
        QCOMPARE(FAsked[1].MainText, QStringLiteral("Please insert a numeric value"));
        QVERIFY(!editor->CanUndo());
    }

    void SortsIntoANewDocument()
    {
        TSortSettings settings;
        settings.OutputNew = true;
        FSortAnswer = settings;
        TEditorControl* editor = NewDocument(QStringLiteral("b\nc\na\n"));
        TFrmEditor* source = FMain->CurrentFrame();
        Run(u"CmdSort");
        // The sorted lines go to a second document that becomes current; the source keeps its
        // order.
        QCOMPARE(FMain->FrameCount(), 2);
        QVERIFY(FMain->CurrentFrame() != source);
        QCOMPARE(FMain->CurrentFrame()->Editor()->Text(), QStringLiteral("a\nb\nc\n"));
        QCOMPARE(editor->Text(), QStringLiteral("b\nc\na\n"));
    }
};

QUILL_APP_TEST_MAIN(TTestTextTools)
#include "tst_text_tools.moc"
