// TCompareRun: the work of one comparison: reading both sides (a file, a document, the
// clipboard) as lines with their pane headers, and comparing the lines into the panes' rows.
#pragma once

#include "core/compare/compare_rows.h"

#include <QStringList>

class QFont;
class TLongOperation;
class TMainHost;

// The line normalisation and display choices of one comparison.
struct TCompareRunOptions
{
    bool IgnoreCase = true;
    bool IgnoreBlanks = true;
    bool ShowSyntax = true;
};

class TCompareRun
{
public:
    explicit TCompareRun(TMainHost& host);

    // Reads one side into its lines and its header's markup (a file's folder elided to fit
    // headerFont). selection: a document gives only its selected text. false, with error set,
    // when the side cannot be read.
    bool LoadSide(const TCompareSource& source, bool selection, const QFont& headerFont, QStringList& lines,
                  QString& header, QString* error);
    // Compares the sides' lines into layout as options normalise them. Escape through
    // operation cancels it: false, and layout is left as it was.
    bool Compare(const QStringList& lines1, const QStringList& lines2, const TCompareRunOptions& options,
                 TLongOperation& operation, TCompareLayout& layout);

private:
    TMainHost& FHost;
    TDiff FDiff;
};
