// TPlusToRTF: writes a document with its highlighting as RTF, for files ("To RTF...") and the
// clipboard ("Copy As RTF" and the RTF part of Copy).
//
// One output line per paragraph after a header of three lines (font table, colour table, first
// formats). Text is Windows-1252, bytes above 127 in their escaped form \'hh; every character that
// code page cannot hold, and every one from U+20AC up, is written as a Unicode escape with the
// fallback "?", so no character is lost. The output is 7-bit.
// Strike-out is not written. It reads the document and never changes it.
#pragma once

#include "core/export/plus_to_formatted_text.h"

class TPlusToRTF : public TPlusToFormattedText
{
public:
    // Line spacing: above 0 an exact spacing in inches (times 1440), below 0 a multiple of single
    // spacing, 0 none.
    float RTFLeading = -1.0f;

    QString ClipboardFormat() const override;
    // The selection's RTF, encoded as in files (see RtfEncode).
    QByteArray AnsiSelection() override;
    void Write(TTextPos a, TTextPos b, QStringList* list, QIODevice* stream) override;

protected:
    QByteArray EncodeLine(const QString& line) const override;
};

// RTF text of the writer in 7-bit bytes: ASCII as is; a character below U+20AC that Windows-1252
// holds as "\'" + its byte in two lower-case hexadecimal digits; any other UTF-16 code unit as
// "\uc1\u" + its value as a signed 16-bit decimal + a space + the fallback "?".
QByteArray RtfEncode(QStringView text);
