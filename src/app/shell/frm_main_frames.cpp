// What the main window shows of the documents: the tabs' captions and colours, the status bar's
// document panels, the title, the command states that follow the current document, and full
// screen. The documents themselves are the documents service's.
#include "app/shell/frm_main.h"

#include "app/documents/document_area.h"
#include "app/documents/documents_service.h"
#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/shell/main_status.h"
#include "app/ui/ide_tab.h"
#include "app/ui/vm_status_bar.h"
#include "core/files/text_file.h"
#include "core/shell/document_tabs.h"
#include "core/shell/status_texts.h"
#include "core/ui/tab_colors.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QStatusBar>
#include <QToolBar>

// ---- the documents, through the documents service ----------------------------------------------

TDocumentArea* TFrmMain::Documents() const
{
    // Without a documents service this returns null. The next three helpers fall back the same
    // way, to false, null and 0. From FrameAt on, the helpers call the service directly, so it
    // must exist.
    return FDocumentsService ? FDocumentsService->Area() : nullptr;
}

bool TFrmMain::ClosingAll() const
{
    return FDocumentsService && FDocumentsService->ClosingAll();
}

TFrmEditor* TFrmMain::CurrentFrame() const
{
    return FDocumentsService ? FDocumentsService->CurrentFrame() : nullptr;
}

int TFrmMain::FrameCount() const
{
    return FDocumentsService ? FDocumentsService->FrameCount() : 0;
}

TFrmEditor* TFrmMain::FrameAt(int index) const
{
    return FDocumentsService->FrameAt(index);
}

TFrmEditor* TFrmMain::FrameByHandle(qint64 handle) const
{
    return FDocumentsService->FrameByHandle(handle);
}

bool TFrmMain::LoadFile(const QString& fileName, bool semiLoad, int line)
{
    return FDocumentsService->LoadFile(fileName, semiLoad, line);
}

TFrmEditor* TFrmMain::CreateFrame(bool empty)
{
    return FDocumentsService->CreateFrame(empty);
}

bool TFrmMain::ActivateFrame(TFrmEditor* frame)
{
    return FDocumentsService->ActivateFrame(frame);
}

bool TFrmMain::CloseFrame(TFrmEditor* frame, bool ask)
{
    return FDocumentsService->CloseFrame(frame, ask);
}

bool TFrmMain::CloseAllDocuments(TFrmEditor* except, bool showProgress)
{
    return FDocumentsService->CloseAllDocuments(except, showProgress);
}

// ---- what the window shows of them --------------------------------------------------------------

void TFrmMain::RefreshFrame(TFrmEditor* frame)
{
    // The tab caption and hint are updated for any frame. The folder, panels, title and command
    // states follow only for the current frame, and not while all documents are being closed.
    if (!frame)
        return;
    Documents()->SetCaption(frame, FDocumentsService->TabCaption(frame),
                            TabHintText(frame->State().Document, frame->FileExists()));
    if (frame != CurrentFrame() || ClosingAll())
        return;
    // An existing file shows its absolute folder with native separators, so "/home/u/a.txt" shows
    // "/home/u". A document with no file clears the folder text.
    if (frame->FileExists())
        FStatus->SetFolder(QDir::toNativeSeparators(QFileInfo(frame->State().Document).absolutePath()), true);
    else
        FStatus->SetFolder(QString(), false);
    // The panels come first, then the caret-based items, then the change-based items, then the
    // title; each step reads this same frame's state.
    RefreshDocumentPanels(frame);
    FrameCaretMoved(frame);
    FrameChanged(frame);
    RefreshTitle();
}

// The document panels are hidden, and RefreshTitle finds no current frame, so the title is built
// from empty facts.
void TFrmMain::NoDocumentsLeft()
{
    FStatus->SetDocumentOpen(false);
    RefreshTitle();
}

// Relays the frame's signals to the window. Each relayed handler ignores frames that are not
// current, so a background document never writes the status bar or command states.
void TFrmMain::ConnectFrame(TFrmEditor* frame)
{
    connect(frame, &TFrmEditor::FrameChanged, this, &TFrmMain::FrameChanged);
    connect(frame, &TFrmEditor::FrameCaretMoved, this, &TFrmMain::FrameCaretMoved);
    connect(frame, &TFrmEditor::FrameSplitChanged, this, [this](TFrmEditor* f) {
        if (f == CurrentFrame()) {
            // Outside split mode both split commands are unchecked; inside it, only the one
            // matching SplitMode is checked.
            FCommands->Action(u"CmdSplitHorizontal")->setChecked(f->State().IsInSplitMode && f->State().SplitMode == SmHorizontal);
            FCommands->Action(u"CmdSplitVertical")->setChecked(f->State().IsInSplitMode && f->State().SplitMode == SmVertical);
            UpdateControls();
        }
    });
    connect(frame, &TFrmEditor::FrameProgress, this, [this](TFrmEditor* f, int percent) {
        if (f != CurrentFrame())
            return;
        // Progress below 100 goes to the general status text; for example, 42 shows " Analyzing
        // text... 42%". At 100 the caret handler rewrites the selection text there.
        if (percent < 100)
            SetStatusText(QStringLiteral(" Analyzing text... %1%").arg(percent));
        else
            FrameCaretMoved(f); // the selection text takes the general area back
    });
}

