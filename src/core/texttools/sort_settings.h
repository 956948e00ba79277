// The Sort dialog's remembered choices: section "Sort" of the settings file.
#pragma once

#include <QString>

class TMemIniFile;

// Which lines a sort takes.
enum TSortRange { srAllText, srSelectedText, srFromCursor };
// What a line's key is.
enum TSortOn { soLineStart, soPartOfLine, soField };

struct TSortSettings {
    bool Ascending = true;
    TSortRange Range = srAllText;
    TSortOn SortOn = soLineStart;
    bool FieldAsNumeric = false;
    bool IgnoreBlanks = true;
    bool IgnoreCase = true;
    bool OutputNew = false;
    QString PartFrom;
    QString PartLength;
    QString FieldNum;
    QString FieldDel;
};

// Out-of-range numbers fall back to the defaults.
TSortSettings LoadSortSettings(const TMemIniFile& settings);
void SaveSortSettings(TMemIniFile& settings, const TSortSettings& sort);
