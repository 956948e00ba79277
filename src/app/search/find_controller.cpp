/*
 * Ties the main window's search commands to the single Find/Replace window, to each frame's
 * TFrameSearch and to a history combo box placed on the toolbar. The constructor loads the find
 * options and both histories from the settings file, and the destructor writes them back through
 * SaveSettings. A command takes the host's current frame, searches through that frame's
 * TFrameSearch, and then stores the text in sLastFindText or sLastQuickFindText for Find Again and
 * quick find to reuse. The toolbar box is rebuilt by a queued EnsureFindBar whenever the toolbar
 * gets its CmdFindBar action back, and RefreshFindAgain copies the Find window's history into it.
 */
#include "app/search/find_controller.h"

#include "app/editor/editor_control.h"
#include "app/search/frm_find_replace.h"
#include "app/documents/frm_editor.h"
#include "app/host/main_host.h"
#include "core/files/data_folders.h"
#include "app/host/main_commands.h"
#include "app/ui/quillory_application.h"
#include "app/ui/vm_history_combo_box.h"
#include "core/search/reg_expr_error.h"
#include "core/settings/mem_ini_file.h"

#include <QAction>
#include <QFileInfo>
#include <QApplication>
#include <QActionEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolBar>

namespace {

// Enter in the toolbar find box, with Shift for a line number.
class TFindBarKeys : public QObject
{
public:
    // The filter's parent is the box, so Qt deletes the filter along with the box when the toolbar
    // is refilled.
    TFindBarKeys(TFindController* controller, TVMHistoryComboBox* box) : QObject(box), FController(controller), FBox(box)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Return and keypad Enter are both taken here and consumed, so the combo box's own
            // Return handling never runs. Shift turns the text into a line number for
            // FindBarAccepted.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                FController->FindBarAccepted(FBox->currentText(), key->modifiers() & Qt::ShiftModifier);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TFindController* FController;
    TVMHistoryComboBox* FBox;
};

} // namespace

// The controller is a child of the host window and carries a fixed object name, so Of can find it
// among the window's direct children.
TFindController::TFindController(TMainHost& host)
    : QObject(host.HostWindow()), FHost(host), FSettingsFileName(host.SettingsFileName())
{
    setObjectName(QStringLiteral("FindController"));
    FWindow = new TFrmFindReplace(this, host.HostWindow());
    // Options and histories are read from this copy of the settings file. Nothing is written back
    // until SaveSettings.
    const TMemIniFile ini(FSettingsFileName);
    FWindow->SetOptions(LoadFindOptions(ini));
    FWindow->CmbFind->LoadFrom(ini, QStringLiteral("FindHst"));
    FWindow->CmbReplace->LoadFrom(ini, QStringLiteral("ReplaceHst"));
    // The user's data folder wins. The shared data folder is used only when the first has no
    // RegEx.dat, and LoadTemplates gets the shared path even if that file is missing as well.
    QString templates = host.Folders().DataFolder + QStringLiteral("RegEx.dat");
    if (!QFileInfo::exists(templates))
        templates = host.Folders().SharedDataFolder + QStringLiteral("RegEx.dat");
    FWindow->LoadTemplates(templates);
    // The bar is built last because EnsureFindBar copies the history just loaded into CmbFind.
    CreateFindBar();
}

TFindController::~TFindController()
{
    SaveSettings();
}

