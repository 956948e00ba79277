/*
 * An editor frame: a hidden warning bar above a splitter of two panes, each a ruler over an editor
 * control, plus the document state in FState (file name, encoding, indentation, timestamps, split,
 * auto-reload and a pending view to restore). FEditor is the control the frame works with; FSecond
 * shows the same document only in split mode, and SwapPanes exchanges the two roles when the
 * second is clicked or focused. Changes reach the owner through FrameChanged, grouped between
 * ChangesBegin and ChangesEnd and silenced while fLoading is set by the loading methods.
 * Navigation places live as trackers in one control, which is why the destructor drops the history
 * first.
 */
#include "app/documents/frm_editor.h"

#include "app/documents/frame_typing.h"

#include "app/editor/character_ruler.h"
#include "app/editor/editor_control.h"
#include "app/editor/frame_highlighter.h"
#include "app/platform/file_lock.h"
#include "core/files/text_file_read.h"
#include "core/language/highlighter_chain.h"
#include "core/text/indent_detection.h"
#include "core/settings/settings_codecs.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A settings colour as a widget colour; automatic (and system colours, which the palette
// already gives) come out invalid so the control uses its own.
QColor ColorOf(TColorValue value, const QColor& automatic = QColor())
{
    // Automatic, system and negative values give the automatic colour, which is invalid by
    // default. Any other value is taken as its low 24 bits in a QRgb.
    if (value == clAutomatic || IsSystemColor(value) || value < 0)
        return automatic;
    return QColor(QRgb(value & 0xFFFFFF));
}

} // namespace

// The navigation history keeps its places as trackers of the frame's first control, which
// follow edits made in either pane.
class TFrmEditor::TNavigationHost : public INavigationHost
{
public:
    // Keeps the control it was given even after SwapPanes exchanges FEditor and FSecond.
    explicit TNavigationHost(TEditorControl* editor) : FControl(editor) {}
    int AddTracker(int position) override { return FControl->AddTracker(position); }
    void RemoveTracker(int id) override { FControl->RemoveTracker(id); }
    int TrackerPosition(int id) const override { return FControl->TrackerPosition(id); }
    int ParagraphFromPosition(int position) const override { return FControl->ParagraphFromPosition(position); }
    QString ParagraphString(int paragraph) const override { return FControl->Paragraph(paragraph); }

private:
    TEditorControl* FControl;
};

