// The text tools of the Edit menu: sorting lines, changing case, converting tabs and spaces,
// trimming, removing empty and duplicated lines, inverting, duplicating, deleting and moving
// lines, commenting and quoting. Each command works on the current document's main pane and is
// one undo step; the work on whole documents shows progress and stops on Escape with nothing
// changed.
#pragma once

#include "core/texttools/line_tools.h"
#include "core/texttools/sort_settings.h"

#include <QHash>
#include <QObject>

class TFrmEditor;
class TMainHost;

// What a removal command removes.
enum TLineRemoval { lrEmptyLines, lrDoubleEmptyLines, lrDuplicateLines };

class TTextToolsFeature : public QObject
{
    Q_OBJECT
public:
    explicit TTextToolsFeature(TMainHost& host);

    static TTextToolsFeature* Of(const QObject* window);

    // The sort as the dialog's choices ask for it. "From cursor" takes the lines from the one
    // holding the selection start (or the caret) to the end of the document. A whole text keeps
    // its final line break (or its lack of one); sorted selected text ends every line with one.
    // False when nothing was sorted: bad switches (a message says why) or Escape.
    bool SortLines(TFrmEditor* frame, const TSortSettings& settings);

    // The case of the selection (nothing without one); column blocks row by row.
    void ChangeCase(TFrmEditor* frame, TCaseMode mode);
    // A conversion of every line of the selection (the line holding its end included) or of the
    // whole document; the caret goes back to where the selection started. False on Escape.
    bool ConvertLines(TFrmEditor* frame, TLineConversion conversion);
    // Empty and consecutive empty lines: over the selection's lines or the whole document; when
    // the lines reach the end of the document, an empty (or, for consecutive, blank) last line
    // goes with its line break. Duplicated lines: over the lines from the selection's start up to,
    // not including, the line holding its end, or the whole document. False on Escape.
    bool RemoveLines(TFrmEditor* frame, TLineRemoval removal);
    // The lines of the selection (or of the whole text) in reverse order, each followed by a line
    // break; the selection covers them afterwards.
    void InvertLines(TFrmEditor* frame);
    void DuplicateLine(TFrmEditor* frame);
    void DeleteLine(TFrmEditor* frame);
    // The selection's lines (the caret's line without one) change places with the line above or
    // below, and stay selected; nothing at the first or last line.
    void MoveLines(TFrmEditor* frame, bool up);
    // Comment and uncomment by the syntax's markers; nothing when it has none.
    void Comment(TFrmEditor* frame);
    void Uncomment(TFrmEditor* frame);
    // Puts quote at the smallest indentation of the selection's non-blank lines (the block's
    // left column in a column block), except where a line already begins with it.
    void Quote(TFrmEditor* frame, const QString& quote);

private:
    void CmdSortExecute();
    void InsertLineMarker(TFrmEditor* frame, const QString& marker);

    TMainHost& FHost;
    // The case last applied by cycling, per document (1 upper, 0 lower).
    QHash<qint64, int> FCurrentCase;
};