TFindController* TFindController::Of(const QObject* window)
{
    // Only a direct child with the name set in the constructor counts. A null window gives
    // nullptr.
    return window ? window->findChild<TFindController*>(QStringLiteral("FindController"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

void TFindController::SaveSettings()
{
    TMemIniFile ini(FSettingsFileName);
    SaveFindOptions(ini, FWindow->Options());
    FWindow->CmbFind->SaveTo(ini, QStringLiteral("FindHst"));
    FWindow->CmbReplace->SaveTo(ini, QStringLiteral("ReplaceHst"));
    // Nothing reaches the file on disk until UpdateFile.
    ini.UpdateFile();
}

TFrameSearch* TFindController::Search(TFrmEditor* frame)
{
    return TFrameSearch::Of(frame, this);
}

TFrmEditor* TFindController::CurrentFrame() const
{
    return FHost.CurrentFrame();
}

TFrameSearch* TFindController::CurrentSearch()
{
    return Search(FHost.CurrentFrame());
}

void TFindController::FindOrReplace(bool find)
{
    FWindow->FindOrReplace(FHost.CurrentFrame(), find);
}

bool TFindController::FindAgain(bool forward)
{
    TFrameSearch* search = CurrentSearch();
    // With no frame or no earlier find text there is nothing to repeat. The false return tells the
    // caller that no search ran.
    if (!search || sLastFindText.isEmpty())
        return false;
    const TFindOptions o = FWindow->Options();
    // The direction comes from the command and not from the window's SearchUp option. Wrap,
    // regular expression, whole word and case come from the window's current options.
    return search->DoFind(sLastFindText, forward, true, o.Wrap, true, o.RE, false, o.MatchWord, o.MatchCase);
}

void TFindController::QuickFind(bool forward)
{
    TFrameSearch* search = CurrentSearch();
    if (!search)
        return;
    const bool wrap = FHost.EditorOptions().WrapQuickSearch;
    // Typed into the toolbar find box, the box's text is the one to find, not the document's
    // selection.
    if (FFindBar && FFindBar->lineEdit()->hasFocus() && !FFindBar->currentText().isEmpty()) {
        sLastQuickFindText = FFindBar->currentText();
        TEditorControl* e = CurrentFrame()->Editor();
        // The selection collapses to its end when going forward and to its start when going back,
        // so the search starts past the current selection instead of matching it again. Example:
        // start 10 and length 4 give 14 forward and 10 backward.
        const int from = forward ? e->SelStart() + e->SelLength() : e->SelStart();
        e->SetSelection(from, 0);
    }
    if (forward)
        search->DoQuickFindForward(sLastQuickFindText, wrap);
    else
        search->DoQuickFindBackward(sLastQuickFindText, wrap);
    // The searched text goes into the Find window's history whether or not it was found.
    FWindow->AddTextToComboList(sLastQuickFindText);
    FWindow->FinalizeSearch();
}

void TFindController::HighlightWord()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    TFrameSearch* search = Search(frame);
    if (!search)
        return;
    TEditorControl* e = frame->Editor();
    // A selection wins over the word at the caret. With neither, nothing is highlighted and both
    // last texts stay as they were.
    const QString word = e->HasSelection() ? e->SelectedText() : e->CurrentWord();
    if (word.isEmpty())
        return;
    search->DoHighlightWord(word, false, false, false);
    FWindow->AddTextToComboList(word);
    // Both last texts are set, so Find Again and quick find continue with the highlighted word.
    sLastFindText = word;
    sLastQuickFindText = word;
    FWindow->FinalizeSearch();
}

void TFindController::CreateFindBar()
{
    QToolBar* toolbar = FHost.Commands()->Toolbar();
    if (!toolbar)
        return;
    // The toolbar is refilled whenever its command list changes; the box follows its command.
    toolbar->installEventFilter(this);
    EnsureFindBar();
}

void TFindController::EnsureFindBar()
{
    QToolBar* toolbar = FHost.Commands()->Toolbar();
    QAction* anchor = FHost.Commands()->Action(u"CmdFindBar");
    // Returns when there is no toolbar, no CmdFindBar action, or that action is not on the
    // toolbar. It also returns when a box already sits on this toolbar, which stops a second box
    // if more than one call was queued.
    if (!toolbar || !anchor || !toolbar->actions().contains(anchor) || (FFindBar && FFindBar->parent() == toolbar))
        return;
    // The box belongs to the toolbar. FFindBar is a QPointer, so it turns null if the toolbar
    // deletes the box during a refill.
    auto* box = new TVMHistoryComboBox(toolbar);
    box->setObjectName(QStringLiteral("CmbFindBar"));
    box->setMinimumContentsLength(14);
    box->setToolTip(QStringLiteral("Find (Shift+Enter: go to line)"));
    box->lineEdit()->installEventFilter(new TFindBarKeys(this, box));
    // Picking an item from the drop-down searches for it at once, always as text and never as a
    // line number.
    connect(box, &QComboBox::activated, this, [this, box](int index) { FindBarAccepted(box->itemText(index), false); });
    // The box is inserted before the CmdFindBar action, so it appears where that command sits on
    // the toolbar.
    toolbar->insertWidget(anchor, box);
    FFindBar = box;
    box->SetHistory(FWindow->CmbFind->History());
}

bool TFindController::eventFilter(QObject* watched, QEvent* event)
{
    // EnsureFindBar is queued, so it runs after the toolbar has finished handling the added action
    // instead of inside the event.
    if (event->type() == QEvent::ActionAdded && watched == FHost.Commands()->Toolbar() &&
        static_cast<QActionEvent*>(event)->action() == FHost.Commands()->Action(u"CmdFindBar"))
        QMetaObject::invokeMethod(this, &TFindController::EnsureFindBar, Qt::QueuedConnection);
    // The event is never consumed. The toolbar still handles every event itself.
    return QObject::eventFilter(watched, event);
}

void TFindController::FocusFindBar()
{
    // Only a visible box takes focus. Its whole text is selected so that typing replaces it.
    if (FFindBar && FFindBar->isVisible()) {
        FFindBar->setFocus(Qt::ShortcutFocusReason);
        FFindBar->lineEdit()->selectAll();
    }
}

void TFindController::FindBarAccepted(const QString& text, bool lineNumber)
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame || text.isEmpty())
        return;
    TEditorControl* e = frame->Editor();
    if (lineNumber) {
        bool ok = false;
        const QString trimmed = text.trimmed();
        const int n = trimmed.toInt(&ok);
        if (!ok) {
            SetStatusText(QStringLiteral(" Invalid line"));
            return;
        }
        // A leading + or - moves relative to the caret's paragraph, and any other number is
        // 1-based. Example: with the caret on paragraph 10, "+5" gives 15, "-3" gives 7 and "20"
        // gives 19.
        int line = trimmed.startsWith(u'+') || trimmed.startsWith(u'-') ? e->CaretParagraph() + n : n - 1;
        // Example: "0" gives -1, which becomes 0, and a number past the end lands on the last
        // paragraph.
        line = std::clamp(line, 0, e->ParagraphCount() - 1);
        e->SetCaret(line, 0);
        e->ScrollCaretIntoView();
        // The jump is recorded as a navigation location before focus returns to the editor.
        frame->AddNavigationLocation();
        e->setFocus();
        return;
    }
    const TFindOptions o = FWindow->Options();
    // Unlike FindAgain, the direction here follows the window's SearchUp option.
    Search(frame)->DoFind(text, !o.SearchUp, true, o.Wrap, true, o.RE, false, o.MatchWord, o.MatchCase);
    FWindow->CmbFind->AddToList(text);
    sLastFindText = text;
    FWindow->FinalizeSearch();
    if (FFindBar)
        FFindBar->setEditText(text);
}