TFrmEditor::TFrmEditor(qint64 handle, QWidget* parent) : QWidget(parent), FHandle(handle)
{
    // The handle makes each frame's object name distinct.
    setObjectName(QStringLiteral("FrmEditor%1").arg(handle));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FWarning = new QWidget(this);
    FWarning->setObjectName(QStringLiteral("WarningPanel"));
    FWarning->setAutoFillBackground(true);
    auto* warningLayout = new QHBoxLayout(FWarning);
    warningLayout->setContentsMargins(6, 3, 3, 3);
    auto* icon = new QLabel(FWarning);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    FWarningText = new QLabel(FWarning);
    FWarningText->setTextFormat(Qt::RichText);
    // A long warning wraps; it must never widen the window.
    FWarningText->setWordWrap(true);
    // With word wrap on, a minimum width of 1 lets the layout shrink the label instead of growing
    // the window for a long text.
    FWarningText->setMinimumWidth(1);
    FWarningText->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Links go out with the frame, so the receiver knows which document's warning was clicked.
    connect(FWarningText, &QLabel::linkActivated, this, [this](const QString& link) {
        Q_EMIT WarningLinkActivated(this, link);
    });
    auto* close = new QToolButton(FWarning);
    FWarningClose = close;
    close->setAutoRaise(true);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(QStringLiteral("Close warning"));
    connect(close, &QToolButton::clicked, this, &TFrmEditor::HideWarning);
    warningLayout->addWidget(icon);
    warningLayout->addWidget(FWarningText, 1);
    warningLayout->addWidget(close);
    FWarning->hide();
    layout->addWidget(FWarning);

    FSplitter = new QSplitter(Qt::Vertical, this);
    FSplitter->setHandleWidth(6);
    // Neither pane can be dragged down to zero size.
    FSplitter->setChildrenCollapsible(false);
    // Each pane is its ruler above its editor, so a side-by-side split has a ruler over each.
    const auto makePane = [this](TCharacterRuler*& ruler) {
        auto* pane = new QWidget(FSplitter);
        auto* paneLayout = new QVBoxLayout(pane);
        paneLayout->setContentsMargins(0, 0, 0, 0);
        paneLayout->setSpacing(0);
        auto* editor = new TEditorControl(pane);
        ruler = new TCharacterRuler(editor, pane);
        // Rulers stay hidden until ApplyDisplay shows them by the Ruler option.
        ruler->hide();
        paneLayout->addWidget(ruler);
        paneLayout->addWidget(editor, 1);
        FSplitter->addWidget(pane);
        return editor;
    };
    FEditor = makePane(FRuler);
    FSecond = makePane(FSecondRuler);
    // The second pane stays hidden until OpenSplit.
    FSecond->parentWidget()->hide();
    layout->addWidget(FSplitter, 1);
    // handle(1) is the divider between the two panes; the filter closes the split on a
    // double-click there.
    FSplitter->handle(1)->installEventFilter(this);

    // Only the active control reports changes and caret moves. The second only gets the filter
    // that makes it active on a click or focus.
    ConnectEditor(FEditor);
    FSecond->installEventFilter(this);
    FTyping = new TFrameTyping(this);
    // The lambda reads FState at every key press, so a new syntax or indentation takes effect
    // without a new attach.
    FTyping->SetDocumentFacts([this] {
        TTypingDocument doc;
        doc.CommentChar = FState.SyntaxInfo.CommentChar;
        doc.CommentCharEnd = FState.SyntaxInfo.CommentCharEnd;
        doc.IndentWithSpaces = FState.InternalUseSpacesInsteadOfTabs;
        doc.SmartTabs = FState.bSmartTabs;
        return doc;
    });
    for (TEditorControl* editor : {FEditor, FSecond}) {
        FTyping->Attach(editor);
        ConnectMargins(editor);
    }
    // The highlighter works on the active control and watches the second view as well.
    FHighlighter = new TFrameHighlighter(FEditor);
    FHighlighter->WatchView(FSecond);
    connect(FHighlighter, &TFrameHighlighter::AddressActivated, this,
            [this](const QString& address) { Q_EMIT AddressActivated(this, address); });
    // The history holds a reference to the host, so the host must be made first.
    FNavigationHost = std::make_unique<TNavigationHost>(FEditor);
    FNavigation = std::make_unique<TNavigationHistory>(*FNavigationHost);

    // Each tick scrolls the active control by one line; SetAutoScroll starts and stops it, and
    // Scroll* change its interval.
    FScrollTimer = new QTimer(this);
    FScrollTimer->setInterval(150);
    connect(FScrollTimer, &QTimer::timeout, this, [this] {
        FEditor->SetFirstVisibleLine(FEditor->FirstVisibleLine() + 1);
    });
    setFocusProxy(FEditor);
}

TFrmEditor::~TFrmEditor()
{
    // The history's trackers live in the first control: clear it while that still exists.
    FNavigation.reset();
    // Hands the stored lock handle to UnlockFile, also when no lock was taken.
    UnlockFile(FState.fLockHandle);
}

