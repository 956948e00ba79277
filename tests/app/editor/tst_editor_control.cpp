/*
 * Drives TEditorControl through Qt Test, checking that positions, lengths, selections, change
 * signals, trackers, marks, styles and column blocks are expressed in UTF-16 offsets of a QString
 * even though Scintilla underneath counts bytes. Each test slot builds its own control, mostly
 * through ShownEditor. It feeds the control texts with tabs, surrogate pairs, combining marks,
 * right-to-left script and mixed line breaks, then compares the control's answers with what
 * QString computes on the same text. Several tests attach a second control with ShareDocumentWith
 * to check that edits, undo history, marks, styles and trackers are shared between panes. Keyboard
 * input goes through Type or QTest, so those edits take the typing path rather than the
 * ReplaceRange path.
 */
#include "quill_app_test.h"
#include "app/editor/editor_accessibility.h"
#include "app/editor/editor_control.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <memory>

namespace {

// Texts whose UTF-16 offsets differ from their UTF-8 byte offsets in every way that matters.
const QString kTabs = QStringLiteral("\tab\t\tc\r\n\tx");
// kEmoji layout: "a" at 0, U+1F600 at 1–2, "b" at 3, CR LF at 4–5, U+1F44D at 6–7, U+1F3FD at 8–9,
// a space at 10 and "ok" at 11–12, so the length is 13; many worked numbers below rely on this
// layout.
const QString kEmoji = QStringLiteral("a\U0001F600b\r\n\U0001F44D\U0001F3FD ok");
// kCombining layout: e 0, U+0301 1, t 2, e 3, U+0301 4, CR LF 5–6, n 7, U+0303 8, o 9; every code
// point is one UTF-16 unit, so only the combining marks make characters and visible letters
// differ.
const QString kCombining = QStringLiteral("e\u0301te\u0301\r\nn\u0303o");
// Four Hebrew letters at 0–3, a space, "abc" at 5–7, CR LF, then five Arabic letters; all are BMP
// characters of two UTF-8 bytes each, so byte offsets run ahead of UTF-16 offsets.
const QString kRightToLeft = QStringLiteral("\u05E9\u05DC\u05D5\u05DD abc\r\n\u0645\u0631\u062D\u0628\u0627");

// Shared data rows for the tests that must hold for any text; every row separates paragraphs with
// CR LF only, which ParagraphsAndLengthAreUtf16 and CaretAndSelectionRoundTrip rely on when they
// split or count by "\r\n".
void AddTextRows()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("tabs") << kTabs;
    QTest::newRow("characters outside the BMP") << kEmoji;
    QTest::newRow("combining marks") << kCombining;
    QTest::newRow("right-to-left text") << kRightToLeft;
    // U+FEFF appears both first and inside the text, and the tests compare Text() with the input,
    // so a leading byte-order mark must survive loading as an ordinary character.
    QTest::newRow("a byte-order mark as the first character") << QStringLiteral("\uFEFFab\r\n\uFEFFc");
}

// True when position points at the low half of a surrogate pair, between the two units of one code
// point; such offsets are not character boundaries, so the round-trip tests skip them. The bounds
// check keeps 0 and text.size() from indexing out of range. In kEmoji, 2 is inside a pair, while 1
// and 3 are not.
bool IsInsidePair(const QString& text, int position)
{
    return position > 0 && position < text.size() && text.at(position).isLowSurrogate()
           && text.at(position - 1).isHighSurrogate();
}

// Gives each test its own visible 600×300 control, shown before any text is loaded, so geometry
// and key events run against a displayed widget. LoadText is skipped for an empty argument, so
// ShownEditor() yields an empty document. The unique_ptr destroys the widget when the test
// returns.
std::unique_ptr<TEditorControl> ShownEditor(const QString& text = QString())
{
    auto e = std::make_unique<TEditorControl>();
    e->resize(600, 300);
    e->show();
    if (!text.isEmpty())
        e->LoadText(text);
    return e;
}

// Types text one character (code point) at a time, as a keyboard would deliver it.
void Type(QWidget* widget, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate that has a following unit is sent together with it as one event's text
        // (n = 2), so no event carries half a pair; the trailing i += n - 1 skips the low half. "
        // 😀" is sent as two events: " " and the emoji.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

} // namespace

