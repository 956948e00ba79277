/*
 * Edits a list of external tool definitions: the list on the left picks one tool, and the form on
 * the right shows its fields. Every edit goes into FTools, a copy of the list passed in, and
 * Tools() returns that copy. FCurrent is the index whose values the form shows. StoreTool writes
 * the form back into that entry before the shown tool changes, before an add or a move, and on OK.
 * ShowTool only fills the form; FShowing is true while the code moves the list's current row
 * itself, so that move is not handled as the user's choice.
 */
#include "app/tools/frm_configure_tools.h"

#include "app/ui/task_dialog.h"
#include "core/settings/settings_codecs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The entries of the Parameters field's insert menu; each one goes in as written at the field's
// cursor, replacing any selected text.
constexpr const char* Placeholders[] = {"{Filename}", "{Path}", "{Single filename}", "{Single filename without extension}",
                                        "{Word at caret}", "{Selection}", "{Selection as temporary file}", "{Ask}",
                                        "{AskPassword}"};

} // namespace

TFrmConfigureTools::TFrmConfigureTools(const QList<TToolDefinition>& tools, const QStringList& syntaxNames, QWidget* parent)
    : QDialog(parent), FTools(tools), FList(new QListWidget(this)), FFields(new QWidget(this)),
      FTitle(new QLineEdit(FFields)), FProgram(new QLineEdit(FFields)), FParameters(new QLineEdit(FFields)),
      FFolder(new QComboBox(FFields)), FSyntax(new QComboBox(FFields)), FShortcut(new QKeySequenceEdit(FFields)),
      FCapture(new QCheckBox(QStringLiteral("&Capture output"), FFields)),
      FAskSave(new QCheckBox(QStringLiteral("Sa&ve the document first"), FFields)),
      FConfirm(new QCheckBox(QStringLiteral("Ask &before running"), FFields)), FEncoding(new QComboBox(FFields))
{
    setObjectName(QStringLiteral("FrmConfigureTools"));
    setWindowTitle(QStringLiteral("External Tools"));
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(FList, 1);
    auto* listButtons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Ad&d"), this);
    auto* remove = new QPushButton(QStringLiteral("&Remove"), this);
    auto* up = new QPushButton(QStringLiteral("&Move Up"), this);
    auto* down = new QPushButton(QStringLiteral("Move Do&wn"), this);
    for (QPushButton* b : {add, remove, up, down})
        listButtons->addWidget(b);
    left->addLayout(listButtons);
    body->addLayout(left, 2);

    auto* form = new QFormLayout(FFields);
    form->addRow(QStringLiteral("&Title:"), FTitle);
    auto* programRow = new QHBoxLayout;
    programRow->addWidget(FProgram, 1);
    auto* browse = new QToolButton(FFields);
    browse->setText(QStringLiteral("..."));
    programRow->addWidget(browse);
    form->addRow(QStringLiteral("&Program:"), programRow);
    auto* parametersRow = new QHBoxLayout;
    parametersRow->addWidget(FParameters, 1);
    auto* insert = new QToolButton(FFields);
    insert->setText(QStringLiteral(">"));
    // InstantPopup opens the menu on any click, because the button has no action of its own.
    insert->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(insert);
    for (const char* placeholder : Placeholders)
        menu->addAction(QString::fromLatin1(placeholder), this,
                        [this, placeholder] { FParameters->insert(QString::fromLatin1(placeholder)); });
    insert->setMenu(menu);
    parametersRow->addWidget(insert);
    form->addRow(QStringLiteral("P&arameters:"), parametersRow);
    FFolder->setEditable(true);
    // The first, empty item lets the folder be left blank; because the combo is editable, any
    // folder typed in is kept too.
    FFolder->addItems({QString(), QString::fromLatin1(ToolPathFolder), QString::fromLatin1(DocumentPathFolder)});
    form->addRow(QStringLiteral("&Initial folder:"), FFolder);
    FSyntax->setEditable(true);
    // A blank item, then GlobalToolSyntax, then the caller's syntax names in their given order.
    FSyntax->addItems(QStringList{QString(), QString::fromLatin1(GlobalToolSyntax)} + syntaxNames);
    form->addRow(QStringLiteral("S&yntax:"), FSyntax);
    form->addRow(QStringLiteral("&Shortcut:"), FShortcut);
    form->addRow(FCapture);
    FEncoding->addItems({QStringLiteral("UTF-8"), QStringLiteral("ANSI")});
    form->addRow(QStringLiteral("Output &encoding:"), FEncoding);
    form->addRow(FAskSave);
    form->addRow(FConfirm);
    body->addWidget(FFields, 3);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    // Only OK stores the form's last edits before closing; Cancel closes without storing them.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        StoreTool();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &TFrmConfigureTools::AddTool);
    connect(remove, &QPushButton::clicked, this, &TFrmConfigureTools::RemoveTool);
    connect(up, &QPushButton::clicked, this, [this] { MoveTool(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveTool(1); });
    connect(browse, &QToolButton::clicked, this, &TFrmConfigureTools::BrowseProgram);
    // A click on a row stores the form into the tool shown so far and then shows the clicked one.
    // While FShowing is set, this code is moving the row itself after FCurrent already points at
    // the new entry, so storing then would write the old tool's fields over the new one.
    connect(FList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!FShowing)
            SelectTool(row);
    });
    // textEdited fires only for the user's typing, not for ShowTool's setText, so the list entry
    // follows the title as it is typed without the form being stored.
    connect(FTitle, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (QListWidgetItem* item = FList->item(FCurrent))
            item->setText(text);
    });

    for (const TToolDefinition& tool : std::as_const(FTools))
        FList->addItem(tool.Title);
    // An empty list shows blank fields, disabled.
    SelectTool(FTools.isEmpty() ? -1 : 0);
    resize(760, 420);
}