void TFrmEditor::ConnectEditor(TEditorControl* editor)
{
    connect(editor, &TEditorControl::Changed, this, [this](int position, int, int inserted) {
        if (fLoading)
            return;
        // LastEditPos is the end of the inserted text: 5 characters inserted at 100 give 105.
        FState.LastEditPos = position + inserted;
        // Inside a change step a change is only noted; ChangesEnd reports it once.
        if (FChangeSteps > 0)
            FChangedInStep = true;
        else
            Q_EMIT FrameChanged(this);
    });
    connect(editor, &TEditorControl::ChangesBegin, this, [this] { ++FChangeSteps; });
    connect(editor, &TEditorControl::ChangesEnd, this, [this] {
        // Steps may nest; only the outermost end reports, and only if something changed inside.
        if (FChangeSteps > 0 && --FChangeSteps == 0 && FChangedInStep) {
            FChangedInStep = false;
            Q_EMIT FrameChanged(this);
        }
    });
    connect(editor, &TEditorControl::ModifiedChanged, this, [this](bool) {
        if (!fLoading)
            Q_EMIT FrameChanged(this);
    });
    connect(editor, &TEditorControl::CaretMoved, this, [this] {
        // Caret moves during loading or while the control is updating are not reported.
        if (fLoading || FEditor->IsUpdating())
            return;
        FState.LastSelPar = FEditor->CaretParagraph();
        Q_EMIT FrameCaretMoved(this);
    });
    connect(editor, &TEditorControl::FormattingProgress, this, [this](int percent) {
        Q_EMIT FrameProgress(this, percent);
    });
}

void TFrmEditor::ConnectMargins(TEditorControl* editor)
{
    connect(editor, &TEditorControl::FoldMarginClicked, this, &TFrmEditor::ToggleFold);
    // A double-click on the line numbers toggles a bookmark. Elsewhere it first makes the clicked
    // pane the active one, then selects the block around the start of that paragraph.
    connect(editor, &TEditorControl::MarginDoubleClicked, this, [this, editor](int paragraph, bool onNumbers) {
        if (onNumbers) {
            ToggleBookmark(paragraph);
        } else {
            if (editor != FEditor)
                SwapPanes();
            FEditor->SetCaret(paragraph, 0);
            SelectBlockAroundCaret();
        }
    });
    connect(editor, &TEditorControl::ContextMenuRequested, this,
            [this](const QPoint& pos) { Q_EMIT ContextMenuRequested(this, pos); });
    connect(editor, &TEditorControl::ZoomRequested, this, [this](int steps) { Q_EMIT ZoomRequested(this, steps); });
    editor->SetHoverDelay(500);
    connect(editor, &TEditorControl::HoverStarted, this, [this, editor](const QPoint& pos, int paragraph) {
        // An empty hint hides any tooltip that is showing.
        const QString hint = HoverHint(editor, pos, paragraph);
        // The same text again leaves the shown hint alone.
        if (hint.isEmpty())
            QToolTip::hideText();
        else if (!QToolTip::isVisible() || QToolTip::text() != hint)
            QToolTip::showText(editor->viewport()->mapToGlobal(pos), hint, editor->viewport());
    });
    connect(editor, &TEditorControl::HoverEnded, this, [] { QToolTip::hideText(); });
}

void TFrmEditor::DisconnectEditor(TEditorControl* editor)
{
    // Drops every connection from that control to this frame, including those made by
    // ConnectMargins.
    disconnect(editor, nullptr, this, nullptr);
}

void TFrmEditor::Init(const TEditorOptions& o, bool onlyUpdate)
{
    // Init also sets the document-bound display values (wrap, tab width, indent with spaces);
    // ApplyDisplayOptions leaves them alone.
    ApplyDisplay(o, true);
    FTyping->SetOptions({o.AutoIndentNL, o.SmartComments, o.DiscardTrailingSpaces, o.HideCursorOnType});
    FEditor->SetTrackChanges(o.TrackChanges);
    FEditor->SetDelimiters(o.Delimiters);
    // Whole words and numbers of the syntax end at the same delimiters as the editor's words.
    if (FHighlighter->Chain().ApplyUserDelimiters(o.Delimiters))
        FHighlighter->Chain().ExHigh.ReApplyKeys();
    // Keeps the auto-scroll interval at 1 ms or more.
    FScrollTimer->setInterval(std::max(1, FScrollTimer->interval()));
    // A full init, rather than an update, resets encoding, last edit place and the
    // ignore-timestamp flag.
    if (!onlyUpdate) {
        FState.Encoding = enAnsi;
        FState.LastEditPos = -1;
        FState.bIgnoreDataDos = false;
    }
    // Indentation is detected from a loaded text; otherwise it comes from the TabAsSpaces option.
    if (FState.LoadedText)
        DetectIndentation(o);
    else
        FState.InternalUseSpacesInsteadOfTabs = o.TabAsSpaces;
    // Smart tabs count only when indenting with spaces, and SmartTabsEx only on top of smart tabs.
    FState.bSmartTabs = o.EffectiveSmartTabs() && FState.InternalUseSpacesInsteadOfTabs;
    FState.bSmartTabsEx = FState.bSmartTabs && o.SmartTabsEx;
    if (FState.IsInSplitMode)
        FSecond->SetDisplay(FEditor->Display());
}

