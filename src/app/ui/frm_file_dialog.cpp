#include "app/ui/frm_file_dialog.h"

#include "core/files/file_filters.h"

#include <QComboBox>
#include <QEvent>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

TFrmFileDialog::TFrmFileDialog(const TFileDialogInfo& spec, QWidget* parent) : QFileDialog(parent, spec.Title, spec.Folder)
{
    setObjectName(QStringLiteral("FrmFileDialog"));
    // The desktop's dialog would match "*.*" its own way and has no room for our lists.
    setOption(QFileDialog::DontUseNativeDialog);
    // The toolkit shows an entry without its last parentheses and matches the patterns inside
    // them: an entry handed over as its text plus the patterns to match is shown exactly as
    // written, and "*.*" can match every name while it still reads "*.*".
    setOption(QFileDialog::HideNameFilterDetails);
    setAcceptMode(spec.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    setFileMode(spec.Directory ? QFileDialog::Directory
                : spec.Save    ? QFileDialog::AnyFile
                               : (spec.MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
    setViewMode(QFileDialog::Detail);
    if (!spec.Filters.isEmpty()) {
        for (const QString& filter : spec.Filters) {
            QStringList patterns = MatchingPatterns(FilterPatterns(filter));
            if (patterns.isEmpty())
                patterns << QStringLiteral("*");
            const QString matched = QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
            FNameFilters << (filter + matched).simplified();
        }
        setNameFilters(FNameFilters);
        selectNameFilter(FNameFilters.value(std::clamp(spec.FilterIndex, 0, int(FNameFilters.size()) - 1)));
    }
    if (!spec.DefaultSuffix.isEmpty())
        setDefaultSuffix(spec.DefaultSuffix);
    if (!spec.FileName.isEmpty())
        selectFile(spec.FileName);
    if (!spec.Places.isEmpty()) {
        QList<QUrl> places;
        for (const QString& folder : spec.Places)
            places << QUrl::fromLocalFile(folder);
        setSidebarUrls(places);
    }
    FFileType = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!spec.Encodings.isEmpty())
        FEncoding = AddChoice(QStringLiteral("&Encoding:"), spec.Encodings, spec.Encoding);
    if (!spec.LineBreaks.isEmpty())
        FLineBreak = AddChoice(QStringLiteral("&Line break:"), spec.LineBreaks, spec.LineBreak);

    FFileList = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (FFileList) {
        // The name column takes the room left over, so nothing stretches the last one.
        FFileList->header()->setStretchLastSection(false);
        FFileList->viewport()->installEventFilter(this);
        // Sized once whenever the list changes (another folder, another file type, files that
        // come or go), after the entries of the change are all in.
        FSizeTimer = new QTimer(this);
        FSizeTimer->setSingleShot(true);
        FSizeTimer->setInterval(0);
        connect(FSizeTimer, &QTimer::timeout, this, [this] { SizeColumns(); });
        const auto sizeLater = [this] { FSizeTimer->start(); };
        if (auto* model = findChild<QFileSystemModel*>()) {
            connect(model, &QFileSystemModel::directoryLoaded, this, sizeLater);
            connect(model, &QAbstractItemModel::rowsInserted, this, sizeLater);
            connect(model, &QAbstractItemModel::rowsRemoved, this, sizeLater);
            connect(model, &QAbstractItemModel::layoutChanged, this, sizeLater);
            connect(model, &QAbstractItemModel::modelReset, this, sizeLater);
        }
        connect(this, &QFileDialog::directoryEntered, this, sizeLater);
        connect(this, &QFileDialog::filterSelected, this, sizeLater);
        sizeLater();
    }
    // Wide enough for the four columns of a usual folder beside the places, within the screen.
    QSize size(std::max(width(), fontMetrics().averageCharWidth() * 140), std::max(height(), fontMetrics().height() * 28));
    if (const QScreen* shown = screen())
        size = size.boundedTo(shown->availableGeometry().size() * 9 / 10);
    resize(size);
}

QComboBox* TFrmFileDialog::AddChoice(const QString& label, const QStringList& entries, int current)
{
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid)
        return nullptr;
    auto* combo = new QComboBox(this);
    combo->addItems(entries);
    combo->setCurrentIndex(std::clamp(current, 0, int(entries.size()) - 1));
    auto* caption = new QLabel(label, this);
    caption->setBuddy(combo);
    // Under the file name and the file types, in their columns.
    const int row = grid->rowCount();
    grid->addWidget(caption, row, 0);
    grid->addWidget(combo, row, 1);
    return combo;
}

void TFrmFileDialog::SizeColumns()
{
    QHeaderView* header = FFileList->header();
    for (int column = 1; column < header->count(); ++column)
        if (!header->isSectionHidden(column))
            FFileList->resizeColumnToContents(column);
    FFileList->resizeColumnToContents(0);
    FNameWidth = header->sectionSize(0);
    FillNameColumn();
}

void TFrmFileDialog::FillNameColumn()
{
    QHeaderView* header = FFileList->header();
    int others = 0;
    for (int column = 1; column < header->count(); ++column)
        if (!header->isSectionHidden(column))
            others += header->sectionSize(column);
    // Long names make the list scroll sideways rather than be cut.
    header->resizeSection(0, std::max(FNameWidth, FFileList->viewport()->width() - others));
}

bool TFrmFileDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (FFileList && watched == FFileList->viewport() && event->type() == QEvent::Resize && FNameWidth > 0)
        FillNameColumn();
    return QFileDialog::eventFilter(watched, event);
}

TFileDialogResult TFrmFileDialog::Result() const
{
    TFileDialogResult result;
    if (this->result() != QDialog::Accepted)
        return result;
    result.Accepted = true;
    result.Files = selectedFiles();
    // The entry as the list shows it: shown texts may repeat, their places do not.
    result.FilterIndex = FFileType ? std::max(0, FFileType->currentIndex()) : 0;
    if (FEncoding)
        result.Encoding = FEncoding->currentIndex();
    if (FLineBreak)
        result.LineBreak = FLineBreak->currentIndex();
    return result;
}
