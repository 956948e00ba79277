// The layout dialogs' remembered choices: sections "AlignText", "FormatText" and "ColumnText" of
// the settings file.
#pragma once

#include <QString>

class TMemIniFile;

// The align separators in the order the settings count them.
enum TAlignSeparator { asSpace, asTab, asSemicolon, asDot, asComma, asColon, asEqual, asOther };

struct TAlignSettings {
    TAlignSeparator Sep = asSpace;
    QString SepOther = QStringLiteral("_");
    bool SepAnchor = false;
};
// The separator's text ("Other" gives SepOther, which may be empty).
QString AlignSeparatorText(const TAlignSettings& settings);

// Where wrapping breaks lines.
enum TWrapAt { waEditorWidth, waRightLine, waCustom };

struct TFormatSettings {
    TWrapAt WrapAt = waEditorWidth;
    bool PreserveLineBreaks = false;
};

// What the column text dialog does, over which lines, from where.
enum TColumnTextAction { caInsertText, caInsertNumbers, caRemove };
enum TColumnTextRange { crNextLines, crUntilEmptyLine, crUntilEnd };
enum TColumnTextStart { csAllText, csFromCursor };

struct TColumnTextSettings {
    TColumnTextAction Action = caInsertText;
    int FirstNumber = 1;
    int IncrementBy = 1;
    bool LeadingZeros = true;
    int CharsToDelete = 1;
    bool LeaveBlank = true;
    TColumnTextRange Range = crUntilEnd;
    int Lines = 1;
    TColumnTextStart Start = csFromCursor;
};

// Out-of-range numbers fall back to the defaults. Of the radio-button keys of one group the last
// that reads true (in the order the file lists them) wins.
TAlignSettings LoadAlignSettings(const TMemIniFile& settings);
void SaveAlignSettings(TMemIniFile& settings, const TAlignSettings& align);
TFormatSettings LoadFormatSettings(const TMemIniFile& settings);
void SaveFormatSettings(TMemIniFile& settings, const TFormatSettings& format);
TColumnTextSettings LoadColumnTextSettings(const TMemIniFile& settings);
void SaveColumnTextSettings(TMemIniFile& settings, const TColumnTextSettings& column);