void TFindController::RefreshFindAgain()
{
    const bool enabled = FHost.CurrentFrame() && !sLastFindText.isEmpty();
    FHost.Commands()->Action(u"CmdFindAgainForward")->setEnabled(enabled);
    FHost.Commands()->Action(u"CmdFindAgainBackward")->setEnabled(enabled);
    // The toolbar box mirrors the Find window's history (also while it waits in the toolbar's
    // overflow menu).
    if (FFindBar) {
        const QString text = FFindBar->currentText();
        FFindBar->SetHistory(FWindow->CmbFind->History());
        // While the box has focus the user's text is kept. Otherwise the box shows the newest
        // history entry, or empty text when the history is empty, because value(0) on an empty
        // list returns an empty string.
        FFindBar->setEditText(FFindBar->hasFocus() ? text : FWindow->CmbFind->History().value(0));
    }
}

void TFindController::SetStatusText(const QString& text, bool highlight, bool keep)
{
    FHost.SetStatusText(text, highlight, keep);
}

void TFindController::SearchDone(const QString& text)
{
    // A finished search from the window sets both last texts, the same way HighlightWord does.
    sLastFindText = text;
    sLastQuickFindText = text;
    FWindow->FinalizeSearch();
}

QWidget* TFindController::MainWindow() const
{
    return FHost.HostWindow();
}

const TEditorOptions& TFindController::EditorOptions() const
{
    return FHost.EditorOptions();
}

void TFindController::ShowProgress(bool show, const QString& caption, int maximum)
{
    FHost.ShowProgress(show, caption, false, maximum);
}

void TFindController::UpdateProgress(int position)
{
    FHost.UpdateProgress(position);
}

void TFindController::ShowRegExprError(const TRegExprError& error)
{
    QString text = error.Message;
    // The offset is added only when the error has a position, and a negative value means none.
    // Example: position 5 adds " (at offset 5)".
    if (error.Position >= 0)
        text += QStringLiteral(" (at offset %1)").arg(error.Position);
    // The error is thrown at the application's exception handler as an ERegExprError instead of
    // being shown here.
    TQuilloryApplication::HandleException(ERegExprError(text.toStdString()));
}
