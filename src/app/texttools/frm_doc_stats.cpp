/*
 * Shows counts for an editor's text in a modal window, with a second list for the selection. Two
 * tree lists sit in a stacked widget. FillOnShow fills the main list right after the window opens,
 * and the selection list is filled only the first time "Consider selected text only" is checked or
 * when Copy needs it. A placeholder row gives the window something to show while ComputeDocStats
 * works. Copy builds CRLF text from the main rows, plus the selection rows when the selection
 * check box is enabled.
 */
#include "app/texttools/frm_doc_stats.h"

#include "app/editor/editor_control.h"
#include "app/ui/task_dialog.h"
#include "core/texttools/doc_stats.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Placeholder = QStringLiteral("Reading document... Please wait");

// Shared by all instances. When it is set, Run fills the window and calls it instead of exec.
TFrmDocStats::TResponder& Responder()
{
    static TFrmDocStats::TResponder responder;
    return responder;
}

void ShowPlaceholder(QTreeWidget* list)
{
    // Clears the list first so that the placeholder is its only row.
    list->clear();
    list->addTopLevelItem(new QTreeWidgetItem(QStringList{Placeholder}));
}

} // namespace

void TFrmDocStats::SetTestResponder(TResponder responder)
{
    Responder() = std::move(responder);
}

TFrmDocStats::TFrmDocStats(TEditorControl* editor, const QString& path, QWidget* parent)
    : QDialog(parent), FEditor(editor), FPath(path)
{
    setObjectName(QStringLiteral("FrmDocStats"));
    setWindowTitle(QStringLiteral("Document Statistics"));
    auto* layout = new QVBoxLayout(this);
    FStack = new QStackedWidget(this);
    FMain = NewList();
    FSelection = NewList();
    FStack->addWidget(FMain);
    FStack->addWidget(FSelection);
    layout->addWidget(FStack);
    ShowPlaceholder(FMain);
    FSelectedOnly = new QCheckBox(QStringLiteral("Consider selected text only"), this);
    FSelectedOnly->setEnabled(false);
    layout->addWidget(FSelectedOnly);
    connect(FSelectedOnly, &QCheckBox::toggled, this, &TFrmDocStats::SelectedOnlyClick);
    auto* box = new QDialogButtonBox(this);
    QPushButton* close = box->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    QPushButton* copy = box->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
    close->setDefault(true);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(copy, &QPushButton::clicked, this, &TFrmDocStats::BtnCopyClick);
    layout->addWidget(box);
    resize(360, 300);
}

QTreeWidget* TFrmDocStats::NewList()
{
    auto* list = new QTreeWidget(this);
    list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    list->setRootIsDecorated(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    return list;
}

void TFrmDocStats::ShowDocStats(QTreeWidget* list, bool selOnly)
{
    TDocStats stats;
    // FEditor is a guarded pointer. A null or destroyed editor leaves stats default-constructed,
    // and the rows show those default values.
    if (FEditor)
        stats = ComputeDocStats(selOnly ? FEditor->SelectedText() : FEditor->Text());
    // The order of these rows is the order of both the list and the copied text.
    const std::pair<const char*, qint64> rows[] = {
        {"Characters", stats.Characters},   {"Characters (Without blanks)", stats.NonBlankCharacters},
        {"Blank Characters", stats.BlankCharacters}, {"Words", stats.Words},
        {"Lines", stats.Lines},             {"Empty Lines", stats.EmptyLines},
        {"Larger Line", stats.LongestLine}};
    list->clear();
    for (const auto& [name, value] : rows)
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromLatin1(name), QString::number(value)}));
}

void TFrmDocStats::FillOnShow()
{
    FSelectedOnly->setEnabled(FEditor && FEditor->HasSelection());
    // The wait cursor covers the whole computation. Override cursors stack, so each set must be
    // paired with a restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowDocStats(FMain, false);
    QApplication::restoreOverrideCursor();
}

void TFrmDocStats::SelectedOnlyClick(bool on)
{
    FStack->setCurrentWidget(on ? FSelection : FMain);
    // Computed only once: an empty selection list means it was never filled. Pending events are
    // processed so the placeholder gets painted before counting. User input is excluded so that no
    // click or key acts during the wait.
    if (on && FSelection->topLevelItemCount() == 0) {
        ShowPlaceholder(FSelection);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ShowDocStats(FSelection, true);
    }
}

QString TFrmDocStats::CopyText()
{
    QString text;
    // The header appears only when the path names an existing file, and it carries today's date in
    // the locale's short format.
    if (!FPath.isEmpty() && QFileInfo(FPath).isFile())
        text += QStringLiteral("Statistics for ") + FPath + QStringLiteral(" (")
                + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat) + QStringLiteral(")\r\n\r\n");
    const auto rows = [&text](const QTreeWidget* list) {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            text += list->topLevelItem(i)->text(0) + QStringLiteral("  ") + list->topLevelItem(i)->text(1)
                    + QStringLiteral("\r\n");
    };
    rows(FMain);
    // The box is enabled only if the editor had a selection at FillOnShow. The selection list is
    // filled here if the user never checked the box.
    if (FSelectedOnly->isEnabled()) {
        if (FSelection->topLevelItemCount() == 0)
            ShowDocStats(FSelection, true);
        text += QStringLiteral("\r\nSelected:\r\n");
        rows(FSelection);
    }
    return text;
}

void TFrmDocStats::BtnCopyClick()
{
    QGuiApplication::clipboard()->setText(CopyText());
    TDialogService::ShowMessage(tiInformation, QStringLiteral("Current statistics copied to the clipboard"), QString(), this);
}

void TFrmDocStats::Run()
{
    TDialogService::PrepareToShow();
    if (Responder()) {
        FillOnShow();
        Responder()(*this);
        return;
    }
    // Deferred by 1 ms so that exec shows the window with its placeholder before the counting
    // blocks the event loop.
    QTimer::singleShot(1, this, &TFrmDocStats::FillOnShow);
    exec();
}