void TFrmEditor::ApplyDisplayOptions(const TEditorOptions& o)
{
    ApplyDisplay(o, false);
}

void TFrmEditor::ApplyDisplay(const TEditorOptions& o, bool documentToo)
{
    // Starts from the control's current display, so fields not set here keep their values.
    TEditorDisplay d = FEditor->Display();
    d.FontName = o.FontName.isEmpty() ? QStringLiteral("Consolas") : o.FontName;
    // An empty font name or a negative size falls back to the defaults written here.
    d.FontSize = o.FontSize < 0 ? 9 : o.FontSize;
    d.RightLine = o.RightLine;
    d.WrapAtRightLine = o.WrapAtRightLine;
    if (documentToo) {
        d.WordWrap = o.AutoWordWrap;
        // A tab-stop option of 0 or less gives a width of 4.
        d.TabWidth = o.TabStops > 0 ? o.TabStops : 4;
        d.IndentWithSpaces = FState.InternalUseSpacesInsteadOfTabs;
    }
    // Tabs, spaces and paragraph marks show only when the hidden-characters switch is on as well.
    d.ShowTabs = o.ShowHiddenChars && o.ShowTabs;
    d.ShowSpaces = o.ShowHiddenChars && o.ShowSpaces;
    d.ShowParagraphs = o.ShowHiddenChars && o.ShowParagraphs;
    d.SpaceColor = ColorOf(o.SpacePointColor);
    d.IndentGuides = o.IndentGuides;
    d.IndentGuidesColor = ColorOf(o.IndentGuidesColor, QColor(0xCD, 0xCD, 0xCD));
    d.VirtualSpace = o.VirtualSpace;
    // Line numbers, bookmarks and folds need the gutter to be on.
    d.LineNumbers = o.ShowGutter && o.ShowLineNumbers;
    d.BookmarkMargin = o.ShowGutter;
    d.FoldMargin = o.ShowGutter && o.Outline;
    d.ChangeMarks = o.TrackChanges;
    d.ChangedColor = ColorOf(o.TrackBeforeSaveColor, QColor(0xFF, 0xD8, 0x00));
    d.ChangedSavedColor = ColorOf(o.TrackAfterSaveColor, QColor(0xB8, 0xE0, 0x1B));
    d.FoldColor = ColorOf(o.OutlineColor, QColor(0xCD, 0xCD, 0xCD));
    d.GutterBackground = ColorOf(o.GutterBackground);
    d.GutterForeground = ColorOf(o.GutterForeground, QColor(0x00, 0x80, 0x80));
    d.Background = ColorOf(o.EditorBackground);
    d.Foreground = ColorOf(o.EditorForeground);
    d.SelBackground = ColorOf(o.EditorSelBackground);
    d.SelForeground = ColorOf(o.EditorSelForeground);
    d.HighlightCurrentLine = o.HighLightCurrentLine;
    d.CurrentLineColor = ColorOf(o.HighLightCurrentLineColor, QColor(0xEE, 0xF7, 0xFF));
    d.RightLineColor = ColorOf(o.RightLineColor);
    d.NumberAllLines = o.NumberAllLines;
    d.ShowCurrentLine = o.ShowCurrentLine;
    FEditor->SetDisplay(d);
    FRuler->setVisible(o.Ruler);
    FSecondRuler->setVisible(o.Ruler);
    // The second control copies the display only while split; OpenSplit copies it when the split
    // opens.
    if (FState.IsInSplitMode)
        FSecond->SetDisplay(FEditor->Display());
}

