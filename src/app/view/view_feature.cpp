/*
 * Connects the View commands to the current editor frame and to display options shared by every
 * frame. The constructor registers one handler per command with the host's command table. For each
 * new frame it also connects the bookmark, context-menu, zoom and ruler signals. Toggle commands
 * copy an action's check state into the host's editor options and push the options to all frames,
 * and ApplyOptions copies the options back into the check marks. Navigation commands record a
 * navigation location before they move the caret, and the search and help commands open an address
 * or a file through the desktop.
 */
#include "app/view/view_feature.h"

#include "app/documents/documents_service.h"
#include "app/documents/frm_editor.h"
#include "app/editor/character_ruler.h"
#include "app/editor/editor_control.h"
#include "app/host/main_commands.h"
#include "app/host/main_host.h"
#include "app/platform/shell_open.h"
#include "app/ui/task_dialog.h"
#include "core/editing/text_structure.h"
#include "core/settings/settings.h"

#include <QAction>
#include <QFileInfo>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Status text shown when SelectBrackets finds no bracket pair at the caret.
const QString NoBracket = QStringLiteral(" No Bracket's found to match");

// The display toggles: the command, and how its check mark reads and writes the settings.
struct TToggleDef
{
    // The name under which the handler is registered and the action is looked up.
    const char* Command;
    // Read turns the options into a check mark for ApplyOptions; Write turns a check mark into
    // options for the command handler.
    bool (*Read)(const TEditorOptions&);
    void (*Write)(TEditorOptions&, bool);
};

const TToggleDef Toggles[] = {
    {"CmdViewDocBar", [](const TEditorOptions& o) { return o.ShowDocBar; }, [](TEditorOptions& o, bool on) { o.ShowDocBar = on; }},
    {"CmdViewLineNumbers", [](const TEditorOptions& o) { return o.ShowLineNumbers; },
     [](TEditorOptions& o, bool on) { o.ShowLineNumbers = on; }},
    {"CmdViewRuler", [](const TEditorOptions& o) { return o.Ruler; }, [](TEditorOptions& o, bool on) { o.Ruler = on; }},
    {"CmdViewFunctionSeparators", [](const TEditorOptions& o) { return o.ShowSeparators; },
     [](TEditorOptions& o, bool on) { o.ShowSeparators = on; }},
    // On always means column 80, whatever the line stood at before.
    {"CmdViewRightLine", [](const TEditorOptions& o) { return o.RightLine > 0; },
     [](TEditorOptions& o, bool on) { o.RightLine = on ? 80 : 0; }},
    {"CmdViewWhiteSpace", [](const TEditorOptions& o) { return o.ShowHiddenChars; },
     [](TEditorOptions& o, bool on) { o.ShowHiddenChars = on; }},
    {"CmdViewIndentGuides", [](const TEditorOptions& o) { return o.IndentGuides; },
     [](TEditorOptions& o, bool on) { o.IndentGuides = on; }},
    {"CmdViewVirtualSpace", [](const TEditorOptions& o) { return o.VirtualSpace; },
     [](TEditorOptions& o, bool on) { o.VirtualSpace = on; }},
};

TTextPoint CaretPoint(const TEditorControl* editor)
{
    // A text point pairs a paragraph with a column inside it.
    return {editor->CaretParagraph(), editor->CaretColumn()};
}

int PositionOf(const TEditorControl* editor, TTextPoint p)
{
    // Turns a paragraph and column into an absolute offset: paragraph 3 starting at offset 120,
    // column 5, gives 125.
    return editor->ParagraphStart(p.Paragraph) + p.Column;
}

} // namespace

