// TDocumentBar: the narrow bar beside a frame's text that shows, scaled to its height, where the
// document's changed lines, functions, bookmarks, search hits, temporary-highlight hits and last
// edit position lie, with the caret's line or the selection and the part in view, and moves the
// caret there on a click. Lines are paragraphs: folded text keeps its place on the bar.
#pragma once

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QMenu;
class TEditorControl;
class TFrmEditor;
class TFrameFunctions;

// Which marks the bar shows (the same for every document) and their colours.
struct TDocumentBarMarks {
    bool Changes = true;
    bool Functions = true;
    bool Bookmarks = true;
    bool SearchHits = true;
    bool TempHits = true;
    bool LastEditPos = true;
    bool Selection = true;
    bool CurrentLine = true;
    QColor ChangedColor = QColor(0xFF, 0xD8, 0x00);
    QColor ChangedSavedColor = QColor(0xB8, 0xE0, 0x1B);
    QColor FunctionsColor = QColor(0xCF, 0xCF, 0xCF);
    QColor BookmarksColor = QColor(0x38, 0xA3, 0xF1);
    QColor SearchColor = QColor(0xFF, 0xEE, 0x80);
    QColor TempColor = QColor(0xC1, 0xF8, 0x05);
    QColor LastEditColor = QColor(0xFF, 0xAA, 0xFF);
    QColor CurrentLineColor = QColor(0xEE, 0xF7, 0xFF);
    QColor SelectionColor = QColor(0x33, 0x99, 0xFF);
    QColor Background;
};

class TDocumentBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int BarWidth = 14;

    explicit TDocumentBar(TFrmEditor* frame, QWidget* parent = nullptr);

    void SetMarks(const TDocumentBarMarks& marks);
    const TDocumentBarMarks& Marks() const { return FMarks; }
    // Asks for a repaint once control returns to the event loop (requests coalesce).
    void UpdateSoon();

    // Whether the document has more lines than the view shows (the bar then shows marks).
    bool HasMarks() const;
    // The paragraph a click at y goes to; -1 when the bar shows no marks.
    int ParagraphAt(int y) const;
    // The y of a paragraph's mark.
    int YOf(int paragraph) const;
    // The context menu: which marks every document's bar shows.
    QMenu* Menu() const { return FMenu; }

Q_SIGNALS:
    // The menu changed which marks are shown (for every document).
    void MarksToggled(const TDocumentBarMarks& marks);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QSize sizeHint() const override { return QSize(BarWidth, 100); }

private:
    TEditorControl* Editor() const;
    int Margin() const;

    TFrmEditor* FFrame;
    TDocumentBarMarks FMarks;
    QTimer FRepaint;
    QMenu* FMenu;
};
