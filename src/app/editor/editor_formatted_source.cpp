/*
 * Adapts an editor control and its frame highlighter to the formatted-source interface that the
 * export writers read. Every read first checks the guarded editor pointer, so once the control is
 * gone the counts are zero and the text, spans and selection are empty. Look takes fonts and
 * colours from the editor's display settings and replaces automatic colours with the application
 * palette's. Selection turns the editor's flat offsets into paragraph-and-column positions.
 */
#include "app/editor/editor_formatted_source.h"

#include "app/editor/editor_control.h"
#include "app/editor/frame_highlighter.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>

namespace {

// Packs into the engine's 0x00BBGGRR layout with red in the low byte and alpha dropped, so
// QColor(0x12, 0x34, 0x56) gives 0x563412.
TColor ToEngine(const QColor& c)
{
    return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}

// A display colour, or the palette's colour for an automatic (invalid) one, as the control shows it.
TColor DisplayColor(const QColor& color, QPalette::ColorRole role)
{
    return ToEngine(color.isValid() ? color : QGuiApplication::palette().color(role));
}

}  // namespace

TEditorFormattedSource::TEditorFormattedSource(TEditorControl* editor, TFrameHighlighter* highlighter)
    : FEditor(editor), FHighlighter(highlighter)
{
}

bool TEditorFormattedSource::Available() const
{
    return !FEditor.isNull();
}

int TEditorFormattedSource::ParagraphCount() const
{
    return FEditor ? FEditor->ParagraphCount() : 0;
}

QStringView TEditorFormattedSource::ParagraphText(int index) const
{
    return FEditor ? FEditor->ParagraphText(index) : QStringView();
}

TExportLook TEditorFormattedSource::Look() const
{
    TExportLook look;
    if (!FEditor)
        return look;
    const TEditorDisplay& d = FEditor->Display();
    // The family the screen really uses: a configured font that is not installed is replaced by
    // another, and a page that named the missing one would fall back to a proportional font.
    look.FontName = QFontInfo(QFont(d.FontName, d.FontSize)).family();
    look.FontSize = d.FontSize;
    look.FontColor = DisplayColor(d.Foreground, QPalette::Text);
    look.Background = DisplayColor(d.Background, QPalette::Base);
    look.HighlightText = DisplayColor(d.SelForeground, QPalette::HighlightedText);
    look.HighlightBackground = DisplayColor(d.SelBackground, QPalette::Highlight);
    look.AltFontName = look.FontName;
    look.AltFontSize = d.FontSize;
    look.Alignment = paLeft;
    look.TabWidth = FEditor->TabWidth();
    return look;
}

std::vector<TSpan> TEditorFormattedSource::ParagraphSpans(int index)
{
    if (!FEditor || !FHighlighter)
        return {};
    return FHighlighter->Paragraph(index).Spans;
}

// Finds the paragraph holding the offset and the column within it, e.g. offset 25 in a paragraph
// starting at 20 gives column 5; it does not check FEditor, so callers must.
TTextPos TEditorFormattedSource::PosOf(int position) const
{
    const int paragraph = FEditor->ParagraphFromPosition(position);
    return {paragraph, position - FEditor->ParagraphStart(paragraph)};
}

void TEditorFormattedSource::Selection(TTextPos& start, TTextPos& end) const
{
    // Both positions are reset first, so with no editor or no selection the caller gets two
    // default positions.
    start = end = TTextPos();
    if (!FEditor || !FEditor->HasSelection())
        return;
    start = PosOf(FEditor->SelStart());
    // The end is the offset just past the last selected character.
    end = PosOf(FEditor->SelStart() + FEditor->SelLength());
}

TColor TEditorFormattedSource::ResolveColor(TColor color) const
{
    // Plain RGB values and the transparent and none markers pass unchanged; only system colours
    // (high bit set) are looked up, and one that EngineColor cannot map falls back to the base
    // class.
    if (color == clTransparent || color == clNone || !(color & 0x80000000u))
        return color;
    const QColor c = EngineColor(color);
    return c.isValid() ? ToEngine(c) : IFormattedSource::ResolveColor(color);
}

TColor TEditorFormattedSource::ParagraphBackground(int index) const
{
    // Without a callback from SetParagraphBackgrounds every paragraph is transparent.
    return FEditor && FBackgrounds ? FBackgrounds(index) : clTransparent;
}