void TFrmEditor::DetectIndentation(const TEditorOptions& o)
{
    TIndentSettings settings;
    settings.TabStops = o.TabStops;
    settings.DefaultTabAsSpaces = o.DefaultTabAsSpaces;
    settings.TabAsSpaces = o.TabAsSpaces;
    settings.AutoDetect = o.AutoDetectIndentFormat;
    // Detection reads the text of the active control.
    const TIndentResult r = DetectIndent(*FEditor, settings);
    SetIndentation(r.UseSpaces, r.TabWidth);
}

void TFrmEditor::SetIndentation(bool useSpaces, int tabWidth)
{
    FState.InternalUseSpacesInsteadOfTabs = useSpaces;
    // Both panes, so that opening the split view later shows the same tab stops.
    for (TEditorControl* editor : {FEditor, FSecond}) {
        editor->SetTabWidth(tabWidth);
        editor->SetIndentWithSpaces(useSpaces);
    }
}

void TFrmEditor::AddNavigationLocation(int position)
{
    // A negative position records the caret's place and passes false; any other position is
    // recorded as given and passes true.
    if (position < 0)
        FNavigation->Add(FEditor->CaretPosition(), false);
    else
        FNavigation->Add(position, true);
}

void TFrmEditor::NavigateTo(int position)
{
    // A negative position is ignored.
    if (position < 0)
        return;
    FEditor->SetCaretPosition(position);
    FEditor->ScrollCaretIntoView();
}

void TFrmEditor::OpenSplit(TSplitMode mode)
{
    // An open split is closed first, so calling this again only changes the split's orientation.
    if (FState.IsInSplitMode)
        CloseSplit();
    // Every fold is expanded before the second control shares the document.
    FEditor->ExpandAll();
    FSecond->ShareDocumentWith(FEditor);
    FSecond->SetDisplay(FEditor->Display());
    // SmHorizontal stacks the panes, which is a Qt::Vertical splitter; the other mode puts them
    // side by side.
    FSplitter->setOrientation(mode == SmHorizontal ? Qt::Vertical : Qt::Horizontal);
    FSecond->parentWidget()->show();
    const int total = mode == SmHorizontal ? FSplitter->height() : FSplitter->width();
    // Sizes are split in half, with any odd pixel going to the second pane: 601 gives 300 and 301.
    FSplitter->setSizes({total / 2, total - total / 2});
    // The new pane opens at the same caret and the same top line.
    FSecond->SetCaretPosition(FEditor->CaretPosition());
    FSecond->SetFirstVisibleLine(FEditor->FirstVisibleLine());
    FState.IsInSplitMode = true;
    FState.SplitMode = mode;
    Q_EMIT FrameSplitChanged(this);
}

void TFrmEditor::CloseSplit()
{
    if (!FState.IsInSplitMode)
        return;
    FSecond->parentWidget()->hide();
    // Stops sharing the document, and focus goes back to the active control.
    FSecond->ShareDocumentWith(nullptr);
    FState.IsInSplitMode = false;
    FEditor->setFocus();
    Q_EMIT FrameSplitChanged(this);
}

void TFrmEditor::SwapPanes()
{
    if (!FState.IsInSplitMode)
        return;
    // The control under the click becomes the one typed in; each keeps its own view, so
    // swapping the roles keeps caret, selection and scroll where the user sees them.
    FSecond->removeEventFilter(this);
    DisconnectEditor(FEditor);
    std::swap(FEditor, FSecond);
    std::swap(FRuler, FSecondRuler);
    ConnectEditor(FEditor);
    FSecond->installEventFilter(this);
    FHighlighter->SetEditor(FEditor);
    setFocusProxy(FEditor);
    FEditor->setFocus();
    Q_EMIT FrameCaretMoved(this);
}

