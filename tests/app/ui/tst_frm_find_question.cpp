/*
 * Tests for the find dialog, which shows a proposed search and hands each answer to a callback on
 * every Find Next while staying open. The first test checks how a proposed answer is shown and the
 * captions of all controls; the second drives the dialog with clicks and keys and records every
 * answer through Describe.
 */
#include "quill_app_test.h"
#include "app/ui/frm_find_question.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Turns an answer into one comparable string: the text, then " word" and " case" when set, then "
// down" or " up"; for example needle with match case searching up gives "needle case up".
QString Describe(const TFindQuestionResult& answer)
{
    return answer.Text + (answer.WholeWord ? QStringLiteral(" word") : QString())
           + (answer.MatchCase ? QStringLiteral(" case") : QString())
           + (answer.Forward ? QStringLiteral(" down") : QStringLiteral(" up"));
}

} // namespace

class TTestFrmFindQuestion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsTheProposedAnswer()
    {
        TFindQuestionInfo spec;
        // The expected description below is "needle case up": no whole word, match case, search
        // up.
        spec.Proposed = {QStringLiteral("needle"), false, true, false};
        // No callback is given, since this test never presses Find Next.
        TFrmFindQuestion dialog(spec, {}, nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Find"));
        QCOMPARE(Describe(dialog.Answer()), QStringLiteral("needle case up"));
        // The proposed text starts out selected, so typing replaces it.
        QCOMPARE(dialog.EdtFind()->selectedText(), QStringLiteral("needle"));
        QStringList captions;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            captions << label->text();
        captions << dialog.ChkWholeWord()->text() << dialog.ChkMatchCase()->text() << dialog.RbUp()->text()
                 << dialog.RbDown()->text() << dialog.BtnFindNext()->text();
        // Labels come first, then the option captions; there must be exactly one QLabel. The &
        // marks each control's mnemonic.
        QCOMPARE(captions, (QStringList{"Fi&nd what:", "Match &whole word only", "Match &case", "&Up", "&Down", "&Find Next"}));
    }

    void everyFindNextHandsOverTheAnswerAndTheDialogStaysOpenUntilCancelled()
    {
        QStringList answers;
        // The callback appends each answer it receives, so the order of the list is the order of
        // the Find Next presses.
        TFrmFindQuestion dialog(TFindQuestionInfo(), [&](const TFindQuestionResult& answer) { answers << Describe(answer); },
                                nullptr);
        dialog.show();
        // Waiting for the window to be exposed lets the later key clicks reach it.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // With a default TFindQuestionInfo the search direction starts as down.
        QVERIFY(dialog.RbDown()->isChecked());
        dialog.EdtFind()->setText(QStringLiteral("first"));
        // Whole word stays checked through the second search, so both answers carry " word".
        dialog.ChkWholeWord()->setChecked(true);
        QTest::mouseClick(dialog.BtnFindNext(), Qt::LeftButton);
        dialog.EdtFind()->setText(QStringLiteral("second"));
        dialog.RbUp()->setChecked(true);
        dialog.ChkMatchCase()->setChecked(true);
        // Return in the text field acts as Find Next, the same as the button click above.
        QTest::keyClick(dialog.EdtFind(), Qt::Key_Return);
        // Two answers have been handed over and the dialog is still open.
        QVERIFY(dialog.isVisible());
        // Escape is what closes the dialog; after it no more answers are added.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(answers, (QStringList{"first word down", "second word case up"}));
    }
};

QUILL_APP_TEST_MAIN(TTestFrmFindQuestion)
#include "tst_frm_find_question.moc"
