// Colours one editor control's document by a highlighter chain: keeps the span store in step
// with edits and paints its results as styles and fold levels.
#pragma once

#include "core/language/span.h"

#include <QColor>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class TEditorControl;
class THighlighterChain;
class TSpanStore;
struct TMark;

// A highlighter colour (0x00BBGGRR, or 0x80000000 + n for the system colour n) as the screen shows
// it; transparent and "none" give an invalid colour.
QColor EngineColor(TColor c);

// Edits rescan only until the highlighting state settles; the whole document is formatted in
// slices from the event loop with a progress percentage, so typing never waits for it.
class TFrameHighlighter : public QObject
{
    Q_OBJECT
public:
    explicit TFrameHighlighter(TEditorControl* editor);
    ~TFrameHighlighter() override;

    THighlighterChain& Chain() { return *FChain; }
    // Starts over after the chain's configuration or the whole text changed.
    void Restart();
    // Formats and paints everything now (tests, export).
    void FormatAll();
    bool IsComplete() const;
    // How many paragraphs from the start are formatted (and may be painted).
    int FormattedParagraphs() const;
    void SetEnabled(bool on);
    bool IsEnabled() const { return FEnabled; }
    // While held (holds nest), edits only mark the paragraphs they touch and nothing is formatted
    // or painted; the last Release formats from the first changed paragraph on in the background.
    // For bulk edits, each of which would otherwise rescan what it touched.
    void Hold();
    void Release();
    bool IsHeld() const { return FHolds > 0; }
    // The highlighting of one paragraph, formatting the text before it first when needed (for
    // exporters). Empty while highlighting is off or for an index outside the text.
    const TParagraphHighlight& Paragraph(int index);

    // Paragraphs formatted per slice of the background formatting.
    static constexpr int SliceParagraphs = 4000;

    // Follows another view of the same document (the pane typed in after the split view's
    // panes swapped); what was formatted is kept.
    void SetEditor(TEditorControl* editor);
    // Another view of the same document (the split view's second pane) whose Ctrl+clicks open
    // addresses too.
    void WatchView(TEditorControl* view);
    // The address at a position of the document as it may be opened, empty when there is none.
    QString AddressAt(int position) const;
    // Tests replace what a Ctrl+click on an address does; without a replacement the highlighter
    // raises AddressActivated and its owner decides.
    using TAddressOpener = std::function<void(const QString& address)>;
    static void SetAddressOpener(TAddressOpener opener);

Q_SIGNALS:
    // A Ctrl+click on an address that may be opened (see TURLHighlighter::OpenableAddress):
    // web and mail addresses, and files as file: URLs. Nothing has been opened yet.
    void AddressActivated(const QString& address);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectEditor();
    void BeforeChange(int position, int removedLength);
    void Changed(int position, int removedLength, int insertedLength);
    void PaintRange(int first, int count);
    void PaintMarks(int paragraph, const std::vector<TMark>& marks);
    void FormatSlice();

    TEditorControl* FEditor;
    std::unique_ptr<THighlighterChain> FChain;
    std::unique_ptr<TSpanStore> FStore;
    QTimer FSlices;
    int FRemovedParagraphs = 0;
    int FPaintedUpTo = 0;
    int FHolds = 0;
    // Paragraphs changed while held (first and last, -1 when none), to paint when the hold ends.
    int FHeldFirst = -1;
    int FHeldLast = -1;
    bool FEnabled = true;
    bool FHasMarks = false;  // indicators were painted since the last restart
};