void TFrmEditor::ShowWarning(const QString& richText, TFrameWarning kind)
{
    FWarningKind = kind;
    FWarningText->setText(richText);
    // A warning of kind fwMonitored has no close button.
    FWarningClose->setVisible(kind != fwMonitored);
    QPalette pal = FWarning->palette();
    // The bar takes the editor's Base colour as its background.
    pal.setColor(QPalette::Window, FEditor->palette().color(QPalette::Base));
    FWarning->setPalette(pal);
    FWarning->show();
}

void TFrmEditor::HideWarning()
{
    FWarning->hide();
}

bool TFrmEditor::WarningVisible() const
{
    // isHidden reports an explicit hide, so this is true for a shown bar even while the frame
    // itself is not visible.
    return !FWarning->isHidden();
}

TFrameWarning TFrmEditor::Warning() const
{
    // A hidden bar reports fwNone whatever kind it had.
    return FWarning->isHidden() ? fwNone : FWarningKind;
}

QString TFrmEditor::WarningText() const
{
    return FWarningText->text();
}

void TFrmEditor::SetAutoScroll(bool on)
{
    FState.bAutoScroll = on;
    if (on)
        FScrollTimer->start();
    else
        FScrollTimer->stop();
}

int TFrmEditor::ScrollFaster()
{
    // Steps of 10 ms down to a floor of 1 ms: 15 becomes 5, and 10 becomes 1.
    const int interval = FScrollTimer->interval() <= 10 ? 1 : FScrollTimer->interval() - 10;
    FScrollTimer->setInterval(interval);
    return interval;
}

int TFrmEditor::ScrollSlower()
{
    // There is no upper limit.
    FScrollTimer->setInterval(FScrollTimer->interval() + 10);
    return FScrollTimer->interval();
}

int TFrmEditor::ScrollInterval() const
{
    return FScrollTimer->interval();
}

void TFrmEditor::ApplyRead(const TTextFileRead& read, const QString& fileName, const TEditorOptions& options)
{
    // fLoading makes the change handlers skip the load and the line-break change.
    fLoading = true;
    if (read.Utf8InPlace)
        FEditor->LoadUtf8(read.Utf8());
    else
        FEditor->LoadText(read.Text);
    FEditor->SetLineBreak(read.LineBreak, false);
    fLoading = false;
    FState.Encoding = read.Encoding;
    FState.KeepUtf8Signature = read.KeepUtf8Signature;
    FState.LoneTrailingByte = read.LoneTrailingByte;
    if (read.InvalidUtf8)
        ShowWarning(QStringLiteral("<b>This file is not valid UTF-8.</b> It is shown as ANSI (Windows-1252), and "
                                   "saving keeps every byte you did not edit%1. To convert it, choose an encoding "
                                   "in the Encoding menu.")
                        .arg(read.KeepUtf8Signature ? QStringLiteral(", its UTF-8 signature too") : QString()),
                    fwReadText);
    else if (read.LoneTrailingByte)
        ShowWarning(QStringLiteral("<b>This file ends in half a character.</b> Its last byte is not a whole "
                                   "UTF-16 character and is not shown; saving the file drops it."),
                    fwReadText);
    // Without a file name, the path and timestamp stay as they were and the text does not count as
    // loaded.
    if (!fileName.isEmpty()) {
        FState.Document = fileName;
        FState.FileType = QFileInfo(fileName).suffix();
        FState.LoadedText = true;
        FState.DataDos = read.Modified;
        FState.FileExisted = true;
    }
    // A read text is unmodified and cannot be undone back to empty.
    FEditor->SetModified(false);
    FEditor->ClearUndo();
    DetectIndentation(options);
    // Long-line mode stays on for this frame; nothing here turns it off again.
    if (read.LongLine) {
        // One huge line: plain text, without highlighting.
        FState.bLongLineDetected = true;
        FEditor->SetLongLineMode(true);
        FHighlighter->SetEnabled(false);
    }
}

