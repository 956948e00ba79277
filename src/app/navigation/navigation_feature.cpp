/*
 * Wires each editor frame's function list into the main window: a dock panel, a drop-down that
 * replaces the CmdFunctionBar action on a toolbar, handlers for the next/previous/select/list
 * function commands, and a document bar beside each frame's text. TNavigationFeature follows the
 * documents service. FrameCreated gives a frame its TFrameFunctions, an active-content helper on
 * each editor pane, and its document bar. FrameActivated stores the frame as FCurrent and points
 * the panel and the drop-down at its list. Command paths call SyncSyntax and then Complete before
 * reading a list. Editor options reach frames through ApplyOptions, which runs again when a frame,
 * its type, its split, the doc-bar view or the bar marks change.
 */
#include "app/navigation/navigation_feature.h"

#include "app/documents/documents_service.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/dock_host.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/navigation/active_content.h"
#include "app/navigation/frame_functions.h"
#include "app/navigation/frm_functions.h"
#include "app/ui/task_dialog.h"
#include "core/settings/settings.h"

#include <QAction>
#include <QActionEvent>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A single process-wide slot, created on first use. When it is set,
// CmdListFunctionsSectionsExecute calls it with all function names and the current word instead of
// opening its dialog. The returned value is taken as the chosen entry index, and a negative value
// means none.
std::function<int(const QStringList&, const QString&)>& FindResponder()
{
    static std::function<int(const QStringList&, const QString&)> responder;
    return responder;
}

QColor OptionColor(TColorValue value, const QColor& fallback)
{
    // Any option value that IsRgbColor rejects falls back to the given default colour.
    return IsRgbColor(value) ? QColor(QRgb(value)) : fallback;
}

// The entry of all entries (the filter aside) with the greatest paragraph not above the given one.
int EntryAtOrBefore(const TFunctionList& list, int paragraph)
{
    const auto& entries = list.Entries();
    // upper_bound needs Entries sorted by ascending Paragraph. For example, with paragraphs {3,
    // 10, 20}: paragraph 12 stops at index 2 and gives 1; paragraph 10 also gives 1; paragraph 2
    // stops at begin and gives -1.
    auto it = std::upper_bound(entries.begin(), entries.end(), paragraph,
                               [](int p, const TFunctionEntry& e) { return p < e.Paragraph; });
    return it == entries.begin() ? -1 : int(it - entries.begin()) - 1;
}

// Watches a toolbar for the function drop-down's command being put on it.
class TToolbarWatch : public QObject
{
public:
    TToolbarWatch(QObject* parent, std::function<void(QToolBar*)> added) : QObject(parent), FAdded(std::move(added)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ActionAdded) {
            auto* action = static_cast<QActionEvent*>(event)->action();
            // Only the action whose object name is CmdFunctionBar counts. The callback is queued
            // so it runs after the toolbar has finished adding the action, and the QPointer skips
            // it if the toolbar was destroyed in the meantime.
            if (action && action->objectName() == QLatin1String("CmdFunctionBar"))
                QMetaObject::invokeMethod(
                    this, [this, bar = QPointer<QToolBar>(qobject_cast<QToolBar*>(watched))] {
                        if (bar)
                            FAdded(bar);
                    },
                    Qt::QueuedConnection);
        }
        // The event is never consumed, so the toolbar still handles the added action itself.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QToolBar*)> FAdded;
};

} // namespace

void SetFindFunctionsResponder(std::function<int(const QStringList&, const QString&)> responder)
{
    // An empty function turns FindResponder() false again, so the dialog is used once more.
    FindResponder() = std::move(responder);
}

// ---- the drop-down -----------------------------------------------------------------------------

TFunctionCombo::TFunctionCombo(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("FunctionCombo"));
    setMinimumContentsLength(28);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setToolTip(QStringLiteral("Choose a function to go to"));
    setMaxVisibleItems(24);
    // A scrolling list of that many rows, not a popup as tall as the screen around the current row.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    // Qt emits activated only on user choice, not when showPopup or FollowCaret fill or reset the
    // items.
    connect(this, qOverload<int>(&QComboBox::activated), this, &TFunctionCombo::Chosen);
}

void TFunctionCombo::SetFunctions(TFrameFunctions* functions)
{
    FFunctions = functions;
    // -2 is a value that neither an entry index nor the empty state (-1) takes, so FollowCaret
    // always rebuilds after this.
    FShownEntry = -2;
    FollowCaret();
}

