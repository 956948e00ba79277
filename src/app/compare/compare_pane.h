// TComparePane: one side of the compare window: the header naming the side, the gutter with the
// side's own line numbers and the read-only view of the rows.
#pragma once

#include "core/compare/compare_rows.h"
#include "core/search/doc_searcher.h"
#include "core/text/paragraph_source.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class TCompareGutter;
class TCompareHeader;
class TEditorControl;
struct TCompareKindColors;
struct TEditorOptions;

// The pane is also the paragraph source of the rows it shows (placeholder rows are empty), so that
// searches run over exactly what the view shows; row and column map to the view's positions
// with Position and SearchPos.
class TComparePane : public QWidget, public IParagraphSource
{
    Q_OBJECT
public:
    TComparePane(TCompareSide side, QWidget* parent);

    TCompareSide Side() const { return FSide; }
    TEditorControl* Editor() const { return FView; }

    // The view's font, tab width and colours from the editor options and the kinds' backgrounds.
    // Rows are lines: no wrapping or folding, and the gutter is the pane's own.
    void ApplyDisplay(const TEditorOptions& options, const TCompareKindColors& colors);
    void SetHeaderMarkup(const QString& markup);
    // The active pane's header stands out.
    void SetActive(bool active);
    // Shows the side's rows of a comparison (lines are the side's own) with the caret at the top:
    // difference rows on their kind's background and, when the colours say so, in its text
    // colour; bookmarks and highlights go. rowFilled, when given, is called after each row is
    // filled; when it returns false the filling stops there, the view is left part-filled (show
    // rows again) and ShowRows returns false.
    bool ShowRows(const TCompareLayout& layout, const QStringList& lines, const TCompareKindColors& colors,
                  const std::function<bool()>& rowFilled = {});
    // Empties the view (its side could not be read again); the gutter keeps the numbers of the
    // comparison shown last.
    void Clear();
    // The rows shown, as the HTML exporter writes them in difference mode for the compare
    // report: numbered with the side's own line numbers in the gutter's colour (placeholder rows
    // unnumbered), difference rows on their kind's background. One string, its lines joined by
    // "\n"; empty for an empty view.
    QString ReportHtml(const TCompareKindColors& colors) const;

    // The rows of the comparison shown last; a row's line number (1-based) on this side, 0 on a
    // placeholder row or out of range; the side's line count.
    int RowCount() const { return int(FNumbers.size()); }
    int LineNumber(int row) const;
    int LineCount() const { return FLineCount; }

    // The rows as paragraphs.
    int ParagraphCount() const override { return int(FRows.size()); }
    QStringView ParagraphText(int row) const override { return FRows.at(row); }
    // The view's position of a row and column, and the row and column of a view position.
    int Position(const TSearchPos& pos) const;
    TSearchPos SearchPos(int position) const;

    // Selects a whole row with the caret at its end, centred in the view.
    void SelectRow(int row);
    // Zooms the view; the gutter follows.
    void SetFontSize(int size);

    // Bookmarks on the rows. Next and Previous go round and put the caret on the row found;
    // they return false when there is no bookmark.
    void ToggleBookmark();
    bool NextBookmark();
    bool PreviousBookmark();
    void ClearBookmarks();
    bool HasBookmarks() const;

    // Repaints the gutter (after the view scrolled).
    void UpdateGutter();

Q_SIGNALS:
    // The view took the focus.
    void Activated();
    // The view scrolled or may have (a wheel turn or resize reports once it has taken effect).
    void Scrolled();
    void ContextMenuRequested(const QPoint& globalPos);
    void MousePressed();
    // A double click, or a click with Ctrl, has selected a word.
    void WordSelected();
    // Ctrl and the wheel: +1 zooms in, -1 out.
    void ZoomRequested(int step);
    // The header's revision link.
    void LinkActivated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TCompareSide FSide;
    TCompareHeader* FHeader;
    TCompareGutter* FGutter;
    TEditorControl* FView;
    QStringList FRows;
    std::vector<int> FNumbers;
    int FLineCount = 0;
};