TViewFeature::TViewFeature(TMainHost& host)
    : QObject(host.HostWindow())
    , FHost(host)
{
    setObjectName(QStringLiteral("ViewFeature"));
    // A single-shot timer with zero interval fires once control returns to the event loop, so
    // several starts in a row yield one UpdateControls.
    FUpdateControls.setSingleShot(true);
    FUpdateControls.setInterval(0);
    connect(&FUpdateControls, &QTimer::timeout, this, [this] { FHost.UpdateControls(); });
    TMainCommands* commands = host.Commands();
    for (const TToggleDef& toggle : Toggles) {
        // Capturing toggle by reference holds because Toggles is a namespace-scope array that
        // outlives every handler.
        commands->SetHandler(toggle.Command, [this, &toggle] {
            QAction* action = FHost.Commands()->Action(QString::fromLatin1(toggle.Command));
            toggle.Write(FHost.EditorOptionsForUpdate(), action->isChecked());
            ApplyToAllFrames();
        });
    }
    // Font size changes go through SetFontSize and so reach every frame, not only the current one;
    // shrinking stops at 1.
    commands->SetHandler("CmdFontBigger", OnCurrentFrame(host, [this](TFrmEditor* f) { SetFontSize(f->Editor()->FontSize() + 1); }));
    commands->SetHandler("CmdFontSmaller", OnCurrentFrame(host, [this](TFrmEditor* f) {
        SetFontSize(std::max(1, f->Editor()->FontSize() - 1));
    }));
    commands->SetHandler("CmdWordWrap", [this] {
        QAction* action = FHost.Commands()->Action(u"CmdWordWrap");
        // With no document open, the check mark is cleared again so it shows no wrap state that no
        // frame has.
        if (TFrmEditor* frame = FHost.CurrentFrame())
            frame->SetWordWrap(action->isChecked());
        else
            action->setChecked(false);
    });
    commands->SetHandler("CmdExpandAll", OnCurrentFrame(host, [](TFrmEditor* f) { f->ExpandAll(); }));
    commands->SetHandler("CmdCollapseAll", OnCurrentFrame(host, [](TFrmEditor* f) { f->CollapseAll(); }));

    commands->SetHandler("CmdToggleBookmark", OnCurrentFrame(host, [](TFrmEditor* f) {
        // The bookmark goes on the caret's paragraph.
        f->ToggleBookmark(f->Editor()->CaretParagraph());
    }));
    commands->SetHandler("CmdNextBookmark", OnCurrentFrame(host, [](TFrmEditor* f) { f->NextBookmark(); }));
    commands->SetHandler("CmdPreviousBookmark", OnCurrentFrame(host, [](TFrmEditor* f) { f->PreviousBookmark(); }));
    commands->SetHandler("CmdClearBookmarks", OnCurrentFrame(host, [](TFrmEditor* f) { f->ClearBookmarks(); }));

    commands->SetHandler("CmdNextModifiedLine", OnCurrentFrame(host, [this](TFrmEditor* f) { GoToModifiedLine(f, true); }));
    commands->SetHandler("CmdPrevModifiedLine", OnCurrentFrame(host, [this](TFrmEditor* f) { GoToModifiedLine(f, false); }));
    commands->SetHandler("CmdMatchBrackets", OnCurrentFrame(host, [this](TFrmEditor* f) { MatchBracketSectionTag(f); }));
    commands->SetHandler("CmdSelBrackets", OnCurrentFrame(host, [this](TFrmEditor* f) { SelectBrackets(f); }));
    commands->SetHandler("CmdSelectWord", OnCurrentFrame(host, [](TFrmEditor* f) { f->Editor()->SelectWord(); }));
    commands->SetHandler("CmdSearchOnline", [this] { SearchOnline(); });
    commands->SetHandler("CmdSyntaxSensativeHelp", [this] { SyntaxHelp(); });

    // Frames created after this point get their signals connected in FrameCreated; ApplyOptions
    // then sets each toggle's check mark from the stored options.
    connect(host.DocumentsService(), &TDocumentsService::FrameCreated, this, &TViewFeature::FrameCreated);
    ApplyOptions();
}

