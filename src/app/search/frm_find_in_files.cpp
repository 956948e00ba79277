/*
 * Builds the "Find in Files" / "Replace in Files" dialog and its helper "Select Folders" list
 * dialog. The constructor lays out history combo boxes, option check boxes and scope radio
 * buttons, then SetReplaceMode decides which replace widgets show. UpdateControls reruns on every
 * relevant edit or toggle to enable the folder-only fields and the OK button. LoadFrom fills the
 * boxes from the ini histories and the stored options, and SaveTo writes the histories and
 * Options() back. The folder box may hold several folders joined by ';', which Select Folders
 * splits and rejoins; accept checks a single folder and pushes the used texts into the histories
 * before closing.
 */
#include "app/search/frm_find_in_files.h"

#include "app/ui/task_dialog.h"
#include "app/ui/vm_history_combo_box.h"
#include "core/settings/mem_ini_file.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The window never gets narrower than this; LoadFrom also clamps a stored width to it, so a saved
// width of 400 opens at 524.
constexpr int MinimumWidth = 524;

// "Select Folders": the list of folders the search looks in.
class TFrmSelectFolder : public QDialog
{
public:
    // One folder per row: Add appends a folder picked in a directory dialog, Remove deletes the
    // current row, Remove All clears after a confirmation, and each of them reruns Update.
    TFrmSelectFolder(const QStringList& folders, QWidget* parent) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("Select Folders"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("<b>Select the folders to look in:</b><br>"
                                                    "Add or remove folders that will be used in your search."),
                                     this));
        FList = new QListWidget(this);
        FList->addItems(folders);
        FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        auto* row = new QHBoxLayout;
        row->addWidget(FList, 1);
        auto* buttons = new QVBoxLayout;
        auto* add = new QPushButton(QStringLiteral("&Add..."), this);
        FRemove = new QPushButton(QStringLiteral("&Remove"), this);
        FRemoveAll = new QPushButton(QStringLiteral("Re&move All..."), this);
        buttons->addWidget(add);
        buttons->addWidget(FRemove);
        buttons->addWidget(FRemoveAll);
        buttons->addStretch();
        row->addLayout(buttons);
        layout->addLayout(row);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        auto* bottom = new QHBoxLayout;
        bottom->addStretch();
        bottom->addWidget(ok);
        bottom->addWidget(cancel);
        layout->addLayout(bottom);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(add, &QPushButton::clicked, this, [this] {
            TFileDialogInfo spec;
            spec.Title = QStringLiteral("Select a folder ");
            spec.Directory = true;
            // The picker starts in the folder of the current row, or with no folder when no row is
            // current.
            spec.Folder = FList->currentItem() ? FList->currentItem()->text() : QString();
            const TFileDialogResult answer = TDialogService::AskFile(spec, this);
            if (answer.Accepted && !answer.Files.isEmpty()) {
                // Only the first chosen path is added, in native separators to match what the
                // folder box shows, and it becomes the current row.
                FList->addItem(QDir::toNativeSeparators(answer.Files.first()));
                FList->setCurrentRow(FList->count() - 1);
            }
            Update();
        });
        connect(FRemove, &QPushButton::clicked, this, [this] {
            if (!FList->currentItem()) {
                TDialogService::ShowMessage(tiInformation, QStringLiteral("Please select a folder"), QString(), this);
                return;
            }
            // takeItem only detaches the row and hands it over, so it is deleted here; the first
            // row is then made current.
            delete FList->takeItem(FList->currentRow());
            FList->setCurrentRow(0);
            Update();
        });
        connect(FRemoveAll, &QPushButton::clicked, this, [this] {
            // A declined confirmation leaves the list as it is; Update runs either way.
            if (TDialogService::Confirm(QStringLiteral("Do you want to remove all folders?"), QString(), this))
                FList->clear();
            Update();
        });
        Update();
    }

    // The rows in list order, which SelectFolders joins with ';' into the folder box.
    QStringList Folders() const
    {
        QStringList folders;
        for (int i = 0; i < FList->count(); ++i)
            folders << FList->item(i)->text();
        return folders;
    }