void TFrmMain::RefreshDocumentPanels(TFrmEditor* frame)
{
    FStatus->SetDocumentOpen(true);
    // A document with no syntax name shows "Text".
    FStatus->SetPanelText(spSyntax, frame->State().SyntaxName.isEmpty() ? QStringLiteral("Text") : frame->State().SyntaxName);
    FStatus->SetPanelText(spEncoding, EncodingName(frame->State().Encoding));
    FStatus->SetPanelText(spLineBreak, LineBreakName(frame->Editor()->LineBreak()));
    // The indent panel shows, for example, "Spaces: 4" for spaces with width 4, or "Tab: 8" for
    // tabs with width 8.
    FStatus->SetPanelText(spIndent, (frame->State().InternalUseSpacesInsteadOfTabs ? QStringLiteral("Spaces: ")
                                                                            : QStringLiteral("Tab: "))
                                        + QString::number(frame->Editor()->TabWidth()));
    // The size is read from the file on disk, not from the buffer, and is left empty for a
    // document with no file.
    FStatus->SetPanelText(spFileSize, frame->FileExists() ? SizeText(QFileInfo(frame->State().Document).size()) : QString());
    const QString encodingCommand[] = {QStringLiteral("CmdAnsi"), QStringLiteral("CmdUnicode"),
                                       QStringLiteral("CmdBigIndian"), QStringLiteral("CmdUTF8"),
                                       QStringLiteral("CmdUtf8NoSig")};
    // State().Encoding indexes this array directly, so the encoding values must run 0 to 4 in this
    // order.
    FCommands->Action(encodingCommand[frame->State().Encoding])->setChecked(true);
    const TVMLineBreak lb = frame->Editor()->LineBreak();
    // Any line break other than DOS or Mac checks CmdUnix.
    FCommands->Action(lb == LbDOS ? u"CmdDOS" : lb == LbMac ? u"CmdMac" : u"CmdUnix")->setChecked(true);
}

void TFrmMain::FrameChanged(TFrmEditor* frame)
{
    if (frame != CurrentFrame() || ClosingAll())
        return;
    TEditorControl* editor = frame->Editor();
    const bool modified = editor->Modified();
    FStatus->SetPanelText(spModified, modified ? QStringLiteral("Modified") : QString());
    // While the buffer is modified, the size read from disk no longer describes it, so that panel
    // gets the disabled look.
    FStatus->Bar()->SetPanelDisabledLook(spFileSize, modified);
    FStatus->SetPanelText(spInsertMode, editor->Overwrite() ? QStringLiteral("OVR") : QStringLiteral("INS"));
    FStatus->SetPanelText(spLines, LineCountText(editor->LineCount()));
    // The caption is set again on each change, so anything TabCaption derives from the frame's
    // state stays current.
    Documents()->SetCaption(frame, FDocumentsService->TabCaption(frame),
                            TabHintText(frame->State().Document, frame->FileExists()));
    FCommands->Action(u"CmdUndo")->setEnabled(editor->CanUndo());
    FCommands->Action(u"CmdRedo")->setEnabled(editor->CanRedo());
    FCommands->Action(u"CmdWordWrap")->setChecked(editor->WordWrap());
    // Save is enabled only while the editor reports a modification.
    FCommands->Action(u"CmdSave")->setEnabled(modified);
    RefreshTitle();
}

