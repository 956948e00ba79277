/*
 * Runs a non-modal tool window for find and replace in one editor frame. It gathers the texts and
 * options and hands each command to the frame's search object obtained from TFindController; the
 * window itself neither searches nor edits. aFrame is the target frame: FindOrReplace sets it,
 * activation of the window resets it to the controller's current frame, and FrameReady fills it
 * when it is still empty. ReplaceMode switches the visible widgets through SetMode, and
 * UpdateButtons recomputes which commands are enabled whenever the find text, the
 * regular-expression option or the selection-only option changes. The regular-expression menus
 * insert syntax at the caret each box remembered and turn on regular expressions.
 */
#include "app/search/frm_find_replace.h"

#include "app/editor/editor_control.h"
#include "app/search/find_controller.h"
#include "app/documents/frm_editor.h"
#include "app/ui/help_viewer.h"
#include "app/ui/task_dialog.h"
#include "app/ui/vm_history_combo_box.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Selections longer than this are not taken as the text to find.
constexpr int MaxPrefillLength = 30;
// SetMode enforces this minimum and widens a narrower window to it.
constexpr int MinimumWidth = 450;

// One entry of the find shortcut menu: the text shown and the syntax inserted.
struct TReShortCut {
    const char* Description; // nullptr: a separator
    const char* Syntax;
};

// Shown in this order; entries with a null description become separators.
const TReShortCut FindShortCuts[] = {
    {"Any single character", "."},
    {"Zero or more", "*"},
    {"One or more", "+"},
    {"Zero or one", "?"},
    {nullptr, nullptr},
    {"Beginning of line", "^"},
    {"End of line", "$"},
    {"Line break", "\\n"},
    {"Tab", "\\t"},
    {"Start of text", "\\A"},
    {"End of text", "\\Z"},
    {nullptr, nullptr},
    {"Tag expression", "()"},
    {"Escape", "\\"},
    {"Or", "|"},
    {"Any character NOT in set", "[^]"},
    {"Any character in set", "[]"},
    {nullptr, nullptr},
    {"Any space", "\\s"},
    {"Non-space", "\\S"},
    {"Numeric character", "\\d"},
    {"Non-numeric character", "\\D"},
    {"Alphanumeric character", "\\w"},
    {"Non-alphanumeric", "\\W"},
};

// Strips leading and trailing characters at or below the space code (controls, tabs, line breaks,
// spaces) but keeps inner ones: "\t foo bar\r\n" gives "foo bar", and text made only of such
// characters gives an empty string.
QString TrimControls(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start].unicode() <= ' ')
        ++start;
    while (end > start && text[end - 1].unicode() <= ' ')
        --end;
    return text.mid(start, end - start);
}

} // namespace

