/*
 * A narrow bar beside one frame's editor that paints the whole document scaled to its height: the
 * part in view, changed lines, functions, bookmarks, search and temporary hits, the last edit
 * position, and then the selection or the caret's line. Editor changes, caret moves, scrolls,
 * bookmark changes and SetMarks all funnel into UpdateSoon, which coalesces them into one repaint.
 * YOf and ParagraphAt map between paragraphs and y along a track that leaves one scroll-bar extent
 * free at the top and at the bottom. The context menu toggles the flags in FMarks through member
 * pointers and emits MarksToggled; a left click moves the caret to the paragraph under it.
 */
#include "app/navigation/document_bar.h"

#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/navigation/frame_functions.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// Marks are drawn a little darker than their colour, so that a pale one shows on the bar.
QColor Darker(const QColor& c, int by)
{
    // Each channel is lowered and clamped at 0, and the alpha is not kept: (0xCF, 0xCF, 0xCF)
    // darkened by 8 gives (0xC7, 0xC7, 0xC7).
    return QColor(std::max(0, c.red() - by), std::max(0, c.green() - by), std::max(0, c.blue() - by));
}

} // namespace

TDocumentBar::TDocumentBar(TFrmEditor* frame, QWidget* parent) : QWidget(parent), FFrame(frame), FMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("DocumentBar"));
    setFixedWidth(BarWidth);
    setCursor(Qt::PointingHandCursor);
    // A single-shot timer with zero interval fires once when control returns to the event loop,
    // however many signals started it.
    FRepaint.setSingleShot(true);
    FRepaint.setInterval(0);
    connect(&FRepaint, &QTimer::timeout, this, qOverload<>(&QWidget::update));

    struct TItem {
        const char* Caption;
        bool TDocumentBarMarks::*Flag;
    };
    // The order of this table is the order of the menu's actions, which the aboutToShow handler
    // relies on when it matches them by index.
    static const TItem items[] = {{"&Selected Text", &TDocumentBarMarks::Selection},
                                  {"&Line Highlight (Current cursor line)", &TDocumentBarMarks::CurrentLine},
                                  {"Track &Changes", &TDocumentBarMarks::Changes},
                                  {"Search &Highlight", &TDocumentBarMarks::SearchHits},
                                  {"Search &Temporary Highlight", &TDocumentBarMarks::TempHits},
                                  {"&Functions", &TDocumentBarMarks::Functions},
                                  {"&Last Edit Position", &TDocumentBarMarks::LastEditPos},
                                  {"&Bookmarks", &TDocumentBarMarks::Bookmarks}};
    for (const TItem& item : items) {
        QAction* action = FMenu->addAction(QString::fromLatin1(item.Caption));
        action->setCheckable(true);
        action->setChecked(FMarks.*item.Flag);
        action->setProperty("markFlag", QVariant::fromValue(static_cast<int>(&item - items)));
        connect(action, &QAction::toggled, this, [this, flag = item.Flag](bool on) {
            // Re-checking an action in aboutToShow after SetMarks changed FMarks fires toggled
            // with the value FMarks already holds; this check keeps that from emitting
            // MarksToggled.
            if (FMarks.*flag == on)
                return;
            FMarks.*flag = on;
            UpdateSoon();
            Q_EMIT MarksToggled(FMarks);
        });
    }
    // FMarks may have changed through SetMarks since the menu was built, so the check marks are
    // refreshed each time it opens.
    connect(FMenu, &QMenu::aboutToShow, this, [this] {
        const QList<QAction*> actions = FMenu->actions();
        for (int i = 0; i < int(std::size(items)) && i < actions.size(); ++i)
            actions[i]->setChecked(FMarks.*items[i].Flag);
    });

    for (TEditorControl* editor : {frame->Editor()}) {
        connect(editor, &TEditorControl::Changed, this, &TDocumentBar::UpdateSoon);
        connect(editor, &TEditorControl::CaretMoved, this, &TDocumentBar::UpdateSoon);
        connect(editor, &TEditorControl::Scrolled, this, &TDocumentBar::UpdateSoon);
    }
    // Bookmarks change through the frame rather than the editor, so they need their own signal.
    connect(frame, &TFrmEditor::BookmarkChanged, this, &TDocumentBar::UpdateSoon);
}

void TDocumentBar::SetMarks(const TDocumentBarMarks& marks)
{
    FMarks = marks;
    UpdateSoon();
}

void TDocumentBar::UpdateSoon()
{
    if (!FRepaint.isActive())
        FRepaint.start();
}

TEditorControl* TDocumentBar::Editor() const
{
    return FFrame->Editor();
}

