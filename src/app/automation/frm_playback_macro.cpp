/*
 * Builds the playback dialog over its own copy of the macro entries it is given. Each entry
 * becomes a list row that a delegate draws as a bold title over a shortened description, while the
 * radio buttons and the spin box choose how often the chosen macro runs. The list's context menu
 * changes that copy (FEntries) and the list rows together, so row i of the list always stands for
 * FEntries[i]. The edited entries and the choices stay readable afterwards through Entries,
 * Selected, Repeat and RepeatCount. Run shows the dialog modally unless a test responder is set,
 * in which case the responder answers instead.
 */
#include "app/automation/frm_playback_macro.h"

#include "app/automation/frm_save_macro.h"
#include "app/platform/shell_open.h"
#include "app/ui/help_viewer.h"
#include "app/ui/task_dialog.h"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "app/platform/safe_file.h"

namespace {

// The fixed pixel height of every row. It is used by the delegate's size hint, by each item's size
// hint, and for the list's minimum height of four rows (220 pixels).
constexpr int RowHeight = 55;
// After trimming, a description longer than this is cut and given "...". For example, a
// 60-character description shows its first 54 characters plus "...", 57 in all.
constexpr int ShownDescriptionLength = 54;

// One responder is shared by every dialog instance; it is a function-local static, so it exists
// from first use and stays empty until SetTestResponder fills it.
TFrmPlaybackMacro::TResponder& Responder()
{
    static TFrmPlaybackMacro::TResponder responder;
    return responder;
}

// A row: the title in bold and the description beneath it.
class TMacroRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Keeps the style's width but forces every row to RowHeight.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), RowHeight};
    }

    // The style draws the background, selection and focus with the text cleared, so the two lines
    // drawn below do not land on top of a third. The title takes the upper half of the inset
    // rectangle and the description the lower half, both in the highlighted-text colour when the
    // row is selected. For a 55-pixel row the 4-pixel insets leave 47 pixels: 23 for the title and
    // 24 for the description.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect area = option.rect.adjusted(6, 4, -6, -4);
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        const int half = area.height() / 2;
        painter->drawText(QRect(area.left(), area.top(), area.width(), half), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->setFont(option.font);
        painter->drawText(QRect(area.left(), area.top() + half, area.width(), area.height() - half),
                          Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::UserRole).toString());
        painter->restore();
    }
};

} // namespace

// An empty function makes Run show the real modal dialog again.
void TFrmPlaybackMacro::SetTestResponder(TResponder responder)
{
    Responder() = std::move(responder);
}

// Trimming comes before the length test, so surrounding whitespace neither counts toward the 54
// characters nor shows.
QString TFrmPlaybackMacro::ShownDescription(const QString& description)
{
    const QString d = description.trimmed();
    return d.size() > ShownDescriptionLength ? d.left(ShownDescriptionLength) + QStringLiteral("...") : d;
}

