/*
 * Holds the dialog service's global answering points: a task-dialog responder, file and find
 * responders, a before-show hook, and the key reader and writer of suppressible questions. Each is
 * a function-local static. Ask checks suppression first, then runs the hook and hands the question
 * to the responder or to a modal TFrmTaskDialog built from the spec. ShowMessage, Confirm and
 * InputQuery build specs and go through Ask; AskFile and AskFind take the same route with their
 * own responders and dialogs.
 */
#include "app/ui/task_dialog.h"

#include "app/ui/frm_file_dialog.h"
#include "app/ui/frm_find_question.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QCommandLinkButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

TDialogService::TResponder& Responder()
{
    static TDialogService::TResponder responder;
    return responder;
}

std::function<void()>& BeforeShow()
{
    static std::function<void()> hook;
    return hook;
}

void RunBeforeShow()
{
    if (BeforeShow())
        BeforeShow()();
}

TDialogService::TFileResponder& FileResponder()
{
    static TDialogService::TFileResponder responder;
    return responder;
}

TDialogService::TFindResponder& FindResponder()
{
    static TDialogService::TFindResponder responder;
    return responder;
}

TDialogService::TKeyReader& KeyReader()
{
    static TDialogService::TKeyReader reader;
    return reader;
}

TDialogService::TKeyWriter& KeyWriter()
{
    static TDialogService::TKeyWriter writer;
    return writer;
}

QStyle::StandardPixmap PixmapFor(TTaskIcon icon)
{
    switch (icon) {
    case tiInformation: return QStyle::SP_MessageBoxInformation;
    case tiWarning: return QStyle::SP_MessageBoxWarning;
    case tiError: return QStyle::SP_MessageBoxCritical;
    case tiQuestion: return QStyle::SP_MessageBoxQuestion;
    case tiNone: break;
    }
    // tiNone has no pixmap; the constructor asks for one only when the icon is not tiNone.
    return QStyle::SP_CustomBase;
}

// The task dialog window: main text, content, buttons, check box and footer.
class TFrmTaskDialog : public QDialog
{
public:
    // Builds the whole layout once from the spec; FSpec is kept so Result can pick the answer for
    // a closed window.
    TFrmTaskDialog(const TTaskDialogInfo& spec, QWidget* parent) : QDialog(parent), FSpec(spec)
    {
        setWindowTitle(spec.Title);
        setObjectName(QStringLiteral("FrmTaskDialog"));
        auto* outer = new QVBoxLayout(this);
        auto* top = new QHBoxLayout;
        if (spec.Icon != tiNone) {
            auto* icon = new QLabel(this);
            icon->setPixmap(style()->standardIcon(PixmapFor(spec.Icon)).pixmap(32, 32));
            icon->setAlignment(Qt::AlignTop);
            top->addWidget(icon);
        }
        auto* texts = new QVBoxLayout;
        if (!spec.MainText.isEmpty()) {
            auto* main = new QLabel(spec.MainText, this);
            QFont f = main->font();
            // The main text is drawn a quarter larger than the content.
            f.setPointSizeF(f.pointSizeF() * 1.25);
            main->setFont(f);
            main->setWordWrap(true);
            main->setTextFormat(Qt::PlainText);
            texts->addWidget(main);
        }
        if (!spec.Content.isEmpty()) {
            auto* content = new QLabel(spec.Content, this);
            content->setWordWrap(true);
            content->setTextFormat(Qt::PlainText);
            content->setTextInteractionFlags(Qt::TextSelectableByMouse);
            texts->addWidget(content);
        }
        if (spec.Input) {
            FInput = new QLineEdit(spec.InputText, this);
            // Prefilled text is selected, so typing replaces it.
            FInput->selectAll();
            if (spec.InputMasked)
                FInput->setEchoMode(QLineEdit::Password);
            texts->addWidget(FInput);
        }
        top->addLayout(texts, 1);
        outer->addLayout(top);

        auto* row = new QHBoxLayout;
        // Without command links, the stretch pushes the button row to the right.
        if (!spec.CommandLinks)
            row->addStretch();
        // Example: Confirm sets no DefaultButton, so Yes, its first button, becomes the default.
        const int defaultId = spec.DefaultButton ? spec.DefaultButton
                                                 : (spec.Buttons.isEmpty() ? 0 : spec.Buttons.first().Id);
        for (const TTaskDialogButton& b : spec.Buttons) {
            QPushButton* button = spec.CommandLinks ? new QCommandLinkButton(b.Caption, b.Note, this)
                                                    : new QPushButton(b.Caption, this);
            button->setDefault(b.Id == defaultId);
            // Each button records its own Id and closes the dialog as accepted; Result reads the
            // Id back.
            connect(button, &QPushButton::clicked, this, [this, id = b.Id] {
                FChosen = id;
                accept();
            });
            if (spec.CommandLinks)
                outer->addWidget(button);
            else
                row->addWidget(button);
        }
        if (!spec.CheckBoxText.isEmpty()) {
            FCheck = new QCheckBox(spec.CheckBoxText, this);
            FCheck->setChecked(spec.CheckBoxChecked);
            outer->addWidget(FCheck);
        }
        // The check box comes above the button row, and command-link buttons come above both.
        outer->addLayout(row);
        if (!spec.Footer.isEmpty()) {
            auto* footer = new QLabel(spec.Footer, this);
            footer->setWordWrap(true);
            footer->setTextFormat(Qt::PlainText);
            outer->addWidget(footer);
        }
        setMinimumWidth(420);
    }