void TFunctionCombo::FollowCaret()
{
    // While showPopup is filling the full list, calls here are ignored so the list is not cut back
    // to a single item.
    if (FFilling)
        return;
    if (!FFunctions || !FFunctions->HasExpression()) {
        // Without a list or an expression the drop-down is cleared once and disabled. Later calls
        // find it already empty and leave it alone.
        if (count() > 0 || FShownEntry != -1) {
            clear();
            FShownEntry = -1;
        }
        setEnabled(false);
        return;
    }
    setEnabled(true);
    const TFunctionList& list = FFunctions->List();
    // In its collapsed state the drop-down holds at most one item: the entry CurrentFunction picks
    // for the caret paragraph, or nothing when that is -1.
    const int entry = list.CurrentFunction(FFunctions->Frame()->Editor()->CaretParagraph());
    const QString text = entry >= 0 ? list.Entries()[std::size_t(entry)].LineText.trimmed() : QString();
    // The rebuild is skipped only when both the entry and its trimmed text are unchanged. An edit
    // to the function's line still refreshes the item.
    if (entry == FShownEntry && count() == 1 && itemText(0) == text)
        return;
    FShownEntry = entry;
    clear();
    if (entry >= 0)
        addItem(text, list.Entries()[std::size_t(entry)].Paragraph);
}

void TFunctionCombo::showPopup()
{
    if (FFunctions && FFunctions->HasExpression()) {
        FFilling = true;
        // The list is completed first so the popup shows every entry that ProcList holds, in the
        // list's own sort and filter.
        FFunctions->Complete();
        const TFunctionList& list = FFunctions->List();
        const int current = list.CurrentFunction(FFunctions->Frame()->Editor()->CaretParagraph());
        clear();
        int select = -1;
        for (int i : list.ProcList()) {
            const TFunctionEntry& e = list.Entries()[std::size_t(i)];
            if (i == current)
                select = count();
            addItem(e.LineText.trimmed(), e.Paragraph);
        }
        // If the caret's function is filtered out, select stays -1 and no item is current.
        setCurrentIndex(select);
        // Forces the next FollowCaret to collapse the drop-down back to the single caret item.
        FShownEntry = -2;
        FFilling = false;
    }
    QComboBox::showPopup();
}

void TFunctionCombo::Chosen(int index)
{
    if (!FFunctions || index < 0)
        return;
    // The stored paragraph can be stale after edits, so a value past the last paragraph moves
    // nothing. The drop-down still collapses afterwards.
    const int paragraph = itemData(index).toInt();
    TFrmEditor* frame = FFunctions->Frame();
    TEditorControl* editor = frame->Editor();
    if (paragraph < editor->ParagraphCount()) {
        frame->AddNavigationLocation();
        editor->SetCaret(paragraph, 0);
        editor->ScrollCaretIntoView();
        frame->AddNavigationLocation();
        editor->setFocus(Qt::OtherFocusReason);
    }
    FShownEntry = -2;
    FollowCaret();
}

// ---- the feature -------------------------------------------------------------------------------

