// TPlusToFormattedText: the base of the writers that turn a document with its highlighting into
// formatted text (HTML, RTF) for files and the clipboard.
//
// A writer reads its document through IFormattedSource and never changes it. It produces output
// lines: the list form keeps them as they are, the stream form writes each followed by CR LF in the
// writer's stream encoding. It does not touch the clipboard: the caller places the data.
#pragma once

#include "core/export/formatted_source.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

class TPlusToFormattedText
{
public:
    TPlusToFormattedText() = default;
    virtual ~TPlusToFormattedText() = default;
    TPlusToFormattedText(const TPlusToFormattedText&) = delete;
    TPlusToFormattedText& operator=(const TPlusToFormattedText&) = delete;

    // The document written; nullptr (or a source no longer available) makes every operation a no-op.
    IFormattedSource* PlusMemo = nullptr;
    // Take the spans into account.
    bool DynFormat = true;
    // Called while a long range is written, at most once per ProgressInterval milliseconds, and
    // once at the end.
    std::function<void()> OnProgress;
    int ProgressInterval = 100;
    // Selects the HTML stream encoding; set only while SaveToStream runs.
    bool UTF8 = false;

    // The formatted text of the whole document and of the selection (empty without one); the
    // output lines joined by CR LF.
    QString Text();
    QString Selection();
    // The formatted text of one paragraph (0-based); empty for an empty document or a bad index.
    QString GetLineFormatted(int aLine);

    // Writes the whole document in the stream form. With doPreamble, first EF BB BF when utf8 is
    // set, else FF FE.
    void SaveToStream(QIODevice& stream, bool utf8, bool doPreamble);
    // Writes the whole document to a file, replacing it only once everything is written. False
    // with the reason in *error when the file cannot be written.
    bool SaveToFile(const QString& fileName, bool utf8, bool doPreamble, QString* error = nullptr);

    // The clipboard format name of the writer ("HTML Format", "Rich Text Format").
    virtual QString ClipboardFormat() const = 0;
    // The formatted selection as single-byte text for the clipboard (no terminating NUL).
    virtual QByteArray AnsiSelection() = 0;
    // The writer proper: the range [a, b) as output lines, added to list (when given) and written
    // to stream (when given) each followed by CR LF in the stream encoding.
    virtual void Write(TTextPos a, TTextPos b, QStringList* list, QIODevice* stream) = 0;

protected:
    bool Ready() const { return PlusMemo && PlusMemo->Available(); }
    // The start and end of the text.
    TTextPos TextStart() const { return TTextPos(); }
    TTextPos TextEnd() const;
    // Clamps a range to the document; false when there is nothing to write.
    bool ClampRange(TTextPos& a, TTextPos& b) const;
    // One line of the stream form, line break included.
    virtual QByteArray EncodeLine(const QString& line) const = 0;

    // The sink the writer proper hands its lines to.
    class TLineSink
    {
    public:
        TLineSink(const TPlusToFormattedText& writer, QStringList* list, QIODevice* stream)
            : FWriter(writer), FList(list), FStream(stream) {}
        void Add(const QString& line);

    private:
        const TPlusToFormattedText& FWriter;
        QStringList* FList;
        QIODevice* FStream;
    };
    // Calls OnProgress when the interval has passed (or always with final set).
    void Progress(bool final);

private:
    QString Range(TTextPos a, TTextPos b);
    qint64 FLastProgress = -1;
};

// Colour helpers shared by the writers.
// R, G and B of a 0x00BBGGRR colour.
inline int RedOf(TColor c) { return int(c & 0xFF); }
inline int GreenOf(TColor c) { return int((c >> 8) & 0xFF); }
inline int BlueOf(TColor c) { return int((c >> 16) & 0xFF); }
// Whether a span colour stands for a colour of its own (not transparent, not "none").
inline bool IsSpanColor(TColor c) { return c != clTransparent && c != clNone; }