    TTaskDialogResult Result() const
    {
        TTaskDialogResult r;
        r.Button = FChosen;
        // No button was clicked, because the window was closed or Escape rejected it. The answer
        // is then CancelButton, else the last button's Id, else 0. Example: a closed Confirm gives
        // No.
        if (r.Button == 0) {
            r.Button = FSpec.CancelButton ? FSpec.CancelButton
                                          : (FSpec.Buttons.isEmpty() ? 0 : FSpec.Buttons.last().Id);
        }
        // Checked is false when the spec has no check box.
        r.Checked = FCheck && FCheck->isChecked();
        if (FInput)
            r.Text = FInput->text();
        return r;
    }

private:
    TTaskDialogInfo FSpec;
    QCheckBox* FCheck = nullptr;
    QLineEdit* FInput = nullptr;
    int FChosen = 0;
};

} // namespace

TTaskDialogResult TDialogService::Ask(const TTaskDialogInfo& spec, QWidget* parent)
{
    const bool canSuppress = !spec.DontShowKey.isEmpty() && KeyReader();
    // A stored false answers without showing anything and without running the before-show hook.
    // The answer is the first button's Id, or tbOK when there are no buttons.
    if (canSuppress && !KeyReader()(spec.DontShowKey)) {
        TTaskDialogResult r;
        r.Button = spec.Buttons.isEmpty() ? tbOK : spec.Buttons.first().Id;
        r.Shown = false;
        return r;
    }
    TTaskDialogResult result;
    // The hook runs before a responder answers as well as before a window opens.
    RunBeforeShow();
    if (Responder()) {
        result = Responder()(spec);
    } else {
        TFrmTaskDialog dialog(spec, parent ? parent : QApplication::activeWindow());
        dialog.exec();
        result = dialog.Result();
    }
    // The key is written as false only when the box was checked and the first (proceed) button
    // chosen; checking it and then cancelling keeps the question coming.
    if (canSuppress && result.Checked && !spec.Buttons.isEmpty() && result.Button == spec.Buttons.first().Id
        && KeyWriter())
        KeyWriter()(spec.DontShowKey);
    return result;
}

void TDialogService::ShowMessage(TTaskIcon icon, const QString& mainText, const QString& content, QWidget* parent)
{
    TTaskDialogInfo spec;
    spec.Icon = icon;
    spec.MainText = mainText;
    spec.Content = content;
    spec.Buttons = {{tbOK, QStringLiteral("&OK"), {}}};
    Ask(spec, parent);
}

bool TDialogService::Confirm(const QString& mainText, const QString& content, QWidget* parent)
{
    TTaskDialogInfo spec;
    spec.Icon = tiQuestion;
    spec.MainText = mainText;
    spec.Content = content;
    spec.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
    // Any other answer, including a closed dialog (No, the last button), counts as no.
    return Ask(spec, parent).Button == tbYes;
}

void TDialogService::SetResponder(TResponder responder)
{
    Responder() = std::move(responder);
}

bool TDialogService::HasResponder()
{
    return bool(Responder());
}

void TDialogService::PrepareToShow()
{
    RunBeforeShow();
}

void TDialogService::SetBeforeShow(std::function<void()> hook)
{
    BeforeShow() = std::move(hook);
}

void TDialogService::SetSuppressionStore(TKeyReader reader, TKeyWriter writer)
{
    KeyReader() = std::move(reader);
    KeyWriter() = std::move(writer);
}

bool TDialogService::InputQuery(const QString& title, const QString& prompt, QString& value, QWidget* parent)
{
    TTaskDialogInfo spec;
    spec.Title = title;
    spec.Content = prompt;
    spec.Input = true;
    spec.InputText = value;
    spec.Buttons = {{tbOK, QStringLiteral("&OK"), {}}, {tbCancel, QStringLiteral("&Cancel"), {}}};
    // Closing the box gives tbCancel, so InputQuery returns false and leaves value unchanged.
    spec.CancelButton = tbCancel;
    const TTaskDialogResult answer = Ask(spec, parent);
    if (answer.Button != tbOK)
        return false;
    // value is overwritten only on OK.
    value = answer.Text;
    return true;
}

TFileDialogResult TDialogService::AskFile(const TFileDialogInfo& spec, QWidget* parent)
{
    // File and find dialogs have no suppression key but still run the before-show hook.
    RunBeforeShow();
    if (FileResponder())
        return FileResponder()(spec);
    TFrmFileDialog dialog(spec, parent ? parent : QApplication::activeWindow());
    dialog.exec();
    return dialog.Result();
}

void TDialogService::SetFileResponder(TFileResponder responder)
{
    FileResponder() = std::move(responder);
}

void TDialogService::AskFind(const TFindQuestionInfo& spec, const TFindHandler& findNext, QWidget* parent)
{
    RunBeforeShow();
    if (FindResponder()) {
        FindResponder()(spec, findNext);
        return;
    }
    TFrmFindQuestion dialog(spec, findNext, parent ? parent : QApplication::activeWindow());
    // AskFind returns only when this dialog closes.
    dialog.exec();
}

void TDialogService::SetFindResponder(TFindResponder responder)
{
    FindResponder() = std::move(responder);
}