// Each private slot is a Qt Test case; a slot with the _data suffix supplies the rows for the slot
// of the same name, which reads them with QFETCH.
class TTestEditorControl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // initTestCase runs before every other slot, so accessibility support is installed once for
    // all tests.
    void initTestCase() { InstallEditorAccessibility(); }

    void ParagraphsAndLengthAreUtf16_data() { AddTextRows(); }
    // Checks the paragraph model against QString: paragraph i starts at the previous start plus
    // the previous length plus 2 for the CR LF. For kEmoji, paragraph 0 "a😀b" has length 4, so
    // paragraph 1 starts at 6.
    void ParagraphsAndLengthAreUtf16()
    {
        QFETCH(QString, text);
        auto e = ShownEditor(text);
        const QStringList paragraphs = text.split(QStringLiteral("\r\n"));
        QCOMPARE(e->Text(), text);
        QCOMPARE(e->TextLength(), int(text.size()));
        QCOMPARE(e->ParagraphCount(), int(paragraphs.size()));
        // ParagraphText is read through an IParagraphSource reference and converted with
        // toString(), so the interface's view of the document is compared as well as the control's
        // own calls.
        const IParagraphSource& source = *e;
        int start = 0;
        for (int i = 0; i < paragraphs.size(); ++i) {
            QCOMPARE(source.ParagraphText(i).toString(), paragraphs[i]);
            QCOMPARE(e->ParagraphStart(i), start);
            QCOMPARE(e->ParagraphLength(i), int(paragraphs[i].size()));
            // ParagraphFromPosition at each paragraph's first offset must map back to that
            // paragraph's index.
            QCOMPARE(e->ParagraphFromPosition(start), i);
            start += int(paragraphs[i].size()) + 2;
        }
    }

    // Every position and every selection round-trips through Scintilla's byte positions.
    void CaretAndSelectionRoundTrip_data() { AddTextRows(); }
    // For every character boundary p, the test tries every boundary q ≥ p as a forward selection,
    // so the cost grows with the square of the text length; the texts are kept short for that
    // reason. CaretColumn is the UTF-16 distance from the paragraph start.
    void CaretAndSelectionRoundTrip()
    {
        QFETCH(QString, text);
        auto e = ShownEditor(text);
        for (int p = 0; p <= text.size(); ++p) {
            if (IsInsidePair(text, p))
                continue;
            e->SetCaretPosition(p);
            QCOMPARE(e->CaretPosition(), p);
            // The expected paragraph is the number of complete CR LF pairs before p; at p = 5 in
            // kEmoji, between CR and LF, this gives 0 because "\r\n" is not yet in the prefix.
            const int paragraph = int(text.left(p).count(QStringLiteral("\r\n")));
            QCOMPARE(e->CaretParagraph(), paragraph);
            QCOMPARE(e->CaretColumn(), p - e->ParagraphStart(paragraph));
            for (int q = p; q <= text.size(); ++q) {
                if (IsInsidePair(text, q))
                    continue;
                // SetSelection takes a start and a length, and TextRange takes the same pair; a
                // length of 0 gives an empty selection and an empty range.
                e->SetSelection(p, q - p);
                QCOMPARE(e->SelStart(), p);
                QCOMPARE(e->SelLength(), q - p);
                QCOMPARE(e->SelectedText(), text.mid(p, q - p));
                QCOMPARE(e->TextRange(p, q - p), text.mid(p, q - p));
            }
            // Backwards: the caret before the anchor.
            e->SetSelection(int(text.size()), p - int(text.size()));
            QCOMPARE(e->CaretPosition(), p);
            QCOMPARE(e->AnchorPosition(), int(text.size()));
        }
    }

    // Offsets falling between the halves of a pair snap back to that character's start. Caret 2
    // becomes 1, selection 0..2 shrinks to "a", and ReplaceRange(2, 2) starts at 1 but still ends
    // at 4, so it removes the emoji and "b".
    void PositionInsideASurrogatePairLandsOnACharacter()
    {
        auto e = ShownEditor(kEmoji);
        e->SetCaretPosition(2);  // between the two halves of U+1F600: the character's start
        QCOMPARE(e->CaretPosition(), 1);
        e->SetSelection(0, 2);
        QCOMPARE(e->SelectedText(), QStringLiteral("a"));
        e->ReplaceRange(2, 2, QStringLiteral("-"));
        QCOMPARE(e->Text(), kEmoji.left(1) + QStringLiteral("-") + kEmoji.mid(4));
    }

    // column counts UTF-16 units from the paragraph start, and displayColumn expands each tab to
    // the next multiple of tabWidth. With width 8 at position 5 of kTabs: tab → 8, a → 9, b → 10,
    // tab → 16, tab → 24.
    void DisplayColumnExpandsTabs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tabWidth");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("displayColumn");
        QTest::newRow("after a leading tab") << kTabs << 4 << 1 << 1 << 4;
        QTest::newRow("after tab, ab, tab") << kTabs << 4 << 4 << 4 << 8;
        QTest::newRow("after two tabs with width 8") << kTabs << 8 << 5 << 5 << 24;
        QTest::newRow("tab-indented second line") << kTabs << 4 << 9 << 1 << 4;
        // The emoji row gives column 3 but display column 2, so a surrogate pair occupies one
        // display column; the combining-mark row counts U+0301 as a display column of its own.
        QTest::newRow("after an emoji") << kEmoji << 4 << 3 << 3 << 2;
        QTest::newRow("after a combining mark") << kCombining << 4 << 2 << 2 << 2;
    }
    void DisplayColumnExpandsTabs()
    {
        QFETCH(QString, text);
        QFETCH(int, tabWidth);
        QFETCH(int, position);
        QFETCH(int, column);
        QFETCH(int, displayColumn);
        auto e = ShownEditor(text);
        e->SetTabWidth(tabWidth);
        e->SetCaretPosition(position);
        QCOMPARE(e->CaretColumn(), column);
        QCOMPARE(e->CaretDisplayColumn(), displayColumn);
    }

    // CurrentCharacter returns the whole code point at the caret (0x1F600, not a surrogate) and 0
    // at the end of the text. At position 7 the caret is before ";" and CurrentWord still yields
    // "two", the word ending there; combining marks stay inside the word.
    void CurrentWordAndCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("word");
        QTest::addColumn<uint>("character");
        QTest::newRow("inside a word") << QStringLiteral("one two;three") << 5 << QStringLiteral("two") << uint('w');
        QTest::newRow("before a delimiter") << QStringLiteral("one two;three") << 7 << QStringLiteral("two") << uint(';');
        // An empty expected word means the row leaves CurrentWord unchecked and compares only the
        // character.
        QTest::newRow("before an emoji") << kEmoji << 1 << QString() << uint(0x1F600);
        QTest::newRow("before a combining mark") << kCombining << 1 << QStringLiteral("e\u0301te\u0301") << uint(0x301);
        QTest::newRow("right-to-left word") << kRightToLeft << 2 << QStringLiteral("\u05E9\u05DC\u05D5\u05DD") << uint(0x5D5);
        QTest::newRow("at the end") << QStringLiteral("end") << 3 << QStringLiteral("end") << uint(0);
    }
    void CurrentWordAndCharacter()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, word);
        QFETCH(uint, character);
        auto e = ShownEditor(text);
        e->SetCaretPosition(position);
        if (!word.isEmpty())
            QCOMPARE(e->CurrentWord(), word);
        QCOMPARE(uint(e->CurrentCharacter()), character);
    }

    void TypingUndoAndRedo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("typed");
        QTest::newRow("after an emoji") << kEmoji << 3 << QStringLiteral("xy");
        QTest::newRow("between tabs") << kTabs << 4 << QStringLiteral("\u00E9t\u00E9");
        QTest::newRow("inside right-to-left text") << kRightToLeft << 2 << QStringLiteral("\u05D0\u05D1");
        QTest::newRow("at the very end") << kCombining << int(kCombining.size()) << QStringLiteral("z");
    }
    // A freshly loaded document starts unmodified with no undo history, so undoing every step
    // returns exactly to the loaded text and to the unmodified state, and redoing every step
    // reapplies it. The caret ends after the typed text, at position + typed.size() in UTF-16
    // units.
    void TypingUndoAndRedo()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, typed);
        auto e = ShownEditor(text);
        QVERIFY(!e->Modified());
        QVERIFY(!e->CanUndo());
        e->SetCaretPosition(position);
        Type(e.get(), typed);
        QString expected = text;
        expected.insert(position, typed);
        QCOMPARE(e->Text(), expected);
        QCOMPARE(e->CaretPosition(), position + int(typed.size()));
        QVERIFY(e->Modified());
        QVERIFY(e->CanUndo());
        // The loops run until CanUndo or CanRedo turns false, so the test does not depend on how
        // many undo steps typing produces.
        while (e->CanUndo())
            e->Undo();
        QCOMPARE(e->Text(), text);
        QVERIFY(!e->Modified());
        QVERIFY(e->CanRedo());
        while (e->CanRedo())
            e->Redo();
        QCOMPARE(e->Text(), expected);
    }

    // Edits between BeginUndoAction and EndUndoAction undo as one step, so a single Undo reverts
    // both edits. The second ReplaceRange uses offsets in "Xbc", the text left by the first edit.
    void UndoActionGroupsEdits()
    {
        auto e = ShownEditor(QStringLiteral("abc"));
        e->BeginUndoAction();
        e->ReplaceRange(0, 1, QStringLiteral("X"));
        e->ReplaceRange(2, 1, QStringLiteral("\U0001F600"));
        e->EndUndoAction();
        QCOMPARE(e->Text(), QStringLiteral("Xb\U0001F600"));
        e->Undo();
        QCOMPARE(e->Text(), QStringLiteral("abc"));
    }

    // A ReplaceRange is announced as a removal followed by an insertion. BeforeChange carries
    // (position, removed) and Changed carries (position, removed, inserted), all in UTF-16 units.
    // Replacing the two units of 😀 at 1 with "👍👍!" gives (1, 2, 0) and then (1, 0, 5).
    void ChangeEventsCountUtf16()
    {
        auto e = ShownEditor(kEmoji);
        QSignalSpy before(e.get(), &TEditorControl::BeforeChange);
        QSignalSpy changed(e.get(), &TEditorControl::Changed);
        e->ReplaceRange(1, 2, QStringLiteral("\U0001F44D\U0001F44D!"));  // the first emoji by two and "!"
        QCOMPARE(before.size(), 2);
        QCOMPARE(before.at(0), (QVariantList{1, 2}));
        QCOMPARE(before.at(1), (QVariantList{1, 0}));
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0), (QVariantList{1, 2, 0}));
        QCOMPARE(changed.at(1), (QVariantList{1, 0, 5}));
        changed.clear();
        // After the replace the text is 16 units long; Backspace at the end removes "k", so
        // Changed reports (15, 1, 0), and the reported position equals the new TextLength.
        e->SetCaretPosition(e->TextLength());
        QTest::keyClick(e.get(), Qt::Key_Backspace);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0), (QVariantList{e->TextLength(), 1, 0}));
    }

    // A receiver of BeforeChange that reads the text (how many lines go) sees the text as it still
    // is, and Changed follows only once the change is made.
    void ReadingInBeforeChangeDoesNotCompleteTheChangeEarly()
    {
        // "a\nb\nc\nd\n" has five paragraphs, the last one empty. Removing 0..4 ("a\nb\n") spans
        // paragraphs 0 to 2, so the BeforeChange receiver computes 2 - 0 = 2; the Changed receiver
        // then sees 3 paragraphs with "c" first.
        auto e = ShownEditor(QStringLiteral("a\nb\nc\nd\n"));
        int linesGoing = -1;
        QStringList seen;
        // Both receivers live on the control's own thread, so Qt calls them directly, inside
        // ReplaceRange, before it returns.
        connect(e.get(), &TEditorControl::BeforeChange, e.get(), [&](int position, int removed) {
            linesGoing = e->ParagraphFromPosition(position + removed) - e->ParagraphFromPosition(position);
        });
        connect(e.get(), &TEditorControl::Changed, e.get(), [&](int, int, int) {
            seen << QStringLiteral("%1:%2").arg(e->ParagraphCount()).arg(e->ParagraphText(0));
        });
        e->ReplaceRange(0, 4, QString());  // "a\nb\n"
        QCOMPARE(linesGoing, 2);
        QCOMPARE(seen, QStringList{"3:c"});
        QCOMPARE(e->ParagraphText(0), QStringLiteral("c"));
    }

    // LoadUtf8 replaces the whole document as one change: removed is the old length 8 ("new text")
    // and inserted is the new UTF-16 length 20, where the four-byte emoji counts 2. Loading also
    // leaves the document unmodified, drops the undo history, moves the caret to 0 and resets
    // trackers to 0.
    void LoadRaisesOneChangeAndClearsHistory()
    {
        auto e = ShownEditor(QStringLiteral("old text"));
        e->ReplaceRange(0, 3, QStringLiteral("new"));
        const int tracker = e->AddTracker(5);
        QSignalSpy changed(e.get(), &TEditorControl::Changed);
        e->LoadUtf8(QByteArrayView("line one\nline \xF0\x9F\x98\x80 two"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0), (QVariantList{0, 8, 20}));
        QCOMPARE(e->Paragraph(1), QStringLiteral("line \U0001F600 two"));
        QVERIFY(!e->Modified());
        QVERIFY(!e->CanUndo());
        QCOMPARE(e->CaretPosition(), 0);
        QCOMPARE(e->TrackerPosition(tracker), 0);
    }

    // Invalid byte sequences must come out as QString::fromUtf8 decodes the same bytes. Offsets
    // after them, such as the start of paragraph 1 and the selection 1..4, must then agree with
    // Qt's decoding.
    void InvalidUtf8LoadsAsReplacementCharacters()
    {
        auto e = ShownEditor();
        e->LoadUtf8(QByteArrayView("a\xff\xfe b\xe2\x82\r\nc\xF0\x9F\x98\x80"));
        const QString expected = QString::fromUtf8("a\xff\xfe b\xe2\x82\r\nc\xF0\x9F\x98\x80");
        QCOMPARE(e->Text(), expected);
        QCOMPARE(e->TextLength(), int(expected.size()));
        QCOMPARE(e->ParagraphStart(1), int(expected.indexOf(u'c')));
        e->SetSelection(1, 3);
        QCOMPARE(e->SelectedText(), expected.mid(1, 3));
    }

    // 600000 items: a CR LF at each multiple of 97, including i = 0, and otherwise an emoji plus
    // "x" (3 units), about 1.8 million UTF-16 units in all.
    void LargeLoadSplitsChunksSafely()
    {
        // Surrogate pairs straddle every chunk boundary the QString path could pick.
        QString text;
        for (int i = 0; i < 600000; ++i)
            text += i % 97 == 0 ? QStringLiteral("\r\n") : QStringLiteral("\U0001F600x");
        auto e = ShownEditor();
        e->LoadText(text);
        QCOMPARE(e->TextLength(), int(text.size()));
        QCOMPARE(e->Text(), text);
    }

    // Unlike LoadText, SetText is recorded as an edit: the document becomes modified and one Undo
    // restores the previous text.
    void SetTextIsOneUndoableEdit()
    {
        auto e = ShownEditor(QStringLiteral("first"));
        e->SetText(QStringLiteral("second \U0001F600"));
        QCOMPARE(e->Text(), QStringLiteral("second \U0001F600"));
        QVERIFY(e->Modified());
        e->Undo();
        QCOMPARE(e->Text(), QStringLiteral("first"));
    }

    // SetModified(false) makes the current undo state the save point, so Undo leaves it (modified)
    // and Redo returns to it (unmodified). The spy needs at least four emissions, and the last one
    // must report false.
    void ModifiedFlag()
    {
        auto e = ShownEditor(QStringLiteral("abc"));
        QSignalSpy spy(e.get(), &TEditorControl::ModifiedChanged);
        e->InsertAtCaret(QStringLiteral("x"));
        QVERIFY(e->Modified());
        e->SetModified(false);
        QVERIFY(!e->Modified());
        e->Undo();
        QVERIFY(e->Modified());
        e->Redo();
        QVERIFY(!e->Modified());
        // Set by hand (an encoding change): stays until the next save point.
        e->SetModified(true);
        QVERIFY(e->Modified());
        // Inserting "y" and undoing it returns to the same undo state, yet the flag stays true
        // because it was set by hand.
        e->InsertAtCaret(QStringLiteral("y"));
        e->Undo();
        QVERIFY(e->Modified());
        e->SetModified(false);
        QVERIFY(!e->Modified());
        QVERIFY(spy.size() >= 4);
        QCOMPARE(spy.last().at(0).toBool(), false);
    }

    // Caret 3 is just after the emoji; inserting one BMP character leaves it at 4. Replacing the
    // selected emoji (1..3) with "--" leaves the caret after the inserted text, at 3.
    void InsertAtCaretAndReplaceSelection()
    {
        auto e = ShownEditor(QStringLiteral("a\U0001F600b"));
        e->SetCaretPosition(3);
        e->InsertAtCaret(QStringLiteral("\u05D0"));
        QCOMPARE(e->Text(), QStringLiteral("a\U0001F600\u05D0b"));
        QCOMPARE(e->CaretPosition(), 4);
        e->SetSelection(1, 2);
        e->ReplaceSelection(QStringLiteral("--"));
        QCOMPARE(e->Text(), QStringLiteral("a--\u05D0b"));
        QCOMPARE(e->CaretPosition(), 3);
    }

    // Each row places a tracker in kEmoji, applies one ReplaceRange(start, length, replacement)
    // and names the tracker's new offset. tgBefore keeps a tracker in place when an insertion
    // lands exactly on it, and tgAfter moves it past the inserted text; a tracker inside a removed
    // range goes to the range's start.
    void TrackersFollowEdits_data()
    {
        QTest::addColumn<int>("tracker");
        QTest::addColumn<int>("gravity");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<int>("expected");
        // Text: "a😀b\r\n👍🏽 ok" — offsets in UTF-16.
        QTest::newRow("insert before moves it") << 6 << int(tgBefore) << 0 << 0 << QStringLiteral("\U0001F600") << 8;
        QTest::newRow("insert after leaves it") << 3 << int(tgBefore) << 4 << 0 << QStringLiteral("xyz") << 3;
        QTest::newRow("insert at it, staying") << 3 << int(tgBefore) << 3 << 0 << QStringLiteral("xyz") << 3;
        QTest::newRow("insert at it, moving on") << 3 << int(tgAfter) << 3 << 0 << QStringLiteral("xyz") << 6;
        QTest::newRow("delete before moves it back") << 8 << int(tgBefore) << 1 << 2 << QString() << 6;
        // Tracker 7 lies between the halves of 👍; deleting 4..10 covers it, so it lands on 4.
        QTest::newRow("delete around puts it at the start") << 7 << int(tgBefore) << 4 << 6 << QString() << 4;
        QTest::newRow("delete after leaves it") << 2 << int(tgBefore) << 3 << 4 << QString() << 2;
        QTest::newRow("replace around it") << 2 << int(tgBefore) << 1 << 3 << QStringLiteral("Q") << 1;
        // Tracker 10 is the space after 👍🏽; removing the CR LF at 4..6 moves it back by 2, to 8.
        QTest::newRow("line break removed before it") << 10 << int(tgBefore) << 4 << 2 << QString() << 8;
    }
    // After RemoveTracker, a lookup of that id returns -1.
    void TrackersFollowEdits()
    {
        QFETCH(int, tracker);
        QFETCH(int, gravity);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, replacement);
        QFETCH(int, expected);
        auto e = ShownEditor(kEmoji);
        const int id = e->AddTracker(tracker, TTrackerGravity(gravity));
        e->ReplaceRange(start, length, replacement);
        QCOMPARE(e->TrackerPosition(id), expected);
        e->RemoveTracker(id);
        QCOMPARE(e->TrackerPosition(id), -1);
    }

    // Replacements over "a😀b foo\r\nfoo 👍 foo" (foo at 5, 10 and 17).
    void ManyReplacementsAtOnce_data()
    {
        // Trackers are given in the original text and expected in the result. For 14, the start of
        // 👍, the hits before it shrink the text by 1 and 3, giving 10; the end offset 20 moves to
        // 15.
        QTest::addColumn<int>("tracker");
        QTest::addColumn<int>("gravity");
        QTest::addColumn<int>("expected");
        // After: "a😀b XY\r\n 👍 XY" — the second foo became nothing.
        QTest::newRow("before the first stays") << 1 << int(tgBefore) << 1;
        QTest::newRow("at a replacement's start, staying") << 5 << int(tgBefore) << 5;
        QTest::newRow("at a replacement's start, moving on") << 5 << int(tgAfter) << 7;
        QTest::newRow("inside goes to the start") << 6 << int(tgBefore) << 5;
        QTest::newRow("just after stays after") << 8 << int(tgBefore) << 7;
        QTest::newRow("between two") << 14 << int(tgBefore) << 10;
        QTest::newRow("at the end") << 20 << int(tgBefore) << 15;
    }
    // ReplaceHits applies the {start, end, replacement} hits as one change, spanning the first
    // start to the last end. It returns the net length change: -1 for each "XY" and -3 for the
    // emptied middle "foo", -5 in all.
    void ManyReplacementsAtOnce()
    {
        QFETCH(int, tracker);
        QFETCH(int, gravity);
        QFETCH(int, expected);
        const QString text = QStringLiteral("a\U0001F600b foo\r\nfoo \U0001F44D foo");
        auto e = ShownEditor(text);
        // The second control is never shown, yet after ShareDocumentWith its tracker and its
        // Changed signal must still follow the edit.
        auto second = std::make_unique<TEditorControl>();
        second->ShareDocumentWith(e.get());
        const int id = e->AddTracker(tracker, TTrackerGravity(gravity));
        const int secondId = second->AddTracker(tracker, TTrackerGravity(gravity));
        e->SetLineMark(1, lmBookmark, true);
        e->SetTrackChanges(true);
        QSignalSpy before(e.get(), &TEditorControl::BeforeChange);
        QSignalSpy changed(e.get(), &TEditorControl::Changed);
        QSignalSpy secondChanged(second.get(), &TEditorControl::Changed);
        const quint64 version = e->TextVersion();
        std::vector<TTextHit> hits;
        // The hit found second, at 10, gets an empty replacement; the others get "XY".
        for (qsizetype at = text.indexOf(u"foo"); at >= 0; at = text.indexOf(u"foo", at + 3))
            hits.push_back({at, at + 3, hits.size() == 1 ? QString() : QStringLiteral("XY")});
        QCOMPARE(e->ReplaceHits(hits), qsizetype(-5));
        QCOMPARE(e->Text(), QStringLiteral("a\U0001F600b XY\r\n \U0001F44D XY"));
        QVERIFY(e->TextVersion() != version);
        QCOMPARE(e->TrackerPosition(id), expected);
        QCOMPARE(second->TrackerPosition(secondId), expected);
        // One change for the stretch, in UTF-16 units, in every view.
        QCOMPARE(before.size(), 1);
        // The announced stretch is 5..20 of the old text (15 units), and it becomes 10 units,
        // 5..15 of the new text.
        QCOMPARE(before[0], (QVariantList{5, 15}));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0], (QVariantList{5, 15, 10}));
        QCOMPARE(secondChanged.size(), 1);
        // Marks stay on their lines; the lines replaced in are marked changed.
        QCOMPARE(e->LineMarks(lmBookmark), (QList<int>{1}));
        QCOMPARE(e->LineMarks(lmChanged), (QList<int>{0, 1}));
        // Undo takes the replacements back (one by one unless grouped), marks stay.
        while (e->CanUndo())
            e->Undo();
        // Undoing every step restores the text, and the bookmark on paragraph 1 is still there
        // afterwards.
        QCOMPARE(e->Text(), text);
        QCOMPARE(e->LineMarks(lmBookmark), (QList<int>{1}));
    }

    // Hits far apart in a text of characters of every UTF-8 length, handed over in batches as
    // Replace All does: each batch's positions are in the unchanged text, moved on by what the
    // batches before changed.
    void ReplacementsInBatchesFollowTheText_data()
    {
        // The fillers cover one-, two-, three- and four-byte UTF-8 characters and every kind of
        // line break, so byte and UTF-16 offsets drift apart between hits.
        QTest::addColumn<QString>("filler");
        QTest::newRow("ASCII between the hits") << QStringLiteral("plain text, ");
        QTest::newRow("two-byte characters") << QStringLiteral("\u00E9t\u00E9 \u00E0 ");
        QTest::newRow("three-byte characters") << QStringLiteral("\u20AC\u4E2D\u6587 ");
        QTest::newRow("characters outside the BMP") << QStringLiteral("\U0001F600x\U0001F44D\U0001F3FD ");
        QTest::newRow("line breaks of every kind") << QStringLiteral("a\r\nb\nc\rd ");
    }
    // Builds 60 hits "<i>", separated by 0 to 6 fillers; every third hit is deleted and the rest
    // get U+1F4A1 followed by the hit's index. ReplaceHits(batch, offset) reads the batch's
    // positions as original offsets shifted by offset and returns the batch's own length change,
    // which is added before the next batch. 60 hits in batches of 7 give eight full batches and
    // one of 4.
    void ReplacementsInBatchesFollowTheText()
    {
        QFETCH(QString, filler);
        QString text;
        for (int i = 0; i < 60; ++i)
            text += filler.repeated(i % 7) + QStringLiteral("<%1>").arg(i);
        auto e = ShownEditor(text);
        std::vector<TTextHit> hits;
        QString expected = text;
        for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1)) {
            const qsizetype end = text.indexOf(u'>', at) + 1;
            hits.push_back({at, end, hits.size() % 3 == 0 ? QString() : QStringLiteral("\U0001F4A1%1").arg(hits.size())});
        }
        // The expected text is built from the last hit backwards, so each replacement leaves the
        // original offsets of the earlier hits valid.
        for (auto it = hits.rbegin(); it != hits.rend(); ++it)
            expected.replace(it->Start, it->End - it->Start, it->Replacement);
        qsizetype offset = 0;
        for (size_t done = 0; done < hits.size(); done += 7)
            offset += e->ReplaceHits(std::span<const TTextHit>(hits).subspan(done, std::min<size_t>(7, hits.size() - done)), offset);
        QCOMPARE(e->Text(), expected);
        // The summed return values must equal the total change in length.
        QCOMPARE(offset, expected.size() - text.size());
    }

    // In "a\rX\nb\nc-d", removing X at 2 brings CR and LF together into one break, and "-" at 7
    // becomes a new LF. The result "a\r\nb\nc\nd" has four paragraphs, the last one starting at 7.
    void ReplacementsThatJoinOrMakeLineBreaks()
    {
        // A CR left before an LF joins them into one break; a replacement may bring breaks of its own.
        auto e = ShownEditor(QStringLiteral("a\rX\nb\nc-d"));
        const QString text = e->Text();
        const std::vector<TTextHit> hits{{text.indexOf(u'X'), text.indexOf(u'X') + 1, QString()},
                                         {text.indexOf(u'-'), text.indexOf(u'-') + 1, QStringLiteral("\n")}};
        e->ReplaceHits(hits);
        QCOMPARE(e->Text(), QStringLiteral("a\r\nb\nc\nd"));
        QCOMPARE(e->ParagraphCount(), 4);
        QCOMPARE(e->TextLength(), 8);
        QCOMPARE(e->ParagraphStart(3), 7);
        QCOMPARE(e->ParagraphText(1).toString(), QStringLiteral("b"));
        // Insertions (empty ranges): a tracker at one goes by its gravity, one after it moves on.
        const int at = e->AddTracker(1);
        const int atAfter = e->AddTracker(1, tgAfter);
        const int beyond = e->AddTracker(2);
        // Offsets are in "a\r\nb\nc\nd". The empty hit at 1 inserts "++" before the CR: the
        // default-gravity tracker stays at 1, atAfter ends after the insert at 3, and the tracker
        // at 2 moves by 2 to 4. The second hit replaces "c" at 5.
        e->ReplaceHits(std::vector<TTextHit>{{1, 1, QStringLiteral("++")}, {5, 6, QStringLiteral("C")}});
        QCOMPARE(e->Text(), QStringLiteral("a++\r\nb\nC\nd"));
        QCOMPARE(e->TrackerPosition(at), 1);
        QCOMPARE(e->TrackerPosition(atAfter), 3);
        QCOMPARE(e->TrackerPosition(beyond), 4);
        // A read-only control takes none of them.
        e->SetReadOnly(true);
        // On a read-only control, ReplaceHits returns a change of 0 and leaves the text as it was.
        QCOMPARE(e->ReplaceHits(std::vector<TTextHit>{{0, 1, QStringLiteral("\n")}}), qsizetype(0));
        QCOMPARE(e->Text(), QStringLiteral("a++\r\nb\nC\nd"));
    }

    // Return inserts CR LF here (two units), matching the document's breaks, so the tracker at
    // "two" goes from 8 to 10. atThree is only checked after undo, when both trackers are back at
    // 5 and 10.
    void TrackersFollowTypingAndUndo()
    {
        auto e = ShownEditor(QStringLiteral("one\r\ntwo\r\nthree"));
        const int atTwo = e->AddTracker(5);
        const int atThree = e->AddTracker(10);
        e->SetCaretPosition(0);
        Type(e.get(), QStringLiteral("\U0001F600!"));
        QCOMPARE(e->TrackerPosition(atTwo), 8);
        QTest::keyClick(e.get(), Qt::Key_Return);
        QCOMPARE(e->TrackerPosition(atTwo), 10);
        while (e->CanUndo())
            e->Undo();
        QCOMPARE(e->TrackerPosition(atTwo), 5);
        QCOMPARE(e->TrackerPosition(atThree), 10);
    }

    void ColumnBlock()
    {
        auto e = ShownEditor(QStringLiteral("abcdef\r\n\tx\r\nab\r\nwxyz"));
        e->SetTabWidth(4);
        const TColumnBlock block{0, 1, 3, 3};
        e->SetColumnBlock(block);
        QVERIFY(e->IsColumnBlock());
        QCOMPARE(e->ColumnBlock(), block);
        // Columns 1 and 2 of each line.
        const QStringList pieces = e->SelectedText().split(QStringLiteral("\r\n"));
        QCOMPARE(pieces.size(), 4);
        QCOMPARE(pieces[0], QStringLiteral("bc"));
        QCOMPARE(pieces[2], QStringLiteral("b"));
        QCOMPARE(pieces[3], QStringLiteral("xy"));
        // Typing replaces the block on every line.
        QTest::keyClicks(e.get(), QStringLiteral("Z"));
        QCOMPARE(e->Paragraph(0), QStringLiteral("aZdef"));
        QCOMPARE(e->Paragraph(2), QStringLiteral("aZ"));
        QCOMPARE(e->Paragraph(3), QStringLiteral("wZz"));
        e->SetSelection(0, 1);
        QVERIFY(!e->IsColumnBlock());
    }

    void ColumnBlockBeyondLineEnds()
    {
        auto e = ShownEditor(QStringLiteral("long line\r\nab\r\nlong line"));
        const TColumnBlock block{0, 5, 2, 7};
        e->SetColumnBlock(block);
        QCOMPARE(e->ColumnBlock(), block);
        QCOMPARE(e->SelectedText().split(QStringLiteral("\r\n")), (QStringList{"li", "", "li"}));
        // A second block replaces the first, upwards and starting in virtual space.
        const TColumnBlock upwards{1, 4, 0, 2};
        e->SetColumnBlock(upwards);
        QCOMPARE(e->ColumnBlock(), upwards);
        QCOMPARE(e->SelectedText().split(QStringLiteral("\r\n")), (QStringList{"ng", ""}));
        // An arrow key without Shift leaves the block rather than stretching it.
        QTest::keyClick(e.get(), Qt::Key_Down);
        QVERIFY(!e->IsColumnBlock());
        QVERIFY(!e->HasSelection());
    }

    // Pairs each TVMLineBreak value with the separator its conversion must produce.
    void LineBreakConversion_data()
    {
        QTest::addColumn<int>("lineBreak");
        QTest::addColumn<QString>("separator");
        QTest::newRow("to CR LF") << int(LbDOS) << QStringLiteral("\r\n");
        QTest::newRow("to CR") << int(LbMac) << QStringLiteral("\r");
        QTest::newRow("to LF") << int(LbUnix) << QStringLiteral("\n");
    }
    // The source mixes CR LF, LF and CR. After SetLineBreak every break is the chosen separator,
    // the length changes with it (CR LF is two units, the others one), and a tracker on the last
    // character "d" follows it to the new last offset.
    void LineBreakConversion()
    {
        QFETCH(int, lineBreak);
        QFETCH(QString, separator);
        auto e = ShownEditor(QStringLiteral("a\U0001F600\r\nb\nc\rd"));
        const int atD = e->AddTracker(e->TextLength() - 1);
        e->SetLineBreak(TVMLineBreak(lineBreak));
        QCOMPARE(e->LineBreak(), TVMLineBreak(lineBreak));
        const QString expected = QStringList{"a\U0001F600", "b", "c", "d"}.join(separator);
        QCOMPARE(e->Text(), expected);
        QCOMPARE(e->TextLength(), int(expected.size()));
        QCOMPARE(e->TrackerPosition(atD), int(expected.size()) - 1);
        QCOMPARE(e->ParagraphCount(), 4);
        // New lines take the line break too.
        e->SetCaretPosition(e->TextLength());
        QTest::keyClick(e.get(), Qt::Key_Return);
        QVERIFY(e->Text().endsWith(QStringLiteral("d") + separator));
    }

    // Scintilla's own character index miscounts when a CR and an LF come together.
    void JoiningCrAndLfKeepsPositions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("replacement");
        // Each row makes a CR and an LF become or stop being neighbours: an LF after a CR, a CR
        // before an LF, deleting "X😀" from between them, or putting "Y" inside a CR LF pair.
        QTest::newRow("LF inserted after a CR") << QStringLiteral("a\rb\rc") << 2 << 0 << QStringLiteral("\n");
        QTest::newRow("CR inserted before an LF") << QStringLiteral("a\nb") << 1 << 0 << QStringLiteral("\r");
        QTest::newRow("text between CR and LF deleted") << QStringLiteral("a\rX\U0001F600\nb") << 2 << 3 << QString();
        QTest::newRow("CR LF split and joined again") << QStringLiteral("a\r\nb") << 2 << 0 << QStringLiteral("Y");
    }
    // Both the editing control and a second pane on the same document must report the expected
    // length and start the last paragraph just after the last CR or LF; Undo and Redo must bring
    // back the matching lengths.
    void JoiningCrAndLfKeepsPositions()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, replacement);
        auto e = ShownEditor(text);
        auto second = ShownEditor();
        second->ShareDocumentWith(e.get());
        e->ReplaceRange(start, length, replacement);
        QString expected = text;
        expected.replace(start, length, replacement);
        for (TEditorControl* view : {e.get(), second.get()}) {
            QCOMPARE(view->TextLength(), int(expected.size()));
            QCOMPARE(view->ParagraphStart(view->ParagraphCount() - 1), int(expected.lastIndexOf(QRegularExpression(QStringLiteral("[\r\n]")))) + 1);
        }
        e->Undo();
        QCOMPARE(e->TextLength(), int(text.size()));
        e->Redo();
        QCOMPARE(e->TextLength(), int(expected.size()));
    }

    // With false as the second argument, the line-break setting changes without touching the text,
    // so a CR LF document set to LbUnix keeps its CR LF and stays unmodified.
    void LineBreakWithoutConversionKeepsText()
    {
        auto e = ShownEditor(QStringLiteral("a\r\nb"));
        e->SetLineBreak(LbUnix, false);
        QCOMPARE(e->Text(), QStringLiteral("a\r\nb"));
        QVERIFY(!e->Modified());
    }

    // The second pane types " 😀" at offset 12 as two key events, so main hears two Changed
    // signals. The second of them is (13, 0, 2): an insertion at 13, after the space, of two
    // units.
    void SplitViewSharesTheDocument()
    {
        auto main = ShownEditor(QStringLiteral("shared\r\ntext"));
        auto second = ShownEditor();
        second->ShareDocumentWith(main.get());
        QVERIFY(second->SharesDocumentWith(main.get()));
        QCOMPARE(second->Text(), main->Text());
        // Typing in the second pane: both show it, each keeps its own caret.
        main->SetCaretPosition(0);
        second->SetCaretPosition(second->TextLength());
        QSignalSpy mainChanged(main.get(), &TEditorControl::Changed);
        Type(second.get(), QStringLiteral(" \U0001F600"));
        // The main pane hears of each keystroke as it happens.
        QCOMPARE(mainChanged.size(), 2);
        QCOMPARE(mainChanged.at(1), (QVariantList{13, 0, 2}));
        QCOMPARE(main->Text(), QStringLiteral("shared\r\ntext \U0001F600"));
        QCOMPARE(main->CaretPosition(), 0);
        QCOMPARE(second->CaretPosition(), second->TextLength());
        // One undo history, one modified flag, one set of bookmarks.
        QVERIFY(main->Modified());
        // One Undo from main removes both typed characters here, and the result shows in the
        // second pane.
        main->Undo();
        QCOMPARE(second->Text(), QStringLiteral("shared\r\ntext"));
        main->SetLineMark(1, lmBookmark, true);
        QVERIFY(second->HasLineMark(1, lmBookmark));
        // Trackers of either pane follow edits made in the other.
        const int tracker = main->AddTracker(8);
        second->ReplaceRange(0, 0, QStringLiteral("\u05D0\u05D1"));
        // The tracker at 8, the start of "text", moves by the two Hebrew letters inserted at 0, to
        // 10.
        QCOMPARE(main->TrackerPosition(tracker), 10);
        // Styles painted through one pane show in both.
        main->SetParagraphStyle(1, {TPaintRun{0, 2, tfBold, QColor(Qt::red), QColor()}});
        QCOMPARE(second->StyleAt(main->ParagraphStart(1)).Foreground, QColor(Qt::red));
        // ShareDocumentWith(nullptr) detaches the second pane onto an empty document, while main
        // keeps the text, including the Hebrew insert.
        second->ShareDocumentWith(nullptr);
        QCOMPARE(second->Text(), QString());
        QCOMPARE(main->Text(), QStringLiteral("\u05D0\u05D1shared\r\ntext"));
        QVERIFY(!second->SharesDocumentWith(main.get()));
    }

    // Destroying the pane that first held the text does not end the document: the second pane
    // still edits it, and its caret, never moved from 0, puts "!" first.
    void SecondPaneOutlivesTheFirst()
    {
        auto main = ShownEditor(QStringLiteral("kept"));
        auto second = ShownEditor();
        second->ShareDocumentWith(main.get());
        main.reset();
        QTest::keyClicks(second.get(), QStringLiteral("!"));
        QCOMPARE(second->Text(), QStringLiteral("!kept"));
    }

    // LoadText through one pane reaches the other, which sees exactly one Changed, as a load does
    // on a single pane.
    void LoadIntoAPaneOfASplitReachesBoth()
    {
        auto main = ShownEditor(QStringLiteral("old"));
        auto second = ShownEditor();
        second->ShareDocumentWith(main.get());
        QSignalSpy changed(second.get(), &TEditorControl::Changed);
        main->LoadText(QStringLiteral("new text"));
        QCOMPARE(second->Text(), QStringLiteral("new text"));
        QCOMPARE(changed.size(), 1);
    }

    // Paragraph 1 "ab😀cd" spans columns 0–6, with the emoji at 2–3; TPaintRun takes start and end
    // columns, so the run 1..4 covers "b" and the emoji, while "c" at 4 keeps only the yellow
    // background. Runs are layered: an invalid colour or a font style of -1 leaves what earlier
    // runs set, so the background survives under the red run and the font style stays 0.
    void StylesPaintRunsInLayers()
    {
        auto e = ShownEditor(QStringLiteral("x\r\nab\U0001F600cd"));
        const QColor red(Qt::red), yellow(Qt::yellow);
        // A background block with a bold red keyword inside it.
        e->SetParagraphStyle(1, {TPaintRun{0, 6, -1, QColor(), yellow}, TPaintRun{1, 4, tfBold, red, QColor()}});
        const int start = e->ParagraphStart(1);
        QCOMPARE(e->StyleAt(start), (TTextStyle{0, QColor(), yellow}));
        QCOMPARE(e->StyleAt(start + 1), (TTextStyle{tfBold, red, yellow}));
        QCOMPARE(e->StyleAt(start + 2), (TTextStyle{tfBold, red, yellow}));
        QCOMPARE(e->StyleAt(start + 4), (TTextStyle{0, QColor(), yellow}));
        QCOMPARE(e->StyleAt(0), TTextStyle());
        // Two combinations are in use, yellow alone and bold red on yellow; repainting with a
        // single bold red on yellow run keeps the count at 2.
        QCOMPARE(e->Styles().UsedNumbers().size(), size_t(2));
        // Repainting reuses the numbers.
        e->SetParagraphStyle(1, {TPaintRun{0, 6, tfBold, red, yellow}});
        QCOMPARE(e->Styles().UsedNumbers().size(), size_t(2));
    }

    // 3000 runs on one paragraph ask for far more colours than there are style numbers, so the
    // allocator fills up. The numbers handed out must stay within 1..255 and avoid 32..39,
    // Scintilla's predefined styles; 0 is kept for the plain style.
    void StyleAllocatorNeverRunsOut()
    {
        // More distinct colours than Scintilla has styles.
        QString text;
        for (int i = 0; i < 3000; ++i)
            text += QStringLiteral("ab ");
        auto e = ShownEditor(text);
        QList<TPaintRun> runs;
        for (int i = 0; i < 3000; ++i)
            runs.append(TPaintRun{3 * i, 3 * i + 2, i % 3, QColor::fromRgb(i * 5 % 256, i * 7 % 256, i % 256), QColor()});
        e->SetParagraphStyle(0, runs);
        QVERIFY(e->Styles().IsFull());
        for (int number : e->Styles().UsedNumbers()) {
            QVERIFY(number > 0 && number < 256);
            QVERIFY(number < 32 || number > 39);
        }
        // Every run got a real style: styled with its own colour or the nearest one.
        for (int i = 0; i < 3000; i += 17) {
            const TTextStyle s = e->StyleAt(3 * i);
            QVERIFY(s.Foreground.isValid());
            QCOMPARE(s.FontStyle, i % 3);
        }
    }

    // Fills the allocator with kCapacity blues, 0..kCapacity−1, each of them new. Once it is full,
    // a request for (0, 3, 100) gets no new number: the nearest stored colour (0, 0, 100) is
    // returned, and the same request again gives the same number.
    void StyleAllocatorFallsBackToTheNearest()
    {
        TStyleAllocator styles;
        for (int i = 0; i < TStyleAllocator::kCapacity; ++i) {
            bool isNew = false;
            styles.StyleFor(TTextStyle{0, QColor::fromRgb(0, 0, i), QColor()}, &isNew);
            QVERIFY(isNew);
        }
        QVERIFY(styles.IsFull());
        bool isNew = true;
        const int number = styles.StyleFor(TTextStyle{0, QColor::fromRgb(0, 3, 100), QColor()}, &isNew);
        QVERIFY(!isNew);
        QCOMPARE(styles.Style(number).Foreground, QColor::fromRgb(0, 0, 100));
        // Same answer next time; the plain style is still 0.
        QCOMPARE(styles.StyleFor(TTextStyle{0, QColor::fromRgb(0, 3, 100), QColor()}), number);
        QCOMPARE(styles.StyleFor(TTextStyle()), 0);
    }

    // Text marks are (start, length) pairs in UTF-16 units. The marks at 4 and 11 leave 8–10
    // unmarked, so 9 is not inside, and inserting 👍 at 0 shifts both by 2.
    // ClearTextMarks(tmSearch, 0, 10) then removes the mark at 6 and keeps the one at 13.
    void TextMarksTakeUtf16Ranges()
    {
        auto e = ShownEditor(QStringLiteral("a\U0001F600 find \U0001F600 find"));
        e->AddTextMark(tmSearch, 4, 4);
        e->AddTextMark(tmSearch, 11, 4);
        QCOMPARE(e->TextMarks(tmSearch), (QList<QPair<int, int>>{{4, 4}, {11, 4}}));
        QVERIFY(e->HasTextMark(tmSearch, 5));
        QVERIFY(!e->HasTextMark(tmSearch, 9));
        QVERIFY(e->TextMarks(tmSpelling).isEmpty());
        e->ReplaceRange(0, 0, QStringLiteral("\U0001F44D"));
        QCOMPARE(e->TextMarks(tmSearch), (QList<QPair<int, int>>{{6, 4}, {13, 4}}));
        e->ClearTextMarks(tmSearch, 0, 10);
        QCOMPARE(e->TextMarks(tmSearch), (QList<QPair<int, int>>{{13, 4}}));
        e->ClearTextMarks(tmSearch);
        QVERIFY(e->TextMarks(tmSearch).isEmpty());
    }

    // Setting the same bookmark twice keeps one entry. From paragraph 2 the next bookmark is 3 and
    // the previous is 1; after 4 there is none, so NextLineMark returns -1. Inserting a paragraph
    // at the top moves both bookmarks down by one.
    void LineMarksAndChangeTracking()
    {
        auto e = ShownEditor(QStringLiteral("0\r\n1\r\n2\r\n3\r\n4"));
        e->SetLineMark(1, lmBookmark, true);
        e->SetLineMark(3, lmBookmark, true);
        e->SetLineMark(3, lmBookmark, true);
        QCOMPARE(e->LineMarks(lmBookmark), (QList<int>{1, 3}));
        QCOMPARE(e->NextLineMark(2, lmBookmark), 3);
        QCOMPARE(e->NextLineMark(4, lmBookmark), -1);
        QCOMPARE(e->PreviousLineMark(2, lmBookmark), 1);
        // Bookmarks move with their paragraph.
        e->ReplaceRange(0, 0, QStringLiteral("new\r\n"));
        QCOMPARE(e->LineMarks(lmBookmark), (QList<int>{2, 4}));
        e->SetLineMark(2, lmBookmark, false);
        QCOMPARE(e->LineMarks(lmBookmark), (QList<int>{4}));

        // With change tracking on, edited paragraphs get lmChanged, and MarkChangesSaved turns
        // those marks into lmChangedSaved. Editing that paragraph again (inserting "y\r\n" at
        // paragraph 2) clears its saved mark and marks paragraphs 2 and 3 as changed.
        e->SetTrackChanges(true);
        e->ReplaceRange(e->ParagraphStart(2), 0, QStringLiteral("x"));
        QCOMPARE(e->LineMarks(lmChanged), (QList<int>{2}));
        e->MarkChangesSaved();
        QCOMPARE(e->LineMarks(lmChanged), QList<int>());
        QCOMPARE(e->LineMarks(lmChangedSaved), (QList<int>{2}));
        e->ReplaceRange(e->ParagraphStart(2), 0, QStringLiteral("y\r\n"));
        QCOMPARE(e->LineMarks(lmChanged), (QList<int>{2, 3}));
        QCOMPARE(e->LineMarks(lmChangedSaved), QList<int>());
    }

    // Fold levels and headers are set by hand per paragraph, and FoldParent(3) is the header at 2.
    // Collapsing 2 hides paragraph 3 but not paragraph 5 at level 1; CollapseAll collapses 0 and
    // hides 1, while paragraph 6 at level 0 stays visible.
    void Folding()
    {
        auto e = ShownEditor(QStringLiteral("f {\r\n  a\r\n  g {\r\n    b\r\n  }\r\n}\r\nz"));
        const int levels[] = {0, 1, 1, 2, 2, 1, 0};
        const bool headers[] = {true, false, true, false, false, false, false};
        for (int i = 0; i < 7; ++i)
            e->SetFoldLevel(i, levels[i], headers[i]);
        QCOMPARE(e->FoldLevel(3), 2);
        QVERIFY(e->IsFoldHeader(2));
        QCOMPARE(e->FoldParent(3), 2);
        e->Collapse(2);
        QVERIFY(e->IsCollapsed(2));
        QVERIFY(!e->IsParagraphVisible(3));
        QVERIFY(e->IsParagraphVisible(5));
        e->CollapseAll();
        QVERIFY(e->IsCollapsed(0));
        QVERIFY(!e->IsParagraphVisible(1));
        QVERIFY(e->IsParagraphVisible(6));
        e->ExpandAll();
        for (int i = 0; i < 7; ++i)
            QVERIFY(e->IsParagraphVisible(i));
        e->HideParagraphs(1, 2);
        QVERIFY(!e->IsParagraphVisible(2));
        e->ShowParagraphs(1, 2);
        QVERIFY(e->IsParagraphVisible(2));
    }

    // BeginUpdate nests: after two begins and one end the control is still updating, and no
    // CaretMoved has been emitted even with pending events processed. The outermost EndUpdate
    // emits CaretMoved once, although both SetCaretPosition and ReplaceRange moved the caret.
    void DisplayLockHoldsBackCaretEvents()
    {
        auto e = ShownEditor(QStringLiteral("one two three"));
        QSignalSpy moved(e.get(), &TEditorControl::CaretMoved);
        e->BeginUpdate();
        e->BeginUpdate();
        e->SetCaretPosition(4);
        e->ReplaceRange(0, 3, QStringLiteral("1"));
        QCoreApplication::processEvents();
        e->EndUpdate();
        QVERIFY(e->IsUpdating());
        QCOMPARE(moved.size(), 0);
        e->EndUpdate();
        QCOMPARE(moved.size(), 1);
        QVERIFY(!e->IsUpdating());
    }

    // A KeyPressed receiver may set handled to take a key over: "x" never reaches the text, while
    // "y" is typed at caret 0, giving "yabc".
    void KeyPressCanBeTakenOver()
    {
        auto e = ShownEditor(QStringLiteral("abc"));
        connect(e.get(), &TEditorControl::KeyPressed, e.get(), [](QKeyEvent* event, bool& handled) {
            handled = event->key() == Qt::Key_X;
        });
        QTest::keyClicks(e.get(), QStringLiteral("xyx"));
        QCOMPARE(e->Text(), QStringLiteral("yabc"));
    }

    // Pairs each key with the character a window system attaches to it, and names each row like
    // "Ctrl+=".
    void AKeyWithCtrlNeverTypesText_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        for (const auto& [key, text] : {std::pair{Qt::Key_Equal, "="}, std::pair{Qt::Key_Plus, "+"}, std::pair{Qt::Key_Minus, "-"},
                                        std::pair{Qt::Key_Period, "."}, std::pair{Qt::Key_Comma, ","},
                                        std::pair{Qt::Key_Semicolon, ";"}, std::pair{Qt::Key_0, "0"},
                                        std::pair{Qt::Key_Apostrophe, "'"}})
            QTest::newRow(qPrintable(QStringLiteral("Ctrl+") + QLatin1String(text))) << int(key) << QString::fromLatin1(text);
    }
    // Ctrl with a printable key must not insert that character, even though the event carries it
    // as text, while Ctrl with Alt does insert "@". Ctrl+Z, sent with its control character as
    // text, still undoes, here removing the "@".
    void AKeyWithCtrlNeverTypesText()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        auto e = ShownEditor(QStringLiteral("abc"));
        // As the window system delivers it: the key's character comes with the event.
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, text);
        QApplication::sendEvent(e.get(), &press);
        QCOMPARE(e->Text(), QStringLiteral("abc"));
        // AltGr, which some systems report as Ctrl with Alt, still types.
        QKeyEvent altGr(QEvent::KeyPress, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("@"));
        QApplication::sendEvent(e.get(), &altGr);
        QCOMPARE(e->Text(), QStringLiteral("@abc"));
        // Commands on Ctrl keys still run.
        QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1A"));
        QApplication::sendEvent(e.get(), &undo);
        QCOMPARE(e->Text(), QStringLiteral("abc"));
    }

    // Display settings are applied as one TEditorDisplay value, and SetFontSize(-1) yields size 9.
    // In overwrite mode, "XY" typed at 0 replaces "ab" of "abc", giving "XYc".
    void DisplayOptionsAndCaretState()
    {
        auto e = ShownEditor(QStringLiteral("abc"));
        TEditorDisplay d = e->Display();
        d.TabWidth = 3;
        d.WordWrap = true;
        d.RightLine = 80;
        d.FontSize = 12;
        e->SetDisplay(d);
        QCOMPARE(e->TabWidth(), 3);
        QVERIFY(e->WordWrap());
        QCOMPARE(e->FontSize(), 12);
        e->SetFontSize(-1);
        QCOMPARE(e->FontSize(), 9);
        e->SetOverwrite(true);
        QVERIFY(e->Overwrite());
        e->SetCaretPosition(0);
        QTest::keyClicks(e.get(), QStringLiteral("XY"));
        QCOMPARE(e->Text(), QStringLiteral("XYc"));
        // A second pane copies the display of the first.
        auto second = ShownEditor();
        second->SetDisplay(e->Display());
        QCOMPARE(second->TabWidth(), 3);
    }

    // With 500 one-line paragraphs, the first visible paragraph and the first visible line agree
    // at 200. After SetCaret(400, 2) and CenterCaret, paragraph 400 lies within the LinesOnScreen
    // lines that start at the first visible paragraph.
    void FirstVisibleParagraph()
    {
        QString text;
        for (int i = 0; i < 500; ++i)
            text += QStringLiteral("line %1\r\n").arg(i);
        auto e = ShownEditor(text);
        e->SetFirstVisibleParagraph(200);
        QCOMPARE(e->FirstVisibleParagraph(), 200);
        QCOMPARE(e->FirstVisibleLine(), 200);
        e->SetCaret(400, 2);
        e->CenterCaret();
        QVERIFY(e->FirstVisibleParagraph() < 400);
        QVERIFY(e->FirstVisibleParagraph() + e->LinesOnScreen() > 400);
    }

    // Far into a long paragraph positions are counted on copied bytes, across chunk boundaries.
    void PositionsFarIntoALongParagraph()
    {
        // The middle paragraph repeats "😀aé" 700000 times at 4 units each, so the text is
        // 2,800,012 units and paragraph 2 ("tail") starts 4 before the end. The control is used
        // without being shown.
        QString text = QStringLiteral("head\r\n");
        for (int i = 0; i < 700000; ++i)
            text += QStringLiteral("\U0001F600a\u00E9");
        text += QStringLiteral("\r\ntail");
        TEditorControl e;
        e.LoadText(text);
        QCOMPARE(e.TextLength(), int(text.size()));
        // Positions step by 399997. A start inside a pair is moved on by one, and a length of 3
        // that would end inside a pair is widened to 4, so each mark covers whole characters.
        for (int p = 6; p < text.size(); p += 399997) {
            if (IsInsidePair(text, p))
                ++p;
            const int n = IsInsidePair(text, p + 3) ? 4 : 3;
            e.AddTextMark(tmSearch, p, n);
            QCOMPARE(e.TextMarks(tmSearch), (QList<QPair<int, int>>{{p, n}}));
            QCOMPARE(e.TextRange(p, n), text.mid(p, n));
            e.ClearTextMarks(tmSearch);
        }
        QCOMPARE(e.ParagraphStart(2), int(text.size()) - 4);
    }

    // Probes character starts in "a😀bc\r\n\tsecond line" (0, 1, 3, 4, 8, 10), skipping 2 inside
    // the emoji. Adding (1, 1) moves the point just inside the character's cell so that
    // PositionFromPoint maps it back to the same position; nothing has scrolled, so
    // HorizontalOffset is 0.
    void PointsAndPositions()
    {
        auto e = ShownEditor(QStringLiteral("a\U0001F600bc\r\n\tsecond line"));
        for (int position : {0, 1, 3, 4, 8, 10}) {
            const QPoint p = e->PointFromPosition(position);
            QVERIFY(p.x() >= e->TextAreaLeft());
            QCOMPARE(e->PositionFromPoint(p + QPoint(1, 1)), position);
        }
        QVERIFY(e->CharWidth() > 0);
        QCOMPARE(e->HorizontalOffset(), 0);
    }

    // A 10 MiB line of "x" with a space every 1000 bytes, then a four-byte emoji and "end", so the
    // UTF-16 length is 10 × 1024 × 1024 + 2 + 3. Long-line mode is switched on before loading.
    void TenMegabyteLine()
    {
        QByteArray line(10 * 1024 * 1024, 'x');
        for (qsizetype i = 0; i < line.size(); i += 1000)
            line[i] = ' ';
        line.append("\xF0\x9F\x98\x80" "end");
        auto e = ShownEditor();
        e->SetLongLineMode(true);
        e->LoadUtf8(line);
        const int length = 10 * 1024 * 1024 + 5;
        QCOMPARE(e->TextLength(), length);
        QCOMPARE(e->ParagraphCount(), 1);
        // Ctrl+End puts the caret after "end", and the immediate repaint draws the huge line
        // before the caret is queried.
        QTest::keyClick(e.get(), Qt::Key_End, Qt::ControlModifier);
        e->viewport()->repaint();
        QCOMPARE(e->CaretPosition(), length);
        QCOMPARE(e->CaretColumn(), length);
        // The four Left presses cross "d", "n", "e" and then the whole emoji, five units in all,
        // leaving the caret at length − 5 in front of U+1F600.
        QTest::keyClick(e.get(), Qt::Key_Left);
        QTest::keyClick(e.get(), Qt::Key_Left);
        QTest::keyClick(e.get(), Qt::Key_Left);
        QTest::keyClick(e.get(), Qt::Key_Left);
        QCOMPARE(e->CaretPosition(), length - 5);
        QCOMPARE(uint(e->CurrentCharacter()), uint(0x1F600));
        // The "a" typed there lands before the emoji, and Ctrl+Home afterwards returns the caret
        // to 0.
        QTest::keyClicks(e.get(), QStringLiteral("a"));
        QCOMPARE(e->TextRange(length - 5, 6), QStringLiteral("a\U0001F600end"));
        QTest::keyClick(e.get(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(e->CaretPosition(), 0);
    }
};

QUILL_APP_TEST_MAIN(TTestEditorControl)
#include "tst_editor_control.moc"
