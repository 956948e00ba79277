// The "Set Document Syntax" dialog.
#include "app/language/frm_syntax.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Draws a grey line under the entry that was selected when the dialog opened, so the user sees
// where Cancel goes back to.
class TOriginalMarkDelegate : public QStyledItemDelegate
{
public:
    // Row is the list index of the entry selected at opening. The list is the parent, so the
    // delegate is deleted along with it.
    TOriginalMarkDelegate(int row, QObject* parent) : QStyledItemDelegate(parent), FRow(row) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The normal item is painted first, so the mark is drawn on top of it. Saving and
        // restoring the painter keeps the grey pen from reaching the other items.
        QStyledItemDelegate::paint(painter, option, index);
        if (index.row() == FRow) {
            painter->save();
            painter->setPen(QColor(160, 160, 160));
            painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
            painter->restore();
        }
    }

private:
    int FRow;
};

} // namespace

// The search starts at index 1, so the first entry (plain text) never moves. The first entry whose
// caption matches exactly moves to index 1 and becomes selected. For example, [Plain Text, C,
// Pascal, Python] with "Python" becomes [Plain Text, Python, C, Pascal], with selected set to 1.
// An empty name or no match leaves the order alone and selects 0.
std::vector<TSyntaxChoice> TFrmSyntax::Arrange(std::vector<TSyntaxChoice> choices, const QString& currentName,
                                               int* selected)
{
    *selected = 0;
    if (currentName.isEmpty())
        return choices;
    for (size_t i = 1; i < choices.size(); ++i) {
        if (choices[i].Caption == currentName) {
            TSyntaxChoice current = choices[i];
            choices.erase(choices.begin() + qsizetype(i));
            choices.insert(choices.begin() + (choices.empty() ? 0 : 1), current);
            *selected = 1;
            break;
        }
    }
    return choices;
}

TFrmSyntax::TFrmSyntax(std::vector<TSyntaxChoice> choices, const QString& currentName,
                       std::function<void(const TSyntaxChoice&)> preview, QWidget* parent)
    : QDialog(parent), FPreview(std::move(preview))
{
    setObjectName(QStringLiteral("FrmSyntax"));
    setWindowTitle(QStringLiteral("Set Document Syntax"));
    // An empty list gets a plain-text entry, so FChoices always has at least one entry. The
    // indexes taken from FOriginal and the list rely on this.
    if (choices.empty())
        choices.push_back({QStringLiteral("Plain Text"), QString(), QStringLiteral("txt")});
    FChoices = Arrange(std::move(choices), currentName, &FOriginal);
    // Starting FPreviewed at the original row keeps the dialog from previewing anything when it
    // opens.
    FPreviewed = FOriginal;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select the Syntax you want to apply to the current document"), this));
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("LstSyntax"));
    for (const TSyntaxChoice& c : FChoices)
        FList->addItem(c.Caption);
    FList->setItemDelegate(new TOriginalMarkDelegate(FOriginal, FList));
    FList->setCurrentRow(FOriginal);
    layout->addWidget(FList, 1);

    auto* buttons = new QDialogButtonBox(this);
    FEdit = buttons->addButton(QStringLiteral("&Edit"), QDialogButtonBox::ActionRole);
    FEdit->setObjectName(QStringLiteral("BtnEdit"));
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    layout->addWidget(buttons);
    // Row 0, plain text, has no file to edit.
    FEdit->setEnabled(FOriginal != 0);

    // A click on the row that is already current still reaches EntryClicked, which sets Edit's
    // state but does not preview again.
    connect(FList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { EntryClicked(FList->row(item)); });
    // Keyboard moves preview too, so the list works without a mouse.
    connect(FList, &QListWidget::currentRowChanged, this, [this](int row) {
        // Skipping the row already previewed stops a mouse click from previewing twice, once here
        // and once through itemClicked.
        if (row >= 0 && row != FPreviewed)
            EntryClicked(row);
    });
    connect(FList, &QListWidget::itemDoubleClicked, this, [this] { Finish(srAccepted); });
    connect(ok, &QPushButton::clicked, this, [this] { Finish(srAccepted); });
    connect(cancel, &QPushButton::clicked, this, [this] { Finish(srCancelled); });
    connect(FEdit, &QPushButton::clicked, this, [this] { Finish(srEdit); });
    resize(360, 420);
}

// Falls back to the original entry when the list has no valid current row.
const TSyntaxChoice& TFrmSyntax::Chosen() const
{
    const int row = FList->currentRow();
    return FChoices[size_t(row >= 0 && row < int(FChoices.size()) ? row : FOriginal)];
}

void TFrmSyntax::EntryClicked(int row)
{
    if (row < 0 || row >= int(FChoices.size()))
        return;
    // Edit follows the clicked row even when that row is already previewed.
    FEdit->setEnabled(row != 0);
    if (row == FPreviewed)
        return;
    FPreviewed = row;
    if (FPreview)
        FPreview(FChoices[size_t(row)]);
}

void TFrmSyntax::RestoreOriginal()
{
    // The callback is only called when a different entry was previewed, so closing without changes
    // leaves the document untouched.
    if (FPreviewed != FOriginal && FPreview)
        FPreview(FChoices[size_t(FOriginal)]);
    FPreviewed = FOriginal;
}

void TFrmSyntax::Finish(TResult result)
{
    // Cancel goes through reject, so Escape, the close button and Cancel all restore the preview
    // in one place.
    if (result == srCancelled) {
        reject();
        return;
    }
    FResult = result;
    // Edit puts the document back to its original syntax before closing. OK keeps the last preview
    // as the result.
    if (result == srEdit)
        RestoreOriginal();
    accept();
}

void TFrmSyntax::reject()
{
    // Escape and the window's close button land here as well as Cancel.
    FResult = srCancelled;
    RestoreOriginal();
    QDialog::reject();
}