// Qt::Tool makes this a tool window owned by the main window. aFrame stays null until
// FindOrReplace runs or the window is activated.
TFrmFindReplace::TFrmFindReplace(TFindController* controller, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool), FController(controller)
{
    setObjectName(QStringLiteral("FrmFindReplace"));
    setWindowTitle(QStringLiteral("Find"));

    auto* findLabel = new QLabel(QStringLiteral("&Find what:"), this);
    CmbFind = new TVMHistoryComboBox(this);
    CmbFind->setObjectName(QStringLiteral("CmbFind"));
    findLabel->setBuddy(CmbFind);
    FReplaceLabel = new QLabel(QStringLiteral("R&eplace with:"), this);
    CmbReplace = new TVMHistoryComboBox(this);
    CmbReplace->setObjectName(QStringLiteral("CmbReplace"));
    FReplaceLabel->setBuddy(CmbReplace);

    bRegFind = new QToolButton(this);
    bRegFind->setText(QStringLiteral(">"));
    bRegFind->setToolTip(QStringLiteral("Regular expression shortcuts"));
    bRegFind->setPopupMode(QToolButton::InstantPopup);
    RegExMenu = new QMenu(bRegFind);
    bRegFind->setMenu(RegExMenu);
    bRegReplace = new QToolButton(this);
    bRegReplace->setText(QStringLiteral(">"));
    bRegReplace->setToolTip(QStringLiteral("Regular expression shortcuts"));
    bRegReplace->setPopupMode(QToolButton::InstantPopup);
    RegExMenuRep = new QMenu(bRegReplace);
    bRegReplace->setMenu(RegExMenuRep);
    // Cleared before the menus are filled; filling the find menu creates the Templates submenu and
    // stores it here.
    FTemplates = nullptr;
    // The find menu offers pattern syntax and templates, while the replace menu offers replacement
    // references.
    FillReShortCuts(RegExMenu, true);
    FillReShortCuts(RegExMenuRep, false);

    chkMatchWord = new QCheckBox(QStringLiteral("Match &whole word"), this);
    chkMatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    chkRE = new QCheckBox(QStringLiteral("Regular e&xpressions"), this);
    CkSearchUp = new QCheckBox(QStringLiteral("Search &up"), this);
    CkWrap = new QCheckBox(QStringLiteral("Wra&p search"), this);
    CkReplaceSelText = new QCheckBox(QStringLiteral("In se&lected text only"), this);

    BtnFind = new QToolButton(this);
    BtnFind->setText(QStringLiteral("Fi&nd"));
    // The main part of the button runs a forward find, and its arrow opens the extra commands.
    BtnFind->setPopupMode(QToolButton::MenuButtonPopup);
    BtnFind->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    MenuMore = new QMenu(BtnFind);
    MenuMore->addSection(QStringLiteral("In Active Document:"));
    ActFindAll = MenuMore->addAction(QStringLiteral("&Find all"));
    ActHighlightAll = MenuMore->addAction(QStringLiteral("&Highlight all"));
    ActBookmarkAll = MenuMore->addAction(QStringLiteral("&Bookmark all"));
    MenuMore->addSection(QStringLiteral("General"));
    ActFindInOpenDocuments = MenuMore->addAction(QStringLiteral("Find in all &open documents"));
    BtnFind->setMenu(MenuMore);
    // This button runs a backward find through BtnMoreClick.
    BtnMore = new QPushButton(QStringLiteral("Find Pre&vious"), this);
    BtnReplace = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-find-replace")), QStringLiteral("&Replace"), this);
    BtnReplaceAll = new QPushButton(QStringLiteral("Replace &All"), this);
    BtnCancel = new QPushButton(QStringLiteral("Clo&se"), this);
    for (QPushButton* b : {BtnMore, BtnReplace, BtnReplaceAll, BtnCancel})
        b->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(CmbFind, 0, 1);
    fields->addWidget(bRegFind, 0, 2);
    fields->addWidget(FReplaceLabel, 1, 0);
    fields->addWidget(CmbReplace, 1, 1);
    fields->addWidget(bRegReplace, 1, 2);
    fields->setColumnStretch(1, 1);
    auto* checks = new QGridLayout;
    checks->addWidget(chkMatchWord, 0, 0);
    checks->addWidget(chkMatchCase, 1, 0);
    checks->addWidget(chkRE, 2, 0);
    checks->addWidget(CkSearchUp, 0, 1);
    checks->addWidget(CkWrap, 1, 1);
    checks->addWidget(CkReplaceSelText, 2, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(checks);
    left->addStretch();
    auto* buttons = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{BtnFind, BtnMore, BtnReplace, BtnReplaceAll, BtnCancel})
        buttons->addWidget(w);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(BtnFind, &QToolButton::clicked, this, &TFrmFindReplace::BtnFindClick);
    connect(BtnMore, &QPushButton::clicked, this, &TFrmFindReplace::BtnMoreClick);
    connect(BtnReplace, &QPushButton::clicked, this, &TFrmFindReplace::BtnReplaceClick);
    connect(BtnReplaceAll, &QPushButton::clicked, this, &TFrmFindReplace::BtnReplaceAllClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QWidget::close);
    // Both Find All commands go through the optional OnFindAll callback, false for the active
    // document and true for all open documents; UpdateButtons disables them when it is unset.
    connect(ActFindAll, &QAction::triggered, this, [this] {
        if (OnFindAll)
            OnFindAll(false);
    });
    connect(ActFindInOpenDocuments, &QAction::triggered, this, [this] {
        if (OnFindAll)
            OnFindAll(true);
    });
    connect(ActHighlightAll, &QAction::triggered, this, &TFrmFindReplace::BtnHighlightAllClick);
    connect(ActBookmarkAll, &QAction::triggered, this, &TFrmFindReplace::BtnBookmarkAllClick);
    connect(CmbFind, &QComboBox::editTextChanged, this, &TFrmFindReplace::UpdateButtons);
    connect(chkRE, &QCheckBox::toggled, this, &TFrmFindReplace::UpdateButtons);
    connect(CkReplaceSelText, &QCheckBox::toggled, this, &TFrmFindReplace::UpdateButtons);
    // Enter in the find text runs a forward find only when the Find button is enabled, so not with
    // empty text or in selection-only replace.
    connect(CmbFind->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (BtnFind->isEnabled())
            BtnFindClick();
    });
    // Sizes the window for the starting value of ReplaceMode.
    SetMode();
    UpdateButtons();
}

