/*
 * Runs a go-to dialog over one editor frame in two forms: a full form with a kind list, preview
 * and extended selection, and a line-only form with just a value field. The constructor records
 * the caret line, column and first visible line. PreviewValue moves the caret while a line is
 * typed, and the destructor puts it back when preview is on and neither JumpNow nor Step set
 * FJumped. Line and Column jump through JumpNow, which closes the dialog. The other kinds step
 * through sorted marked lines or through callbacks set by the owner, and leave the dialog open.
 */
#include "app/shell/frm_goto.h"

#include "app/editor/editor_control.h"
#include "app/documents/frm_editor.h"
#include "core/shell/document_tabs.h"
#include "core/settings/mem_ini_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString SecGoto = QStringLiteral("GotoDialog");

} // namespace

TFrmGoTo::TFrmGoTo(TFrmEditor* frame, bool lineOnly, const QString& settingsFile, QWidget* parent)
    : QDialog(parent), FFrame(frame), FLineOnly(lineOnly), FSettingsFile(settingsFile)
{
    setObjectName(QStringLiteral("FrmGoTo"));
    setWindowTitle(QStringLiteral("Go to"));
    TEditorControl* editor = frame->Editor();
    // The start position anchors relative values and the extended selection, and is what the
    // destructor restores.
    FStartLine = editor->CaretParagraph();
    FStartColumn = editor->CaretColumn();
    FStartFirstLine = editor->FirstVisibleParagraph();
    const TMemIniFile settings(settingsFile);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    if (!lineOnly) {
        FKind = new QComboBox(this);
        FKind->addItems({QStringLiteral("Line"), QStringLiteral("Column"), QStringLiteral("Bookmark"),
                         QStringLiteral("Function"), QStringLiteral("Modified Line"), QStringLiteral("Search Highlight")});
        // Clamped to 0..5, the indexes of the six kinds, so a stored value out of range cannot
        // select past the list.
        FKind->setCurrentIndex(std::clamp(settings.ReadInteger(SecGoto, QStringLiteral("Option"), 0), 0, 5));
        auto* kindLabel = new QLabel(QStringLiteral("&Go to what:"), this);
        kindLabel->setBuddy(FKind);
        grid->addWidget(kindLabel, 0, 0);
        grid->addWidget(FKind, 1, 0);
    }
    FValueLabel = new QLabel(lineOnly ? QStringLiteral("&Line Number ( 1 - %1 ) :").arg(editor->LineCount())
                                      : QStringLiteral("&Enter value:"),
                             this);
    FValue = new QLineEdit(this);
    FValueLabel->setBuddy(FValue);
    grid->addWidget(FValueLabel, 0, 1);
    grid->addWidget(FValue, 1, 1);
    if (!lineOnly)
        grid->addWidget(new QLabel(QStringLiteral("Use '-' or '+' for relative jumps"), this), 2, 1);
    layout->addLayout(grid);

    FExtended = new QCheckBox(QStringLiteral("E&xtended selection"), this);
    FExtended->setChecked(settings.ReadBool(SecGoto, QStringLiteral("Extended"), false));
    FPreview = new QCheckBox(QStringLiteral("Previe&w"), this);
    FPreview->setChecked(settings.ReadBool(SecGoto, QStringLiteral("Preview"), true));
    auto* checks = new QHBoxLayout;
    checks->addWidget(FExtended);
    checks->addWidget(FPreview);
    checks->addStretch(1);
    layout->addLayout(checks);
    FExtended->setVisible(!lineOnly);
    FPreview->setVisible(!lineOnly);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    if (!lineOnly) {
        FNext = new QPushButton(QStringLiteral("&Next"), this);
        FPrevious = new QPushButton(QStringLiteral("&Previous"), this);
        buttons->addWidget(FNext);
        buttons->addWidget(FPrevious);
    }
    auto* close = new QPushButton(lineOnly ? QStringLiteral("&Cancel") : QStringLiteral("&Close"), this);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, [this] {
        // The kinds after Column (Bookmark, Function, Modified Line, Search Highlight) make OK act
        // as Next, which leaves the dialog open.
        if (FKind && FKind->currentIndex() > gkColumn)
            Step(true);
        else
            JumpNow();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // FNext exists only in the full form, so in the line-only form, where FKind is null, these
    // connections are skipped.
    if (FNext) {
        connect(FNext, &QPushButton::clicked, this, [this] { Step(true); });
        connect(FPrevious, &QPushButton::clicked, this, [this] { Step(false); });
        connect(FKind, &QComboBox::currentIndexChanged, this, &TFrmGoTo::UpdateButtons);
    }
    connect(FValue, &QLineEdit::textChanged, this, &TFrmGoTo::PreviewValue);
    UpdateButtons();
    FValue->setFocus();
}

TFrmGoTo::~TFrmGoTo()
{
    // A preview that was not taken leaves the caret where it was.
    if (!FJumped && FPreview->isChecked() && !FLineOnly) {
        FFrame->Editor()->SetCaret(FStartLine, FStartColumn);
        FFrame->Editor()->SetFirstVisibleParagraph(FStartFirstLine);
    }
    TMemIniFile settings(FSettingsFile);
    if (FKind)
        settings.WriteInteger(SecGoto, QStringLiteral("Option"), FKind->currentIndex());
    if (!FLineOnly) {
        settings.WriteBool(SecGoto, QStringLiteral("Extended"), FExtended->isChecked());
        settings.WriteBool(SecGoto, QStringLiteral("Preview"), FPreview->isChecked());
    }
    settings.UpdateFile();
}

void TFrmGoTo::UpdateButtons()
{
    if (!FKind)
        return;
    const bool stepping = FKind->currentIndex() > gkColumn;
    FNext->setEnabled(stepping);
    FPrevious->setEnabled(stepping);
    FValue->setEnabled(!stepping);
    FExtended->setEnabled(!stepping);
}

void TFrmGoTo::PreviewValue()
{
    // Preview works for the Line kind only; the line-only form has a null FKind, but it returns
    // early because of FLineOnly.
    if (FLineOnly || !FPreview->isChecked() || (FKind && FKind->currentIndex() != gkLine))
        return;
    const TGotoValue value = ParseGotoValue(FValue->text());
    if (!value.Valid)
        return;
    TEditorControl* editor = FFrame->Editor();
    // The target is computed from FStartLine on every keystroke, so a relative value such as +5
    // counts from where the dialog opened, not from the previewed line.
    editor->SetCaret(GotoLineTarget(value, FStartLine, editor->LineCount()), 0);
    editor->ScrollCaretIntoView();
}

bool TFrmGoTo::JumpNow()
{
    const TGotoValue value = ParseGotoValue(FValue->text());
    // A value that does not parse keeps the dialog open, with the text selected for retyping.
    if (!value.Valid) {
        FValue->selectAll();
        FValue->setFocus();
        return false;
    }
    TEditorControl* editor = FFrame->Editor();
    const bool extended = !FLineOnly && FExtended->isChecked();
    if (!FKind || FKind->currentIndex() == gkLine) {
        const int target = GotoLineTarget(value, FStartLine, editor->LineCount());
        if (extended) {
            // Whole lines from the start line to the target line.
            const int from = std::min(FStartLine, target);
            const int to = std::max(FStartLine, target);
            const int start = editor->ParagraphStart(from);
            // The range ends at the start of the line after the target, so the line break is
            // included; the last line has no next line, so the end of its text is used.
            const int end = to + 1 < editor->LineCount() ? editor->ParagraphStart(to + 1)
                                                         : editor->ParagraphStart(to) + int(editor->ParagraphText(to).size());
            if (target >= FStartLine)
                editor->SetSelection(start, end - start);
            else
                editor->SetSelection(end, start - end);
        } else {
            editor->SetCaret(target, 0);
        }
    } else {
        // A column jump stays on the caret's current line and passes that line's length to
        // GotoColumnTarget.
        const int line = editor->CaretParagraph();
        const int target = GotoColumnTarget(value, FStartColumn, int(editor->ParagraphText(line).size()));
        if (extended) {
            const int start = editor->ParagraphStart(line);
            editor->SetSelection(start + FStartColumn, target - FStartColumn);
        } else {
            editor->SetCaret(line, target);
        }
    }
    editor->ScrollCaretIntoView();
    FFrame->AddNavigationLocation();
    FJumped = true;
    accept();
    return true;
}

QList<int> TFrmGoTo::MarkedLines() const
{
    TEditorControl* editor = FFrame->Editor();
    QList<int> lines;
    switch (FKind ? FKind->currentIndex() : gkLine) {
    case gkBookmark: lines = editor->LineMarks(lmBookmark); break;
    // A line can carry both a changed and a changed-saved mark, so the two lists are merged here
    // and then sorted and deduplicated.
    case gkModifiedLine: lines = editor->LineMarks(lmChanged) + editor->LineMarks(lmChangedSaved); break;
    default: break;
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

bool TFrmGoTo::Step(bool forward)
{
    const int kind = FKind ? FKind->currentIndex() : gkLine;
    if (kind == gkSearchHighlight || kind == gkFunction) {
        const auto& step = kind == gkFunction ? FFunctionStep : FSearchHighlightStep;
        // Without a callback, or when the callback finds no further hit, nothing moves and no
        // navigation point is added.
        if (!step || !step(forward))
            return false;
        FFrame->AddNavigationLocation();
        FJumped = true;
        return true;
    }
    const QList<int> lines = MarkedLines();
    // Only the bookmark kind reports an empty list; Modified Line fails silently, and Line or
    // Column always end here because MarkedLines gives them nothing.
    if (lines.isEmpty()) {
        if (kind == gkBookmark)
            Q_EMIT StatusMessage(QStringLiteral(" No bookmarks set"));
        return false;
    }
    TEditorControl* editor = FFrame->Editor();
    const int caret = editor->CaretParagraph();
    int target = -1;
    if (forward) {
        const auto it = std::upper_bound(lines.begin(), lines.end(), caret);
        target = it != lines.end() ? *it : lines.first();
    } else {
        const auto it = std::lower_bound(lines.begin(), lines.end(), caret);
        target = it != lines.begin() ? *(it - 1) : lines.last();
    }
    editor->SetCaret(target, 0);
    editor->ScrollCaretIntoView();
    FFrame->AddNavigationLocation();
    FJumped = true;
    return true;
}