TNavigationFeature::TNavigationFeature(TMainHost& host)
    : QObject(host.HostWindow()), FHost(host), FPanel(new TFrmFunctions(host))
{
    setObjectName(QStringLiteral("NavigationFeature"));
    QDockWidget* dock = host.Docks()->AddPanel(dpFunctions, FPanel);
    // The panel's caption, such as "Functions (3)", becomes the dock's title.
    connect(FPanel, &TFrmFunctions::CaptionChanged, dock, &QDockWidget::setWindowTitle);
    // The drop-down shows the function around the caret among those the filter leaves.
    connect(FPanel, &TFrmFunctions::CaptionChanged, this, [this] {
        if (FCombo)
            FCombo->FollowCaret();
    });
    connect(FPanel, &TFrmFunctions::FindFunctionsRequested, this, &TNavigationFeature::CmdListFunctionsSectionsExecute);
    connect(FPanel, &TFrmFunctions::SelectFunctionRequested, this, &TNavigationFeature::CmdSelectFunctionExecute);

    TMainCommands* commands = host.Commands();
    commands->SetHandler("CmdNextFunction", [this] { CmdNextFunctionExecute(true); });
    commands->SetHandler("CmdPreviousFunction", [this] { CmdNextFunctionExecute(false); });
    commands->SetHandler("CmdSelectFunction", [this] { CmdSelectFunctionExecute(); });
    commands->SetHandler("CmdListFunctionsSections", [this] { CmdListFunctionsSectionsExecute(); });
    // The command itself (from a menu or a key) opens the drop-down's list.
    commands->SetHandler("CmdFunctionBar", [this] {
        // When the drop-down is not on a visible toolbar, the command falls back to the Find
        // Functions dialog.
        if (FCombo && FCombo->isVisible())
            FCombo->showPopup();
        else
            CmdListFunctionsSectionsExecute();
    });

    // The drop-down takes the place of its command on whichever toolbar holds it.
    auto* watch = new TToolbarWatch(this, [this](QToolBar* bar) { InstallCombo(bar); });
    // Each toolbar is watched for the command being added later. It is also checked now, in case
    // it already holds the command.
    for (QToolBar* bar : {commands->Toolbar(), commands->UserToolbar()})
        if (bar) {
            bar->installEventFilter(watch);
            InstallCombo(bar);
        }

    // The document bar's options follow the settings and the View command.
    if (QAction* view = commands->Action(u"CmdViewDocBar"))
        connect(view, &QAction::toggled, this, [this] { QTimer::singleShot(0, this, [this] { ApplyOptions(); }); });

    TDocumentsService* documents = host.DocumentsService();
    connect(documents, &TDocumentsService::FrameCreated, this, &TNavigationFeature::FrameCreated);
    connect(documents, &TDocumentsService::FrameActivated, this, &TNavigationFeature::FrameActivated);
    connect(documents, &TDocumentsService::FrameTypeChanged, this, [this](TFrmEditor* frame) {
        // The syntax follows the type once the documents service has applied it.
        QTimer::singleShot(0, this, [this, frame = QPointer<TFrmEditor>(frame)] {
            if (!frame)
                return;
            if (TFrameFunctions* functions = TFrameFunctions::Of(frame))
                functions->SyncSyntax();
            ApplyOptions(frame);
        });
    });
    connect(documents, &TDocumentsService::AllClosed, this, [this] {
        // Both views let go of the lists, so neither holds a list from a closed frame.
        FPanel->SetFunctions(nullptr);
        if (FCombo)
            FCombo->SetFunctions(nullptr);
    });
}