TFindOptions TFrmFindReplace::Options() const
{
    TFindOptions o;
    o.MatchWord = chkMatchWord->isChecked();
    o.MatchCase = chkMatchCase->isChecked();
    o.RE = chkRE->isChecked();
    o.Wrap = CkWrap->isChecked();
    o.ReplaceSelText = CkReplaceSelText->isChecked();
    o.SearchUp = CkSearchUp->isChecked();
    return o;
}

void TFrmFindReplace::SetOptions(const TFindOptions& o)
{
    chkMatchWord->setChecked(o.MatchWord);
    chkMatchCase->setChecked(o.MatchCase);
    chkRE->setChecked(o.RE);
    CkWrap->setChecked(o.Wrap);
    // Selection-only is only honoured in replace mode, so a stored true is dropped in Find mode.
    CkReplaceSelText->setChecked(o.ReplaceSelText && ReplaceMode);
    CkSearchUp->setChecked(o.SearchUp);
    UpdateButtons();
}

// Only the find menu is rebuilt, as only it holds the Templates submenu.
void TFrmFindReplace::LoadTemplates(const QString& fileName)
{
    FTemplateList = ReadRegExTemplates(fileName);
    FillReShortCuts(RegExMenu, true);
}

void TFrmFindReplace::FillReShortCuts(QMenu* menu, bool ofFind)
{
    // Cleared first so that rebuilding after LoadTemplates does not duplicate entries.
    menu->clear();
    TVMHistoryComboBox* box = ofFind ? CmbFind : CmbReplace;
    // Inserts at the caret position the box remembered and checks regular expressions so the
    // inserted syntax is read as an expression.
    const auto insert = [this, box](const QString& syntax) {
        box->InsertAtRememberedCaret(syntax);
        chkRE->setChecked(true);
    };
    const auto add = [menu, insert](const QString& description, const QString& syntax) {
        // The tab puts the syntax in the menu's shortcut column, e.g. "Tab\t\t" shows "Tab" with
        // "\t" on the right.
        QAction* action = menu->addAction(description + u'\t' + syntax);
        QObject::connect(action, &QAction::triggered, menu, [insert, syntax] { insert(syntax); });
    };
    if (ofFind) {
        for (const TReShortCut& item : FindShortCuts) {
            if (item.Description)
                add(QString::fromLatin1(item.Description), QString::fromLatin1(item.Syntax));
            else
                menu->addSeparator();
        }
        menu->addSeparator();
        FTemplates = menu->addMenu(QStringLiteral("&Templates"));
        for (const auto& [name, expression] : FTemplateList) {
            QAction* action = FTemplates->addAction(name);
            // The init-capture copies the structured binding into the lambda, which cannot capture
            // the binding itself.
            connect(action, &QAction::triggered, this, [insert, expression = expression] { insert(expression); });
        }
    } else {
        // $0 stands for the found text and $1 to $9 for the tagged "()" groups of the find
        // pattern.
        add(QStringLiteral("Find what text"), QStringLiteral("$0"));
        menu->addSeparator();
        add(QStringLiteral("Line break"), QStringLiteral("\\n"));
        menu->addSeparator();
        for (int i = 1; i <= 9; ++i)
            add(QStringLiteral("Tagged expression %1").arg(i), QStringLiteral("$%1").arg(i));
    }
    menu->addSeparator();
    QAction* help = menu->addAction(QStringLiteral("&Help on Regular Expressions"));
    // Both menus end with an entry that opens the regular-expression help page.
    connect(help, &QAction::triggered, this, [] { ShowHelp(QStringLiteral("RegularExpressions.htm")); });
}