int TDocumentBar::Margin() const
{
    // As high as a scroll bar's arrow, so that the marks line up with the scroll bar's track.
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

bool TDocumentBar::HasMarks() const
{
    const TEditorControl* editor = Editor();
    // When the whole document fits on screen, or the bar is disabled, only the background is drawn
    // and clicks do nothing.
    return isEnabled() && editor->ParagraphCount() > editor->LinesOnScreen();
}

int TDocumentBar::YOf(int paragraph) const
{
    // The count and the track are kept at least 1 so that an empty document or a very short bar
    // cannot divide by zero.
    const int count = std::max(1, Editor()->ParagraphCount());
    const double track = std::max(1, height() - 2 * Margin());
    // For example, with a height of 300, a margin of 16 and 1000 paragraphs, the track is 268 and
    // paragraph 500 lands at 16 + 134 = 150.
    return Margin() + int(std::lround(double(paragraph) * track / count));
}

int TDocumentBar::ParagraphAt(int y) const
{
    if (!HasMarks())
        return -1;
    const int count = Editor()->ParagraphCount();
    const double track = std::max(1, height() - 2 * Margin());
    // This is the inverse of YOf: y = 150 with the same numbers gives 134 / 0.268 = 500. Clamping
    // sends clicks in the margins to the first or the last paragraph.
    const int line = int(std::lround(double(y - Margin()) / (track / count)));
    return std::clamp(line, 0, count - 1);
}

void TDocumentBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor background = FMarks.Background.isValid() ? FMarks.Background : palette().color(QPalette::Base);
    painter.fillRect(rect(), background);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, 0, height());
    if (!HasMarks())
        return;
    TEditorControl* editor = Editor();
    const int w = width();
    auto line = [&](int paragraph, int x, int h, const QColor& color) {
        // Each mark is a strip from x to the bar's right edge, h pixels high, drawn a little
        // darker than its colour.
        painter.fillRect(QRect(x, YOf(paragraph), w - 1 - x, h), Darker(color, 8));
    };

    // The part in view, under every mark.
    const int first = editor->FirstVisibleParagraph();
    // The view's last line is clamped so that the view band does not run past the document's end.
    const int last = std::min(editor->ParagraphCount() - 1, first + editor->LinesOnScreen());
    QColor view = palette().color(QPalette::Highlight);
    view.setAlpha(40);
    // The band is kept at least 3 pixels high so it still shows in a very long document.
    painter.fillRect(QRect(1, YOf(first), w - 1, std::max(3, YOf(last + 1) - YOf(first))), view);

    if (FMarks.Changes) {
        // Saved changes are painted first, so unsaved ones lying on the same place cover them.
        for (TLineMark mark : {lmChangedSaved, lmChanged}) {
            const QColor color = Darker(mark == lmChanged ? FMarks.ChangedColor : FMarks.ChangedSavedColor, 8);
            const QList<int> lines = editor->LineMarks(mark);
            for (int i = 0; i < lines.size();) {
                int j = i;
                while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1)
                    ++j;
                painter.fillRect(QRect(1, YOf(lines[i]), 3, std::max(2, YOf(lines[j] + 2) - YOf(lines[i]))), color);
                i = j + 1;
            }
        }
    }
    if (FMarks.Functions)
        if (TFrameFunctions* functions = TFrameFunctions::Of(FFrame))
            for (const TFunctionEntry& e : functions->List().Entries())
                line(e.Paragraph, 5, 2, FMarks.FunctionsColor);
    if (FMarks.Bookmarks)
        for (int p : editor->LineMarks(lmBookmark))
            line(p, 5, 5, FMarks.BookmarksColor);
    auto textMarks = [&](TTextMark mark, const QColor& color) {
        int previous = -1;
        // Consecutive ranges in the same paragraph draw a single mark.
        for (const auto& range : editor->TextMarks(mark)) {
            const int p = editor->ParagraphFromPosition(range.first);
            if (p != previous)
                line(p, 5, 5, color);
            previous = p;
        }
    };
    if (FMarks.SearchHits)
        textMarks(tmSearch, FMarks.SearchColor);
    if (FMarks.TempHits)
        textMarks(tmHighlight, FMarks.TempColor);
    // The last edit position is clamped to the text's length, because the text may have become
    // shorter since it was recorded.
    if (FMarks.LastEditPos && FFrame->State().LastEditPos >= 0)
        line(editor->ParagraphFromPosition(std::min(FFrame->State().LastEditPos, editor->TextLength())), 9, 5,
             FMarks.LastEditColor);

    // The selection, or the caret's line, lies over everything, faintly.
    if (editor->HasSelection() && FMarks.Selection) {
        const int a = editor->ParagraphFromPosition(editor->SelStart());
        const int b = editor->ParagraphFromPosition(editor->SelStart() + editor->SelLength());
        QColor c = FMarks.SelectionColor;
        c.setAlpha(90);
        painter.fillRect(QRect(1, YOf(a), w - 1, std::max(2, YOf(b + 1) - YOf(a))), c);
    } else if (FMarks.CurrentLine) {
        // The caret line's colour is darkened strongly so that its pale default shows against the
        // background.
        painter.fillRect(QRect(1, YOf(editor->CaretParagraph()), w - 1, 2), Darker(FMarks.CurrentLineColor, 108));
    }
}

void TDocumentBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const int paragraph = ParagraphAt(event->position().toPoint().y());
    if (paragraph < 0)
        return;
    // A navigation location is recorded before and after the jump, so navigation can return to
    // either place.
    FFrame->AddNavigationLocation();
    TEditorControl* editor = Editor();
    editor->SetCaret(paragraph, 0);
    editor->CenterCaret();
    FFrame->AddNavigationLocation();
    editor->setFocus(Qt::MouseFocusReason);
}

void TDocumentBar::contextMenuEvent(QContextMenuEvent* event)
{
    FMenu->popup(event->globalPos());
}
