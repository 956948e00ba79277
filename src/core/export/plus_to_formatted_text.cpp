/*
 * Shared plumbing of the formatted-text writers. Text, Selection and GetLineFormatted pass a range
 * to Range, which runs the subclass's Write into a string list. SaveToStream and SaveToFile run
 * Write into a device whose lines the subclass encodes through EncodeLine. The HTML writer calls
 * ClampRange and Progress from here. ResolveColor gives the default system-colour table to sources
 * that don't override it.
 */
#include "core/export/plus_to_formatted_text.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QSaveFile>

#include <algorithm>
#include <array>

namespace {

// The usual desktop values of the 25 system colours, as 0x00BBGGRR, in the order of their names.
constexpr std::array<TColor, 25> DefaultSystemColors = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000,
    0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D,
    0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF,
};

qint64 NowMs()
{
    // One timer for the process, started on the first call; only differences between readings are
    // used.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

}  // namespace

TColor IFormattedSource::ResolveColor(TColor color) const
{
    if (color == clTransparent || color == clNone || !(color & 0x80000000u))
        return color;
    // The low byte picks the table entry, so 0x8000000D gives entry 13; an index of 25 or more
    // gives black.
    const unsigned index = color & 0xFFu;
    return index < DefaultSystemColors.size() ? DefaultSystemColors[index] : 0x000000;
}

void TPlusToFormattedText::TLineSink::Add(const QString& line)
{
    if (FList)
        FList->append(line);
    // Either target may be null; with both given, each line goes to both.
    if (FStream)
        FStream->write(FWriter.EncodeLine(line));
}

TTextPos TPlusToFormattedText::TextEnd() const
{
    const int count = PlusMemo->ParagraphCount();
    if (count == 0)
        return TTextPos();
    return {count - 1, int(PlusMemo->ParagraphText(count - 1).size())};
}

bool TPlusToFormattedText::ClampRange(TTextPos& a, TTextPos& b) const
{
    if (!Ready())
        return false;
    const int count = PlusMemo->ParagraphCount();
    if (count == 0)
        return false;
    auto clamp = [&](TTextPos& p) {
        p.Paragraph = std::clamp(p.Paragraph, 0, count - 1);
        // An offset past its paragraph's end is pulled back to it, so 99 in a five-character
        // paragraph becomes 5.
        p.Offset = std::clamp(p.Offset, 0, int(PlusMemo->ParagraphText(p.Paragraph).size()));
    };
    clamp(a);
    clamp(b);
    // Reversed ends are swapped, so Write always walks forward.
    if (b.Paragraph < a.Paragraph || (b.Paragraph == a.Paragraph && b.Offset < a.Offset))
        std::swap(a, b);
    return true;
}

void TPlusToFormattedText::Progress(bool final)
{
    if (!OnProgress)
        return;
    const qint64 now = NowMs();
    // -1 means no call yet in this write, so the first call fires at once; later ones wait
    // ProgressInterval ms. final resets the value for the next write.
    if (final || FLastProgress < 0 || now - FLastProgress >= ProgressInterval) {
        FLastProgress = now;
        OnProgress();
    }
    if (final)
        FLastProgress = -1;
}

QString TPlusToFormattedText::Range(TTextPos a, TTextPos b)
{
    QStringList lines;
    Write(a, b, &lines, nullptr);
    // No break follows the last line.
    return lines.join(QStringLiteral("\r\n"));
}

QString TPlusToFormattedText::Text()
{
    if (!Ready() || PlusMemo->ParagraphCount() == 0)
        return QString();
    return Range(TextStart(), TextEnd());
}

QString TPlusToFormattedText::Selection()
{
    if (!Ready())
        return QString();
    TTextPos start, end;
    PlusMemo->Selection(start, end);
    if (start == end)
        return QString();
    return Range(start, end);
}

QString TPlusToFormattedText::GetLineFormatted(int aLine)
{
    if (!Ready() || aLine < 0 || aLine >= PlusMemo->ParagraphCount())
        return QString();
    // A document of one empty paragraph counts as empty.
    if (PlusMemo->ParagraphCount() == 1 && PlusMemo->ParagraphText(0).isEmpty())
        return QString();  // an empty document
    return Range({aLine, 0}, {aLine, int(PlusMemo->ParagraphText(aLine).size())});
}

void TPlusToFormattedText::SaveToStream(QIODevice& stream, bool utf8, bool doPreamble)
{
    if (!Ready())
        return;
    // The flag is read by EncodeLine while Write runs, then cleared again.
    UTF8 = utf8;
    if (doPreamble)
        stream.write(utf8 ? QByteArray("\xEF\xBB\xBF") : QByteArray("\xFF\xFE"));
    // The preamble is written even for a document with no paragraphs.
    if (PlusMemo->ParagraphCount() > 0)
        Write(TextStart(), TextEnd(), nullptr, &stream);
    UTF8 = false;
}

bool TPlusToFormattedText::SaveToFile(const QString& fileName, bool utf8, bool doPreamble, QString* error)
{
    // Written beside the target and renamed over it, so a failure never leaves half a file.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    SaveToStream(file, utf8, doPreamble);
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