void TFrmFindReplace::SetMode()
{
    setWindowTitle(ReplaceMode ? QStringLiteral("Replace") : QStringLiteral("Find"));
    for (QWidget* w : std::initializer_list<QWidget*>{FReplaceLabel, CmbReplace, CkReplaceSelText, BtnReplaceAll,
                                                      bRegReplace})
        w->setVisible(ReplaceMode);
    // Leaving replace mode clears selection-only so it cannot keep the find buttons disabled.
    if (!ReplaceMode)
        CkReplaceSelText->setChecked(false);
    else if (aFrame) {
        TEditorControl* e = aFrame->Editor();
        const int first = e->ParagraphFromPosition(e->SelStart());
        const int last = e->ParagraphFromPosition(e->SelStart() + e->SelLength());
        CkReplaceSelText->setChecked(e->HasSelection() && last > first);
    }
    // The height follows the mode; only the width may change.
    setMinimumHeight(0);
    // A previous setFixedHeight pinned both limits; they are released so the layout can shrink or
    // grow to the rows of the new mode.
    setMaximumHeight(QWIDGETSIZE_MAX);
    setMinimumWidth(MinimumWidth);
    if (QLayout* l = layout())
        l->activate();
    // The layout was activated first, so the size hint reflects the rows just shown or hidden.
    const int height = sizeHint().height();
    setFixedHeight(height);
    if (width() < MinimumWidth)
        resize(MinimumWidth, height);
    UpdateButtons();
}

void TFrmFindReplace::UpdateButtons()
{
    const bool hasText = !CmbFind->currentText().isEmpty();
    // Selection-only replace works only through Replace All, so Find, Find Previous and Replace
    // are disabled with it.
    const bool selOnly = ReplaceMode && CkReplaceSelText->isChecked();
    BtnFind->setEnabled(hasText && !selOnly);
    BtnMore->setEnabled(hasText && !selOnly);
    // In Find mode the Replace button switches modes, whatever the text.
    BtnReplace->setEnabled(!ReplaceMode || (hasText && !selOnly));
    // Replace All needs only the find text; in Find mode it is hidden anyway.
    BtnReplaceAll->setEnabled(hasText);
    // The menu commands follow the Find button's state.
    for (QAction* a : {ActFindAll, ActHighlightAll, ActBookmarkAll, ActFindInOpenDocuments})
        a->setEnabled(BtnFind->isEnabled());
    if (!OnFindAll) {
        ActFindAll->setEnabled(false);
        ActFindInOpenDocuments->setEnabled(false);
    }
    chkMatchWord->setEnabled(!chkRE->isChecked());
}

void TFrmFindReplace::FindOrReplace(TFrmEditor* frame, bool find)
{
    // With a null frame only the mode changes and nothing is prefilled.
    aFrame = frame;
    ReplaceMode = !find;
    if (frame) {
        TEditorControl* e = frame->Editor();
        QString text;
        // Prefill: without a selection the word at the caret; with a selection of up to 30
        // characters the selection; a longer one gives an empty text, which leaves the box's
        // current text in place.
        if (!e->HasSelection())
            text = e->CurrentWord();
        else if (e->SelLength() <= MaxPrefillLength)
            text = e->SelectedText();
        text = TrimControls(text);
        if (!text.isEmpty())
            CmbFind->setEditText(text);
    }
    SetMode();
    // An already visible window is only brought forward and focused, without selecting its text or
    // taking the history fallback.
    if (isVisible()) {
        raise();
        activateWindow();
        CmbFind->setFocus();
        return;
    }
    // An empty box takes the first history entry when the window opens.
    if (CmbFind->currentText().isEmpty() && CmbFind->count() > 0)
        CmbFind->setEditText(CmbFind->itemText(0));
    UpdateButtons();
    show();
    raise();
    activateWindow();
    // The whole text is selected so that typing replaces the prefill.
    CmbFind->lineEdit()->selectAll();
    CmbFind->setFocus();
}

void TFrmFindReplace::showEvent(QShowEvent* event)
{
    CmbFind->FitDropDownWidth();
    CmbReplace->FitDropDownWidth();
    // The first time, the window sits at the top right of the main window's client area.
    if (!property("placed").toBool() && parentWidget()) {
        setProperty("placed", true);
        const QRect main = parentWidget()->geometry();
        // 40 pixels in from the parent's right edge and 80 below its top, in the parent's geometry
        // coordinates.
        move(main.right() - width() - 40, main.top() + 80);
    }
    QWidget::showEvent(event);
}

