/*
 * TEditorControl wraps a Scintilla widget that holds UTF-8 bytes and gives the rest of the program
 * positions in UTF-16 units. It converts through Scintilla's UTF-16 line index plus a one-entry
 * cache of the last conversion. Several controls can show one Scintilla document; they share a
 * TSharedDocument holding the style allocator, the list of views, the pending change and a text
 * version. Scintilla only announces a change before making it: OnModified records the change and
 * emits BeforeChange, and FlushChanges later completes it in every view, updating trackers, change
 * marks and margins and emitting Changed. Loading, multi-hit replacement and line-break conversion
 * instead switch the modification events off in all views, do their work, and report one whole
 * change.
 */
#include "app/editor/editor_control.h"
#include "app/editor/editor_accessibility.h"
#include "core/editing/gutter_metrics.h"
#include "app/editor/utf8_units.h"
#include "core/files/text_file.h"
#include "core/text/utf8_cursor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPalette>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Selects the UTF-16 variant of Scintilla's per-line character index; the UTF-16 positions this
// control takes and returns are all read from this index.
constexpr int kUtf16Index = QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16;

// Only the announcements before a change. The widget library answers the notifications after a
// change by counting characters from the start of the document for its accessibility events
// (0.4 s per keystroke in the middle of 100 MB), so the control completes each change itself when
// the next one is announced or the edit returns (FlushChanges).
constexpr int kModEventMask = QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE;

// Bulk loads append the text in pieces of this size.
constexpr qsizetype kLoadChunkBytes = 4 << 20;

// Counting further than this is done on copied bytes rather than by Scintilla (see CountUnits).
constexpr long kLongDistance = 4096;
// CountUnits and AdvanceUnits copy at most this many bytes per Scintilla call, so a line of many
// megabytes is walked in pieces with a bounded buffer.
constexpr long kCountChunk = 1 << 20;

// Margins: line numbers, bookmarks, change marks, folds.
enum { mgNumbers = 0, mgBookmarks = 1, mgChanges = 2, mgFolds = 3, mgCount = 4 };

// Indicator numbers of the text marks (8 and up are free for containers).
constexpr int kFirstIndicator = 8;

// Gives each text mark its own Scintilla indicator: a mark whose value is 0 gets indicator 8, one
// whose value is 3 gets 11.
int IndicatorOf(TTextMark mark)
{
    return kFirstIndicator + int(mark);
}

// An invalid colour stands for the application palette's colour of the given role, so a display
// setting left unset follows the palette.
QColor Automatic(const QColor& color, QPalette::ColorRole role)
{
    return color.isValid() ? color : QApplication::palette().color(role);
}

} // namespace

// A change Scintilla announced and has (or is about to have) made, not yet passed on.
struct TEditorControl::TPendingChange {
    // FChangeSerial of the notification that recorded this change; a view whose own serial equals
    // it knows the change is already recorded.
    quint64 Serial = 0;
    // Set from the announcement until FlushChanges passes the change on.
    bool Active = false;
    // True for an insertion, including the insertion half of a replacement; false for a deletion.
    bool Insert = false;
    // Byte offset of the change, as Scintilla announced it.
    long Byte = 0;
    // Bytes inserted or deleted; for a replacement, the length of the inserted text.
    long ByteLength = 0;
    // UTF-16 start of the change, measured before the text changed.
    int Start = 0;
    // UTF-16 units the deletion removes, counted while they were still there; 0 for a plain
    // insertion.
    int Removed = 0;
    // A deletion and the insertion at its place that came right after it (a replacement), told
    // to the views as one change.
    bool Replacement = false;
};

// State of one Scintilla document that every view on it must agree on.
struct TEditorControl::TSharedDocument {
    // Style numbers belong to the Scintilla document, so one allocator hands them out for all
    // views, and SetParagraphStyle defines each new number in every view.
    TStyleAllocator Styles;
    // Every control showing the document, this one included; a QPointer reads null once its
    // control is gone, which is why each loop over the list checks its entries.
    QList<QPointer<TEditorControl>> Views;
    // At most one change is pending per document, whichever view recorded it.
    TPendingChange Pending;
    // Set while the views hear of a change about to be made: what they ask then is about the text
    // as it still is, and the change must not be passed on before it has happened.
    bool Announcing = false;
    // Raised with each announced change, each bulk load, each batch of replaced hits and each
    // line-break conversion; TextVersion hands it out so that derived data can be checked for
    // staleness.
    quint64 Version = 0;
    // Bytes the document's buffers were last told to hold (SCI_ALLOCATE) for a growing file.
    qint64 Reserved = 0;
};