private:
    // Both remove buttons are disabled on an empty list; Remove still guards itself against having
    // no current row.
    void Update()
    {
        FRemove->setEnabled(FList->count() > 0);
        FRemoveAll->setEnabled(FList->count() > 0);
    }

    QListWidget* FList;
    QPushButton* FRemove;
    QPushButton* FRemoveAll;
};

} // namespace

// Builds every widget before any call that reads them: the closing SetReplaceMode(!find) sets the
// title, the OK text and the replace row, and runs UpdateControls, which touches most widgets.
TFrmFindInFiles::TFrmFindInFiles(bool find, bool hasDocuments, bool hasProject, const QString& currentFile, QWidget* parent)
    : QDialog(parent), FHasDocuments(hasDocuments), FHasProject(hasProject), FCurrentFile(currentFile)
{
    setObjectName(QStringLiteral("FrmFindInFiles"));
    cmbWhat = new TVMHistoryComboBox(this);
    cmbFilespattern = new TVMHistoryComboBox(this);
    cmbFolder = new TVMHistoryComboBox(this);
    CmbReplaceWith = new TVMHistoryComboBox(this);
    // The four history boxes stretch in width and keep a fixed height.
    for (TVMHistoryComboBox* box : {cmbWhat, cmbFilespattern, cmbFolder, CmbReplaceWith})
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    BtnBrowse = new QToolButton(this);
    BtnBrowse->setText(QStringLiteral("..."));
    BtnGoUp = new QToolButton(this);
    BtnGoUp->setText(QStringLiteral("Go Up"));
    BtnMore = new QToolButton(this);
    BtnMore->setText(QStringLiteral("More options"));
    // InstantPopup opens the menu on any click, since the button has no action of its own.
    BtnMore->setPopupMode(QToolButton::InstantPopup);
    auto* more = new QMenu(BtnMore);
    more->addAction(QStringLiteral("&Select a Set of Folders..."), this, &TFrmFindInFiles::SelectFolders);
    QAction* useCurrent = more->addAction(QStringLiteral("&Use Current File Folder (and Type)"), this,
                                          &TFrmFindInFiles::UseCurrentFileFolder);
    // Without a current file the entry stays disabled; UseCurrentFileFolder also returns early on
    // an empty name.
    useCurrent->setEnabled(!FCurrentFile.isEmpty());
    BtnMore->setMenu(more);

    auto* fields = new QGridLayout;
    // Each label's mnemonic moves focus to its buddy box.
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    fields->addWidget(label(QStringLiteral("Find &what:"), cmbWhat), 0, 0);
    // Text rows span columns 1 to 4; on the folder row those columns are shared by the folder box
    // and its three buttons.
    fields->addWidget(cmbWhat, 0, 1, 1, 4);
    // The replace label is kept so SetReplaceMode can hide it together with its box.
    FReplaceRow = label(QStringLiteral("Replace wi&th:"), CmbReplaceWith);
    fields->addWidget(FReplaceRow, 1, 0);
    fields->addWidget(CmbReplaceWith, 1, 1, 1, 4);
    fields->addWidget(label(QStringLiteral("In fil&es:"), cmbFilespattern), 2, 0);
    fields->addWidget(cmbFilespattern, 2, 1, 1, 4);
    fields->addWidget(label(QStringLiteral("L&ook in:"), cmbFolder), 3, 0);
    fields->addWidget(cmbFolder, 3, 1);
    fields->addWidget(BtnBrowse, 3, 2);
    fields->addWidget(BtnGoUp, 3, 3);
    fields->addWidget(BtnMore, 3, 4);

    chkMatchWord = new QCheckBox(QStringLiteral("Whole words onl&y"), this);
    chkMatchCase = new QCheckBox(QStringLiteral("&Match case"), this);
    chkRE = new QCheckBox(QStringLiteral("Regular e&xpressions"), this);
    chkSearchSub = new QCheckBox(QStringLiteral("&Include sub-folders"), this);
    chkHidden = new QCheckBox(QStringLiteral("Se&arch in hidden items"), this);
    chkCleanPrevious = new QCheckBox(QStringLiteral("Clear pre&vious results"), this);
    chkKeepOpen = new QCheckBox(QStringLiteral("&Keep modified files opened after replace"), this);
    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    for (QCheckBox* box : {chkMatchWord, chkMatchCase, chkRE, chkSearchSub, chkHidden, chkCleanPrevious, chkKeepOpen})
        optionsLayout->addWidget(box);

    rbFolders = new QRadioButton(QStringLiteral("Folder&s"), this);
    rbProject = new QRadioButton(QStringLiteral("C&urrent project"), this);
    rbOpenFiles = new QRadioButton(QStringLiteral("Current ope&ned files"), this);
    // Scopes that are unavailable cannot be chosen; Folders is the default, which LoadFrom may
    // change.
    rbProject->setEnabled(hasProject);
    rbOpenFiles->setEnabled(hasDocuments);
    rbFolders->setChecked(true);
    auto* scope = new QGroupBox(QStringLiteral("Look in"), this);
    auto* scopeLayout = new QVBoxLayout(scope);
    for (QRadioButton* b : {rbFolders, rbProject, rbOpenFiles})
        scopeLayout->addWidget(b);
    scopeLayout->addStretch();

    BtnOK = new QPushButton(this);
    // As the default button, it is pressed by Enter in the fields, which runs accept.
    BtnOK->setDefault(true);
    BtnSwitchReplace = new QPushButton(QStringLiteral("&Replace"), this);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnSwitchReplace);
    buttons->addWidget(BtnCancel);
    buttons->addStretch();

    auto* middle = new QHBoxLayout;
    middle->addWidget(options, 1);
    middle->addWidget(scope, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(middle);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(buttons);
    setMinimumWidth(MinimumWidth);

    connect(BtnOK, &QPushButton::clicked, this, &TFrmFindInFiles::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmFindInFiles::reject);
    // The switch only goes into replace mode; SetReplaceMode then hides this button.
    connect(BtnSwitchReplace, &QPushButton::clicked, this, [this] { SetReplaceMode(true); });
    connect(BtnGoUp, &QToolButton::clicked, this, &TFrmFindInFiles::GoUp);
    connect(BtnBrowse, &QToolButton::clicked, this, [this] {
        TFileDialogInfo spec;
        spec.Title = QStringLiteral("Select a folder ");
        spec.Directory = true;
        // With several folders in the box, such as "/a;/b", the browser opens at the first one.
        spec.Folder = cmbFolder->currentText().section(u';', 0, 0);
        const TFileDialogResult answer = TDialogService::AskFile(spec, this);
        if (answer.Accepted && !answer.Files.isEmpty())
            cmbFolder->setEditText(QDir::toNativeSeparators(answer.Files.first()));
    });
    // These are the inputs that decide the OK button's state; the replace box is left out because
    // an empty replacement is allowed.
    for (TVMHistoryComboBox* box : {cmbWhat, cmbFilespattern, cmbFolder})
        connect(box, &QComboBox::editTextChanged, this, &TFrmFindInFiles::UpdateControls);
    for (QRadioButton* b : {rbFolders, rbProject, rbOpenFiles})
        connect(b, &QRadioButton::toggled, this, &TFrmFindInFiles::UpdateControls);
    connect(chkRE, &QCheckBox::toggled, this, &TFrmFindInFiles::UpdateControls);
    SetReplaceMode(!find);
}