void TFrmConfigureTools::SelectTool(int index)
{
    // Storing first keeps the previous tool's edits; calling ShowTool alone would drop them.
    StoreTool();
    ShowTool(index);
}

void TFrmConfigureTools::ShowTool(int index)
{
    FShowing = true;
    // Any index outside FTools, such as -1, shows a default TToolDefinition with the fields
    // disabled.
    FCurrent = index >= 0 && index < FTools.size() ? index : -1;
    FList->setCurrentRow(FCurrent);
    const TToolDefinition tool = FCurrent >= 0 ? FTools.at(FCurrent) : TToolDefinition();
    FTitle->setText(tool.Title);
    FProgram->setText(tool.Application);
    FParameters->setText(tool.Parameters);
    FFolder->setCurrentText(tool.InitialFolder);
    FSyntax->setCurrentText(tool.Syntax);
    const QKeyCombination key = ShortcutToKey(tool.Shortcut);
    // A stored shortcut whose key converts to Qt::Key_unknown is shown as an empty sequence.
    FShortcut->setKeySequence(key.key() == Qt::Key_unknown ? QKeySequence() : QKeySequence(key));
    FCapture->setChecked(tool.CaptureOutput);
    FAskSave->setChecked(tool.AskSave);
    FConfirm->setChecked(tool.Confirm);
    // Combo index 1 is ANSI; every other encoding is shown as UTF-8, index 0.
    FEncoding->setCurrentIndex(tool.Encoding == teAnsi ? 1 : 0);
    FFields->setEnabled(FCurrent >= 0);
    FShowing = false;
}

void TFrmConfigureTools::StoreTool()
{
    // There is nothing to store when no tool is shown, for example after RemoveTool has cleared
    // FCurrent.
    if (FCurrent < 0 || FCurrent >= FTools.size())
        return;
    TToolDefinition& tool = FTools[FCurrent];
    tool.Title = FTitle->text();
    // Program, folder and syntax are trimmed; title and parameters are kept exactly as typed.
    tool.Application = FProgram->text().trimmed();
    tool.Parameters = FParameters->text();
    tool.InitialFolder = FFolder->currentText().trimmed();
    tool.Syntax = FSyntax->currentText().trimmed();
    const QKeySequence sequence = FShortcut->keySequence();
    // Only the first key combination of the sequence is kept; an empty sequence stores 0.
    tool.Shortcut = sequence.isEmpty() ? 0 : ShortcutFromKey(sequence[0]);
    tool.CaptureOutput = FCapture->isChecked();
    tool.AskSave = FAskSave->isChecked();
    tool.Confirm = FConfirm->isChecked();
    tool.Encoding = FEncoding->currentIndex() == 1 ? teAnsi : teUtf8;
}

void TFrmConfigureTools::AddTool()
{
    // The current tool's edits are stored before the form switches to the new entry.
    StoreTool();
    TToolDefinition tool;
    tool.Title = QStringLiteral("New");
    FTools.append(tool);
    FList->addItem(tool.Title);
    ShowTool(int(FTools.size()) - 1);
    // Focusing the title and selecting it all lets typing replace "New" at once.
    FTitle->setFocus();
    FTitle->selectAll();
}

void TFrmConfigureTools::RemoveTool()
{
    if (FCurrent < 0)
        return;
    const int removed = FCurrent;
    // FCurrent becomes -1 first, so nothing stores the form into the index being removed; the
    // removed tool's unstored edits are dropped.
    FCurrent = -1;
    FTools.removeAt(removed);
    // Taking the current item moves the list's current row; FShowing keeps that change from
    // reaching SelectTool.
    FShowing = true;
    delete FList->takeItem(removed);
    FShowing = false;
    // The entry above the removed one is shown next: removing row 3 shows row 2, removing row 0
    // shows the new row 0, and an emptied list shows nothing.
    ShowTool(FTools.isEmpty() ? -1 : std::max(0, removed - 1));
}

void TFrmConfigureTools::MoveTool(int delta)
{
    // Storing before the swap makes the current tool's edits move with it.
    StoreTool();
    const int to = FCurrent + delta;
    // A move past either end does nothing: row 0 with delta -1 gives to = -1.
    if (FCurrent < 0 || to < 0 || to >= FTools.size())
        return;
    // Only the entries and the two items' texts swap, while the list items stay in place;
    // ShowTool(to) then makes the moved tool current. For example, moving row 2 up swaps rows 1
    // and 2 and shows row 1.
    FTools.swapItemsAt(FCurrent, to);
    FShowing = true;
    FList->item(FCurrent)->setText(FTools.at(FCurrent).Title);
    FList->item(to)->setText(FTools.at(to).Title);
    FShowing = false;
    ShowTool(to);
}

void TFrmConfigureTools::BrowseProgram()
{
    TFileDialogInfo spec;
    spec.Title = QStringLiteral("Program");
    spec.Filters = {QStringLiteral("Programs (*)"), QStringLiteral("All Files (*.*)")};
    spec.FileName = FProgram->text();
    const TFileDialogResult result = TDialogService::AskFile(spec, this);
    // A cancelled dialog or no file leaves the Program field as it was; otherwise the first chosen
    // file replaces it.
    if (result.Accepted && !result.Files.isEmpty())
        FProgram->setText(result.Files.first());
}