void TFrmMain::FrameCaretMoved(TFrmEditor* frame)
{
    if (frame != CurrentFrame() || ClosingAll())
        return;
    TEditorControl* editor = frame->Editor();
    // The character column counts characters, so one outside the BMP is one, not two units.
    const QStringView before = editor->ParagraphText(editor->CaretParagraph()).left(editor->CaretColumn());
    // CaretColumn counts UTF-16 units. Subtracting the low surrogates before the caret gives
    // characters: "a" plus one emoji gives column 3, one low surrogate, so 2 characters, shown as
    // 3.
    const int characters = int(before.size() - std::count_if(before.begin(), before.end(), [](QChar c) { return c.isLowSurrogate(); }));
    // Paragraph, display column and character count are all shown one-based.
    FStatus->SetPanelText(spPosition, CaretPositionText(editor->CaretParagraph() + 1, editor->CaretDisplayColumn() + 1,
                                                       characters + 1));
    FStatus->SetPanelText(spCharValue, CharacterValueText(editor->CurrentCharacter(),
                                                          FAppOptions.StatusCharValueDecimalValues));
    // Without a selection the facts keep their defaults, and SelectionText decides what that
    // shows.
    TSelectionFacts facts;
    if (editor->HasSelection()) {
        const int start = editor->SelStart();
        // end is one past the last selected position; for example, start 10 with length 5 gives
        // 15.
        const int end = start + editor->SelLength();
        if (editor->IsColumnBlock()) {
            QString selected = editor->SelectedText();
            selected.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            // CR and LF are removed from the block text, so a block of 3 rows by 4 columns counts
            // 12.
            facts.Characters = selected.size();
        } else {
            // Counted where the text lies: Select All on a big file copies nothing.
            facts.Characters = editor->SelLength() - editor->LineBreakUnits(start, editor->SelLength());
        }
        facts.StartParagraph = editor->ParagraphFromPosition(start);
        facts.EndParagraph = editor->ParagraphFromPosition(end);
        // EndColumn is end's offset from the start of its own paragraph.
        facts.EndColumn = end - editor->ParagraphStart(int(facts.EndParagraph));
        facts.Unit = EncodingUnit(frame->State().Encoding);
        // DOS line breaks count two units (CR LF); the other formats count one.
        facts.LineBreakUnits = editor->LineBreak() == LbDOS ? 2 : 1;
    }
    FStatus->SetSelectionText(SelectionText(facts));
    const bool selection = editor->HasSelection();
    // Cut, Copy and Delete are enabled with a selection, or when CopyCutNoSelection allows them
    // without one. Actions with no handler are left as they are.
    for (const char16_t* name : {u"CmdCut", u"CmdCopy", u"CmdDelete"})
        if (QAction* a = FCommands->Action(QStringView(name)); a && FCommands->HasHandler(QStringView(name)))
            a->setEnabled(selection || FEditorOptions.CopyCutNoSelection);
    FCommands->Action(u"CmdNavBack")->setEnabled(frame->Navigation().CanGoBack());
    FCommands->Action(u"CmdNavForward")->setEnabled(frame->Navigation().CanGoForward());
}

void TFrmMain::RefreshTitle()
{
    TTitleFacts facts;
    // With no current frame the facts stay default, so WindowTitle gets empty fields.
    if (CurrentFrame()) {
        facts.FileName = CurrentFrame()->DisplayName();
        facts.Folder = QDir::toNativeSeparators(QFileInfo(CurrentFrame()->State().Document).absolutePath());
        facts.Modified = CurrentFrame()->Editor()->Modified();
        facts.ReadOnly = CurrentFrame()->IsReadOnly();
        facts.FileExists = CurrentFrame()->FileExists();
        facts.IncludeFullPath = FAppOptions.IncludeFullPathCaption;
    }
    setWindowTitle(WindowTitle(facts));
}

void TFrmMain::SetFullScreen(bool on)
{
    // A call that repeats the current mode returns at once, so a second entry cannot overwrite the
    // saved layout.
    if (on == FFullScreen)
        return;
    static const char16_t* const viewCommands[] = {
        u"CmdViewStatusBar", u"CmdViewToolbar", u"CmdViewUserToolbar", u"CmdViewBookmarkWindow",
        u"CmdViewClipboardWindow", u"CmdViewFileBrowser", u"CmdViewFunctionList", u"CmdViewOutputWindow",
        u"CmdViewProjectWindow", u"CmdViewSnippetsWindow", u"CmdViewSearchResultsWindow", u"CmdViewWorkspaceWindow"};
    // Painting is off for the whole switch so the many hides and shows are not drawn one by one.
    // It is turned back on at the end.
    setUpdatesEnabled(false);
    if (on) {
        // On entry, the position, the bars' visibility and the dock layout are saved before
        // anything is hidden, so they record the visible set-up. The geometry is saved after
        // hiding, just before going full screen.
        SaveWindowPosition();
        FFullScreenState.Toolbar = FCommands->Toolbar() && FCommands->Toolbar()->isVisible();
        FFullScreenState.UserToolbar = FCommands->UserToolbar() && FCommands->UserToolbar()->isVisible();
        FFullScreenState.StatusBar = statusBar()->isVisible();
        SaveDockLayout();
        for (QDockWidget* dock : findChildren<QDockWidget*>())
            dock->hide();
        Documents()->TabBar(dgMain)->hide();
        if (FCommands->Toolbar())
            FCommands->Toolbar()->hide();
        if (FCommands->UserToolbar())
            FCommands->UserToolbar()->hide();
        statusBar()->hide();
        FFullScreenState.Geometry = saveGeometry();
        FFullScreenState.States = windowState();
        // The full-screen flag is added to the existing state, so a maximised flag stays recorded
        // in States.
        setWindowState(windowState() | Qt::WindowFullScreen);
    } else {
        if (FCommands->Toolbar())
            FCommands->Toolbar()->setVisible(FFullScreenState.Toolbar);
        if (FCommands->UserToolbar())
            FCommands->UserToolbar()->setVisible(FFullScreenState.UserToolbar);
        statusBar()->setVisible(FFullScreenState.StatusBar);
        // The main tab bar returns only when the main group has at least one group.
        Documents()->TabBar(dgMain)->setVisible(Documents()->GroupCount(dgMain) > 0);
        // Leaving runs in reverse of entering: first drop full screen, then restore the geometry,
        // the saved position, and last the dock layout.
        setWindowState(FFullScreenState.States & ~Qt::WindowFullScreen);
        restoreGeometry(FFullScreenState.Geometry);
        RestoreWindowPosition();
        LoadDockLayout();
    }
    FFullScreen = on;
    // All listed view commands are disabled in full screen. Outside it, each is enabled only if it
    // has a handler.
    for (const char16_t* name : viewCommands)
        if (QAction* a = FCommands->Action(QStringView(name)))
            a->setEnabled(!on && FCommands->HasHandler(QStringView(name)));
    FCommands->Action(u"CmdFullScreen")->setCheckable(true);
    FCommands->Action(u"CmdFullScreen")->setChecked(on);
    FCommands->SetModeVisible(miFullScreen, on);
    setUpdatesEnabled(true);
}