TEditorControl::TEditorControl(QWidget* parent) : QsciScintillaBase(parent)
{
    // Whoever creates the first control (the program, a test, a benchmark) gets the cheap
    // accessibility interface: no interface of the library's own may exist for any control.
    InstallEditorAccessibility();
    // A new control starts with a document of its own; ShareDocumentWith can later move it onto
    // another control's document.
    FShared = std::make_shared<TSharedDocument>();
    FShared->Views.append(this);

    // UTF-8 mode has to be set before anything is counted: the UTF-16 index and every byte walk
    // here assume UTF-8 text.
    SendScintilla(SCI_SETCODEPAGE, long(SC_CP_UTF8));
    // Takes one use of the UTF-16 line index and lets through only the announcements before a
    // change.
    AttachDocument();
    // Rectangular selections type on every line; layouts of the visible page stay cached.
    SendScintilla(SCI_SETADDITIONALSELECTIONTYPING, 1L);
    SendScintilla(SCI_SETLAYOUTCACHE, long(SC_CACHE_PAGE));
    // The scroll width starts at one pixel and then grows with the widest line drawn, so the
    // horizontal scroll bar follows the text actually shown.
    SendScintilla(SCI_SETSCROLLWIDTH, 1L);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);
    // Clicks on the fold margin are the frame's: a fold toggles in both panes of a split view.
    SendScintilla(SCI_SETAUTOMATICFOLD, long(SC_AUTOMATICFOLD_SHOW | SC_AUTOMATICFOLD_CHANGE));
    // A folded line is underlined in the fold colour, so the hidden lines show where they are.
    SendScintilla(SCI_SETFOLDFLAGS, long(SC_FOLDFLAG_LINEAFTER_CONTRACTED));
    // Line breaks typed from now on are CR LF until SetLineBreak chooses another mode.
    SendScintilla(SCI_SETEOLMODE, long(SC_EOL_CRLF));
    // Zooming is the program's font size, not Scintilla's own magnification.
    SendScintilla(SCI_CLEARCMDKEY, long(SCK_ADD + (SCMOD_CTRL << 16)));
    SendScintilla(SCI_CLEARCMDKEY, long(SCK_SUBTRACT + (SCMOD_CTRL << 16)));
    SendScintilla(SCI_CLEARCMDKEY, long(SCK_DIVIDE + (SCMOD_CTRL << 16)));
    SetupMargins();
    // The initial delimiters are all printable ASCII punctuation except the underscore, so ASCII
    // words are made of letters, digits and underscores.
    SetDelimiters(QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^`{|}~"));

    // Only position, type and length are used, because the event mask lets through nothing but the
    // announcements before a change.
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                OnModified(position, type, length);
            });
    // Each UI update first completes any pending change (OnUpdateUi).
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &TEditorControl::OnUpdateUi);
    // Of the four margins, SetupMargins makes only the fold margin sensitive; a click there is
    // reported as the paragraph of the clicked line, and the frame does the folding.
    connect(this, &QsciScintillaBase::SCN_MARGINCLICK, this, [this](int position, int, int margin) {
        if (margin == mgFolds)
            Q_EMIT FoldMarginClicked(int(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position))));
    });
    connect(this, &QsciScintillaBase::SCN_DWELLSTART, this, [this](int, int x, int y) {
        const long height = qMax(1L, SendScintilla(SCI_TEXTHEIGHT, 0UL));
        const long display = SendScintilla(SCI_GETFIRSTVISIBLELINE) + y / height;
        const long line = SendScintilla(SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(display));
        const long lineDisplay = SendScintilla(SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
        const bool onLine = y >= 0 && display < lineDisplay + SendScintilla(SCI_WRAPCOUNT, static_cast<unsigned long>(line));
        Q_EMIT HoverStarted(QPoint(x, y), onLine ? int(line) : -1);
    });
    connect(this, &QsciScintillaBase::SCN_DWELLEND, this, [this](int, int, int) { Q_EMIT HoverEnded(); });
    // Flushed first, so that listeners of ModifiedChanged see the text that caused the change of
    // state.
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTLEFT, this, [this] {
        FlushChanges();
        Q_EMIT ModifiedChanged(true);
    });
    // Reaching the save point again, e.g. by undo, still counts as modified while
    // SetModified(true) forces the flag.
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTREACHED, this, [this] {
        FlushChanges();
        if (!FForcedModified)
            Q_EMIT ModifiedChanged(false);
    });
    // Sends the default display settings; this also defines the styles and sets up the margins.
    ApplyDisplay();
}

// Gives up this control's use of the character index and removes it from the shared list of views.
TEditorControl::~TEditorControl()
{
    DetachDocument();
}

// Tells every view that several changes come as one step, and when they are done.
class TEditorControl::TChangeStep
{
public:
    // Keeps its own copy of the view list, so each view that heard ChangesBegin also hears
    // ChangesEnd, even if views join or leave in between; views already destroyed are skipped.
    explicit TChangeStep(const QList<QPointer<TEditorControl>>& views) : FViews(views)
    {
        for (const auto& view : FViews) {
            if (view)
                Q_EMIT view->ChangesBegin();
        }
    }
    ~TChangeStep()
    {
        for (const auto& view : FViews) {
            if (view)
                Q_EMIT view->ChangesEnd();
        }
    }
    TChangeStep(const TChangeStep&) = delete;
    TChangeStep& operator=(const TChangeStep&) = delete;

private:
    const QList<QPointer<TEditorControl>> FViews;
};

// ---- conversions -------------------------------------------------------------------------------

int TEditorControl::TextLength() const
{
    // Flushes first, so that a CR LF joined by a pending change is recounted before the index is
    // read.
    const_cast<TEditorControl*>(this)->FlushChanges();
    // The index's entry one past the last line is the length of the whole text.
    return int(SendScintilla(SCI_INDEXPOSITIONFROMLINE, SendScintilla(SCI_GETLINECOUNT), long(kUtf16Index)));
}

// Used before every conversion of a public position: -5 becomes 0, and a position past the end
// becomes the text's length.
int TEditorControl::ClampPosition(int position) const
{
    return std::clamp(position, 0, TextLength());
}

// Counts UTF-16 units between two byte offsets. Stretches shorter than kLongDistance are left to
// Scintilla; longer ones are copied in pieces of up to kCountChunk bytes and counted here.
int TEditorControl::CountUnits(long from, long to) const
{
    if (to - from < kLongDistance)
        return int(SendScintilla(SCI_COUNTCODEUNITS, from, to));
    // Scintilla steps character by character (about 20 ns each); counting copied bytes is ten
    // times faster, which matters in a line of several megabytes.
    int units = 0;
    QByteArray buffer;
    for (long at = from; at < to;) {
        long end = std::min(to, at + kCountChunk);
        // One byte more for the NUL that SCI_GETTEXTRANGE writes after the range.
        buffer.resize(qsizetype(end - at) + 1);
        SendScintilla(SCI_GETTEXTRANGE, at, end, buffer.data());
        // Count whole characters only; the next chunk starts where this one left off.
        const int consumed = Utf8PrefixLength(buffer.constData(), int(end - at), end == to);
        // The loop advances by the bytes counted, not by the chunk size, so a character cut at a
        // chunk's end is read whole next time; the last argument above tells the prefix helper
        // whether this chunk reaches the end of the stretch.
        units += Utf16LengthOf(buffer.constData(), consumed);
        at += consumed;
    }
    return units;
}

// Walks forward from a byte offset by the given number of UTF-16 units and returns the byte offset
// reached. *advanced receives the units actually passed, which is fewer at the end of the document
// or where the count would end inside a surrogate pair.
long TEditorControl::AdvanceUnits(long from, int units, int* advanced) const
{
    const int wanted = units;
    // Scintilla's own stepping runs on to the end of the document when the count ends inside a
    // surrogate pair; walking copied bytes stops at the character start instead.
    const long length = SendScintilla(SCI_GETLENGTH);
    QByteArray buffer;
    long at = from;
    while (units > 0 && at < length) {
        // Copies only about as many bytes as the remaining units can need, four per unit plus
        // four, capped at kCountChunk: 3 units copy 16 bytes, not a megabyte.
        const long end = std::min(length, at + std::min(kCountChunk, 4L * units + 4));
        buffer.resize(qsizetype(end - at) + 1);
        SendScintilla(SCI_GETTEXTRANGE, at, end, buffer.data());
        const int available = Utf8PrefixLength(buffer.constData(), int(end - at), end == length);
        const auto [bytes, counted] = Utf8BytesForUnits(buffer.constData(), available, units);
        at += bytes;
        units -= counted;
        // Ending before the copied characters means the count was reached or a pair could not be
        // split; taking no bytes at all means no progress is possible. Either way the walk is
        // over.
        if (bytes < available || bytes == 0)
            break;
    }
    if (advanced)
        *advanced = wanted - units;
    return at;
}

// Converts a UTF-16 position to a byte offset. The line comes from the index; the rest of the line
// is walked from the line's start, or from the last conversion on that line when that is nearer.
// Converting 1000 and then 1010 on one line walks only 10 units the second time.
long TEditorControl::ToByte(int position) const
{
    const_cast<TEditorControl*>(this)->FlushChanges();
    if (position <= 0)
        return 0;
    // Clamped to the text's length, so the result never passes the document's last byte.
    position = qMin(position, TextLength());
    const long line = SendScintilla(SCI_LINEFROMINDEXPOSITION, long(position), long(kUtf16Index));
    const int lineStart = int(SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, long(kUtf16Index)));
    const long lineStartByte = SendScintilla(SCI_POSITIONFROMLINE, line);
    // A position at its line's start maps straight to the line's first byte.
    if (position <= lineStart)
        return lineStartByte;
    long from = lineStartByte;
    int fromUnits = lineStart;
    // Count from the last conversion when it is on this line and nearer: long lines stay cheap.
    if (line == FConvLine && FConvUtf16 <= position && position - FConvUtf16 < position - lineStart) {
        from = FConvByte;
        fromUnits = FConvUtf16;
    }
    int advanced = 0;
    const long byte = AdvanceUnits(from, position - fromUnits, &advanced);
    // The cache records where the walk really stopped (fromUnits + advanced), which falls before
    // the position when it lay inside a surrogate pair, so later conversions always start on a
    // character boundary.
    FConvLine = line;
    FConvByte = byte;
    FConvUtf16 = fromUnits + advanced;
    return byte;
}

// The reverse of ToByte: the line from the byte offset, then units counted from the line's start
// or from the cached conversion on that line, forward or backward, whichever byte distance is
// shorter.
int TEditorControl::ToUtf16(long bytePosition) const
{
    const_cast<TEditorControl*>(this)->FlushChanges();
    if (bytePosition <= 0)
        return 0;
    const long line = SendScintilla(SCI_LINEFROMPOSITION, bytePosition);
    const long lineStartByte = SendScintilla(SCI_POSITIONFROMLINE, line);
    const int lineStart = int(SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, long(kUtf16Index)));
    if (bytePosition == lineStartByte)
        return lineStart;
    int units;
    // With the cache at byte 5000 = unit 4000 on this line, asking for byte 4990 counts 10 bytes
    // backward and subtracts their units instead of counting from the line's start.
    if (line == FConvLine && std::abs(bytePosition - FConvByte) < bytePosition - lineStartByte) {
        units = bytePosition >= FConvByte ? FConvUtf16 + CountUnits(FConvByte, bytePosition)
                                          : FConvUtf16 - CountUnits(bytePosition, FConvByte);
    } else {
        units = lineStart + CountUnits(lineStartByte, bytePosition);
    }
    // Both conversions share this cache, so alternating ToByte and ToUtf16 on one long line stays
    // cheap.
    FConvLine = line;
    FConvByte = bytePosition;
    FConvUtf16 = units;
    return units;
}

// Scintilla's lines are this control's paragraphs.
long TEditorControl::ParagraphStartByte(int paragraph) const
{
    return SendScintilla(SCI_POSITIONFROMLINE, long(paragraph));
}

// The byte before the line's break, so paragraph text never includes its line break.
long TEditorControl::ParagraphEndByte(int paragraph) const
{
    return SendScintilla(SCI_GETLINEENDPOSITION, long(paragraph));
}

QString TEditorControl::BytesToString(long start, long end) const
{
    if (end <= start)
        return QString();
    // A copy rather than a pointer into Scintilla's buffer: pointer results do not fit a 32-bit long.
    QByteArray bytes(qsizetype(end - start) + 1, '\0');
    SendScintilla(SCI_GETTEXTRANGE, start, end, bytes.data());
    // Only end - start bytes are converted; the extra byte held the NUL.
    return Utf8ToUnicode(QByteArrayView(bytes.constData(), qsizetype(end - start)));
}

// ---- paragraphs and text -----------------------------------------------------------------------

int TEditorControl::ParagraphCount() const
{
    // An empty document still has one paragraph in Scintilla.
    return int(SendScintilla(SCI_GETLINECOUNT));
}

QString TEditorControl::Paragraph(int index) const
{
    if (index < 0 || index >= ParagraphCount())
        return QString();
    return BytesToString(ParagraphStartByte(index), ParagraphEndByte(index));
}

// Returns a view into a fixed-size round-robin cache of paragraph texts owned by this control. The
// view holds only until its slot is reused or ResetCaches clears the cache, so anything kept
// longer has to be copied.
QStringView TEditorControl::ParagraphText(int index) const
{
    const_cast<TEditorControl*>(this)->FlushChanges();
    // Negative indices never hit the cache, because cleared slots hold index -1.
    for (const auto& [cached, text] : FParagraphCache) {
        if (cached == index && index >= 0)
            return text;
    }
    // On a miss, the slot next in turn is overwritten and the turn moves on.
    auto& slot = FParagraphCache[size_t(FParagraphCacheNext)];
    FParagraphCacheNext = (FParagraphCacheNext + 1) % int(FParagraphCache.size());
    slot = {index, Paragraph(index)};
    return slot.second;
}

// Indices past the end give the text's length, so ParagraphStart(ParagraphCount()) is the end of
// the text.
int TEditorControl::ParagraphStart(int index) const
{
    if (index <= 0)
        return 0;
    if (index >= ParagraphCount())
        return TextLength();
    return int(SendScintilla(SCI_INDEXPOSITIONFROMLINE, long(index), long(kUtf16Index)));
}

int TEditorControl::ParagraphLength(int index) const
{
    if (index < 0 || index >= ParagraphCount())
        return 0;
    const_cast<TEditorControl*>(this)->FlushChanges();
    // From the index rather than by counting, which in a long line takes a while; a line break is
    // ASCII, one unit per byte.
    const long next = SendScintilla(SCI_POSITIONFROMLINE, long(index + 1));
    const long lineBreak = (next < 0 ? SendScintilla(SCI_GETLENGTH) : next) - ParagraphEndByte(index);
    // For a line "ab\r\n" at units 0 to 4: the next line starts at unit 4 and the break is 2
    // bytes, so the length is 4 - 0 - 2 = 2.
    return int(SendScintilla(SCI_INDEXPOSITIONFROMLINE, long(index + 1), long(kUtf16Index))
               - SendScintilla(SCI_INDEXPOSITIONFROMLINE, long(index), long(kUtf16Index)) - lineBreak);
}

// Clamped first, so any int yields a valid paragraph.
int TEditorControl::ParagraphFromPosition(int position) const
{
    return int(SendScintilla(SCI_LINEFROMINDEXPOSITION, long(ClampPosition(position)), long(kUtf16Index)));
}

// A view straight into Scintilla's buffer, which SCI_GETCHARACTERPOINTER makes contiguous; the
// view is valid only until the next change.
QByteArrayView TEditorControl::Utf8Text() const
{
    const auto* p = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return QByteArrayView(p, qsizetype(SendScintilla(SCI_GETLENGTH)));
}

QString TEditorControl::Text() const
{
    return Utf8ToUnicode(Utf8Text());
}

// A negative length selects nothing, and a range running past the end is cut at the text's end.
QString TEditorControl::TextRange(int start, int length) const
{
    start = ClampPosition(start);
    const int end = ClampPosition(start + qMax(0, length));
    return BytesToString(ToByte(start), ToByte(end));
}

// The display line of the line one past the last: the number of display lines after wrapping and
// folding.
int TEditorControl::DisplayLineCount() const
{
    return int(SendScintilla(SCI_VISIBLEFROMDOCLINE, SendScintilla(SCI_GETLINECOUNT)));
}

// Replaces everything as one undo step, so one undo brings the old text back; the caret goes to
// the start, and the change is passed on before returning.
void TEditorControl::SetText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), const_cast<char*>(utf8.constData()));
    SendScintilla(SCI_ENDUNDOACTION);
    SendScintilla(SCI_GOTOPOS, 0L);
    FlushChanges();
}

// Appends bytes from a growing file so that they cannot be undone, get no change marks, and leave
// the modified state as it was.
void TEditorControl::AppendFromFile(QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return;
    FlushChanges();
    const bool wasModified = Modified();
    // Each view's change tracking is saved and switched off for the append, then restored below.
    std::vector<std::pair<QPointer<TEditorControl>, bool>> tracking;
    for (const auto& view : FShared->Views) {
        if (view) {
            tracking.emplace_back(view, view->FTrackChanges);
            view->FTrackChanges = false;
        }
    }
    // The undo history is dropped and collection stopped, so the appended text is not an undo
    // step.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    // A file that keeps growing would have the buffers grown by a sixth at a time, each time a
    // copy of the whole text: reserve as much again as it holds (up to 256 MB more) instead.
    const qint64 length = SendScintilla(SCI_GETLENGTH);
    const qint64 needed = length + utf8.size();
    if (needed > FShared->Reserved) {
        constexpr qint64 MaxAhead = qint64(256) << 20;
        // With 10 MB held and 1 MB appended, 11 MB are needed and 22 MB reserved; a 1 KB document
        // reserves 1 MB beyond what it needs, and past 256 MB the headroom stays at 256 MB.
        FShared->Reserved = needed + std::clamp<qint64>(needed, 1 << 20, MaxAhead);
        SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(FShared->Reserved));
    }
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), const_cast<char*>(utf8.data()));
    // Flushed while tracking is still off, so the views complete the change without marking its
    // lines.
    FlushChanges();
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    for (const auto& [view, on] : tracking) {
        if (view)
            view->FTrackChanges = on;
    }
    // An unmodified document stays unmodified: the append does not count as an edit.
    if (!wasModified)
        SetModified(false);
}

// Starts a load: flushes, silences modification events in every view, stops undo collection and
// empties the text. BulkLoadEnd has to follow to turn the events back on.
void TEditorControl::BulkLoadBegin()
{
    FlushChanges();
    // Every view on the document would otherwise hear about each chunk.
    for (const auto& view : FShared->Views) {
        if (view)
            view->SendScintilla(SCI_SETMODEVENTMASK, 0L);
    }
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_CLEARALL);
    // The next AppendFromFile reserves afresh for the new text.
    FShared->Reserved = 0;
}

// The loaded text becomes the unmodified state with no undo history. Every view then drops its
// caches, trackers and margin layout and hears one change replacing oldLength units with the whole
// new text.
void TEditorControl::BulkLoadEnd(int oldLength)
{
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    ++FShared->Version;
    FForcedModified = false;
    const int newLength = TextLength();
    for (const auto& view : FShared->Views) {
        if (!view)
            continue;
        view->SendScintilla(SCI_SETMODEVENTMASK, long(kModEventMask));
        view->ResetCaches();
        // Trackers are reset rather than moved across a complete reload.
        view->FTrackers.Reset();
        view->FParagraphCountShown = view->ParagraphCount();
        view->SetupMargins();
        view->SendScintilla(SCI_GOTOPOS, 0L);
        Q_EMIT view->Changed(0, oldLength, newLength);
    }
}

void TEditorControl::LoadUtf8(QByteArrayView utf8)
{
    // Positions are only consistent for valid text: a stray byte would count as one unit here and
    // become a replacement character (or vanish) in every QString taken from the document.
    if (!utf8.isValidUtf8()) {
        LoadText(Utf8ToUnicode(utf8));
        return;
    }
    // Taken before the load empties the text, so listeners learn how much went.
    const int oldLength = TextLength();
    BulkLoadBegin();
    // Headroom, so that the first edit does not copy the whole buffer again.
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(utf8.size() + utf8.size() / 16 + (1 << 20)));
    for (qsizetype at = 0; at < utf8.size(); at += kLoadChunkBytes) {
        // A chunk end that would fall just after a CR or just before a continuation byte steps
        // back; n > 1 keeps every chunk non-empty.
        qsizetype n = std::min(kLoadChunkBytes, utf8.size() - at);
        // Never split a CR LF pair (see JoinsLineBreak) or a UTF-8 sequence between two chunks.
        while (at + n < utf8.size() && n > 1
               && (utf8[at + n - 1] == '\r' || (uchar(utf8[at + n]) & 0xC0) == 0x80))
            --n;
        SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(n), const_cast<char*>(utf8.data() + at));
    }
    BulkLoadEnd(oldLength);
}

// Takes text already in UTF-16, or text that LoadUtf8 found not to be valid UTF-8; each chunk is
// converted to UTF-8 on its own, so no UTF-8 copy of the whole text exists at once.
void TEditorControl::LoadText(const QString& text)
{
    const int oldLength = TextLength();
    BulkLoadBegin();
    // The reservation counts UTF-16 units, plus an eighth and 1 MB of headroom.
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(text.size() + text.size() / 8 + (1 << 20)));
    constexpr qsizetype kChunkUnits = kLoadChunkBytes / 2;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype n = std::min(kChunkUnits, text.size() - at);
        // Never split a surrogate pair between two chunks.
        if (at + n < text.size() && (text.at(at + n - 1).isHighSurrogate() || text.at(at + n - 1) == u'\r'))
            --n;
        const QByteArray utf8 = QStringView(text).mid(at, n).toUtf8();
        SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), const_cast<char*>(utf8.constData()));
        at += n;
    }
    BulkLoadEnd(oldLength);
}

// ---- selection and caret -----------------------------------------------------------------------

int TEditorControl::SelStart() const
{
    return ToUtf16(SendScintilla(SCI_GETSELECTIONSTART));
}

int TEditorControl::SelLength() const
{
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long end = SendScintilla(SCI_GETSELECTIONEND);
    return end > start ? ToUtf16(end) - ToUtf16(start) : 0;
}

// The anchor goes at start and the caret at start + length; a negative length puts the caret
// before the anchor, selecting backward.
void TEditorControl::SetSelection(int start, int length)
{
    start = ClampPosition(start);
    const long anchor = ToByte(start);
    const long caret = ToByte(ClampPosition(start + length));
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
}

int TEditorControl::AnchorPosition() const
{
    return ToUtf16(SendScintilla(SCI_GETANCHOR));
}

QString TEditorControl::SelectedText() const
{
    // Scintilla counts the terminating NUL in its answer; some versions do not: take what is there.
    const long size = SendScintilla(SCI_GETSELTEXT, 0UL, static_cast<void*>(nullptr));
    if (size <= 0)
        return QString();
    // One byte more than reported, and the text taken up to the first NUL, so the result is right
    // whether or not the reported size counted the terminator.
    QByteArray buffer(qsizetype(size) + 1, '\0');
    SendScintilla(SCI_GETSELTEXT, 0UL, static_cast<void*>(buffer.data()));
    QString text = Utf8ToUnicode(QByteArrayView(buffer.constData(), qstrnlen(buffer.constData(), buffer.size())));
    if (IsColumnBlock()) {
        // Scintilla ends every line of a block with a line break, the last one too.
        for (const QString& eol : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
            if (text.endsWith(eol)) {
                text.chop(eol.size());
                break;
            }
        }
    }
    return text;
}

// Flushes so that the views hear of the edit before this returns.
void TEditorControl::ReplaceSelection(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    SendScintilla(SCI_REPLACESEL, 0UL, utf8.constData());
    FlushChanges();
}

// Types text as a plain keystroke would, but only in the simple case. It returns false and does
// nothing when read-only, in overtype, with a block or several selections, with the caret or
// anchor in virtual space, or when a KeyPressed handler is connected.
bool TEditorControl::TypeText(const QString& text)
{
    static const QMetaMethod keyPressed = QMetaMethod::fromSignal(&TEditorControl::KeyPressed);
    if (ReadOnly() || Overwrite() || IsColumnBlock() || isSignalConnected(keyPressed))
        return false;
    const long main = SendScintilla(SCI_GETMAINSELECTION);
    if (SendScintilla(SCI_GETSELECTIONS) > 1
        || SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, static_cast<unsigned long>(main)) > 0
        || SendScintilla(SCI_GETSELECTIONNANCHORVIRTUALSPACE, static_cast<unsigned long>(main)) > 0)
        return false;
    // Empty text counts as typed: there is nothing to do.
    if (text.isEmpty())
        return true;
    const QByteArray utf8 = text.toUtf8();
    SendScintilla(SCI_REPLACESEL, 0UL, utf8.constData());
    // Typing makes the caret's column the one kept by moves up and down.
    SendScintilla(SCI_CHOOSECARETX);
    FlushChanges();
    return true;
}

void TEditorControl::SelectAll()
{
    SendScintilla(SCI_SELECTALL);
}

// Selects the word around the caret by the word characters from SetDelimiters, with the anchor at
// its start and the caret at its end.
void TEditorControl::SelectWord()
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long start = SendScintilla(SCI_WORDSTARTPOSITION, static_cast<unsigned long>(caret), 1L);
    const long end = SendScintilla(SCI_WORDENDPOSITION, static_cast<unsigned long>(caret), 1L);
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(start), end);
}

// A thin selection, a block of zero width, counts as a block too.
bool TEditorControl::IsColumnBlock() const
{
    const long mode = SendScintilla(SCI_GETSELECTIONMODE);
    return mode == SC_SEL_RECTANGLE || mode == SC_SEL_THIN;
}

// For a block, one (start, length) range per line in UTF-16 units, sorted by start; otherwise just
// the main selection.
QList<QPair<int, int>> TEditorControl::SelectionRanges() const
{
    QList<QPair<int, int>> ranges;
    if (!IsColumnBlock())
        return {{SelStart(), SelLength()}};
    const long count = SendScintilla(SCI_GETSELECTIONS);
    for (long i = 0; i < count; ++i) {
        const int start = ToUtf16(SendScintilla(SCI_GETSELECTIONNSTART, static_cast<unsigned long>(i)));
        const int end = ToUtf16(SendScintilla(SCI_GETSELECTIONNEND, static_cast<unsigned long>(i)));
        ranges.append({start, end - start});
    }
    std::sort(ranges.begin(), ranges.end());
    return ranges;
}

// Reports the corners as paragraph and display column; in a block the virtual space past a line's
// end is added, so a corner beyond a short line keeps its column.
TColumnBlock TEditorControl::ColumnBlock() const
{
    TColumnBlock block;
    const auto corner = [this](long pos, long virtualSpace, int& paragraph, int& column) {
        paragraph = int(SendScintilla(SCI_LINEFROMPOSITION, pos));
        column = int(SendScintilla(SCI_GETCOLUMN, pos) + virtualSpace);
    };
    // A stream selection is reported the same way, without virtual space.
    if (!IsColumnBlock()) {
        corner(SendScintilla(SCI_GETANCHOR), 0, block.AnchorParagraph, block.AnchorColumn);
        corner(SendScintilla(SCI_GETCURRENTPOS), 0, block.CaretParagraph, block.CaretColumn);
        return block;
    }
    corner(SendScintilla(SCI_GETRECTANGULARSELECTIONANCHOR),
           SendScintilla(SCI_GETRECTANGULARSELECTIONANCHORVIRTUALSPACE), block.AnchorParagraph,
           block.AnchorColumn);
    corner(SendScintilla(SCI_GETRECTANGULARSELECTIONCARET),
           SendScintilla(SCI_GETRECTANGULARSELECTIONCARETVIRTUALSPACE), block.CaretParagraph,
           block.CaretColumn);
    return block;
}

void TEditorControl::SetColumnBlock(const TColumnBlock& block)
{
    const long lastLine = SendScintilla(SCI_GETLINECOUNT) - 1;
    // Finds each corner's byte position by column, and whatever the line lacks becomes virtual
    // space: column 20 on a line of 12 columns gives the line's end plus 8 columns of virtual
    // space.
    const auto place = [&](int paragraph, int column, long& pos, long& virtualSpace) {
        const long line = std::clamp(long(paragraph), 0L, lastLine);
        column = qMax(0, column);
        pos = SendScintilla(SCI_FINDCOLUMN, static_cast<unsigned long>(line), long(column));
        virtualSpace = qMax(0L, column - SendScintilla(SCI_GETCOLUMN, pos));
    };
    long anchor, anchorSpace, caret, caretSpace;
    place(block.AnchorParagraph, block.AnchorColumn, anchor, anchorSpace);
    place(block.CaretParagraph, block.CaretColumn, caret, caretSpace);
    // Without virtual space a block past a short line's end cannot keep its width.
    SendScintilla(SCI_SETVIRTUALSPACEOPTIONS,
                  long(SCVS_RECTANGULARSELECTION | (FDisplay.VirtualSpace ? SCVS_USERACCESSIBLE : 0)));
    // Every rectangular-selection message lays out each line between its anchor and caret again, and
    // the first one on a stream selection starts from position 0. So the block first collapses onto
    // its anchor (switching the mode twice leaves it rectangular without arrow keys extending it),
    // then reaches for the caret once; the caret's virtual space costs one more pass only when set.
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(anchor));
    SendScintilla(SCI_SETSELECTIONMODE, long(SC_SEL_RECTANGLE));
    SendScintilla(SCI_SETSELECTIONMODE, long(SC_SEL_RECTANGLE));
    if (anchorSpace > 0)
        SendScintilla(SCI_SETRECTANGULARSELECTIONANCHORVIRTUALSPACE, static_cast<unsigned long>(anchorSpace));
    SendScintilla(SCI_SETRECTANGULARSELECTIONCARET, static_cast<unsigned long>(caret));
    if (caretSpace > 0)
        SendScintilla(SCI_SETRECTANGULARSELECTIONCARETVIRTUALSPACE, static_cast<unsigned long>(caretSpace));
    SendScintilla(SCI_SCROLLCARET);
}

int TEditorControl::CaretPosition() const
{
    return ToUtf16(SendScintilla(SCI_GETCURRENTPOS));
}

void TEditorControl::SetCaretPosition(int position)
{
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(ToByte(ClampPosition(position))));
}

int TEditorControl::CaretParagraph() const
{
    return int(SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS)));
}

// The caret's UTF-16 offset within its paragraph; CaretDisplayColumn instead counts display
// columns, with tabs expanded and virtual space included.
int TEditorControl::CaretColumn() const
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, caret);
    return ToUtf16(caret) - int(SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, long(kUtf16Index)));
}

int TEditorControl::CaretDisplayColumn() const
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long main = SendScintilla(SCI_GETMAINSELECTION);
    return int(SendScintilla(SCI_GETCOLUMN, caret)
               + SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, static_cast<unsigned long>(main)));
}

// Both coordinates are clamped: a column past the paragraph's end puts the caret at its end,
// before the line break.
void TEditorControl::SetCaret(int paragraph, int column)
{
    paragraph = std::clamp(paragraph, 0, ParagraphCount() - 1);
    const int start = ParagraphStart(paragraph);
    SetCaretPosition(start + std::clamp(column, 0, ParagraphLength(paragraph)));
}

void TEditorControl::ScrollCaretIntoView()
{
    SendScintilla(SCI_SCROLLCARET);
}

void TEditorControl::CenterCaret()
{
    const long line = SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS));
    SendScintilla(SCI_ENSUREVISIBLE, static_cast<unsigned long>(line));
    const long display = SendScintilla(SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
    SendScintilla(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(qMax(0L, display - LinesOnScreen() / 2)));
    SendScintilla(SCI_SCROLLCARET);
}

// Uses the word characters from SetDelimiters; away from any word, start and end coincide and the
// result is empty.
QString TEditorControl::WordAt(int position) const
{
    const long pos = ToByte(ClampPosition(position));
    const long start = SendScintilla(SCI_WORDSTARTPOSITION, static_cast<unsigned long>(pos), 1L);
    const long end = SendScintilla(SCI_WORDENDPOSITION, static_cast<unsigned long>(pos), 1L);
    return BytesToString(start, end);
}

// Counts CR and LF bytes in a range, so a CR LF pair counts 2. Line breaks are ASCII, so these
// bytes and UTF-16 units agree.
int TEditorControl::LineBreakUnits(int start, int length) const
{
    const long from = ToByte(ClampPosition(start));
    const long to = ToByte(ClampPosition(start + qMax(0, length)));
    if (to <= from)
        return 0;
    // SCI_GETRANGEPOINTER keeps the range's bytes together, so they can be read in place without
    // copying.
    const auto* text = reinterpret_cast<const char*>(
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    if (!text)
        return 0;
    const char* const end = text + (to - from);
    int count = 0;
    // Each comparison yields 0 or 1, so every CR or LF adds exactly one.
    for (const char* p = text; p != end; ++p)
        count += (*p == '\r') | (*p == '\n');
    return count;
}

void TEditorControl::SetHoverDelay(int milliseconds)
{
    // Zero or a negative delay turns hover notifications off.
    SendScintilla(SCI_SETMOUSEDWELLTIME, milliseconds > 0 ? long(milliseconds) : long(SC_TIME_FOREVER));
}

QString TEditorControl::CurrentWord() const
{
    return WordAt(CaretPosition());
}

// The character after the caret as a code point, joining a surrogate pair; 0 at the end of the
// text.
char32_t TEditorControl::CurrentCharacter() const
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long next = SendScintilla(SCI_POSITIONAFTER, static_cast<unsigned long>(caret));
    const QString s = BytesToString(caret, next);
    if (s.isEmpty())
        return 0;
    if (s.size() > 1 && s.at(0).isHighSurrogate() && s.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(s.at(0), s.at(1));
    return s.at(0).unicode();
}

// Splits printable ASCII (0x21 to 0x7E) into word and punctuation characters by membership in the
// given set; space and tab are whitespace. Characters outside that range in the set have no
// effect.
void TEditorControl::SetDelimiters(const QString& delimiters)
{
    QByteArray word, punctuation;
    for (int c = 0x21; c < 0x7F; ++c) {
        if (delimiters.contains(QChar(c)))
            punctuation.append(char(c));
        else
            word.append(char(c));
    }
    SendScintilla(SCI_SETWORDCHARS, 0UL, word.constData());
    SendScintilla(SCI_SETWHITESPACECHARS, 0UL, " \t");
    SendScintilla(SCI_SETPUNCTUATIONCHARS, 0UL, punctuation.constData());
}

// ---- view --------------------------------------------------------------------------------------

int TEditorControl::FirstVisibleLine() const
{
    // In display lines, which differ from paragraphs under wrapping and folding.
    return int(SendScintilla(SCI_GETFIRSTVISIBLELINE));
}

void TEditorControl::SetFirstVisibleLine(int displayLine)
{
    SendScintilla(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(qMax(0, displayLine)));
}

int TEditorControl::FirstVisibleParagraph() const
{
    return int(SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE)));
}

void TEditorControl::SetFirstVisibleParagraph(int paragraph)
{
    paragraph = std::clamp(paragraph, 0, ParagraphCount() - 1);
    SetFirstVisibleLine(int(SendScintilla(SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(paragraph))));
}

int TEditorControl::LinesOnScreen() const
{
    return int(SendScintilla(SCI_LINESONSCREEN));
}

int TEditorControl::HorizontalOffset() const
{
    return int(SendScintilla(SCI_GETXOFFSET));
}

void TEditorControl::SetHorizontalOffset(int pixels)
{
    SendScintilla(SCI_SETXOFFSET, long(qMax(0, pixels)));
}

// Pixels from the widget's left edge to the text: the left padding plus the widths of all four
// margins.
int TEditorControl::TextAreaLeft() const
{
    long left = SendScintilla(SCI_GETMARGINLEFT);
    for (int m = 0; m < mgCount; ++m)
        left += SendScintilla(SCI_GETMARGINWIDTHN, static_cast<unsigned long>(m));
    return int(left);
}

int TEditorControl::CharWidth() const
{
    // Width of "0" in the default style, the unit for column widths.
    return int(SendScintilla(SCI_TEXTWIDTH, static_cast<uintptr_t>(STYLE_DEFAULT), "0"));
}

void TEditorControl::SetReadOnly(bool on)
{
    SendScintilla(SCI_SETREADONLY, long(on));
}

bool TEditorControl::ReadOnly() const
{
    return SendScintilla(SCI_GETREADONLY) != 0;
}

int TEditorControl::LineHeight() const
{
    return int(SendScintilla(SCI_TEXTHEIGHT, 0UL));
}

// Points left of or above the viewport are clamped to its edge before asking.
int TEditorControl::PositionFromPoint(const QPoint& point) const
{
    return ToUtf16(SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(qMax(0, point.x())),
                                 long(qMax(0, point.y()))));
}

// Viewport coordinates of the position, clamped into the text first.
QPoint TEditorControl::PointFromPosition(int position) const
{
    const long pos = ToByte(ClampPosition(position));
    return QPoint(int(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, pos)),
                  int(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, pos)));
}

// ---- editing -----------------------------------------------------------------------------------

void TEditorControl::InsertAtCaret(const QString& text)
{
    // The caret moves behind the inserted text; caret + utf8.size() is in bytes, the unit of
    // Scintilla's positions.
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const QByteArray utf8 = text.toUtf8();
    SendScintilla(SCI_INSERTTEXT, static_cast<uintptr_t>(caret), utf8.constData());
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(caret + utf8.size()));
    FlushChanges();
}

void TEditorControl::ReplaceRange(int start, int length, const QString& text)
{
    start = ClampPosition(start);
    const long from = ToByte(start);
    const long to = ToByte(ClampPosition(start + qMax(0, length)));
    const QByteArray utf8 = text.toUtf8();
    // The edit goes through Scintilla's target, not the selection.
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), const_cast<char*>(utf8.constData()));
    FlushChanges();
}

// ReplaceRange for text already in UTF-8.
void TEditorControl::ReplaceRangeUtf8(int start, int length, QByteArrayView utf8)
{
    start = ClampPosition(start);
    const long from = ToByte(start);
    const long to = ToByte(ClampPosition(start + qMax(0, length)));
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), const_cast<char*>(utf8.data()));
    FlushChanges();
}

// The bytes of paragraphs first to last, without the last one's line break, read in place and
// valid only until the next change. Indices are clamped, and last is never before first.
QByteArrayView TEditorControl::ParagraphsUtf8(int first, int last) const
{
    const_cast<TEditorControl*>(this)->FlushChanges();
    const int count = ParagraphCount();
    first = std::clamp(first, 0, count - 1);
    last = std::clamp(last, first, count - 1);
    const long from = ParagraphStartByte(first);
    const long to = ParagraphEndByte(last);
    const auto* text = reinterpret_cast<const char*>(
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    return QByteArrayView(text, qsizetype(to - from));
}

// Replaces the paragraphs but hands Scintilla only the part that differs: the common prefix and
// suffix stay, so only the lines that really changed are reported and marked.
void TEditorControl::ReplaceParagraphsUtf8(int first, int last, QByteArrayView utf8)
{
    const QByteArrayView old = ParagraphsUtf8(first, last);
    const long from = ParagraphStartByte(std::clamp(first, 0, ParagraphCount() - 1));
    const qsizetype most = std::min(old.size(), utf8.size());
    // Old "abcX" and new "abcY" share a prefix of 3 bytes.
    qsizetype prefix = std::mismatch(old.begin(), old.begin() + most, utf8.begin()).first - old.begin();
    // Never inside a character: back to the start of the one the difference falls in.
    const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    while (prefix > 0 && prefix < old.size() && continuation(old[prefix]))
        --prefix;
    // Identical text sends nothing, so there is no change, no version bump and no undo step.
    if (prefix == old.size() && prefix == utf8.size())
        return;
    qsizetype suffix = 0;
    // The suffix must not overlap the prefix: old "aXa" and new "aa" give prefix 1 and suffix 1,
    // so "X" is replaced with nothing.
    while (suffix < std::min(old.size(), utf8.size()) - prefix
           && old[old.size() - 1 - suffix] == utf8[utf8.size() - 1 - suffix])
        ++suffix;
    // Likewise, the kept suffix has to begin at a character's first byte.
    while (suffix > 0 && continuation(old[old.size() - suffix]))
        --suffix;
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(from + prefix), from + old.size() - suffix);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size() - prefix - suffix), utf8.data() + prefix);
    FlushChanges();
}

// Replaces many hits, given as UTF-16 ranges plus offset, in one pass and returns the total change
// in UTF-16 length: three 5-unit hits replaced by 2 units each give -9.
qsizetype TEditorControl::ReplaceHits(std::span<const TTextHit> hits, qsizetype offset)
{
    // A read-only control would refuse each replacement while the bookkeeping below assumed it made.
    if (hits.empty() || ReadOnly())
        return 0;
    FlushChanges();
    // The hits in bytes: one conversion for the first, then one walk along the text to the others.
    const long first = ToByte(int(hits.front().Start + offset));
    const long length = SendScintilla(SCI_GETLENGTH);
    // Edits so far lie before the first hit, where the buffer's gap is: the text from there on is
    // read where it lies without moving anything.
    const auto* text = reinterpret_cast<const char*>(
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(first), length - first));
    // The cursor walks forward from the first hit's byte and UTF-16 position. Hits are expected in
    // ascending, non-overlapping order, since ReplaceBytes applies them with a running shift and
    // searches them by start.
    TUtf8Cursor cursor(QByteArrayView(text, length - first), 0, hits.front().Start + offset);
    std::vector<TByteHit> bytes;
    bytes.reserve(hits.size());
    QByteArray replacements;
    qsizetype change = 0;
    for (size_t i = 0; i < hits.size(); ++i) {
        const TTextHit& hit = hits[i];
        TByteHit b;
        b.Start = first + long(cursor.ByteAt(hit.Start + offset));
        b.End = first + long(cursor.ByteAt(hit.End + offset));
        // Consecutive hits with equal replacement text share one UTF-8 copy in the buffer.
        if (i > 0 && hit.Replacement == hits[i - 1].Replacement) {
            b.ReplacementStart = bytes.back().ReplacementStart;
            b.ReplacementEnd = bytes.back().ReplacementEnd;
        } else {
            b.ReplacementStart = replacements.size();
            replacements += hit.Replacement.toUtf8();
            b.ReplacementEnd = replacements.size();
        }
        bytes.push_back(b);
        change += hit.Replacement.size() - (hit.End - hit.Start);
    }
    ReplaceBytes(bytes, replacements);
    return change;
}

// Applies byte-range replacements with Scintilla's notifications off, and tells every view of one
// change from the first hit's start to the last hit's end; trackers inside that stretch are mapped
// through the individual replacements.
void TEditorControl::ReplaceBytes(std::span<const TByteHit> hits, QByteArrayView replacements)
{
    const long first = hits.front().Start;
    const long last = hits.back().End;
    // Measured before any edit, while the old text is still there.
    const int start = ToUtf16(first);
    const int removed = ToUtf16(last) - start;

    // Trackers in the stretch are followed in bytes: where they are now, and later where the
    // replacements put them.
    struct TTracked {
        TEditorControl* View;
        int Id;
        long Byte;
        TTrackerGravity Gravity;
    };
    std::vector<TTracked> tracked;
    // A copy, so that every loop below sees the same fixed set of views.
    const QList<QPointer<TEditorControl>> views = FShared->Views;
    for (const auto& view : views) {
        if (!view)
            continue;
        for (int id : view->FTrackers.Ids()) {
            const int position = view->FTrackers.Position(id);
            // Only trackers within the stretch need the byte mapping; those after it shift by the
            // stretch's total change further down.
            if (position >= start && position <= start + removed)
                tracked.push_back({view, id, ToByte(position), view->FTrackers.Gravity(id)});
        }
    }

    // BeforeChange goes out while the old text is still in place.
    for (const auto& view : views) {
        if (view)
            Q_EMIT view->BeforeChange(start, removed);
    }
    // Scintilla hears of every replacement; the views hear of the whole stretch once.
    for (const auto& view : views) {
        if (view)
            view->SendScintilla(SCI_SETMODEVENTMASK, 0L);
    }
    // shifts[i]: how far replacement i starts from where its text started.
    std::vector<long> shifts(hits.size() + 1);
    long shift = 0;
    bool joined = false;
    for (size_t i = 0; i < hits.size(); ++i) {
        const TByteHit& hit = hits[i];
        // Each hit has been moved by all earlier replacements: with hits at 10-13 and 20-23 each
        // replaced by 5 bytes, the second is edited at 22-25.
        const long from = hit.Start + shift;
        const long to = hit.End + shift;
        const long length = long(hit.ReplacementEnd - hit.ReplacementStart);
        SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
        SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(length),
                      const_cast<char*>(replacements.data() + hit.ReplacementStart));
        // Checked at both ends of each replacement, where a CR and an LF may have come together.
        joined = joined || JoinsLineBreak(from) || JoinsLineBreak(from + length);
        shifts[i] = shift;
        shift += length - (to - from);
    }
    shifts[hits.size()] = shift;
    ++FShared->Version;
    for (const auto& view : views) {
        if (view) {
            // Events back on and caches dropped before any conversion below, because the cached
            // positions point into the old text.
            view->SendScintilla(SCI_SETMODEVENTMASK, long(kModEventMask));
            view->ResetCaches();
        }
    }
    // As in FlushChanges, a joined CR LF makes the index recount.
    if (joined)
        RebuildCharacterIndex();
    // The new stretch's UTF-16 length: its byte end moved by the total shift.
    const int inserted = ToUtf16(last + shift) - start;

    // Where a byte of the old stretch is now: as the replacement that holds it (or ends just
    // before it) moved it.
    auto moved = [&](long byte, TTrackerGravity gravity) {
        // Finds the last hit starting at or before the byte. A tracker at byte 30, between a hit
        // at 10-13 and one at 40, with shifts[1] = 2, lands at 32.
        const auto after = std::upper_bound(hits.begin(), hits.end(), byte,
                                            [](long b, const TByteHit& hit) { return b < hit.Start; });
        if (after == hits.begin())
            return byte;
        const size_t i = size_t(after - hits.begin()) - 1;
        const TByteHit& hit = hits[i];
        const long oldStart = hit.Start;
        // Past the replaced text (at its end only when it had any: an insertion is decided by
        // gravity).
        if (byte >= hit.End && (hit.End > hit.Start || byte > oldStart))
            return byte + shifts[i + 1];
        // Inside a hit, or at an empty hit's own position, the tracker goes to the replacement's
        // start, or to its end with tgAfter gravity.
        const long newStart = oldStart + shifts[i];
        return gravity == tgAfter ? newStart + long(hit.ReplacementEnd - hit.ReplacementStart) : newStart;
    };
    for (const auto& view : views) {
        if (!view)
            continue;
        // Trackers after the stretch move by its change in length; those inside are set below.
        for (int id : view->FTrackers.Ids()) {
            const int position = view->FTrackers.Position(id);
            if (position > start + removed)
                view->FTrackers.SetPosition(id, position + inserted - removed);
        }
    }
    for (const TTracked& t : tracked)
        t.View->FTrackers.SetPosition(t.Id, ToUtf16(moved(t.Byte, t.Gravity)));

    // Change marks sit on the document's lines, so one pass serves all views, and it runs only if
    // some view tracks changes.
    bool trackChanges = false;
    for (const auto& view : views)
        trackChanges = trackChanges || (view && view->FTrackChanges);
    if (trackChanges) {
        // The last line marked so far, so hits sharing a line mark it once.
        long marked = -1;
        for (size_t i = 0; i < hits.size(); ++i) {
            const long from = hits[i].Start + shifts[i];
            const long to = from + long(hits[i].ReplacementEnd - hits[i].ReplacementStart);
            const long firstLine = std::max(marked + 1, SendScintilla(SCI_LINEFROMPOSITION, from));
            const long lastLine = SendScintilla(SCI_LINEFROMPOSITION, to);
            if (firstLine <= lastLine) {
                MarkChangedLines(int(firstLine), int(lastLine));
                marked = lastLine;
            }
        }
    }
    for (const auto& view : views) {
        if (!view)
            continue;
        // Margins are redone only when the paragraph count changed, because the width of the
        // numbers may change with it.
        const int paragraphs = view->ParagraphCount();
        if (paragraphs != view->FParagraphCountShown) {
            view->FParagraphCountShown = paragraphs;
            view->SetupMargins();
        }
        Q_EMIT view->Changed(start, removed, inserted);
    }
}

void TEditorControl::Undo()
{
    // One undo may replay many changes. The step brackets them with ChangesBegin and ChangesEnd in
    // every view, and the flush inside the bracket passes on the last change before ChangesEnd.
    const TChangeStep step(FShared->Views);
    SendScintilla(SCI_UNDO);
    FlushChanges();
}

void TEditorControl::Redo()
{
    const TChangeStep step(FShared->Views);
    SendScintilla(SCI_REDO);
    FlushChanges();
}

bool TEditorControl::CanUndo() const
{
    return SendScintilla(SCI_CANUNDO) != 0;
}

bool TEditorControl::CanRedo() const
{
    return SendScintilla(SCI_CANREDO) != 0;
}

void TEditorControl::BeginUndoAction()
{
    SendScintilla(SCI_BEGINUNDOACTION);
}

void TEditorControl::EndUndoAction()
{
    SendScintilla(SCI_ENDUNDOACTION);
}

void TEditorControl::ClearUndo()
{
    SendScintilla(SCI_EMPTYUNDOBUFFER);
}

// A forced flag (SetModified(true)) wins over Scintilla's save point.
bool TEditorControl::Modified() const
{
    return FForcedModified || SendScintilla(SCI_GETMODIFY) != 0;
}

// True only forces the flag; false also makes the current text the save point. ModifiedChanged
// fires only when the combined state flips.
void TEditorControl::SetModified(bool modified)
{
    const bool was = Modified();
    FForcedModified = modified;
    if (!modified)
        SendScintilla(SCI_SETSAVEPOINT);
    if (was != Modified())
        Q_EMIT ModifiedChanged(modified);
}

quint64 TEditorControl::TextVersion() const
{
    return FShared->Version;
}

bool TEditorControl::Overwrite() const
{
    return SendScintilla(SCI_GETOVERTYPE) != 0;
}

void TEditorControl::SetOverwrite(bool overwrite)
{
    SendScintilla(SCI_SETOVERTYPE, long(overwrite));
}

// Any other mode counts as CR LF, the constructor's default.
TVMLineBreak TEditorControl::LineBreak() const
{
    switch (SendScintilla(SCI_GETEOLMODE)) {
    case SC_EOL_CR:
        return LbMac;
    case SC_EOL_LF:
        return LbUnix;
    default:
        return LbDOS;
    }
}

void TEditorControl::SetLineBreak(TVMLineBreak lineBreak, bool convert)
{
    const long mode = lineBreak == LbMac ? SC_EOL_CR : lineBreak == LbUnix ? SC_EOL_LF : SC_EOL_CRLF;
    SendScintilla(SCI_SETEOLMODE, mode);
    if (!convert)
        return;
    // Converting makes a change per line break and joins CRs with LFs, which Scintilla's character
    // index miscounts: convert quietly, count once, then tell every view about one whole change.
    const int oldLength = TextLength();
    struct TPlace {
        TEditorControl* View;
        int Id, Paragraph, Column;
    };
    // Trackers are kept as paragraph and column, because conversion changes the length of every
    // line break before them but not the text within a paragraph; the column is clamped so a
    // tracker inside a break lands at the paragraph's end.
    std::vector<TPlace> places;
    for (const auto& view : FShared->Views) {
        if (!view)
            continue;
        for (int id : view->FTrackers.Ids()) {
            const int position = view->TrackerPosition(id);
            const int paragraph = view->ParagraphFromPosition(position);
            places.push_back({view, id, paragraph,
                              qMin(position - view->ParagraphStart(paragraph), view->ParagraphLength(paragraph))});
        }
        view->SendScintilla(SCI_SETMODEVENTMASK, 0L);
    }
    SendScintilla(SCI_CONVERTEOLS, mode);
    ++FShared->Version;
    RebuildCharacterIndex();
    const int newLength = TextLength();
    for (const TPlace& p : places)
        p.View->FTrackers.SetPosition(p.Id, p.View->ParagraphStart(p.Paragraph) + p.Column);
    for (const auto& view : FShared->Views) {
        if (!view)
            continue;
        view->SendScintilla(SCI_SETMODEVENTMASK, long(kModEventMask));
        // Every view hears one change replacing the whole text.
        Q_EMIT view->Changed(0, oldLength, newLength);
    }
}

// Nestable; only the outermost call tells the views, and it keeps the list it told so that
// EndChanges tells the same views.
void TEditorControl::BeginChanges()
{
    if (FChangesDepth++ > 0)
        return;
    FChangesViews = FShared->Views;
    for (const auto& view : std::as_const(FChangesViews)) {
        if (view)
            Q_EMIT view->ChangesBegin();
    }
}

void TEditorControl::EndChanges()
{
    // An EndChanges without a matching BeginChanges is ignored.
    if (FChangesDepth == 0 || --FChangesDepth > 0)
        return;
    const QList<QPointer<TEditorControl>> views = std::exchange(FChangesViews, {});
    for (const auto& view : views) {
        if (view)
            Q_EMIT view->ChangesEnd();
    }
}

// Nestable; painting stays off until the matching EndUpdate, which repaints once and reports the
// caret, since OnUpdateUi reports no caret moves while locked.
void TEditorControl::BeginUpdate()
{
    if (FUpdateLock++ == 0)
        setUpdatesEnabled(false);
}

void TEditorControl::EndUpdate()
{
    if (FUpdateLock == 0)
        return;
    if (--FUpdateLock == 0) {
        setUpdatesEnabled(true);
        viewport()->update();
        Q_EMIT CaretMoved();
    }
}

// ---- trackers ----------------------------------------------------------------------------------

int TEditorControl::AddTracker(int position, TTrackerGravity gravity)
{
    // The position is clamped; the returned id names the tracker in the other tracker calls, and
    // CompleteChange, ReplaceBytes and SetLineBreak keep its position up to date.
    return FTrackers.Add(ClampPosition(position), gravity);
}

void TEditorControl::RemoveTracker(int id)
{
    FTrackers.Remove(id);
}

// A negative position from the tracker set gives -1; a position beyond the text is clamped to its
// end.
int TEditorControl::TrackerPosition(int id) const
{
    const_cast<TEditorControl*>(this)->FlushChanges();
    const int position = FTrackers.Position(id);
    return position < 0 ? -1 : qMin(position, TextLength());
}

void TEditorControl::SetTrackerPosition(int id, int position)
{
    FTrackers.SetPosition(id, ClampPosition(position));
}

// ---- change notifications ----------------------------------------------------------------------

void TEditorControl::OnModified(int position, int type, int length)
{
    if (!(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)))
        return;
    // Every view on the document receives the same notifications in the same order, and
    // ShareDocumentWith copies the serial, so the serials agree and a later view finds the change
    // already recorded.
    ++FChangeSerial;
    TPendingChange& pending = FShared->Pending;
    // Every view of the document hears of the change; the first one records it for all.
    if (!(pending.Active && pending.Serial == FChangeSerial)) {
        const bool insert = (type & SC_MOD_BEFOREINSERT) != 0;
        // An insertion at the byte where a deletion is still pending is taken as a replacement.
        if (insert && pending.Active && !pending.Insert && position == pending.Byte) {
            // A replacement: the views hear of it once, so that a stretch replaced with as many
            // lines keeps what they hold per line in place instead of dropping and remaking it.
            pending.Serial = FChangeSerial;
            pending.Insert = true;
            pending.ByteLength = length;
            pending.Replacement = true;
            ++FShared->Version;
        } else {
            // Any other change first completes the previous one, then is measured in UTF-16 while
            // the text is still unchanged.
            FlushChanges();
            ++FShared->Version;
            const int start = ToUtf16(position);
            // Deleting the 3 bytes of "é" followed by "a" removes 2 units.
            const int removed = insert ? 0 : ToUtf16(position + length) - start;
            pending = TPendingChange{FChangeSerial, true, insert, position, length, start, removed};
        }
    }
    // The views were told what goes when the deletion began.
    if (!pending.Replacement) {
        // Held here: a view may let go of the document while it hears of the change.
        const std::shared_ptr<TSharedDocument> shared = FShared;
        shared->Announcing = true;
        Q_EMIT BeforeChange(pending.Start, pending.Removed);
        shared->Announcing = false;
    }
}

// Completes the pending change in every view, once: Active is cleared first, so a listener that
// queries, and so flushes again, finds nothing to do.
void TEditorControl::FlushChanges()
{
    TPendingChange& pending = FShared->Pending;
    if (!pending.Active || FShared->Announcing)
        return;
    pending.Active = false;
    // A copy, because listeners below may record a new pending change.
    const TPendingChange change = pending;
    const QList<QPointer<TEditorControl>> views = FShared->Views;
    for (const auto& view : views) {
        if (view)
            view->ResetCaches();
    }
    // Scintilla's character index miscounts when a CR and an LF come together into one line
    // break: count it afresh then.
    const long end = change.Insert ? change.Byte + change.ByteLength : change.Byte;
    if (JoinsLineBreak(change.Byte) || JoinsLineBreak(end))
        RebuildCharacterIndex();
    // Counted after the change: the inserted text's UTF-16 length; a deletion inserts nothing.
    const int inserted = change.Insert ? ToUtf16(end) - change.Start : 0;
    // The lines the change now covers, for the change marks; after a deletion that is a single
    // line.
    const int firstLine = int(SendScintilla(SCI_LINEFROMPOSITION, change.Byte));
    const int lastLine = int(SendScintilla(SCI_LINEFROMPOSITION, end));
    for (const auto& view : views) {
        if (view)
            view->CompleteChange(change.Start, change.Removed, inserted, firstLine, lastLine);
    }
}

// Per view: trackers first lose the removed stretch and then take the inserted one, the lines are
// marked if this view tracks changes, margins follow a changed paragraph count, and listeners hear
// Changed.
void TEditorControl::CompleteChange(int start, int removed, int inserted, int firstLine, int lastLine)
{
    FTrackers.Removed(start, removed);
    FTrackers.Inserted(start, inserted);
    if (FTrackChanges)
        MarkChangedLines(firstLine, lastLine);
    const int paragraphs = ParagraphCount();
    if (paragraphs != FParagraphCountShown) {
        FParagraphCountShown = paragraphs;
        SetupMargins();
    }
    Q_EMIT Changed(start, removed, inserted);
}

// True when a CR sits just before the byte and an LF at it, i.e. an edit at that byte left a CR LF
// pair across its edge.
bool TEditorControl::JoinsLineBreak(long bytePosition) const
{
    return bytePosition > 0 && SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(bytePosition - 1)) == '\r'
           && SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(bytePosition)) == '\n';
}

void TEditorControl::RebuildCharacterIndex()
{
    // The index belongs to the document and counts its users: dropping every use and taking them
    // again makes Scintilla count the whole text afresh.
    int users = 0;
    // AttachDocument takes one use per attached view, so releasing as many uses drops the index
    // entirely.
    for (const auto& view : FShared->Views)
        users += view ? 1 : 0;
    for (int i = 0; i < users; ++i)
        SendScintilla(SCI_RELEASELINECHARACTERINDEX, long(kUtf16Index));
    for (int i = 0; i < users; ++i)
        SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, long(kUtf16Index));
    for (const auto& view : FShared->Views) {
        if (view)
            view->ResetCaches();
    }
}

// Drops the conversion cache and the cached paragraph texts, which any change can make wrong.
void TEditorControl::ResetCaches()
{
    FConvLine = -1;
    FParagraphCache.fill({-1, QString()});
}

void TEditorControl::OnUpdateUi(int updated)
{
    // A change Scintilla made by itself is completed here if no event handler has flushed it yet.
    FlushChanges();
    if (FUpdateLock == 0 && (updated & (SC_UPDATE_SELECTION | SC_UPDATE_CONTENT)))
        Q_EMIT CaretMoved();
    // Without every line numbered, margin texts exist only for lines on screen, so scrolling,
    // edits and caret moves refill them.
    if (!FDisplay.NumberAllLines && (updated & (SC_UPDATE_V_SCROLL | SC_UPDATE_CONTENT | SC_UPDATE_SELECTION)))
        FillLineNumberTexts();
    if (updated & (SC_UPDATE_V_SCROLL | SC_UPDATE_H_SCROLL))
        Q_EMIT Scrolled();
}

// A changed line gets the unsaved mark and loses the saved one; a line already marked is left
// alone, so marks never stack.
void TEditorControl::MarkChangedLines(int firstLine, int lastLine)
{
    for (long line = firstLine; line <= lastLine; ++line) {
        const long marks = SendScintilla(SCI_MARKERGET, static_cast<unsigned long>(line));
        if (!(marks & (1 << lmChanged)))
            SendScintilla(SCI_MARKERADD, static_cast<unsigned long>(line), long(lmChanged));
        if (marks & (1 << lmChangedSaved))
            SendScintilla(SCI_MARKERDELETE, static_cast<unsigned long>(line), long(lmChangedSaved));
    }
}

void TEditorControl::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    // A connected handler may take the key; it is then consumed and Scintilla never sees it.
    Q_EMIT KeyPressed(event, handled);
    if (handled) {
        event->accept();
        return;
    }
    // Scintilla's key handling drops characters outside the BMP (it tests the first UTF-16 unit
    // alone); type them here as it types any other character.
    const QString text = event->text();
    if (text.size() == 2 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        const QByteArray utf8 = text.toUtf8();
        // A plain insertion joins the typing before it in one undo step, as Scintilla's own does.
        const long caret = SendScintilla(SCI_GETCURRENTPOS);
        // Overtype replaces the character after the caret only before the line's end: that
        // character is selected and replaced within one undo step.
        const bool overtype = Overwrite() && !HasSelection()
                              && caret < SendScintilla(SCI_GETLINEENDPOSITION, SendScintilla(SCI_LINEFROMPOSITION, caret));
        if (overtype) {
            SendScintilla(SCI_BEGINUNDOACTION);
            SendScintilla(SCI_SETSEL, static_cast<unsigned long>(caret),
                          SendScintilla(SCI_POSITIONAFTER, static_cast<unsigned long>(caret)));
        }
        if (HasSelection())
            SendScintilla(SCI_REPLACESEL, 0UL, utf8.constData());
        else
            SendScintilla(SCI_ADDTEXT, static_cast<uintptr_t>(utf8.size()), utf8.constData());
        if (overtype)
            SendScintilla(SCI_ENDUNDOACTION);
        FlushChanges();
        event->accept();
        return;
    }
    // A key with Ctrl is a command or nothing, never text: Scintilla would type the "=" of
    // Ctrl+= or the "." of Ctrl+. when no command has the key. AltGr (Ctrl with Alt where the
    // system reports it so) still types its character.
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && !text.isEmpty()) {
        // The same key without its text, so Scintilla runs a command bound to it and otherwise
        // types nothing.
        QKeyEvent command(event->type(), event->key(), mods, event->nativeScanCode(), event->nativeVirtualKey(),
                          event->nativeModifiers(), QString(), event->isAutoRepeat(), ushort(event->count()));
        QsciScintillaBase::keyPressEvent(&command);
        event->setAccepted(command.isAccepted());
        FlushChanges();
        return;
    }
    QsciScintillaBase::keyPressEvent(event);
    FlushChanges();
}

// Every other way the user edits ends here too, so that change events follow the edit at once.
void TEditorControl::inputMethodEvent(QInputMethodEvent* event)
{
    QsciScintillaBase::inputMethodEvent(event);
    FlushChanges();
}

void TEditorControl::dropEvent(QDropEvent* event)
{
    QsciScintillaBase::dropEvent(event);
    FlushChanges();
}

void TEditorControl::mousePressEvent(QMouseEvent* event)
{
    QsciScintillaBase::mousePressEvent(event);
    FlushChanges();
}

// A left double click in the margins reports the paragraph at that height instead of selecting;
// the flag tells whether it fell on the numbers or bookmark margin.
void TEditorControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int x = int(event->position().x());
    if (event->button() == Qt::LeftButton && x < TextAreaLeft()) {
        long numbersEnd = 0;
        for (int m = mgNumbers; m <= mgBookmarks; ++m)
            numbersEnd += SendScintilla(SCI_GETMARGINWIDTHN, static_cast<unsigned long>(m));
        // The position at the text area's left edge, at the click's height, gives the line under
        // the click.
        const long position = SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(TextAreaLeft()),
                                            long(event->position().y()));
        const int paragraph = int(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
        Q_EMIT MarginDoubleClicked(paragraph, x < numbersEnd);
        event->accept();
        return;
    }
    QsciScintillaBase::mouseDoubleClickEvent(event);
    FlushChanges();
}

void TEditorControl::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // The program's font size, not Scintilla's own magnification.
        FWheelZoom += event->angleDelta().y();
        // Deltas add up until they make whole steps of 120: two deltas of 60 make one step, and
        // the remainder carries over with its sign.
        const int steps = FWheelZoom / 120;
        FWheelZoom %= 120;
        if (steps != 0)
            Q_EMIT ZoomRequested(steps);
        event->accept();
        return;
    }
    QsciScintillaBase::wheelEvent(event);
}

void TEditorControl::mouseReleaseEvent(QMouseEvent* event)
{
    QsciScintillaBase::mouseReleaseEvent(event);
    FlushChanges();
}

void TEditorControl::contextMenuEvent(QContextMenuEvent* event)
{
    // The right button first moves the caret to the click when nothing is selected.
    if (event->reason() == QContextMenuEvent::Mouse && !HasSelection())
        SetCaretPosition(PositionFromPoint(event->pos()));
    // When a handler is connected it shows the menu; Scintilla's own menu appears only otherwise.
    static const QMetaMethod requested = QMetaMethod::fromSignal(&TEditorControl::ContextMenuRequested);
    if (isSignalConnected(requested)) {
        event->accept();
        Q_EMIT ContextMenuRequested(event->globalPos());
        return;
    }
    QsciScintillaBase::contextMenuEvent(event);
    FlushChanges();
}

// The wrap margin depends on the viewport's width.
void TEditorControl::resizeEvent(QResizeEvent* event)
{
    QsciScintillaBase::resizeEvent(event);
    if (FDisplay.WordWrap && FDisplay.WrapAtRightLine)
        ApplyWrapMargin();
}

// ---- folding -----------------------------------------------------------------------------------

int TEditorControl::FoldEnd(int header) const
{
    // The last line of the fold headed by header, with -1 asking for the header's own level; a
    // line that heads nothing gives itself.
    const long last = SendScintilla(SCI_GETLASTCHILD, static_cast<unsigned long>(qMax(0, header)), -1L);
    return int(qMax<long>(header, last));
}

void TEditorControl::SetFoldLevel(int paragraph, int level, bool header)
{
    if (paragraph < 0 || paragraph >= ParagraphCount())
        return;
    // The level is clamped so that base plus level stays within the level number's 0xFFF mask;
    // level 0 is the base.
    const long value = (SC_FOLDLEVELBASE + std::clamp(level, 0, 0xFFF - SC_FOLDLEVELBASE))
                       | (header ? SC_FOLDLEVELHEADERFLAG : 0);
    SendScintilla(SCI_SETFOLDLEVEL, static_cast<unsigned long>(paragraph), value);
}

// The inverse of SetFoldLevel's numbering, without the header flag.
int TEditorControl::FoldLevel(int paragraph) const
{
    return int(SendScintilla(SCI_GETFOLDLEVEL, static_cast<unsigned long>(paragraph)) & SC_FOLDLEVELNUMBERMASK)
           - SC_FOLDLEVELBASE;
}

bool TEditorControl::IsFoldHeader(int paragraph) const
{
    return SendScintilla(SCI_GETFOLDLEVEL, static_cast<unsigned long>(paragraph)) & SC_FOLDLEVELHEADERFLAG;
}

int TEditorControl::FoldParent(int paragraph) const
{
    return int(SendScintilla(SCI_GETFOLDPARENT, static_cast<unsigned long>(paragraph)));
}

void TEditorControl::Collapse(int paragraph)
{
    SendScintilla(SCI_FOLDLINE, static_cast<unsigned long>(paragraph), long(SC_FOLDACTION_CONTRACT));
}

void TEditorControl::Expand(int paragraph)
{
    SendScintilla(SCI_FOLDLINE, static_cast<unsigned long>(paragraph), long(SC_FOLDACTION_EXPAND));
}

// Only a header can be collapsed.
bool TEditorControl::IsCollapsed(int paragraph) const
{
    return IsFoldHeader(paragraph) && SendScintilla(SCI_GETFOLDEXPANDED, static_cast<unsigned long>(paragraph)) == 0;
}

// Walks Scintilla's contracted lines and keeps only fold headers.
QList<int> TEditorControl::CollapsedParagraphs() const
{
    QList<int> lines;
    for (long line = SendScintilla(SCI_CONTRACTEDFOLDNEXT, 0UL); line >= 0;
         line = SendScintilla(SCI_CONTRACTEDFOLDNEXT, static_cast<unsigned long>(line + 1)))
        if (IsFoldHeader(int(line)))
            lines.append(int(line));
    return lines;
}

void TEditorControl::CollapseAll()
{
    SendScintilla(SCI_FOLDALL, long(SC_FOLDACTION_CONTRACT));
}

void TEditorControl::ExpandAll()
{
    SendScintilla(SCI_FOLDALL, long(SC_FOLDACTION_EXPAND));
}

void TEditorControl::HideParagraphs(int first, int last)
{
    // Scintilla never hides the first line.
    SendScintilla(SCI_HIDELINES, static_cast<unsigned long>(qMax(1, first)), long(last));
}

void TEditorControl::ShowParagraphs(int first, int last)
{
    SendScintilla(SCI_SHOWLINES, static_cast<unsigned long>(qMax(0, first)), long(last));
}

bool TEditorControl::IsParagraphVisible(int paragraph) const
{
    return SendScintilla(SCI_GETLINEVISIBLE, static_cast<unsigned long>(paragraph)) != 0;
}

// ---- line marks --------------------------------------------------------------------------------

void TEditorControl::SetLineMark(int paragraph, TLineMark mark, bool on)
{
    // Adding a marker that is already there would put a second one on the line, so presence is
    // checked first.
    if (paragraph < 0 || paragraph >= ParagraphCount())
        return;
    const bool has = HasLineMark(paragraph, mark);
    if (on && !has)
        SendScintilla(SCI_MARKERADD, static_cast<unsigned long>(paragraph), long(mark));
    else if (!on && has)
        SendScintilla(SCI_MARKERDELETE, static_cast<unsigned long>(paragraph), long(mark));
}

bool TEditorControl::HasLineMark(int paragraph, TLineMark mark) const
{
    return SendScintilla(SCI_MARKERGET, static_cast<unsigned long>(paragraph)) & (1 << mark);
}

// -1 when no line from 'from' on has the mark.
int TEditorControl::NextLineMark(int from, TLineMark mark) const
{
    return int(SendScintilla(SCI_MARKERNEXT, static_cast<unsigned long>(qMax(0, from)), long(1 << mark)));
}

int TEditorControl::NextLineMark(int from, std::initializer_list<TLineMark> marks) const
{
    long mask = 0;
    for (TLineMark mark : marks)
        mask |= 1L << mark;
    return int(SendScintilla(SCI_MARKERNEXT, static_cast<unsigned long>(qMax(0, from)), mask));
}

// Searches backward from 'from' inclusive; a negative start gives -1 without asking Scintilla.
int TEditorControl::PreviousLineMark(int from, std::initializer_list<TLineMark> marks) const
{
    if (from < 0)
        return -1;
    long mask = 0;
    for (TLineMark mark : marks)
        mask |= 1L << mark;
    return int(SendScintilla(SCI_MARKERPREVIOUS, static_cast<unsigned long>(from), mask));
}

int TEditorControl::PreviousLineMark(int from, TLineMark mark) const
{
    if (from < 0)
        return -1;
    return int(SendScintilla(SCI_MARKERPREVIOUS, static_cast<unsigned long>(from), long(1 << mark)));
}

// Every paragraph with the mark, in ascending order.
QList<int> TEditorControl::LineMarks(TLineMark mark) const
{
    QList<int> lines;
    for (int line = NextLineMark(0, mark); line >= 0; line = NextLineMark(line + 1, mark))
        lines.append(line);
    return lines;
}

void TEditorControl::ClearLineMarks(TLineMark mark)
{
    SendScintilla(SCI_MARKERDELETEALL, long(mark));
}

// After a save, every unsaved change mark becomes a saved one.
void TEditorControl::MarkChangesSaved()
{
    for (int line : LineMarks(lmChanged)) {
        SendScintilla(SCI_MARKERDELETE, static_cast<unsigned long>(line), long(lmChanged));
        SetLineMark(line, lmChangedSaved, true);
    }
}

// ---- text marks --------------------------------------------------------------------------------

void TEditorControl::AddTextMark(TTextMark mark, int start, int length)
{
    // Empty or inverted ranges are ignored; the value 1 marks, and HasTextMark and TextMarks count
    // any nonzero value.
    start = ClampPosition(start);
    const long from = ToByte(start);
    const long to = ToByte(ClampPosition(start + qMax(0, length)));
    if (to <= from)
        return;
    SendScintilla(SCI_SETINDICATORCURRENT, long(IndicatorOf(mark)));
    SendScintilla(SCI_SETINDICATORVALUE, 1L);
    SendScintilla(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(from), to - from);
}

void TEditorControl::ClearTextMarks(TTextMark mark, int start, int length)
{
    start = ClampPosition(start);
    const long from = ToByte(start);
    // A negative length clears to the end of the text.
    const long to = length < 0 ? SendScintilla(SCI_GETLENGTH) : ToByte(ClampPosition(start + length));
    SendScintilla(SCI_SETINDICATORCURRENT, long(IndicatorOf(mark)));
    SendScintilla(SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(from), to - from);
}

bool TEditorControl::HasTextMark(TTextMark mark, int position) const
{
    return SendScintilla(SCI_INDICATORVALUEAT, static_cast<unsigned long>(IndicatorOf(mark)),
                         ToByte(ClampPosition(position)))
           != 0;
}

// Walks the indicator's runs: each SCI_INDICATOREND jumps to where its value changes, runs with a
// nonzero value become (start, length) in UTF-16 units, and the loop stops when no progress is
// made.
QList<QPair<int, int>> TEditorControl::TextMarks(TTextMark mark) const
{
    QList<QPair<int, int>> ranges;
    const long length = SendScintilla(SCI_GETLENGTH);
    const unsigned long indicator = static_cast<unsigned long>(IndicatorOf(mark));
    long pos = 0;
    while (pos < length) {
        const long end = SendScintilla(SCI_INDICATOREND, indicator, pos);
        if (end <= pos)
            break;
        if (SendScintilla(SCI_INDICATORVALUEAT, indicator, pos) != 0) {
            const int start = ToUtf16(pos);
            ranges.append({start, ToUtf16(end) - start});
        }
        pos = end;
    }
    return ranges;
}

void TEditorControl::SetLineMarkBackground(TLineMark mark, const QColor& color)
{
    // Only marks from lmBackground1 on, one per stored colour, are line backgrounds; any other
    // mark is ignored. An invalid colour makes the marker draw nothing.
    const int index = int(mark) - int(lmBackground1);
    if (index < 0 || index >= int(FLineBackgrounds.size()))
        return;
    // Kept so that ApplyDisplay can define the marker again.
    FLineBackgrounds[size_t(index)] = color;
    const unsigned long number = static_cast<unsigned long>(mark);
    SendScintilla(SCI_MARKERDEFINE, number, long(color.isValid() ? SC_MARK_BACKGROUND : SC_MARK_EMPTY));
    if (color.isValid())
        SendScintilla(SCI_MARKERSETBACK, number, color);
}

void TEditorControl::SetTextMarkColor(TTextMark mark, const QColor& color)
{
    SendScintilla(SCI_INDICSETFORE, static_cast<unsigned long>(IndicatorOf(mark)), color);
}

void TEditorControl::SetBracketColors(const QColor& pair, const QColor& error)
{
    FBracketColor = pair;
    FBracketErrorColor = error;
    FBracketHighlight = {-2, -2};  // drawn afresh by the next SetBracketHighlight
}

// first and second are the brackets' UTF-16 positions. A negative or out-of-range second shows
// first as unmatched; a first out of range clears the highlight.
void TEditorControl::SetBracketHighlight(int first, int second)
{
    static constexpr long invalid = -1;  // Scintilla's INVALID_POSITION
    // The same pair again does nothing, which saves restyling on every caret move.
    if (FBracketHighlight == qMakePair(first, second))
        return;
    // Scintilla's two brace styles, in the editor's font, bold, in the pair and error colours.
    const QByteArray font = FDisplay.FontName.toUtf8();
    const struct {
        unsigned long Style;
        QColor Color;
    } looks[] = {{STYLE_BRACELIGHT, FBracketColor}, {STYLE_BRACEBAD, FBracketErrorColor}};
    for (const auto& look : looks) {
        SendScintilla(SCI_STYLESETFONT, look.Style, font.constData());
        SendScintilla(SCI_STYLESETSIZE, look.Style, long(FDisplay.FontSize));
        SendScintilla(SCI_STYLESETBOLD, look.Style, 1L);
        SendScintilla(SCI_STYLESETFORE, look.Style, look.Color);
        SendScintilla(SCI_STYLESETBACK, look.Style, Automatic(FDisplay.Background, QPalette::Base));
    }
    const int length = TextLength();
    if (first < 0 || first >= length) {
        FBracketHighlight = {-1, -1};
        SendScintilla(SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(invalid), invalid);
        return;
    }
    if (second >= length)
        second = -1;
    FBracketHighlight = {first, second};
    if (second < 0)
        SendScintilla(SCI_BRACEBADLIGHT, static_cast<unsigned long>(ToByte(first)));
    else
        SendScintilla(SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(ToByte(first)), ToByte(second));
}

// Invalid when nothing is highlighted, the error colour for an unmatched bracket, the pair colour
// otherwise.
QColor TEditorControl::BracketHighlightColor() const
{
    if (FBracketHighlight.first < 0)
        return QColor();
    return FBracketHighlight.second < 0 ? FBracketErrorColor : FBracketColor;
}

// ---- styles ------------------------------------------------------------------------------------

const TStyleAllocator& TEditorControl::Styles() const
{
    return FShared->Styles;
}

// Defines a style number in this view only: the style's colours, else the display's, else the
// palette's, in the editor's font and size.
void TEditorControl::DefineStyle(int number, const TTextStyle& style)
{
    const unsigned long n = static_cast<unsigned long>(number);
    const QByteArray font = FDisplay.FontName.toUtf8();
    SendScintilla(SCI_STYLESETFONT, n, font.constData());
    SendScintilla(SCI_STYLESETSIZE, n, long(FDisplay.FontSize));
    SendScintilla(SCI_STYLESETFORE, n, Automatic(style.Foreground.isValid() ? style.Foreground : FDisplay.Foreground, QPalette::Text));
    SendScintilla(SCI_STYLESETBACK, n, Automatic(style.Background.isValid() ? style.Background : FDisplay.Background, QPalette::Base));
    SendScintilla(SCI_STYLESETBOLD, n, long((style.FontStyle & tfBold) != 0));
    SendScintilla(SCI_STYLESETITALIC, n, long((style.FontStyle & tfItalic) != 0));
    SendScintilla(SCI_STYLESETUNDERLINE, n, long((style.FontStyle & tfUnderline) != 0));
}

// Redefines the default, the plain and every allocated style, e.g. after the font or colours
// changed.
void TEditorControl::ResolveStyles()
{
    DefineStyle(STYLE_DEFAULT, TTextStyle());
    DefineStyle(TStyleAllocator::kPlainStyle, TTextStyle());
    for (int number : FShared->Styles.UsedNumbers())
        DefineStyle(number, FShared->Styles.Style(number));
}

void TEditorControl::SetParagraphStyle(int paragraph, const QList<TPaintRun>& runs)
{
    if (paragraph < 0 || paragraph >= ParagraphCount())
        return;
    const QString text = Paragraph(paragraph);
    const int n = int(text.size());
    if (n == 0)
        return;
    // Resolve the layers unit by unit, then hand Scintilla one run per style.
    std::vector<TTextStyle> units(static_cast<size_t>(n));
    // Later runs win, each only for what it sets: a run that sets only a colour keeps the bold
    // from an earlier one.
    for (const TPaintRun& run : runs) {
        const int start = std::clamp(run.Start, 0, n), end = std::clamp(run.End, 0, n);
        for (int i = start; i < end; ++i) {
            TTextStyle& s = units[size_t(i)];
            if (run.FontStyle >= 0)
                s.FontStyle = run.FontStyle;
            if (run.Foreground.isValid())
                s.Foreground = run.Foreground;
            if (run.Background.isValid())
                s.Background = run.Background;
        }
    }
    // One style byte per text byte, handed over in one call: per-run calls cost four times as much
    // when a whole document is formatted.
    const long startByte = ParagraphStartByte(paragraph);
    QByteArray styles;
    styles.reserve(qsizetype(ParagraphEndByte(paragraph) - startByte));
    int i = 0;
    while (i < n) {
        // Equal neighbouring units merge into one run; each run gets a number from the shared
        // allocator.
        int j = i + 1;
        while (j < n && units[size_t(j)] == units[size_t(i)])
            ++j;
        bool isNew = false;
        const int number = FShared->Styles.StyleFor(units[size_t(i)], &isNew);
        // A new number is defined in every view, since each view draws only the styles defined in
        // it.
        if (isNew) {
            for (const auto& view : FShared->Views) {
                if (view)
                    view->DefineStyle(number, units[size_t(i)]);
            }
        }
        // A run's byte length is its UTF-8 length: a run of "ab€" writes 5 style bytes.
        const qsizetype bytes = QStringView(text).mid(i, j - i).toUtf8().size();
        styles.append(bytes, char(number));
        i = j;
    }
    // Scintilla's own byte count wins should the paragraph hold what UTF-8 cannot round-trip.
    styles.resize(qsizetype(ParagraphEndByte(paragraph) - startByte), char(TStyleAllocator::kPlainStyle));
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(startByte), 0xffL);
    SendScintilla(SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()), styles.constData());
}

// Every byte goes back to the plain style.
void TEditorControl::ClearStyles()
{
    SendScintilla(SCI_STARTSTYLING, 0UL, 0xffL);
    SendScintilla(SCI_SETSTYLING, static_cast<unsigned long>(SendScintilla(SCI_GETLENGTH)), long(TStyleAllocator::kPlainStyle));
}

TTextStyle TEditorControl::StyleAt(int position) const
{
    // Scintilla answers with a signed char: styles above 127 come back negative.
    const int number = int(SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(ToByte(ClampPosition(position))))) & 0xff;
    return FShared->Styles.Style(number);
}

// ---- display -----------------------------------------------------------------------------------

void TEditorControl::SetupMargins()
{
    // Scintilla drops every cached line layout when a margin changes, which for a long line means
    // measuring it all again: send only what differs.
    const auto set = [this](unsigned int message, unsigned int query, int margin, long value) {
        if (SendScintilla(query, static_cast<unsigned long>(margin)) != value)
            SendScintilla(message, static_cast<unsigned long>(margin), value);
    };
    if (SendScintilla(SCI_GETMARGINS) != mgCount)
        SendScintilla(SCI_SETMARGINS, long(mgCount));
    long width = 0;
    if (FDisplay.LineNumbers) {
        // Wide enough for the largest paragraph number and at least three digits: 12345 paragraphs
        // measure "99999", plus 8 pixels.
        const QByteArray digits(QByteArray::number(qMax(99, ParagraphCount())).size(), '9');
        width = SendScintilla(SCI_TEXTWIDTH, static_cast<uintptr_t>(STYLE_LINENUMBER), digits.constData()) + 8;
    }
    set(SCI_SETMARGINTYPEN, SCI_GETMARGINTYPEN, mgNumbers, FDisplay.NumberAllLines ? SC_MARGIN_NUMBER : SC_MARGIN_RTEXT);
    set(SCI_SETMARGINWIDTHN, SCI_GETMARGINWIDTHN, mgNumbers, width);
    // Without every line numbered the margin shows right-aligned texts, written by
    // FillLineNumberTexts.
    if (!FDisplay.NumberAllLines)
        FillLineNumberTexts();

    // A click on the numbers or bookmarks selects the line, as a click into the text's margin does.
    set(SCI_SETMARGINTYPEN, SCI_GETMARGINTYPEN, mgBookmarks, SC_MARGIN_SYMBOL);
    set(SCI_SETMARGINMASKN, SCI_GETMARGINMASKN, mgBookmarks, 1 << lmBookmark);
    set(SCI_SETMARGINWIDTHN, SCI_GETMARGINWIDTHN, mgBookmarks, FDisplay.BookmarkMargin ? 14 : 0);
    set(SCI_SETMARGINSENSITIVEN, SCI_GETMARGINSENSITIVEN, mgBookmarks, 0);

    set(SCI_SETMARGINTYPEN, SCI_GETMARGINTYPEN, mgChanges, SC_MARGIN_SYMBOL);
    set(SCI_SETMARGINMASKN, SCI_GETMARGINMASKN, mgChanges, (1 << lmChanged) | (1 << lmChangedSaved));
    set(SCI_SETMARGINWIDTHN, SCI_GETMARGINWIDTHN, mgChanges, FDisplay.ChangeMarks ? 4 : 0);

    set(SCI_SETMARGINTYPEN, SCI_GETMARGINTYPEN, mgFolds, SC_MARGIN_SYMBOL);
    set(SCI_SETMARGINMASKN, SCI_GETMARGINMASKN, mgFolds, long(int(SC_MASK_FOLDERS)));
    set(SCI_SETMARGINWIDTHN, SCI_GETMARGINWIDTHN, mgFolds,
        FDisplay.FoldMargin ? FoldMarginWidth(LineHeight(), logicalDpiY()) : 0);
    set(SCI_SETMARGINSENSITIVEN, SCI_GETMARGINSENSITIVEN, mgFolds, 1);
}

// Writes margin texts only for the display lines on screen plus two, once per document line even
// when it wraps; the caret's line gets the bold margin style when ShowCurrentLine is on.
void TEditorControl::FillLineNumberTexts()
{
    if (FDisplay.NumberAllLines || !FDisplay.LineNumbers)
        return;
    const long first = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long shown = SendScintilla(SCI_LINESONSCREEN) + 2;
    const long count = SendScintilla(SCI_GETLINECOUNT);
    const long caretLine = FDisplay.ShowCurrentLine
                               ? SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(SendScintilla(SCI_GETCURRENTPOS)))
                               : -1;
    long previous = -1;
    for (long display = first; display < first + shown; ++display) {
        const long line = SendScintilla(SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(display));
        if (line >= count)
            break;
        // Wrapped continuation rows map to the same document line.
        if (line == previous)
            continue;
        previous = line;
        const QByteArray text = GutterLineText(int(line), line == caretLine).toLatin1();
        SendScintilla(SCI_MARGINSETTEXT, static_cast<unsigned long>(line), text.constData());
        SendScintilla(SCI_MARGINSETSTYLE, static_cast<unsigned long>(line), long(line == caretLine ? 1 : 0));
    }
}

void TEditorControl::ApplyWrapMargin()
{
    long right = 0;
    if (FDisplay.WordWrap && FDisplay.WrapAtRightLine && FDisplay.RightLine > 0) {
        const long charWidth = SendScintilla(SCI_TEXTWIDTH, static_cast<uintptr_t>(STYLE_DEFAULT), "0");
        long margins = 0;
        for (int m = 0; m < mgCount; ++m)
            margins += SendScintilla(SCI_GETMARGINWIDTHN, static_cast<unsigned long>(m));
        right = qMax(0L, viewport()->width() - margins - charWidth * FDisplay.RightLine);
    }
    // Zero when not wrapping at the right line.
    SendScintilla(SCI_SETMARGINRIGHT, 0UL, right);
}

// Sends the whole display setting to Scintilla: styles, gutter, caret and selection, whitespace,
// wrapping, markers and indicators, then margins and wrap margin. Long-line mode turns off
// whitespace, indent guides, the current-line background and wrapping, and caches layouts for the
// whole document.
void TEditorControl::ApplyDisplay()
{
    const TEditorDisplay& d = FDisplay;
    const QColor text = Automatic(d.Foreground, QPalette::Text);
    const QColor base = Automatic(d.Background, QPalette::Base);
    ResolveStyles();
    const unsigned long lineNumbers = STYLE_LINENUMBER;
    const QByteArray font = d.FontName.toUtf8();
    SendScintilla(SCI_STYLESETFONT, lineNumbers, font.constData());
    SendScintilla(SCI_STYLESETSIZE, lineNumbers, long(d.FontSize));
    SendScintilla(SCI_STYLESETFORE, lineNumbers, Automatic(d.GutterForeground, QPalette::Text));
    SendScintilla(SCI_STYLESETBACK, lineNumbers, Automatic(d.GutterBackground, QPalette::Window));
    // The numbers margin's own texts (while not every line is numbered): regular and bold.
    if (FMarginStyles < 0) {
        // Allocated once per view; later calls restyle the same two numbers, offset 0 regular and
        // offset 1 bold.
        FMarginStyles = SendScintilla(SCI_ALLOCATEEXTENDEDSTYLES, 2L);
        SendScintilla(SCI_MARGINSETSTYLEOFFSET, FMarginStyles);
    }
    for (long i = 0; i < 2; ++i) {
        const unsigned long style = static_cast<unsigned long>(FMarginStyles + i);
        SendScintilla(SCI_STYLESETFONT, style, font.constData());
        SendScintilla(SCI_STYLESETSIZE, style, long(d.FontSize));
        SendScintilla(SCI_STYLESETBOLD, style, i);
        SendScintilla(SCI_STYLESETFORE, style, Automatic(d.GutterForeground, QPalette::Text));
        SendScintilla(SCI_STYLESETBACK, style, Automatic(d.GutterBackground, QPalette::Window));
    }
    for (int m = mgBookmarks; m < mgCount; ++m) {
        SendScintilla(SCI_SETMARGINBACKN, static_cast<unsigned long>(m), Automatic(d.GutterBackground, QPalette::Window));
    }
    SendScintilla(SCI_SETFOLDMARGINCOLOUR, 1UL, Automatic(d.GutterBackground, QPalette::Window));
    SendScintilla(SCI_SETFOLDMARGINHICOLOUR, 1UL, Automatic(d.GutterBackground, QPalette::Window));
    SendScintilla(SCI_SETCARETFORE, text);
    SendScintilla(SCI_SETSELFORE, 1UL, Automatic(d.SelForeground, QPalette::HighlightedText));
    SendScintilla(SCI_SETSELBACK, 1UL, Automatic(d.SelBackground, QPalette::Highlight));

    SendScintilla(SCI_SETTABWIDTH, long(qMax(1, d.TabWidth)));
    SendScintilla(SCI_SETUSETABS, long(!d.IndentWithSpaces));
    // Scintilla draws tabs and spaces together; a zero dot size hides spaces while tabs show.
    const bool ws = !FLongLineMode && (d.ShowTabs || d.ShowSpaces);
    SendScintilla(SCI_SETVIEWWS, long(ws ? SCWS_VISIBLEALWAYS : SCWS_INVISIBLE));
    SendScintilla(SCI_SETWHITESPACESIZE, long(d.ShowSpaces ? 2 : 0));
    SendScintilla(SCI_SETWHITESPACEFORE, 1UL, Automatic(d.SpaceColor, QPalette::Mid));
    SendScintilla(SCI_SETVIEWEOL, long(d.ShowParagraphs));
    SendScintilla(SCI_SETINDENTATIONGUIDES, long(d.IndentGuides && !FLongLineMode ? SC_IV_LOOKBOTH : SC_IV_NONE));
    SendScintilla(SCI_STYLESETFORE, static_cast<unsigned long>(STYLE_INDENTGUIDE), d.IndentGuidesColor);
    SendScintilla(SCI_STYLESETBACK, static_cast<unsigned long>(STYLE_INDENTGUIDE), base);
    SendScintilla(SCI_SETEDGEMODE, long(d.RightLine > 0 ? EDGE_LINE : EDGE_NONE));
    SendScintilla(SCI_SETEDGECOLUMN, long(qMax(0, d.RightLine)));
    SendScintilla(SCI_SETEDGECOLOUR, Automatic(d.RightLineColor, QPalette::Mid));
    SendScintilla(SCI_SETCARETLINEVISIBLE, long(d.HighlightCurrentLine && !FLongLineMode));
    // The current-line background stays while the control is not focused.
    SendScintilla(SCI_SETCARETLINEVISIBLEALWAYS, 1L);
    SendScintilla(SCI_SETCARETLINEBACK, d.CurrentLineColor);
    SendScintilla(SCI_SETWRAPMODE, long(d.WordWrap && !FLongLineMode ? SC_WRAP_WORD : SC_WRAP_NONE));
    SendScintilla(SCI_SETVIRTUALSPACEOPTIONS,
                  long(SCVS_RECTANGULARSELECTION | (d.VirtualSpace ? SCVS_USERACCESSIBLE : 0)));
    SendScintilla(SCI_SETLAYOUTCACHE, long(FLongLineMode ? SC_CACHE_DOCUMENT : SC_CACHE_PAGE));

    SendScintilla(SCI_MARKERDEFINE, static_cast<unsigned long>(lmBookmark), long(SC_MARK_BOOKMARK));
    SendScintilla(SCI_MARKERSETBACK, static_cast<unsigned long>(lmBookmark), QColor(0x30, 0x70, 0xD0));
    SendScintilla(SCI_MARKERSETFORE, static_cast<unsigned long>(lmBookmark), QColor(0x30, 0x70, 0xD0));
    SendScintilla(SCI_MARKERDEFINE, static_cast<unsigned long>(lmChanged), long(SC_MARK_FULLRECT));
    SendScintilla(SCI_MARKERSETBACK, static_cast<unsigned long>(lmChanged), d.ChangedColor);
    SendScintilla(SCI_MARKERDEFINE, static_cast<unsigned long>(lmChangedSaved), long(SC_MARK_FULLRECT));
    SendScintilla(SCI_MARKERSETBACK, static_cast<unsigned long>(lmChangedSaved), d.ChangedSavedColor);
    // Line backgrounds from SetLineMarkBackground are defined again.
    for (int i = 0; i < int(FLineBackgrounds.size()); ++i) {
        const unsigned long number = static_cast<unsigned long>(lmBackground1 + i);
        SendScintilla(SCI_MARKERDEFINE, number, long(FLineBackgrounds[size_t(i)].isValid() ? SC_MARK_BACKGROUND : SC_MARK_EMPTY));
        if (FLineBackgrounds[size_t(i)].isValid())
            SendScintilla(SCI_MARKERSETBACK, number, FLineBackgrounds[size_t(i)]);
    }
    // Fold markers as boxed plus and minus with connecting lines, in the fold colour over the text
    // background.
    const std::pair<int, int> folders[] = {
        {SC_MARKNUM_FOLDEROPEN, SC_MARK_BOXMINUS},      {SC_MARKNUM_FOLDER, SC_MARK_BOXPLUS},
        {SC_MARKNUM_FOLDERSUB, SC_MARK_VLINE},          {SC_MARKNUM_FOLDERTAIL, SC_MARK_LCORNER},
        {SC_MARKNUM_FOLDEREND, SC_MARK_BOXPLUSCONNECTED}, {SC_MARKNUM_FOLDEROPENMID, SC_MARK_BOXMINUSCONNECTED},
        {SC_MARKNUM_FOLDERMIDTAIL, SC_MARK_TCORNER},
    };
    for (const auto& [number, symbol] : folders) {
        SendScintilla(SCI_MARKERDEFINE, static_cast<unsigned long>(number), long(symbol));
        SendScintilla(SCI_MARKERSETFORE, static_cast<unsigned long>(number), base);
        SendScintilla(SCI_MARKERSETBACK, static_cast<unsigned long>(number), d.FoldColor);
    }
    const std::pair<TTextMark, int> indicators[] = {
        {tmSearch, INDIC_ROUNDBOX}, {tmSpelling, INDIC_SQUIGGLE}, {tmLink, INDIC_PLAIN}, {tmHighlight, INDIC_STRAIGHTBOX}};
    // Each text mark's indicator style, drawn beneath the text.
    for (const auto& [mark, style] : indicators) {
        SendScintilla(SCI_INDICSETSTYLE, static_cast<unsigned long>(IndicatorOf(mark)), long(style));
        SendScintilla(SCI_INDICSETUNDER, static_cast<unsigned long>(IndicatorOf(mark)), 1L);
    }
    SetupMargins();
    ApplyWrapMargin();
}

void TEditorControl::SetDisplay(const TEditorDisplay& display)
{
    FDisplay = display;
    ApplyDisplay();
}

void TEditorControl::SetTabWidth(int width)
{
    // At least 1.
    FDisplay.TabWidth = qMax(1, width);
    SendScintilla(SCI_SETTABWIDTH, long(FDisplay.TabWidth));
}

void TEditorControl::SetIndentWithSpaces(bool on)
{
    FDisplay.IndentWithSpaces = on;
    SendScintilla(SCI_SETUSETABS, long(!on));
}

void TEditorControl::SetWordWrap(bool on)
{
    FDisplay.WordWrap = on;
    SendScintilla(SCI_SETWRAPMODE, long(on && !FLongLineMode ? SC_WRAP_WORD : SC_WRAP_NONE));
    ApplyWrapMargin();
}

void TEditorControl::SetFontSize(int size)
{
    // Sizes below 1 become 9; everything is applied again because every style carries the size.
    FDisplay.FontSize = size < 1 ? 9 : size;
    ApplyDisplay();
}

void TEditorControl::SetRightLine(int column)
{
    FDisplay.RightLine = qMax(0, column);
    SendScintilla(SCI_SETEDGEMODE, long(FDisplay.RightLine > 0 ? EDGE_LINE : EDGE_NONE));
    SendScintilla(SCI_SETEDGECOLUMN, long(FDisplay.RightLine));
    ApplyWrapMargin();
}

void TEditorControl::SetLongLineMode(bool on)
{
    FLongLineMode = on;
    ApplyDisplay();
}

// ---- split view --------------------------------------------------------------------------------

void TEditorControl::AttachDocument()
{
    // One index use per attached view; RebuildCharacterIndex relies on this count.
    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, long(kUtf16Index));
    SendScintilla(SCI_SETMODEVENTMASK, long(kModEventMask));
}

// Also sweeps out entries of views already destroyed.
void TEditorControl::DetachDocument()
{
    SendScintilla(SCI_RELEASELINECHARACTERINDEX, long(kUtf16Index));
    FShared->Views.removeAll(QPointer<TEditorControl>(this));
    FShared->Views.removeAll(QPointer<TEditorControl>());
}

// Moves this view onto other's document, or onto a fresh empty one when other is null. Pending
// changes in both are completed first, this view leaves its old shared state, and it takes other's
// serial so the two count notifications in step.
void TEditorControl::ShareDocumentWith(TEditorControl* other)
{
    if (other == this || (other && other->FShared == FShared))
        return;
    FlushChanges();
    if (other)
        other->FlushChanges();
    DetachDocument();
    if (other) {
        // Scintilla keeps the document alive while any view holds it.
        SendScintilla(SCI_SETDOCPOINTER, 0UL, other->SendScintillaPtrResult(SCI_GETDOCPOINTER));
        FShared = other->FShared;
        FChangeSerial = other->FChangeSerial;
    } else {
        SendScintilla(SCI_SETDOCPOINTER, 0UL, static_cast<void*>(nullptr));
        FShared = std::make_shared<TSharedDocument>();
        // A fresh document needs UTF-8 mode set again.
        SendScintilla(SCI_SETCODEPAGE, long(SC_CP_UTF8));
    }
    FShared->Views.append(this);
    AttachDocument();
    FParagraphCountShown = ParagraphCount();
    // Trackers belonged to the old text.
    FTrackers.Reset();
    FConvLine = -1;
    FParagraphCache.fill({-1, QString()});
    // Defines the shared allocator's styles in this view, among the rest of the display.
    ApplyDisplay();
    SendScintilla(SCI_GOTOPOS, 0L);
}

bool TEditorControl::SharesDocumentWith(const TEditorControl* other) const
{
    return other && other->FShared == FShared;
}