void TFrmFindInFiles::LoadFrom(const TMemIniFile& ini, const TFindInFilesOptions& options)
{
    // Histories are read first, since the fallbacks below use the boxes' entries.
    cmbWhat->LoadFrom(ini, QLatin1String(FindFileHistorySection));
    cmbFilespattern->LoadFrom(ini, QLatin1String(FileMaskHistorySection));
    cmbFolder->LoadFrom(ini, QLatin1String(FolderHistorySection));
    CmbReplaceWith->LoadFrom(ini, QLatin1String(ReplaceFileHistorySection));
    // Empty boxes take their first history entry.
    for (TVMHistoryComboBox* box : {cmbWhat, cmbFilespattern, cmbFolder, CmbReplaceWith})
        if (box->currentText().isEmpty() && box->count() > 0)
            box->setEditText(box->itemText(0));
    // The mask falls back to "*.*" when there is neither text nor history.
    if (cmbFilespattern->currentText().isEmpty())
        cmbFilespattern->setEditText(QStringLiteral("*.*"));
    chkMatchWord->setChecked(options.MatchWord);
    chkMatchCase->setChecked(options.MatchCase);
    chkRE->setChecked(options.RegularExpressions);
    chkSearchSub->setChecked(options.SearchSub);
    chkHidden->setChecked(options.HiddenItems);
    chkCleanPrevious->setChecked(options.CleanPreviousResults);
    chkKeepOpen->setChecked(options.ReplaceKeepOpen);
    // A stored scope applies only where it is available, with open files taking precedence over
    // the project; otherwise Folders stays checked.
    if (options.Openfiles && FHasDocuments)
        rbOpenFiles->setChecked(true);
    else if (options.CurrentProject && FHasProject)
        rbProject->setChecked(true);
    // The size limit is not shown in the window; it passes through to Options unchanged.
    FWindowWidth = options.WindowWidth;
    FMaxFileSizeMB = options.MaxFileSizeMB;
    if (FWindowWidth > 0)
        resize(std::max(FWindowWidth, MinimumWidth), height());
    // Runs after the histories, so the current file's folder and mask override the history texts.
    if (options.UseCurrentFileDetFindFiles && !FCurrentFile.isEmpty())
        UseCurrentFileFolder();
    // Brings enabled states and the OK button in line with the loaded values, even where no change
    // signal fired.
    UpdateControls();
}