TViewFeature* TViewFeature::Of(const QObject* window)
{
    // Looks only among the window's direct children for the object name set in the constructor,
    // whose parent is the host window; a null window gives null.
    return window ? window->findChild<TViewFeature*>(QStringLiteral("ViewFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void TViewFeature::ApplyOptions()
{
    // A command without an action is skipped.
    for (const TToggleDef& toggle : Toggles)
        if (QAction* action = FHost.Commands()->Action(QString::fromLatin1(toggle.Command)))
            action->setChecked(toggle.Read(FHost.EditorOptions()));
}

void TViewFeature::FrameCreated(TFrmEditor* frame)
{
    connect(frame, &TFrmEditor::BookmarkChanged, this, [this](TFrmEditor*, TBookmarkEvent event) {
        // Bookmark navigation that wraps past either end of the document is reported in the status
        // line.
        if (event == tbmPassedDown)
            FHost.SetStatusText(QStringLiteral(" Passed the end of the document"), true);
        else if (event == tbmPassedUp)
            FHost.SetStatusText(QStringLiteral(" Passed the start of the document"), true);
        // Many bookmarks set at once (a search marking its hits) ask for one update.
        FUpdateControls.start();
    });
    connect(frame, &TFrmEditor::ContextMenuRequested, this, [this](TFrmEditor*, const QPoint& pos) {
        // The shared editor context menu pops up at the position the frame reports.
        if (QMenu* menu = FHost.Commands()->ContextMenu(clEditorContextMenu))
            menu->popup(pos);
    });
    // The wheel's zoom is the font size of every document.
    connect(frame, &TFrmEditor::ZoomRequested, this, [this](TFrmEditor* f, int steps) {
        // Wheel steps are added to the current size and kept within 1 to 200: size 12 with 3 steps
        // gives 15 for every document.
        SetFontSize(std::clamp(f->Editor()->FontSize() + steps, 1, 200));
    });
    // Double-clicking a column on either ruler of a frame asks the same question.
    for (TCharacterRuler* ruler : {frame->Ruler(), frame->SecondRuler()})
        connect(ruler, &TCharacterRuler::ColumnDoubleClicked, this,
                [this](int column) { AskRightLine(column); });
}

void TViewFeature::ApplyToAllFrames()
{
    // Every frame gets the same options object, so a toggle affects all open documents at once.
    for (int i = 0; i < FHost.FrameCount(); ++i)
        FHost.FrameAt(i)->ApplyDisplayOptions(FHost.EditorOptions());
}

void TViewFeature::SetFontSize(int size)
{
    // The stored options hold the new size as well as every open frame.
    FHost.EditorOptionsForUpdate().FontSize = size;
    for (int i = 0; i < FHost.FrameCount(); ++i)
        FHost.FrameAt(i)->SetFontSize(size);
}

void TViewFeature::GoToModifiedLine(TFrmEditor* frame, bool down)
{
    TEditorControl* editor = frame->Editor();
    // Lines changed and not yet saved count as modified, and so do lines changed and then saved.
    const auto modified = [editor](int p) {
        return editor->HasLineMark(p, lmChanged) || editor->HasLineMark(p, lmChangedSaved);
    };
    // FindModifiedLine gets the caret paragraph, the paragraph count, the direction, a test for
    // one paragraph, and searches for the next and previous marked paragraph. A negative Paragraph
    // means none was found, and Wrapped means the search went past an end.
    const TModifiedLine found = FindModifiedLine(
        editor->CaretParagraph(), editor->ParagraphCount(), down, modified,
        [editor](int from) { return editor->NextLineMark(from, {lmChanged, lmChangedSaved}); },
        [editor](int from) { return editor->PreviousLineMark(from, {lmChanged, lmChangedSaved}); });
    if (found.Paragraph < 0) {
        FHost.SetStatusText(QStringLiteral(" No modified lines found"), true);
        return;
    }
    // The location is recorded before the caret moves, while the caret still holds the old place.
    frame->AddNavigationLocation();
    editor->SetCaret(found.Paragraph, 0);
    editor->CenterCaret();
    if (found.Wrapped)
        FHost.SetStatusText(down ? QStringLiteral(" Passed the end of the document")
                                 : QStringLiteral(" Passed the start of the document"),
                            true);
}

bool TViewFeature::MatchBracketSectionTag(TFrmEditor* frame)
{
    TEditorControl* editor = frame->Editor();
    // The tag match: the name at the caret, or after "<" or "</" at the start of the selection.
    if (editor->CaretPosition() > 0) {
        TTextPoint at = CaretPoint(editor);
        const QString selected = editor->HasSelection() ? editor->SelectedText() : QString();
        if (selected.startsWith(QLatin1Char('<'))) {
            // A selection "</div>" starting at offset 40 puts the name at 42, and "<div>" puts it
            // at 41; that offset is then turned back into a paragraph and column.
            const int start = editor->SelStart() + (selected.startsWith(QLatin1String("</")) ? 2 : 1);
            at = {editor->ParagraphFromPosition(start), start - editor->ParagraphStart(editor->ParagraphFromPosition(start))};
        }
        // A found tag is selected from its Start point to its End point and scrolled into view.
        const TTagMatch tag = MatchTag(*editor, at);
        if (tag.Found) {
            frame->AddNavigationLocation();
            const int start = PositionOf(editor, tag.Start);
            editor->SetSelection(start, PositionOf(editor, tag.End) - start);
            editor->ScrollCaretIntoView();
            return true;
        }
    }
    // Tags are tried first, then brackets, then sections; the first that matches moves the caret
    // and ends the search.
    const TBracketMatch bracket = MatchBracket(*editor, CaretPoint(editor));
    if (bracket.Found) {
        frame->AddNavigationLocation();
        // The caret moves onto the partner bracket without selecting anything.
        editor->SetCaretPosition(PositionOf(editor, bracket.Partner));
        return true;
    }
    if (MatchSection(frame))
        return true;
    // Reached only when the tag, bracket and section matches have all failed.
    FHost.SetStatusText(QStringLiteral(" No section to match current word"), true);
    return false;
}

bool TViewFeature::MatchSection(TFrmEditor* frame)
{
    TEditorControl* editor = frame->Editor();
    const int line = editor->CaretParagraph();
    const int count = editor->ParagraphCount();
    // Sections come from fold levels: a line whose next line lies deeper opens a section, and one
    // whose next line lies shallower closes one. Past the last line the level counts as 0, so the
    // last line closes any section it lies in.
    const int start = editor->FoldLevel(line);
    const int end = line + 1 < count ? editor->FoldLevel(line + 1) : 0;
    int target = -1;
    if (editor->IsFoldHeader(line) && end > start)
        target = editor->FoldEnd(line);      // the line opens a section: go to its last line
    else if (end < start)
        target = editor->FoldParent(line);   // the line closes one: go to its first line
    // A negative target or the same line leaves nothing to move to, and the caller then reports
    // that no section matched.
    if (target < 0 || target == line)
        return false;
    frame->AddNavigationLocation();
    // The caret keeps its column where the target line is long enough; otherwise it goes to the
    // line's end.
    editor->SetCaret(target, std::min(editor->CaretColumn(), editor->ParagraphLength(target)));
    editor->ScrollCaretIntoView();
    return true;
}

bool TViewFeature::SelectBrackets(TFrmEditor* frame)
{
    TEditorControl* editor = frame->Editor();
    const TBracketMatch bracket = MatchBracket(*editor, CaretPoint(editor));
    if (!bracket.Found) {
        FHost.SetStatusText(NoBracket, true);
        return false;
    }
    // The two points are ordered so the selection runs forwards, whichever bracket the caret was
    // at.
    const TTextPoint first = std::min(bracket.Bracket, bracket.Partner);
    const TTextPoint last = std::max(bracket.Bracket, bracket.Partner);
    const int start = PositionOf(editor, first);
    // The +1 takes in the closing bracket: a bracket at offset 30 and its partner at 50 select 21
    // characters.
    editor->SetSelection(start, PositionOf(editor, last) + 1 - start);
    return true;
}

void TViewFeature::AskRightLine(int column)
{
    TTaskDialogInfo spec;
    spec.Title = QStringLiteral("Set Right Line");
    spec.Icon = tiQuestion;
    spec.MainText = QStringLiteral("Are you sure you want to set the right line position to %1?").arg(column);
    spec.Buttons = {{tbYes, QStringLiteral("&Set"), {}}, {tbNo, QStringLiteral("&Don't Set"), {}}};
    spec.CancelButton = tbNo;
    spec.CheckBoxText = QStringLiteral("Don't show this message again (Always set)");
    spec.DontShowKey = QStringLiteral("ConfirmSetRightLine");
    // Any answer but Set leaves the options as they were.
    if (TDialogService::Ask(spec, FHost.HostWindow()).Button != tbYes)
        return;
    FHost.EditorOptionsForUpdate().RightLine = column;
    if (QAction* action = FHost.Commands()->Action(u"CmdViewRightLine"))
        action->setChecked(column > 0);
    ApplyToAllFrames();
}

QString TViewFeature::SearchOnlineAddress(const QString& pattern, const QString& term)
{
    QString address = pattern;
    // %word% is matched in any letter case and every occurrence is replaced, so "cat & dog" enters
    // the address as "cat%20%26%20dog" wherever the pattern names it.
    static const QRegularExpression word(QStringLiteral("%word%"), QRegularExpression::CaseInsensitiveOption);
    // The term goes into the address as a query value, so it can never change where it leads.
    return address.replace(word, QString::fromLatin1(QUrl::toPercentEncoding(term)));
}

void TViewFeature::SearchOnline()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    QString pattern = FHost.AppOptions().DefaultSearchOnlineURL;
    // The syntax's own address is used unless it is empty or Shift is held, which forces the
    // default address.
    if (frame && !frame->State().SyntaxInfo.aOnlineUrl.isEmpty()
        && !(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier))
        pattern = frame->State().SyntaxInfo.aOnlineUrl;
    QString term;
    if (frame) {
        TEditorControl* editor = frame->Editor();
        // A selection of 30 characters or more gives no term, as does an empty current word; both
        // lead to the question below.
        if (editor->HasSelection() && editor->SelLength() < 30)
            term = editor->SelectedText();
        else if (!editor->HasSelection())
            term = editor->CurrentWord();
    }
    // A term made only of spaces also leads to the question; the typed answer is used as typed.
    if (term.trimmed().isEmpty()) {
        TTaskDialogInfo spec;
        spec.Title = QStringLiteral("Search online");
        spec.MainText = QStringLiteral("Enter a word or phrase to search online:");
        spec.Input = true;
        spec.Buttons = {{tbOK, QStringLiteral("OK"), {}}, {tbCancel, QStringLiteral("Cancel"), {}}};
        const TTaskDialogResult answer = TDialogService::Ask(spec, FHost.HostWindow());
        if (answer.Button != tbOK || answer.Text.isEmpty())
            return;
        term = answer.Text;
    }
    ShellOpenAddress(QUrl(SearchOnlineAddress(pattern, term)));
}

void TViewFeature::SyntaxHelp()
{
    TFrmEditor* frame = FHost.CurrentFrame();
    if (!frame)
        return;
    QStringList files;
    // The syntax lists its help files separated by "|"; blank names are dropped, and each
    // remaining path is trimmed and normalised.
    for (const QString& name : frame->State().SyntaxInfo.AHelpFile.split(u'|'))
        if (!name.trimmed().isEmpty())
            files.append(QDir::cleanPath(name.trimmed()));
    const auto tell = [this](const QString& text) {
        TTaskDialogInfo spec;
        spec.MainText = text;
        spec.Icon = tiInformation;
        spec.Buttons = {{tbOK, QStringLiteral("OK"), {}}};
        TDialogService::Ask(spec, FHost.HostWindow());
    };
    if (files.isEmpty()) {
        tell(QStringLiteral("Context Sensitive help is not defined for this syntax"));
        return;
    }
    QString file = files.front();
    if (files.size() > 1) {
        // The list is sorted before any index is used, so the remembered index always refers to
        // sorted order.
        std::sort(files.begin(), files.end());
        // The files' buttons answer FirstFile + their index.
        constexpr int FirstFile = 100;
        // The remembered choice becomes the default, falling back to the first file when it is out
        // of range for the current list.
        int chosen = frame->State().LastHelpSelIndex;
        if (chosen < 0 || chosen >= files.size())
            chosen = 0;
        // Holding Shift skips the dialog and opens the remembered file directly.
        if (!(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)) {
            TTaskDialogInfo spec;
            spec.Title = QStringLiteral("Select Help File");
            spec.CommandLinks = true;
            for (qsizetype i = 0; i < files.size(); ++i)
                spec.Buttons.append({FirstFile + int(i), QFileInfo(files[i]).fileName(), files[i]});
            spec.Buttons.append({tbCancel, QStringLiteral("Cancel"), {}});
            spec.DefaultButton = FirstFile + chosen;
            spec.CancelButton = tbCancel;
            // Subtracting FirstFile turns a file button back into its index: with three files, the
            // second answers 101 and gives 1. Any answer that is not a file index ends here
            // without opening anything.
            const int answer = TDialogService::Ask(spec, FHost.HostWindow()).Button - FirstFile;
            if (answer < 0 || answer >= files.size())
                return;
            chosen = answer;
            // Only a choice made in the dialog is remembered.
            frame->SetLastHelpSelIndex(chosen);
        }
        file = files[chosen];
    }
    // A listed path that is not an existing file gets its own message.
    if (!QFileInfo(file).isFile()) {
        tell(QStringLiteral("Context sensitive help for this syntax is not defined"));
        return;
    }
    // A page of HTML help opens at the word under the caret as its anchor; any other help file
    // is handed to the desktop's viewer for it.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == u"htm" || suffix == u"html")
        ShellOpenPage(file, frame->Editor()->CurrentWord());
    else
        ShellOpenLocalFile(file);
}
