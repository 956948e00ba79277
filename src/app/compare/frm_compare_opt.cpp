/*
 * Builds a dialog with two editable boxes, each filled with up to MaxHistory saved paths that
 * still exist, followed by one bracketed item per open document tagged with that document's
 * handle. SourceOf turns a box's text into a document source when it exactly matches a tagged
 * item, and into a file source otherwise. Validate checks both boxes. accept, and Run when a test
 * responder is set, then move a chosen path to the top of its box. The destructor writes each
 * box's untagged, still-existing entries back to its history section, so the chosen path is saved
 * first.
 */
#include "app/compare/frm_compare_opt.h"

#include "app/documents/frm_editor.h"
#include "app/documents/documents_service.h"
#include "app/host/main_host.h"
#include "app/ui/help_viewer.h"
#include "app/ui/task_dialog.h"
#include "core/compare/compare_source.h"
#include "core/settings/mem_ini_file.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace {

// Set by SetTestResponder; while it is non-empty, Run calls it instead of showing the dialog
// modally.
TFrmCompareOpt::TResponder GResponder;

const QString History1 = QStringLiteral("CmpHistory1");
const QString History2 = QStringLiteral("CmpHistory2");
// Item data role holding an open document's handle; items with it are documents, items without it
// are paths.
const int HandleRole = Qt::UserRole + 1;

} // namespace

void TFrmCompareOpt::SetTestResponder(TResponder responder)
{
    GResponder = std::move(responder);
}

TFrmCompareOpt::TFrmCompareOpt(TMainHost& host) : QDialog(host.HostWindow()), FHost(host)
{
    setWindowTitle(QStringLiteral("Compare"));
    setObjectName(QStringLiteral("FrmCompareOpt"));
    auto* column = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("<b>Compare files</b>"), this);
    column->addWidget(heading);
    column->addWidget(new QLabel(QStringLiteral("Select two files to compare or an open file from the dropdown list"), this));
    auto* form = new QFormLayout;
    // Builds one labelled row: an editable box that never adds typed text as an item, and a browse
    // button. The click handler captures box by reference, and box is a reference to the member,
    // so it reads the member that was assigned here.
    const auto row = [this, form](const QString& label, QComboBox*& box) {
        box = new QComboBox(this);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        box->setMinimumContentsLength(40);
        auto* browse = new QPushButton(QStringLiteral("..."), this);
        browse->setFixedWidth(32);
        connect(browse, &QPushButton::clicked, this, [this, &box] { Browse(box); });
        auto* line = new QHBoxLayout;
        line->addWidget(box, 1);
        line->addWidget(browse);
        form->addRow(label, line);
    };
    // "Compare:" is side 2 and comes first on screen; "To:" is side 1.
    row(QStringLiteral("Compare:"), FCmbFile2);
    row(QStringLiteral("To:"), FCmbFile1);
    FCmbFile2->setObjectName(QStringLiteral("cmbFile2"));
    FCmbFile1->setObjectName(QStringLiteral("CmbFile1"));
    column->addLayout(form);
    const TAppOptions& o = host.AppOptions();
    FIgnoreCase = new QCheckBox(QStringLiteral("Ignore case"), this);
    FIgnoreBlanks = new QCheckBox(QStringLiteral("Ignore blanks"), this);
    FShowSyntax = new QCheckBox(QStringLiteral("Show syntax highlight"), this);
    FIgnoreCase->setChecked(o.IgnoreCase);
    FIgnoreBlanks->setChecked(o.IgnoreBlanks);
    FShowSyntax->setChecked(o.ShowSyntax);
    column->addWidget(FIgnoreCase);
    column->addWidget(FIgnoreBlanks);
    column->addWidget(FShowSyntax);
    column->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelp(QStringLiteral("CompareFiles.htm")); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [] { ShowHelp(QStringLiteral("CompareFiles.htm")); });
    column->addWidget(buttons);

    FillBox(FCmbFile1, History1);
    FillBox(FCmbFile2, History2);
    // The height is fixed; the width may change.
    setFixedHeight(270);
    resize(560, 270);
}

TFrmCompareOpt::~TFrmCompareOpt()
{
    // For each box, keeps the items without a handle that still name an existing file, in box
    // order; MoveToTop has already put an accepted path at index 0.
    TMemIniFile ini(FHost.SettingsFileName());
    for (const auto& [box, section] : {std::pair{FCmbFile1, History1}, std::pair{FCmbFile2, History2}}) {
        QStringList entries;
        for (int i = 0; i < box->count(); ++i)
            if (!box->itemData(i, HandleRole).isValid() && QFileInfo(box->itemText(i)).isFile())
                entries << box->itemText(i);
        WriteCompareHistory(ini, section, entries);
    }
    ini.UpdateFile();
}