void TFrmFindReplace::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // On hiding, focus goes back to the target frame's editor so typing continues there.
    if (aFrame) {
        aFrame->window()->activateWindow();
        aFrame->Editor()->setFocus();
    }
}

void TFrmFindReplace::changeEvent(QEvent* event)
{
    // Each activation retargets the window to the controller's current frame, so switching
    // documents between uses changes the frame the buttons act on.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        aFrame = FController->CurrentFrame();
    QWidget::changeEvent(event);
}

void TFrmFindReplace::keyPressEvent(QKeyEvent* event)
{
    // F1 opens the find dialog help and Escape closes the window like the Close button; other keys
    // take the default handling.
    if (event->key() == Qt::Key_F1) {
        ShowHelp(QStringLiteral("FindDialog.htm"));
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrmFindReplace::AddTextToComboList(const QString& text)
{
    // An empty argument means the find box's own current text; the replace text is always added.
    CmbFind->AddToList(text.isEmpty() ? CmbFind->currentText() : text);
    CmbReplace->AddToList(CmbReplace->currentText());
}

void TFrmFindReplace::FinalizeSearch()
{
    AddTextToComboList(QString());
    // The Find Again commands are refreshed after the histories have taken the texts.
    FController->RefreshFindAgain();
}

void TFrmFindReplace::ClearCombos()
{
    // Drops the text selection of a box that does not have focus.
    for (TVMHistoryComboBox* box : {CmbFind, CmbReplace})
        if (!box->hasFocus())
            box->lineEdit()->deselect();
}

bool TFrmFindReplace::FrameReady()
{
    // The frame is looked up only when none is set; false with no frame or empty find text, and
    // every command then returns silently.
    if (!aFrame)
        aFrame = FController->CurrentFrame();
    return aFrame && !CmbFind->currentText().isEmpty();
}

void TFrmFindReplace::MoveOutOfTheWay()
{
    // Moves only a visible window that has a target frame.
    if (!aFrame || !isVisible())
        return;
    TEditorControl* e = aFrame->Editor();
    // The top of the caret in global coordinates; the probe is 4 pixels lower, inside the caret's
    // line.
    const QPoint caretTop = e->viewport()->mapToGlobal(e->PointFromPosition(e->CaretPosition()));
    const QPoint probe = caretTop + QPoint(0, 4);
    const QRect frame = frameGeometry();
    // The window moves only when its frame covers that point.
    if (!frame.contains(probe))
        return;
    // The line height comes from the editor's display font.
    const int lineHeight = QFontMetrics(QFont(e->Display().FontName, e->Display().FontSize)).lineSpacing();
    // Below the caret's line, so the match stays in sight; above it when that leaves the screen.
    int top = caretTop.y() + lineHeight + 4;
    const QScreen* screen = this->screen();
    if (screen && top + frame.height() > screen->availableGeometry().bottom())
        top = probe.y() - frame.height() - lineHeight;
    // Only the vertical position changes.
    move(frame.left(), top);
}

void TFrmFindReplace::BtnFindClick()
{
    if (!FrameReady())
        return;
    const TFindOptions o = Options();
    const QString text = CmbFind->currentText();
    // Always forward here and always backward in Find Previous, whatever Search up says; the
    // status text is shown and the search is interactive, not from the edge.
    FController->Search(aFrame)->DoFind(text, true, true, o.Wrap, true, o.RE, false, o.MatchWord, o.MatchCase);
    MoveOutOfTheWay();
    // The last find text is set directly; Find and Find Previous do not add the texts to the combo
    // histories, unlike the commands that call FinalizeSearch.
    FController->sLastFindText = text;
    FController->RefreshFindAgain();
}

void TFrmFindReplace::BtnMoreClick()
{
    if (!FrameReady())
        return;
    const TFindOptions o = Options();
    const QString text = CmbFind->currentText();
    FController->Search(aFrame)->DoFind(text, false, true, o.Wrap, true, o.RE, false, o.MatchWord, o.MatchCase);
    MoveOutOfTheWay();
    FController->sLastFindText = text;
    FController->RefreshFindAgain();
}

void TFrmFindReplace::BtnReplaceClick()
{
    // In Find mode this button only switches to replace mode and focuses the replace box.
    if (!ReplaceMode) {
        ReplaceMode = true;
        SetMode();
        CmbReplace->setFocus();
        return;
    }
    if (!FrameReady())
        return;
    // The histories take both texts before the replacement runs.
    FinalizeSearch();
    const TFindOptions o = Options();
    // The direction comes from Search up; this is a single replace, not from the edge.
    FController->Search(aFrame)->DoReplace(CmbFind->currentText(), CmbReplace->currentText(), o.Wrap, o.RE, false,
                                           false, o.MatchWord, o.MatchCase, !o.SearchUp);
    MoveOutOfTheWay();
}

void TFrmFindReplace::BtnReplaceAllClick()
{
    if (!FrameReady())
        return;
    const TFindOptions o = Options();
    TEditorControl* e = aFrame->Editor();
    TFrameSearch* search = FController->Search(aFrame);
    // Selection-only replaces inside the current selection; its end is passed before its start, as
    // DoReplaceSel's parameters are ordered.
    if (ReplaceMode && o.ReplaceSelText) {
        if (!e->HasSelection()) {
            TDialogService::ShowMessage(tiInformation, QStringLiteral("No text is currently selected"), QString(), this);
            return;
        }
        search->DoReplaceSel(CmbFind->currentText(), CmbReplace->currentText(), e->SelStart() + e->SelLength(),
                             e->SelStart(), o.RE, o.MatchWord, o.MatchCase);
    } else {
        // Replace All otherwise asks first, with a message that depends on wrap; each variant has
        // its own "don't show again" key, so suppressing one leaves the other.
        TTaskDialogInfo spec;
        spec.Title = QStringLiteral("Replace All");
        spec.Icon = tiQuestion;
        if (o.Wrap) {
            spec.MainText = QStringLiteral("'Replace All' will start from the top of the text");
            spec.Content = QStringLiteral(
                "When 'Wrap Search' is checked, 'Replace All' will start from the top of the document");
            spec.DontShowKey = QStringLiteral("ConfirmWrapReplaceAll");
        } else {
            spec.MainText = QStringLiteral("'Replace All' will start from the current position");
            spec.Content = QStringLiteral("When 'Wrap Search' is unchecked, 'Replace All' will start the current text "
                                          "position and only replace ") +
                           (o.SearchUp ? QStringLiteral("upwards") : QStringLiteral("downwards"));
            spec.DontShowKey = QStringLiteral("ConfirmReplaceAll");
        }
        spec.Buttons = {{tbOK, QStringLiteral("&Replace All"), {}}, {tbCancel, QStringLiteral("&Cancel"), {}}};
        spec.CancelButton = tbCancel;
        spec.CheckBoxText = QStringLiteral("Don't show this message again (Always replace all)");
        // Any answer other than the Replace All button, including closing the dialog, cancels.
        if (TDialogService::Ask(spec, this).Button != tbOK)
            return;
        search->DoReplace(CmbFind->currentText(), CmbReplace->currentText(), o.Wrap, o.RE, true, false, o.MatchWord,
                          o.MatchCase, !o.SearchUp);
    }
    // Both Replace All paths finish by updating the histories; the early returns skip this.
    FinalizeSearch();
    // Focus returns to the find box while the window is still shown.
    if (isVisible())
        CmbFind->setFocus();
}

void TFrmFindReplace::BtnHighlightAllClick()
{
    if (!FrameReady())
        return;
    FinalizeSearch();
    const TFindOptions o = Options();
    // The argument order is word, whole word, regular expression, match case.
    FController->Search(aFrame)->DoHighlightWord(CmbFind->currentText(), o.MatchWord, o.RE, o.MatchCase);
}

void TFrmFindReplace::BtnBookmarkAllClick()
{
    if (!FrameReady())
        return;
    FinalizeSearch();
    const TFindOptions o = Options();
    // Wrap search is passed as the whole-document flag and Search up sets the direction.
    FController->Search(aFrame)->DoBookmarkWord(CmbFind->currentText(), !o.SearchUp, o.RE, o.Wrap, o.MatchWord,
                                                o.MatchCase);
}
