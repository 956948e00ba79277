// TEditorFormattedSource: an editor control and its highlighting as the formatted-text writers
// read them (text, spans, selection, fonts and colours).
#pragma once

#include "core/export/formatted_source.h"

#include <QPointer>

#include <functional>

class TEditorControl;
class TFrameHighlighter;

// Reads only; the writers never change the document through it. Once the editor control is
// destroyed the source is no longer available and the writers write nothing. Without a highlighter
// (or with highlighting off) paragraphs have no spans. Alternative-font spans are shown in the
// editor's own font, so the alternative font is the editor font. The font name is the family the
// screen shows, which differs from the configured one when that is not installed.
class TEditorFormattedSource : public IFormattedSource
{
public:
    TEditorFormattedSource(TEditorControl* editor, TFrameHighlighter* highlighter);

    bool Available() const override;
    int ParagraphCount() const override;
    QStringView ParagraphText(int index) const override;
    TExportLook Look() const override;
    std::vector<TSpan> ParagraphSpans(int index) override;
    void Selection(TTextPos& start, TTextPos& end) const override;
    TColor ResolveColor(TColor color) const override;
    TColor ParagraphBackground(int index) const override;

    // Where paragraphs take a background of their own (the compare window's difference colours);
    // without it no paragraph has one.
    void SetParagraphBackgrounds(std::function<TColor(int)> backgrounds) { FBackgrounds = std::move(backgrounds); }

private:
    TTextPos PosOf(int position) const;

    QPointer<TEditorControl> FEditor;
    QPointer<TFrameHighlighter> FHighlighter;
    std::function<TColor(int)> FBackgrounds;
};