void TFrmFindInFiles::SaveTo(TMemIniFile& ini) const
{
    cmbWhat->SaveTo(ini, QLatin1String(FindFileHistorySection));
    cmbFilespattern->SaveTo(ini, QLatin1String(FileMaskHistorySection));
    cmbFolder->SaveTo(ini, QLatin1String(FolderHistorySection));
    CmbReplaceWith->SaveTo(ini, QLatin1String(ReplaceFileHistorySection));
    // Options() is read at save time, so the width stored is the current one.
    SaveFindInFilesOptions(ini, Options());
}

// WindowWidth is taken from the live window, not from the loaded value.
TFindInFilesOptions TFrmFindInFiles::Options() const
{
    TFindInFilesOptions o;
    o.MatchWord = chkMatchWord->isChecked();
    o.MatchCase = chkMatchCase->isChecked();
    o.RegularExpressions = chkRE->isChecked();
    o.SearchSub = chkSearchSub->isChecked();
    o.HiddenItems = chkHidden->isChecked();
    o.CleanPreviousResults = chkCleanPrevious->isChecked();
    o.ReplaceKeepOpen = chkKeepOpen->isChecked();
    o.Openfiles = rbOpenFiles->isChecked();
    o.CurrentProject = rbProject->isChecked();
    o.WindowWidth = width();
    o.MaxFileSizeMB = FMaxFileSizeMB;
    return o;
}

void TFrmFindInFiles::SetFindText(const QString& text)
{
    // An empty text leaves the text chosen from the history in place.
    if (!text.isEmpty())
        cmbWhat->setEditText(text);
}

// UpdateControls runs last because the keep-open lock depends on FReplaceMode.
void TFrmFindInFiles::SetReplaceMode(bool replace)
{
    FReplaceMode = replace;
    setWindowTitle(replace ? QStringLiteral("Replace in Files") : QStringLiteral("Find in Files"));
    BtnOK->setText(replace ? QStringLiteral("&Replace") : QStringLiteral("&Find"));
    BtnSwitchReplace->setVisible(!replace);
    FReplaceRow->setVisible(replace);
    CmbReplaceWith->setVisible(replace);
    chkKeepOpen->setVisible(replace);
    UpdateControls();
}