void TFrmEditor::ApplyBinary(const QString& text, const QString& fileName, const QDateTime& modified)
{
    LoadDocumentText(text);
    FState.BinaryFile = true;
    // Text with no file behind it counts as modified.
    if (fileName.isEmpty()) {
        FEditor->SetModified(true);
    } else {
        FState.Document = fileName;
        FState.DataDos = modified;
        FState.FileExisted = true;
        FEditor->SetModified(false);
    }
}

void TFrmEditor::SetOnDemand(const QString& fileName, const QDateTime& modified)
{
    FState.Document = fileName;
    // The text is not loaded yet, so Init takes the indentation from the options and not from
    // detection.
    FState.LoadedText = false;
    FState.DataDos = modified;
}

void TFrmEditor::LoadDocumentText(const QString& text)
{
    fLoading = true;
    FEditor->LoadText(text);
    fLoading = false;
    FEditor->ClearUndo();
}

void TFrmEditor::SetDocument(const QString& fileName)
{
    FState.Document = fileName;
}

void TFrmEditor::SetFileType(const QString& fileType)
{
    FState.FileType = fileType;
}

void TFrmEditor::SetEncoding(TVMEncoding encoding, bool keepUtf8Signature)
{
    FState.Encoding = encoding;
    // The UTF-8 signature is kept only together with enAnsi.
    FState.KeepUtf8Signature = keepUtf8Signature && encoding == enAnsi;
}

void TFrmEditor::SetSyntax(const QString& syntaxName, const TSyntaxInfo& info)
{
    FState.SyntaxName = syntaxName;
    FState.SyntaxInfo = info;
}

void TFrmEditor::MarkChangeReported(const QDateTime& modified)
{
    FState.ReportedDataDos = modified;
}

void TFrmEditor::MarkFileRead(const QDateTime& modified)
{
    FState.DataDos = modified;
    // Clearing the reported time lets a later change on disk be reported again.
    FState.ReportedDataDos = QDateTime();
}

void TFrmEditor::SetAutoReload(bool on, bool logMode)
{
    FState.bAutoReload = on;
    // Log mode needs auto-reload on, and every call ends a pause.
    FState.bAutoReloadLogMode = on && logMode;
    FState.bAutoReloadPaused = false;
}

void TFrmEditor::SetAutoReloadPaused(bool paused)
{
    // Only a frame that auto-reloads can be paused.
    FState.bAutoReloadPaused = FState.bAutoReload && paused;
}

void TFrmEditor::MarkWritten(const QDateTime& modified, bool ignoreLaterChanges)
{
    // Both controls are marked unmodified, as is the change tracking.
    FEditor->SetModified(false);
    if (TEditorControl* second = SecondEditor())
        second->SetModified(false);
    FEditor->MarkChangesSaved();
    FState.bSavedOnce = true;
    FState.FileExisted = true;
    FState.LoneTrailingByte = false;
    FState.DataDos = modified;
    // ignoreLaterChanges only sets the flag; a full Init clears it.
    if (ignoreLaterChanges)
        FState.bIgnoreDataDos = true;
}

void TFrmEditor::SetLastSaveBackupTick(qint64 tick)
{
    FState.LastSaveBkTick = tick;
}

void TFrmEditor::SetPendingPlace(const QPoint& caret, int firstVisibleLine, const QList<int>& bookmarks,
                                 const QList<int>& folds)
{
    // The caret point holds the column in x and the paragraph in y. Everything waits here until
    // ApplyPendingPlace.
    FState.PreLoadedStuff = true;
    FState.PreLoadedPos = caret;
    FState.PreLoadedTopOrigin = firstVisibleLine;
    FState.PreLoadedBookList = bookmarks;
    FState.PreLoadedFolds = folds;
}