// Takes the first MaxHistory (11) history entries that are still files, then appends one
// "[caption]" item per open frame with its handle. With no history the current index is -1 and the
// edit text is cleared, so the box starts empty even when documents are listed.
void TFrmCompareOpt::FillBox(QComboBox* box, const QString& section)
{
    const TMemIniFile ini(FHost.SettingsFileName());
    QStringList entries;
    for (const QString& entry : ReadCompareHistory(ini, section))
        if (QFileInfo(entry).isFile() && entries.size() < MaxHistory)
            entries << entry;
    box->addItems(entries);
    for (int i = 0; i < FHost.FrameCount(); ++i) {
        TFrmEditor* frame = FHost.FrameAt(i);
        box->addItem(QLatin1Char('[') + FHost.DocumentsService()->TabCaption(frame) + QLatin1Char(']'));
        box->setItemData(box->count() - 1, frame->Handle(), HandleRole);
    }
    box->setCurrentIndex(entries.isEmpty() ? -1 : 0);
    if (entries.isEmpty())
        box->setEditText(QString());
}

// The file dialog starts in the folder of the current text, or in no set folder when the box is
// empty; only the first chosen file is used.
void TFrmCompareOpt::Browse(QComboBox* box)
{
    TFileDialogInfo spec;
    spec.Title = QStringLiteral("Open");
    const QFileInfo current(box->currentText());
    spec.Folder = box->currentText().isEmpty() ? QString() : current.absolutePath();
    spec.Filters = {QStringLiteral("All Files (*)")};
    const TFileDialogResult chosen = TDialogService::AskFile(spec, this);
    if (chosen.Accepted && !chosen.Files.isEmpty())
        box->setEditText(chosen.Files.first());
}

// A text counts as a document only if it exactly matches an item carrying a handle. For example,
// with a frame captioned a.txt, choosing "[a.txt]" gives Document(handle, "[a.txt]"), while a
// typed "[b.txt]" with no such item gives File("[b.txt]").
TCompareSource TFrmCompareOpt::SourceOf(QComboBox* box) const
{
    const QString text = box->currentText();
    const int index = box->findText(text, Qt::MatchExactly);
    if (index >= 0 && box->itemData(index, HandleRole).isValid())
        return TCompareSource::Document(box->itemData(index, HandleRole).toLongLong(), text);
    return TCompareSource::File(text);
}

TCompareSource TFrmCompareOpt::Source1() const
{
    return SourceOf(FCmbFile1);
}

TCompareSource TFrmCompareOpt::Source2() const
{
    return SourceOf(FCmbFile2);
}

TCompareRunOptions TFrmCompareOpt::Options() const
{
    return {FIgnoreCase->isChecked(), FIgnoreBlanks->isChecked(), FShowSyntax->isChecked()};
}

bool TFrmCompareOpt::Validate()
{
    // Checks "Compare:" before "To:", so its message and focus come first. Empty text fails,
    // document sources skip the file check, and any other text must name an existing file.
    for (QComboBox* box : {FCmbFile2, FCmbFile1}) {
        const QString text = box->currentText();
        if (text.isEmpty()) {
            TDialogService::ShowMessage(tiWarning,
                                        QStringLiteral("please select a file from the list or click the \"...\" button to browse for a file"),
                                        QString(), this);
            box->setFocus();
            return false;
        }
        if (SourceOf(box).Kind == TCompareSource::skDocument)
            continue;
        if (!QFileInfo(text).isFile()) {
            TDialogService::ShowMessage(tiWarning, text + QStringLiteral(" was deleted or moved"), QString(), this);
            box->setFocus();
            return false;
        }
    }
    return true;
}

// Documents keep their place. A path is removed wherever it already appears and reinserted at
// index 0, so it is never duplicated and becomes the first entry the destructor saves.
void TFrmCompareOpt::MoveToTop(QComboBox* box)
{
    const QString text = box->currentText();
    if (SourceOf(box).Kind == TCompareSource::skDocument)
        return;
    const int index = box->findText(text, Qt::MatchExactly);
    if (index >= 0)
        box->removeItem(index);
    box->insertItem(0, text);
    box->setCurrentIndex(0);
}

void TFrmCompareOpt::accept()
{
    // On invalid input the dialog stays open, with the message shown and the faulty box focused.
    if (!Validate())
        return;
    MoveToTop(FCmbFile1);
    MoveToTop(FCmbFile2);
    QDialog::accept();
}

bool TFrmCompareOpt::Run()
{
    TDialogService::PrepareToShow();
    // A responder that returns false, or leaves a choice that fails Validate, gives false without
    // showing anything. Otherwise the boxes are reordered just as accept does.
    if (GResponder) {
        if (!GResponder(*this) || !Validate())
            return false;
        MoveToTop(FCmbFile1);
        MoveToTop(FCmbFile2);
        return true;
    }
    return exec() == QDialog::Accepted;
}