void TFrmFindInFiles::UseCurrentFileFolder()
{
    if (FCurrentFile.isEmpty())
        return;
    const QFileInfo info(FCurrentFile);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    // Also added to the folder history, so it appears in the drop-down.
    cmbFolder->AddToList(folder);
    cmbFolder->setEditText(folder);
    // For "/src/main.cpp" the folder becomes "/src" and the mask "*.cpp"; a file without a suffix
    // gives "*.*".
    cmbFilespattern->setEditText(info.suffix().isEmpty() ? QStringLiteral("*.*") : QStringLiteral("*.") + info.suffix());
}

void TFrmFindInFiles::GoUp()
{
    // Only the first of several folders is used: "/home/a/b;/tmp" becomes "/home/a", dropping
    // "/tmp" from the box.
    const QString folder = cmbFolder->currentText().section(u';', 0, 0).trimmed();
    if (folder.isEmpty())
        return;
    QDir dir(QDir::fromNativeSeparators(folder));
    // When cdUp fails, for example at a root or when the parent does not exist, the box is left as
    // it is.
    if (dir.cdUp())
        cmbFolder->setEditText(QDir::toNativeSeparators(dir.path()));
}

void TFrmFindInFiles::SelectFolders()
{
    // The text is split on ';' with empty parts skipped, so "a;;b" gives two rows; accepting joins
    // the rows back with ';'.
    TFrmSelectFolder dialog(cmbFolder->currentText().split(u';', Qt::SkipEmptyParts), this);
    if (dialog.exec() == QDialog::Accepted)
        cmbFolder->setEditText(dialog.Folders().join(u';'));
}

void TFrmFindInFiles::UpdateControls()
{
    // Only the Folders scope uses the mask, the folder and the sub-folder and hidden-item options.
    const bool folders = rbFolders->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{cmbFilespattern, cmbFolder, BtnBrowse, BtnGoUp, BtnMore,
                                                      chkSearchSub, chkHidden})
        w->setEnabled(folders);
    // Open documents are changed in their editors: they stay open.
    if (FReplaceMode && rbOpenFiles->isChecked()) {
        // Forced on and locked; leaving this case re-enables the box but keeps it checked.
        chkKeepOpen->setChecked(true);
        chkKeepOpen->setEnabled(false);
    } else {
        chkKeepOpen->setEnabled(true);
    }
    // Whole word is disabled under regular expressions, but its checked value is still read by
    // Options.
    chkMatchWord->setEnabled(!chkRE->isChecked());
    // OK needs find text and, in Folders scope, also a mask and a non-blank folder.
    bool ok = !cmbWhat->currentText().isEmpty();
    if (folders)
        ok = ok && !cmbFilespattern->currentText().isEmpty() && !cmbFolder->currentText().trimmed().isEmpty();
    BtnOK->setEnabled(ok);
}

void TFrmFindInFiles::accept()
{
    // accept can be reached without clicking the button, so the rule that enables OK is checked
    // again here.
    if (!BtnOK->isEnabled())
        return;
    const QString folder = cmbFolder->currentText().trimmed();
    // Only a single folder is checked for existence; a ';' list passes unchecked. Returning keeps
    // the window open.
    if (rbFolders->isChecked() && !folder.contains(u';') && !QFileInfo(QDir::fromNativeSeparators(folder)).isDir()) {
        TDialogService::ShowMessage(tiWarning, QStringLiteral("The folder \"") + folder + QStringLiteral("\" does not exist"),
                                    QStringLiteral("Please type the folder name or use the elipsis button to select a valid folder"),
                                    this);
        return;
    }
    // Texts enter the histories only once accepted: the replacement only in replace mode, the mask
    // and the trimmed folder only for the Folders scope.
    cmbWhat->AddToList(cmbWhat->currentText());
    if (FReplaceMode)
        CmbReplaceWith->AddToList(CmbReplaceWith->currentText());
    if (rbFolders->isChecked()) {
        cmbFilespattern->AddToList(cmbFilespattern->currentText());
        cmbFolder->AddToList(folder);
    }
    QDialog::accept();
}