// Each row is added empty and then filled by RefreshRow, so the title, the stored description and
// the size hint are set in one place.
TFrmPlaybackMacro::TFrmPlaybackMacro(const QString& macrosFolder, const QList<TMacroClassInfo>& entries,
                                     QWidget* parent)
    : QDialog(parent), FFolder(macrosFolder), FEntries(entries)
{
    setObjectName(QStringLiteral("FrmPlaybackMacro"));
    setWindowTitle(QStringLiteral("Playback Macro"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select a macro to run at current cursor position"), this));
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("LstMacros"));
    FList->setItemDelegate(new TMacroRowDelegate(FList));
    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    FList->setMinimumHeight(RowHeight * 4);
    for (int i = 0; i < FEntries.size(); ++i) {
        FList->addItem(QString());
        RefreshRow(i);
    }
    layout->addWidget(FList, 1);

    auto* group = new QGroupBox(QStringLiteral(" Repeat  "), this);
    auto* groupLayout = new QVBoxLayout(group);
    FOnce = new QRadioButton(QStringLiteral(" Once"), group);
    FUntilEnd = new QRadioButton(QStringLiteral("Until the end of document"), group);
    FSpecified = new QRadioButton(QStringLiteral("Specified number:"), group);
    FCount = new QSpinBox(group);
    // Only "Specified number:" reads the count, so the box starts disabled; the toggled connection
    // below enables it together with that radio button.
    FCount->setRange(1, 9999);
    FCount->setValue(1);
    FCount->setEnabled(false);
    // A value that is not a number goes back to 1 rather than staying unread.
    FCount->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    groupLayout->addWidget(FOnce);
    groupLayout->addWidget(FUntilEnd);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(FSpecified);
    countRow->addWidget(FCount);
    countRow->addStretch(1);
    groupLayout->addLayout(countRow);
    FOnce->setChecked(true);
    layout->addWidget(group);
    connect(FSpecified, &QRadioButton::toggled, FCount, &QSpinBox::setEnabled);
    // Changing the count checks "Specified number:", which in turn enables the spin box.
    // SetRepeatCount depends on this and restores the mode afterwards.
    connect(FCount, &QSpinBox::valueChanged, this, [this] { FSpecified->setChecked(true); });

    layout->addWidget(new QLabel(QStringLiteral("Cancel a multi-play recording by pressing the Escape key"), this));
    auto* buttons = new QDialogButtonBox(this);
    FRun = buttons->addButton(QStringLiteral("&Run"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    FRun->setDefault(true);
    // Run closes the dialog only when TryRun agrees. A declined confirmation leaves the dialog
    // open with its choices kept.
    connect(FRun, &QPushButton::clicked, this, [this] {
        if (TryRun())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(QStringLiteral("index.htm"), QString(), this); });
    layout->addWidget(buttons);

    // Run stays enabled only while a row is current. With no entries currentRow is -1, so Run
    // stays disabled.
    connect(FList, &QListWidget::currentRowChanged, this, &TFrmPlaybackMacro::UpdateButtons);
    connect(FList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ShowInformation(FList->row(item)); });
    connect(FList, &QListWidget::customContextMenuRequested, this, &TFrmPlaybackMacro::ListMenu);
    UpdateButtons();
    resize(420, 460);
}

// The row must exist both in the list and in FEntries. The size hint's width of 0 leaves the width
// to the view; only the height is fixed.
void TFrmPlaybackMacro::RefreshRow(int row)
{
    QListWidgetItem* item = FList->item(row);
    item->setText(FEntries[row].Title);
    item->setData(Qt::UserRole, ShownDescription(FEntries[row].Description));
    item->setSizeHint(QSize(0, RowHeight));
}

void TFrmPlaybackMacro::UpdateButtons()
{
    FRun->setEnabled(Selected() >= 0);
}

int TFrmPlaybackMacro::Selected() const
{
    return FList->currentRow();
}

// An out-of-range row falls back to the first row, or to no selection when the list is empty. For
// example, SetSelected(7) with three entries selects row 0.
void TFrmPlaybackMacro::SetSelected(int row)
{
    FList->setCurrentRow(row >= 0 && row < FEntries.size() ? row : (FEntries.isEmpty() ? -1 : 0));
}

TMacroRepeat TFrmPlaybackMacro::Repeat() const
{
    // Until-end is tested first, then count, and anything else is once. One of the three is always
    // checked, since FOnce starts checked.
    return FUntilEnd->isChecked() ? mrUntilEnd : FSpecified->isChecked() ? mrCount : mrOnce;
}

void TFrmPlaybackMacro::SetRepeat(TMacroRepeat repeat)
{
    (repeat == mrUntilEnd ? FUntilEnd : repeat == mrCount ? FSpecified : FOnce)->setChecked(true);
}

int TFrmPlaybackMacro::RepeatCount() const
{
    return FCount->value();
}

// The current mode is saved first because setting the value can check "Specified number:" through
// the valueChanged connection; restoring the mode keeps this a change of the count only. A value
// outside 1 to 9999 becomes 1.
void TFrmPlaybackMacro::SetRepeatCount(int count)
{
    const TMacroRepeat repeat = Repeat();
    FCount->setValue(count >= 1 && count <= 9999 ? count : 1);
    SetRepeat(repeat);
}

// Confirmation is asked only when the macro would run more than once: until the end, or a count of
// 2 or more. A count of 1 runs without asking. Any answer but OK returns false.
bool TFrmPlaybackMacro::TryRun()
{
    if (Selected() < 0)
        return false;
    if (Repeat() == mrUntilEnd || (Repeat() == mrCount && RepeatCount() >= 2)) {
        TTaskDialogInfo spec;
        spec.Title = QStringLiteral("Run macro");
        spec.Icon = tiQuestion;
        spec.MainText = QStringLiteral("Are you sure you want run the selected macro more then once?");
        spec.Buttons = {{tbOK, QStringLiteral("&Run Macro"), {}}, {tbCancel, QStringLiteral("&Cancel"), {}}};
        spec.CancelButton = tbCancel;
        spec.CheckBoxText = QStringLiteral("Don't show this message again (Always run)");
        spec.DontShowKey = QStringLiteral("ConfirmRunMacro");
        if (TDialogService::Ask(spec, this).Button != tbOK)
            return false;
    }
    return true;
}

// Right-clicking a row makes it current first, so the menu's commands act on it. On empty space no
// item is hit and row is -1. The saved-only commands are disabled for the temporary macro and for
// no row, while Organize Macros is always offered.
void TFrmPlaybackMacro::ListMenu(const QPoint& pos)
{
    const int row = FList->row(FList->itemAt(pos));
    if (row >= 0)
        FList->setCurrentRow(row);
    const bool saved = row >= 0 && !FEntries[row].IsTempMacro;
    QMenu menu(this);
    QAction* run = menu.addAction(QStringLiteral("Run Macro"), this, &QDialog::accept);
    run->setEnabled(row >= 0);
    menu.addAction(QStringLiteral("Macro Information..."), this, [this, row] { ShowInformation(row); })->setEnabled(saved);
    menu.addAction(QStringLiteral("Edit Macro Description..."), this, [this, row] { EditDescription(row); })->setEnabled(saved);
    menu.addAction(QStringLiteral("Delete Macro..."), this, [this, row] { DeleteMacro(row); })->setEnabled(saved);
    menu.addAction(QStringLiteral("Organize Macros"), this, &TFrmPlaybackMacro::OrganizeMacros);
    menu.exec(FList->viewport()->mapToGlobal(pos));
}

// "Created on" shows the file's last-modified date and time in the locale's short format.
// "Location" shows the folder, not the file.
void TFrmPlaybackMacro::ShowInformation(int row)
{
    if (row < 0 || row >= FEntries.size() || FEntries[row].IsTempMacro)
        return;
    const TMacroClassInfo& entry = FEntries[row];
    const QFileInfo info(entry.Path);
    const QLocale locale;
    const QDateTime modified = info.lastModified();
    TTaskDialogInfo spec;
    spec.Title = QStringLiteral("Macro information");
    spec.Icon = tiInformation;
    spec.MainText = entry.Title;
    spec.Content = entry.Description + QStringLiteral("\n\nCreated on: ")
                   + locale.toString(modified.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                   + locale.toString(modified.time(), QLocale::ShortFormat) + QStringLiteral("\nLocation: ")
                   + QDir::toNativeSeparators(info.absolutePath());
    spec.Buttons = {{tbOK, QStringLiteral("&OK"), {}}};
    TDialogService::Ask(spec, this);
}

// The description is replaced inside the file's existing bytes and written under the name chosen
// in the dialog. The dialog opens in editing mode with the current name, so keeping that name
// never asks about replacing.
void TFrmPlaybackMacro::EditDescription(int row)
{
    if (row < 0 || row >= FEntries.size() || FEntries[row].IsTempMacro)
        return;
    TMacroClassInfo& entry = FEntries[row];
    // The name as the file holds it: the whole file name without ".tfm" (a.b stays a.b).
    QString name = QFileInfo(entry.Path).fileName();
    // The ".tfm" match ignores case, so both "a.b.tfm" and "a.b.TFM" give "a.b".
    if (name.endsWith(QLatin1String(".tfm"), Qt::CaseInsensitive))
        name.chop(4);
    TFrmSaveMacro dialog(FFolder, true, name, this);
    dialog.SetName(name);
    dialog.SetDescription(entry.Description);
    if (!dialog.Run())
        return;
    QString path = entry.Path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TDialogService::ShowMessage(tiError, QStringLiteral("The macro file \"%1\" cannot be read.").arg(QDir::toNativeSeparators(path)),
                                    file.errorString(), this);
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const QByteArray edited = ReplaceMacroDescription(bytes, dialog.DescriptionLines());
    const QString target = dialog.FilePath();
    QString error;
    // The new file is whole before the old name goes; the other macro under that name was
    // replaced only because the user said so.
    if (!WriteFileSafely(target, edited, &error)) {
        TDialogService::ShowMessage(tiError, QStringLiteral("The macro could not be saved to \"%1\".").arg(QDir::toNativeSeparators(target)),
                                    error, this);
        return;
    }
    // canonicalFilePath is empty for a file that does not exist. The old file is removed only when
    // the written target resolves to a different existing file, that is, on a rename; saving under
    // the same name keeps it.
    if (!QFileInfo(target).canonicalFilePath().isEmpty() && QFileInfo(target).canonicalFilePath() != QFileInfo(path).canonicalFilePath())
        QFile::remove(path);
    // Another row may have stood for the file just replaced.
    for (int i = 0; i < FEntries.size(); ++i) {
        // Only the first matching row is removed. A removed row above the edited one shifts it up
        // by one, hence the decrement. The paths are compared as exact strings.
        if (i != row && !FEntries[i].IsTempMacro && FEntries[i].Path == QFileInfo(target).absoluteFilePath()) {
            FEntries.removeAt(i);
            delete FList->takeItem(i);
            if (i < row)
                --row;
            break;
        }
    }
    // The row is rebuilt from the new path and the edited lines rather than read back from disk.
    FEntries[row].Path = QFileInfo(target).absoluteFilePath();
    FEntries[row].Title = MacroTitle(FEntries[row].Path);
    FEntries[row].Description = MacroDescription(MacroHeaderLine(dialog.DescriptionLines()));
    RefreshRow(row);
    FList->setCurrentRow(row);
}

void TFrmPlaybackMacro::DeleteMacro(int row)
{
    if (row < 0 || row >= FEntries.size() || FEntries[row].IsTempMacro)
        return;
    TTaskDialogInfo spec;
    spec.Icon = tiQuestion;
    spec.MainText = QStringLiteral("Are you sure you want delete the macro \"%1\"?").arg(FEntries[row].Title);
    spec.Buttons = {{tbYes, QStringLiteral("&Yes"), {}}, {tbNo, QStringLiteral("&No"), {}}};
    spec.CancelButton = tbNo;
    if (TDialogService::Ask(spec, this).Button != tbYes)
        return;
    // A file that is already gone counts as deleted, so only its row goes. A file that exists but
    // cannot be removed keeps its row and is reported.
    if (QFileInfo::exists(FEntries[row].Path) && !QFile::remove(FEntries[row].Path)) {
        TDialogService::ShowMessage(tiError, QStringLiteral("The macro file \"%1\" could not be deleted.")
                                                 .arg(QDir::toNativeSeparators(FEntries[row].Path)),
                                    QString(), this);
        return;
    }
    FEntries.removeAt(row);
    delete FList->takeItem(row);
    // After a deletion the first row becomes current, or none when the list is empty.
    FList->setCurrentRow(FEntries.isEmpty() ? -1 : 0);
    UpdateButtons();
}

void TFrmPlaybackMacro::OrganizeMacros()
{
    // The folder may not exist before any macro is saved, so it is created before the shell is
    // asked to open it.
    QDir().mkpath(FFolder);
    ShellOpenFolder(FFolder);
}

// PrepareToShow runs on both paths. The responder gets the dialog to set its choices on and
// returns what the modal dialog would have returned.
bool TFrmPlaybackMacro::Run()
{
    TDialogService::PrepareToShow();
    if (Responder())
        return Responder()(*this);
    return exec() == QDialog::Accepted;
}