void TFrmEditor::ApplyPendingPlace()
{
    // Applies once; the flag and the bookmark list are cleared afterwards.
    if (!FState.PreLoadedStuff)
        return;
    FEditor->SetCaret(FState.PreLoadedPos.y(), FState.PreLoadedPos.x());
    FEditor->SetFirstVisibleParagraph(FState.PreLoadedTopOrigin);
    for (int line : std::as_const(FState.PreLoadedBookList))
        FEditor->SetLineMark(line, lmBookmark, true);
    FState.PreLoadedBookList.clear();
    FState.PreLoadedStuff = false;
    // The folds move out of FState; CollapsePendingFolds keeps working on them together with the
    // remembered top line.
    FPendingFolds = std::exchange(FState.PreLoadedFolds, {});
    FPendingFoldsTop = FState.PreLoadedTopOrigin;
    FPendingFoldsLastTry = false;
    if (!FPendingFolds.isEmpty())
        CollapsePendingFolds();
}

void TFrmEditor::CollapsePendingFolds()
{
    // A fold exists once the highlighter has painted its lines: each is collapsed as soon as it
    // is there; a line that is no fold header when the whole text is done is let go.
    const bool done = !FHighlighter->IsEnabled() || FHighlighter->IsComplete();
    const int count = FEditor->ParagraphCount();
    bool collapsed = false;
    // The loop runs backwards so that removeAt does not shift entries still to be visited. With
    // folds {3, 40, 9999} in a 100-line text, 9999 is dropped, 3 is collapsed if it is a header,
    // and 40 waits until it becomes one.
    for (qsizetype i = FPendingFolds.size() - 1; i >= 0; --i) {
        const int line = FPendingFolds.at(i);
        if (line < 0 || line >= count) {
            FPendingFolds.removeAt(i);
        } else if (FEditor->IsFoldHeader(line)) {
            if (!FEditor->IsCollapsed(line))
                FEditor->Collapse(line);
            collapsed = true;
            FPendingFolds.removeAt(i);
        }
    }
    if (collapsed)
        FEditor->SetFirstVisibleParagraph(FPendingFoldsTop);
    // The last round after the highlighter finished lets its final painting through.
    if (done && FPendingFoldsLastTry)
        FPendingFolds.clear();
    // Folds still waiting are dropped on the second round that finds the highlighter done, not on
    // the first.
    FPendingFoldsLastTry = done;
    if (FPendingFolds.isEmpty()) {
        if (FFoldTimer)
            FFoldTimer->stop();
        return;
    }
    if (!FFoldTimer) {
        // The timer is made on first need and calls this method every 50 ms until no folds are
        // left.
        FFoldTimer = new QTimer(this);
        FFoldTimer->setInterval(50);
        connect(FFoldTimer, &QTimer::timeout, this, &TFrmEditor::CollapsePendingFolds);
    }
    FFoldTimer->start();
}

void TFrmEditor::LockDocumentFile()
{
    // A new lock is taken only when no handle is held, meaning the handle is negative.
    if (FState.fLockHandle < 0)
        FState.fLockHandle = LockFile(FState.Document);
}

void TFrmEditor::UnlockDocumentFile()
{
    UnlockFile(FState.fLockHandle);
}

bool TFrmEditor::IsReadOnly() const
{
    // The owner's write permission stands for the read-only attribute, also for root.
    const QFileInfo info(FState.Document);
    // Without an existing file the document is never read-only.
    return FileExists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner));
}

bool TFrmEditor::FileExists() const
{
    return !FState.Document.isEmpty() && QFileInfo(FState.Document).isFile();
}

QString TFrmEditor::DisplayName() const
{
    // The file-name part is used for an existing file or a path with a slash; any other document
    // name is shown as it is.
    return FileExists() || FState.Document.contains(QLatin1Char('/')) ? QFileInfo(FState.Document).fileName() : FState.Document;
}

bool TFrmEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed after the swap, so a click still reaches the control, which is now
    // the active one.
    if (watched == FSecond && FState.IsInSplitMode
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn)) {
        SwapPanes();
        return false;
    }
    // count() > 1 guards handle(1); a double-click on the divider closes the split and is
    // consumed.
    if (FState.IsInSplitMode && FSplitter->count() > 1 && watched == FSplitter->handle(1)
        && event->type() == QEvent::MouseButtonDblClick) {
        CloseSplit();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