TNavigationFeature* TNavigationFeature::Of(const QObject* window)
{
    // This finds the feature only because the constructor parents it to HostWindow and sets this
    // object name, and it searches direct children only.
    return window ? window->findChild<TNavigationFeature*>(QStringLiteral("NavigationFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

TDocumentBar* TNavigationFeature::DocumentBarOf(const TFrmEditor* frame)
{
    return frame ? frame->findChild<TDocumentBar*>(QStringLiteral("DocumentBar")) : nullptr;
}

void TNavigationFeature::InstallCombo(QToolBar* toolbar)
{
    QAction* command = FHost.Commands()->Action(u"CmdFunctionBar");
    // A toolbar without the command is left alone. Once the combo has replaced the command,
    // calling this again on the same toolbar does nothing until the toolbar is refilled.
    if (!command || !toolbar->actions().contains(command))
        return;
    // A toolbar that is filled again drops its widgets: each filling gets a drop-down of its own.
    if (FCombo)
        FCombo->deleteLater();
    FCombo = new TFunctionCombo(toolbar);
    FCombo->SetFunctions(FCurrent ? TFrameFunctions::Of(FCurrent) : nullptr);
    toolbar->insertWidget(command, FCombo);
    // Inserted before the command and then removing the command, so the drop-down takes exactly
    // the command's slot.
    toolbar->removeAction(command);
}

TDocumentBarMarks TNavigationFeature::BarMarks() const
{
    const TEditorOptions& o = FHost.EditorOptions();
    // Which marks are on comes from FMarks, which the document bar sets. Colours come from the
    // options, each with a default. Selection and background are replaced only when the option
    // holds an RGB value; otherwise FMarks's values stay.
    TDocumentBarMarks marks = FMarks;
    marks.FunctionsColor = OptionColor(o.DocBarFunctionsColor, QColor(0xCF, 0xCF, 0xCF));
    marks.BookmarksColor = OptionColor(o.DocBarBookmarksColor, QColor(0x38, 0xA3, 0xF1));
    marks.LastEditColor = OptionColor(o.DocBarLastEditPosColor, QColor(0xFF, 0xAA, 0xFF));
    marks.SearchColor = OptionColor(o.LineSearchColor, QColor(0xFF, 0xEE, 0x80));
    marks.TempColor = OptionColor(o.TempHighColor, QColor(0xC1, 0xF8, 0x05));
    marks.CurrentLineColor = OptionColor(o.HighLightCurrentLineColor, QColor(0xEE, 0xF7, 0xFF));
    marks.ChangedColor = OptionColor(o.TrackBeforeSaveColor, QColor(0xFF, 0xD8, 0x00));
    marks.ChangedSavedColor = OptionColor(o.TrackAfterSaveColor, QColor(0xB8, 0xE0, 0x1B));
    if (IsRgbColor(o.EditorSelBackground))
        marks.SelectionColor = QColor(QRgb(o.EditorSelBackground));
    if (IsRgbColor(o.EditorBackground))
        marks.Background = QColor(QRgb(o.EditorBackground));
    return marks;
}

void TNavigationFeature::ApplyOptions()
{
    for (int i = 0; i < FHost.FrameCount(); ++i)
        ApplyOptions(FHost.FrameAt(i));
}

void TNavigationFeature::ApplyOptions(TFrmEditor* frame)
{
    const TEditorOptions& o = FHost.EditorOptions();
    TActiveContentOptions active;
    active.HighlightBrackets = o.HighlightBrackets;
    active.SmartBrackets = o.SmartBrackets;
    active.BracketColor = OptionColor(o.HighLightBracketColor, QColor(0x71, 0xD0, 0xFF));
    active.ErrorColor = OptionColor(o.UnderlineColor, QColor(Qt::red));
    // Bracket pairs come from the frame's syntax, while delimiters come from the global options.
    active.Brackets = frame->State().SyntaxInfo.aBrackets;
    active.Delimiters = o.Delimiters;
    // Every editor pane in the frame is updated, so both halves of a split view look the same.
    for (TEditorControl* editor : frame->findChildren<TEditorControl*>())
        if (TActiveContent* content = TActiveContent::Of(editor))
            content->SetOptions(active);
    if (TDocumentBar* bar = DocumentBarOf(frame)) {
        bar->SetMarks(BarMarks());
        // Frames without a document bar (see FrameCreated) skip this.
        bar->setVisible(o.ShowDocBar);
    }
}

void TNavigationFeature::AttachPane(TFrmEditor* frame, TEditorControl* editor)
{
    // At most one TActiveContent per editor. Callers check Of first, so CaretMoved is not
    // connected twice for the same pane.
    if (!TActiveContent::Of(editor))
        new TActiveContent(editor);
    connect(editor, &TEditorControl::CaretMoved, this, [this, frame] {
        // Caret moves in background frames are ignored, because the drop-down only shows FCurrent.
        if (frame != FCurrent)
            return;
        // A syntax chosen for the document after it was made is taken up here at the latest.
        if (TFrameFunctions* functions = TFrameFunctions::Of(frame))
            functions->SyncSyntax();
        if (FCombo)
            FCombo->FollowCaret();
    });
}

void TNavigationFeature::FrameCreated(TFrmEditor* frame)
{
    auto* functions = new TFrameFunctions(frame);
    for (TEditorControl* editor : frame->findChildren<TEditorControl*>())
        AttachPane(frame, editor);
    connect(functions, &TFrameFunctions::ListChanged, this, [this, frame] {
        // Any frame's list change refreshes its own bar, but only the current frame's list change
        // updates the drop-down.
        if (frame == FCurrent && FCombo)
            FCombo->FollowCaret();
        if (TDocumentBar* bar = DocumentBarOf(frame))
            bar->UpdateSoon();
    });
    // The syntax is chosen after the frame is made; it is taken up when the frame next changes.
    auto sync = [this, frame] {
        if (TFrameFunctions* f = TFrameFunctions::Of(frame))
            f->SyncSyntax();
        ApplyOptions(frame);
    };
    connect(frame, &TFrmEditor::FrameChanged, this, sync);
    connect(frame, &TFrmEditor::FrameSplitChanged, this, [this, frame] {
        // A new split pane gets its active content and caret hook. Panes that already have active
        // content are skipped.
        for (TEditorControl* editor : frame->findChildren<TEditorControl*>())
            if (!TActiveContent::Of(editor))
                AttachPane(frame, editor);
        ApplyOptions(frame);
    });

    // The document bar goes to the right of the text (both panes of a split view).
    if (auto* layout = qobject_cast<QBoxLayout*>(frame->layout())) {
        QSplitter* splitter = frame->findChild<QSplitter*>(QString(), Qt::FindDirectChildrenOnly);
        if (splitter) {
            auto* row = new QWidget(frame);
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->setSpacing(0);
            // replaceWidget returns the layout item that held the splitter. Only that item is
            // deleted; the splitter moves into the new row.
            delete layout->replaceWidget(splitter, row);
            rowLayout->addWidget(splitter, 1);
            auto* bar = new TDocumentBar(frame, row);
            rowLayout->addWidget(bar);
            // Moving the text into the row hides it until the event loop turns: show it now, as a
            // frame that is already on the screen must not lose its text for a moment.
            splitter->show();
            row->show();
            // A marks toggle on any frame's bar is stored for the whole feature and reapplied to
            // every frame, so all bars share one set of marks.
            connect(bar, &TDocumentBar::MarksToggled, this, [this](const TDocumentBarMarks& marks) {
                FMarks = marks;
                ApplyOptions();
            });
            connect(functions, &TFrameFunctions::ListChanged, bar, &TDocumentBar::UpdateSoon);
        }
    }
    ApplyOptions(frame);
}

void TNavigationFeature::FrameActivated(TFrmEditor* frame)
{
    // FCurrent is set first so caret moves in the newly active frame pass the check in AttachPane.
    FCurrent = frame;
    TFrameFunctions* functions = TFrameFunctions::Of(frame);
    if (functions)
        functions->SyncSyntax();
    ApplyOptions(frame);
    // A frame without a list gives null here, which leaves the panel and the drop-down empty.
    FPanel->SetFunctions(functions);
    if (FCombo)
        FCombo->SetFunctions(functions);
}

void TNavigationFeature::MoveCaretTo(TFrmEditor* frame, int paragraph)
{
    TEditorControl* editor = frame->Editor();
    // The target is clamped into the document. For example, paragraph 50 in a 40-paragraph
    // document goes to paragraph 39.
    editor->SetCaret(std::clamp(paragraph, 0, editor->ParagraphCount() - 1), 0);
    editor->ScrollCaretIntoView();
}

void TNavigationFeature::CmdNextFunctionExecute(bool forward)
{
    TFrmEditor* frame = FHost.CurrentFrame();
    TFrameFunctions* functions = TFrameFunctions::Of(frame);
    if (!functions)
        return;
    functions->SyncSyntax();
    if (!functions->HasExpression())
        return;
    functions->Complete();
    const TFunctionList& list = functions->List();
    // ProcList is the filtered view. When the filter hides everything, the command does nothing,
    // even if Entries is not empty.
    if (list.ProcList().empty())
        return;
    TEditorControl* editor = frame->Editor();
    const int caret = editor->CaretParagraph();
    int entry = forward ? list.NextFunction(caret) : list.PreviousFunction(caret);
    if (entry < 0) {
        // In line order the search goes on from the other end; sorted by content it stops.
        if (list.SortKind() == SkLineContent)
            return;
        // Searching from -1 finds the first entry and searching from ParagraphCount finds the
        // last, so the search wraps. The status message is shown even if the wrapped search also
        // fails.
        entry = forward ? list.NextFunction(-1) : list.PreviousFunction(editor->ParagraphCount());
        FHost.SetStatusText(forward ? QStringLiteral(" Passed the end of the document")
                                    : QStringLiteral(" Passed the start of the document"),
                            true);
        if (entry < 0)
            return;
    }
    MoveCaretTo(frame, list.Entries()[std::size_t(entry)].Paragraph);
}

// Like the Next/Previous commands, but without SyncSyntax or status text, and it wraps whatever
// the sort order. It returns whether the caret was moved.
bool TNavigationFeature::StepFunction(TFrmEditor* frame, bool forward)
{
    TFrameFunctions* functions = TFrameFunctions::Of(frame);
    if (!functions || !functions->HasExpression())
        return false;
    functions->Complete();
    const TFunctionList& list = functions->List();
    const int caret = frame->Editor()->CaretParagraph();
    int entry = forward ? list.NextFunction(caret) : list.PreviousFunction(caret);
    if (entry < 0)
        entry = forward ? list.NextFunction(-1) : list.PreviousFunction(frame->Editor()->ParagraphCount());
    if (entry < 0)
        return false;
    MoveCaretTo(frame, list.Entries()[std::size_t(entry)].Paragraph);
    return true;
}

void TNavigationFeature::CmdSelectFunctionExecute()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    TFrameFunctions* functions = TFrameFunctions::Of(frame);
    if (!functions)
        return;
    functions->SyncSyntax();
    if (!functions->HasExpression())
        return;
    functions->Complete();
    const TFunctionList& list = functions->List();
    TEditorControl* editor = frame->Editor();
    // The entry is found in all entries, ignoring the panel's filter and sort. A caret above the
    // first function gives -1.
    const int at = EntryAtOrBefore(list, editor->CaretParagraph());
    if (at < 0) {
        FHost.SetStatusText(QStringLiteral(" Not in a function"), true);
        return;
    }
    const int first = list.Entries()[std::size_t(at)].Paragraph;
    const bool last = at + 1 >= list.Count();
    const int start = editor->ParagraphStart(first);
    // For example, with entries at paragraphs 3 and 10 and the caret on 5, the selection runs from
    // the start of paragraph 3 up to the start of paragraph 10. For the final entry by Count(),
    // the selection runs to the end of the text.
    const int end = last ? editor->TextLength() : editor->ParagraphStart(list.Entries()[std::size_t(at + 1)].Paragraph);
    editor->SetSelection(start, end - start);
}

void TNavigationFeature::CmdListFunctionsSectionsExecute()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    TFrameFunctions* functions = TFrameFunctions::Of(frame);
    if (!functions)
        return;
    functions->SyncSyntax();
    if (!functions->HasExpression()) {
        TDialogService::ShowMessage(tiInformation, QStringLiteral("There are no functions/sections defined for this syntax"),
                                    QString(), FHost.HostWindow());
        return;
    }
    functions->Complete();
    // The dialog offers all entries, not just the filtered ProcList, and each item keeps its index
    // into Entries.
    const std::vector<TFunctionEntry>& entries = functions->List().Entries();
    QStringList names;
    names.reserve(qsizetype(entries.size()));
    for (const TFunctionEntry& e : entries)
        names << e.FunctionName;
    // The dialog opens with the word at the caret as its filter text, selected so that typing
    // replaces it.
    const QString word = frame->Editor()->CurrentWord();
    int chosen = -1;
    TDialogService::PrepareToShow();
    if (FindResponder()) {
        chosen = FindResponder()(names, word);
    } else {
        QDialog dialog(FHost.HostWindow());
        dialog.setWindowTitle(QStringLiteral("Find Functions"));
        auto* filter = new QLineEdit(word, &dialog);
        filter->selectAll();
        auto* view = new QListWidget(&dialog);
        auto* buttons = new QDialogButtonBox(&dialog);
        buttons->addButton(QStringLiteral("&Jump to"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(filter);
        layout->addWidget(view, 1);
        layout->addWidget(buttons);
        auto fill = [&] {
            view->clear();
            // Matching is a case-insensitive substring test done by upper-casing both sides. For
            // example, "init" matches "InitAll", and an empty filter lists everything.
            const QString upper = filter->text().toUpper();
            for (int i = 0; i < int(entries.size()); ++i)
                if (upper.isEmpty() || names[i].toUpper().contains(upper)) {
                    // The line number is shown 1-based beside each name.
                    auto* item = new QListWidgetItem(QStringLiteral("%1  (%2)").arg(names[i]).arg(entries[std::size_t(i)].Paragraph + 1), view);
                    item->setData(Qt::UserRole, i);
                }
            if (view->count() > 0)
                view->setCurrentRow(0);
        };
        fill();
        QObject::connect(filter, &QLineEdit::textChanged, &dialog, fill);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        QObject::connect(view, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
        dialog.resize(520, 420);
        if (dialog.exec() == QDialog::Accepted && view->currentItem())
            chosen = view->currentItem()->data(Qt::UserRole).toInt();
    }
    // The modal loop may have closed the frame, so it is checked by looking up its handle again
    // before anything is moved.
    if (chosen < 0 || FHost.FrameByHandle(frame->Handle()) != frame)
        return;
    const std::vector<TFunctionEntry>& now = functions->List().Entries();
    // The list may have changed during the dialog, so the chosen index is checked against the
    // current entries before it is used.
    if (chosen >= int(now.size()))
        return;
    // The location is recorded before and after the move, just as JumpTo in the panel does.
    frame->AddNavigationLocation();
    MoveCaretTo(frame, now[std::size_t(chosen)].Paragraph);
    frame->AddNavigationLocation();
    frame->Editor()->setFocus(Qt::OtherFocusReason);
}
