/*
 * Asks for a macro name and description before a macro file is written or renamed. Characters
 * listed as forbidden are swallowed as they are typed into the name, and the description is cut to
 * 2000 characters. OK is enabled only while the name is non-empty; TryAccept then creates the
 * folder and asks before replacing an existing file. FilePath maps the name into the macros folder
 * through MacroFileName. In editing mode the original name is kept so that saving under it
 * unchanged never asks. Run is either modal or answered by a test responder.
 */
#include "app/automation/frm_save_macro.h"

#include "app/ui/task_dialog.h"
#include "core/automation/macro_file.h"
#include "core/files/path_compare.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int MaxDescriptionLength = 2000;

// Shared by every instance and empty until SetTestResponder fills it; it works the same way as the
// playback dialog's responder.
TFrmSaveMacro::TResponder& Responder()
{
    static TFrmSaveMacro::TResponder responder;
    return responder;
}

} // namespace

void TFrmSaveMacro::SetTestResponder(TResponder responder)
{
    Responder() = std::move(responder);
}

TFrmSaveMacro::TFrmSaveMacro(const QString& macrosFolder, bool editing, const QString& originalName, QWidget* parent)
    : QDialog(parent), FFolder(macrosFolder), FEditing(editing), FOriginalName(originalName)
{
    setObjectName(QStringLiteral("FrmSaveMacro"));
    setWindowTitle(QStringLiteral("Save Macro"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    FName = new QLineEdit(this);
    FName->setObjectName(QStringLiteral("EdtName"));
    // The dialog filters the name field's key presses in eventFilter.
    FName->installEventFilter(this);
    form->addRow(QStringLiteral("Name:"), FName);
    FDescription = new QPlainTextEdit(this);
    FDescription->setObjectName(QStringLiteral("MemDescription"));
    FDescription->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Description:"), FDescription);
    layout->addLayout(form);
    auto* note = new QLabel(QStringLiteral("The symbols < > : \" / \\ | ? * cannot be used in the macro name"), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(this);
    FOk = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    FOk->setDefault(true);
    FOk->setEnabled(false);
    connect(FOk, &QPushButton::clicked, this, [this] {
        if (TryAccept())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // OK starts disabled and follows whether the name is empty.
    connect(FName, &QLineEdit::textChanged, this, [this](const QString& text) { FOk->setEnabled(!text.isEmpty()); });
    // The description holds at most 2000 characters.
    connect(FDescription, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = FDescription->toPlainText();
        if (text.size() > MaxDescriptionLength) {
            FDescription->setPlainText(text.left(MaxDescriptionLength));
            FDescription->moveCursor(QTextCursor::End);
        }
    });
    layout->addWidget(buttons);
    resize(380, 260);
}

// Only key presses whose text is a single character are checked; returning true swallows the key.
bool TFrmSaveMacro::eventFilter(QObject* watched, QEvent* event)
{
    // The characters a file name cannot hold are not typed into the name.
    if (watched == FName && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && IsForbiddenMacroNameChar(text.front()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString TFrmSaveMacro::Name() const
{
    return FName->text();
}

void TFrmSaveMacro::SetName(const QString& name)
{
    FName->setText(name);
}

// An empty description gives no lines rather than one empty line. Otherwise the text is split on
// newlines, so "a\nb" gives two lines.
QStringList TFrmSaveMacro::DescriptionLines() const
{
    const QString text = FDescription->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void TFrmSaveMacro::SetDescription(const QString& description)
{
    FDescription->setPlainText(description.left(MaxDescriptionLength));
}

QString TFrmSaveMacro::FilePath() const
{
    return QDir(FFolder).filePath(MacroFileName(Name()));
}

// A new save asks whenever the file exists. An edit asks only when the name maps to a different
// path from the original name (compared with SamePath). Declining returns false and the dialog
// stays open.
bool TFrmSaveMacro::TryAccept()
{
    // A name is needed: an empty one would make a file with no title to list it under.
    if (Name().isEmpty())
        return false;
    QDir().mkpath(FFolder);
    const QString path = FilePath();
    const bool renamedOntoAnother = FEditing
                                    && !SamePath(path, QDir(FFolder).filePath(MacroFileName(FOriginalName)));
    if ((!FEditing || renamedOntoAnother) && QFileInfo::exists(path)) {
        TTaskDialogInfo spec;
        spec.Icon = tiQuestion;
        spec.MainText = QStringLiteral("This Macro already exists, do you want do replace it?");
        spec.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
        spec.CancelButton = tbNo;
        if (TDialogService::Ask(spec, this).Button != tbYes)
            return false;
    }
    return true;
}

// PrepareToShow runs on both paths. The responder returns what the modal dialog's acceptance
// would.
bool TFrmSaveMacro::Run()
{
    TDialogService::PrepareToShow();
    if (Responder())
        return Responder()(*this);
    return exec() == QDialog::Accepted;
}
