// The rules behind the document tabs and the windows that list documents: tab captions and
// hints, the document switch order, the document switcher's layout and stepping, the recent
// file types, the Save Changes counter and the Go To dialog's value. Pure functions and small
// value types: nothing here knows frames, widgets or the settings file.
#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// ---- Captions ----------------------------------------------------------------------------

// A name longer than `limit` characters becomes its first 15 characters, `gap` and its last
// 15; shorter names come back unchanged.
QString ShortenTabName(const QString& name, int limit, const QString& gap);

struct TTabCaptionFacts
{
    QString Document;            // the file's full path, or "UntitledN" for a new document
    bool FileExists = false;     // the document has a file on disk
    bool Modified = false;
    bool IncludeRelativeFolder = true; // setting "IncludeRelativeFolder"
    int RelativeFolderLevel = 1;       // setting "RelativeFolderLevel"
    QChar Separator = QLatin1Char('/'); // put after each folder name shown
};

// The caption of a document's tab: the file name (over 32 characters shortened with "...");
// with relative folders on and the file existing, the name over 33 characters shortened with
// " ... " and the nearest RelativeFolderLevel folders in front, each shortened the same way;
// "*" at the end while modified. A document without a file shows its bare name.
QString TabCaptionText(const TTabCaptionFacts& facts);

// The hint of a tab: file name, line break and (native) folder for an existing file, else
// "Unsaved file".
QString TabHintText(const QString& document, bool fileExists);

// ---- Document switch order ---------------------------------------------------------------

// All open documents, most recently activated first, by their handles. It never holds a
// handle twice and never invents one.
class TDocSwitchOrder
{
public:
    // A new document goes to the front.
    void Add(qint64 handle);
    // Activation moves a document to the front when enhanced switching is on; unknown handles
    // are ignored.
    void Activated(qint64 handle, bool enhanced);
    void Remove(qint64 handle);
    void Clear() { FItems.clear(); }
    // The front of the order, 0 when empty.
    qint64 Front() const { return FItems.isEmpty() ? 0 : FItems.first(); }
    const QList<qint64>& Items() const { return FItems; }
    int Count() const { return int(FItems.size()); }

private:
    QList<qint64> FItems;
};

// ---- Document switcher -------------------------------------------------------------------

// Rows per column of the switcher's document list.
inline constexpr int SwitcherRowsPerColumn = 14;

// The switcher's width at 96 dots per inch for a number of documents: 564 up to 20, 764 for
// 21 to 40, 864 for 41 to 55, 964 for 56 to 70, 1014 above.
int SwitcherWidth(int documentCount);

// The row selected when the switcher opens: the second document going forward, the last
// going backward; -1 (the panel list takes the selection) with fewer than two documents.
int SwitcherInitialIndex(int documentCount, bool backward);

// The next row from `index` in a list of `count`, forward or backward, wrapping; -1 for an
// empty list. An index of -1 starts before the first (forward) or after the last (backward).
int SwitcherStep(int index, int count, bool forward);

// ---- Recent types ------------------------------------------------------------------------

// Entries hold the syntax name, "|" and the extension without dot.
inline constexpr int MaxRecentTypes = 10;

struct TRecentType
{
    QString Name;
    QString Extension;
};

// Splits an entry at its last "|"; an entry without one is a name without extension.
TRecentType ParseRecentType(const QString& entry);
// Puts a type at the front (an entry with the same extension, in any letter case, moves
// there) and cuts the list to MaxRecentTypes. The extension loses a leading dot.
QStringList AddRecentType(const QStringList& list, const QString& name, const QString& extension);

// ---- Save Changes dialog -----------------------------------------------------------------

// "1 file selected to be saved", N + " files selected to be saved" or "No files selected to
// be saved".
QString SaveChangesCounterText(int checkedCount);
// Whether closing saves a document through Save As: a name starting with "untitled" (any
// case) or a read-only file.
bool SaveChangesNeedsSaveAs(const QString& fileName, bool readOnly);

// ---- Go To -------------------------------------------------------------------------------

// A value typed into the Go To dialog: a number, or one with "+" or "-" (also the Unicode
// minus sign) in front for a jump relative to where the caret was.
struct TGotoValue
{
    bool Valid = false;
    bool Relative = false;
    qint64 Number = 0;       // signed for relative values
};

// Parses the value; blanks around it are ignored, anything else than an optional sign and
// decimal digits (or an overflowing number) is invalid.
TGotoValue ParseGotoValue(const QString& text);

// The 0-based line a Line jump lands on: absolute values count from 1, relative ones from
// `startLine` (0-based); the result is clamped to the document's lines.
int GotoLineTarget(const TGotoValue& value, int startLine, int lineCount);
// The 0-based column a Column jump lands on in a line of `lineLength` characters: absolute
// values count from 1, relative ones from `startColumn`; clamped to the line's length.
int GotoColumnTarget(const TGotoValue& value, int startColumn, int lineLength);

// ---- File dialogs ------------------------------------------------------------------------

// The "Filter" setting ("description|*.a;*.b|description|*.c|...") as file-dialog filters:
// each description with its own bracketed part replaced by the patterns separated by blanks.
// Pairs without patterns are dropped; an empty result holds "All Files (*)".
QStringList FileDialogFilters(const QString& filter);

// The places a file dialog offers: with history on, the folders of the first 18 recently
// used files (each once, in list order); otherwise the first 18 favourite folders.
QStringList FileDialogPlaces(const QStringList& recentFiles, const QStringList& favoriteFolders, bool history);
