// The layout commands of the Edit menu and the Tools menu's statistics: aligning text on a
// separator, wrapping it to a width, joining lines, inserting or removing a column of text or
// numbers, the Insert submenu (file, date, time, HTML colour, document name, GUID), block
// indentation, and the Document Statistics window. Each command works on the current document's
// main pane and is one undo step.
#pragma once

#include "core/texttools/html_color.h"
#include "core/texttools/layout_settings.h"

#include <QColor>
#include <QObject>

#include <functional>
#include <optional>

class QMenu;
class TEditorControl;
class TFrmEditor;
class TMainHost;

class TLayoutFeature : public QObject
{
    Q_OBJECT
public:
    explicit TLayoutFeature(TMainHost& host);

    static TLayoutFeature* Of(const QObject* window);

    // Aligns the selected lines on the separator (nothing without a selection, with an empty
    // separator, or when no line has two fields). A column block is aligned row by row; other
    // selections get back the indentation they started with.
    void DoAlignText(TFrmEditor* frame, const QString& separator, bool anchor);
    // Wraps at the editor's width, its right line or width. Without preserveLineBreaks the whole
    // lines the selection touches (all lines without one) are joined into paragraphs and wrapped
    // in place, so a selection that starts or ends inside a line never repeats text; with it the
    // selected text (all text without a selection) is wrapped as it stands.
    void DoFormatText(TFrmEditor* frame, TWrapAt wrapType, int width, bool preserveLineBreaks);
    // Joins the selected lines, trimmed, with the delimiter; keepLines puts the joined text in
    // front of the selection instead of in its place. Nothing without a selection.
    void DoJoinLines(TFrmEditor* frame, const QString& delimiter, bool keepLines);
    // Inserts text, numbers or removes characters at the caret's column over the chosen lines;
    // Escape stops it, keeping the lines done so far. False when stopped so.
    bool InsertColumnText(TFrmEditor* frame, const TColumnTextSettings& settings, const QString& text);
    // Replaces the selection by text, selects it and brings it into view.
    void InsertText(TFrmEditor* frame, const QString& text);
    // Inserts a colour as text, with "#" in front when addHash says so (see HtmlColorInsertion).
    void DoInsertColor(TFrmEditor* frame, const THtmlColor& color, bool addHash);
    // Indents or unindents the selected lines or the column block by one step.
    void DoIndent(TFrmEditor* frame, bool indent);

    // What a system colour looks like here.
    static QColor SystemColor(int index);
    // The colour question of "&HTML Color...": the system's colour dialog, or a test's answer.
    using TColorResponder = std::function<std::optional<QColor>(const QColor& initial)>;
    static void SetColorResponder(TColorResponder responder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CmdAlignTextExecute();
    void CmdFormatTextExecute();
    void CmdJoinLinesExecute();
    void CmdInsertColumnTextExecute();
    void CmdInsertFileExecute();
    void CmdInsertHTMLColorExecute();
    void CmdDocStatsExecute();
    void BuildColorPalettes(QMenu* menu);
    void PaletteColorClick(const THtmlColor& color, bool addHash);

    TMainHost& FHost;
    // The colour last chosen from a palette, for as long as the program runs.
    THtmlColor FLastColor{-1, 0x000000};
};