void TFrmMain::UpdateWindowControls()
{
    if (QAction* move = FCommands->Action(u"CmdMoveToOtherDocGroup"))
        move->setEnabled(FDocumentsService->CanSwitchTabView());
    // Whenever this runs in full screen, the three bar commands are disabled again.
    if (FFullScreen)
        for (const char16_t* name : {u"CmdViewStatusBar", u"CmdViewToolbar", u"CmdViewUserToolbar"})
            if (QAction* a = FCommands->Action(QStringView(name)))
                a->setEnabled(false);
}

void TFrmMain::RefreshTabCaptions()
{
    // The strips' colours follow the visual theme; the active tab looks like the text area.
    const QPalette pal = palette();
    TSystemColors system;
    // Masking with 0xFFFFFF drops the alpha byte, so opaque 0xFFF0F0F0 becomes 0xF0F0F0.
    system.ButtonFace = pal.color(QPalette::Button).rgb() & 0xFFFFFF;
    system.ButtonText = pal.color(QPalette::ButtonText).rgb() & 0xFFFFFF;
    system.ButtonShadow = pal.color(QPalette::Dark).rgb() & 0xFFFFFF;
    system.ButtonHighlight = pal.color(QPalette::Light).rgb() & 0xFFFFFF;
    system.Highlight = pal.color(QPalette::Highlight).rgb() & 0xFFFFFF;
    const TTabBarColors theme = TabBarColors(FAppOptions.Theme, system);
    TIDETabColors colors = TIDETab::DefaultColors(pal);
    // QColor::fromRgb(QRgb) ignores alpha, so every theme value gives an opaque colour.
    colors.Color = QColor::fromRgb(QRgb(theme.Background));
    colors.TextColor = QColor::fromRgb(QRgb(theme.Caption));
    colors.ActiveTabHooverColor = QColor::fromRgb(QRgb(theme.Hover));
    colors.ActiveTabHooverTextColor = QColor::fromRgb(QRgb(theme.HoverText));
    colors.InativePenColor = QColor::fromRgb(QRgb(theme.InactiveOutline));
    // Disabled buttons share the inactive outline colour.
    colors.ButtonDisabledColor = colors.InativePenColor;
    colors.ButtonColor = QColor::fromRgb(QRgb(theme.Glyphs));
    colors.HighlightActiveTabColor = QColor::fromRgb(QRgb(theme.Highlight));
    colors.ActiveTabColor = pal.color(QPalette::Base);
    colors.ActiveTabTextColor = pal.color(QPalette::Text);
    // Both tab strips get the same colours and the same read-only icon setting.
    for (TDocGroup group : {dgMain, dgSplit}) {
        Documents()->TabBar(group)->SetShowImages(FAppOptions.ShowTabReadOnlyIcon);
        Documents()->TabBar(group)->SetColors(colors);
    }
    for (int i = 0; i < FrameCount(); ++i) {
        TFrmEditor* frame = FrameAt(i);
        Documents()->SetCaption(frame, FDocumentsService->TabCaption(frame), TabHintText(frame->State().Document, frame->FileExists()));
        // The read-only image is set only for files that exist and are read-only.
        Documents()->SetReadOnlyImage(frame, frame->FileExists() && frame->IsReadOnly());
    }
}

