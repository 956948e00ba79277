/*
 * Reads and writes the Sort dialog's choices as keys of the "Sort" section of an in-memory INI
 * file. Load and save use the same key names, so a saved set of choices loads back unchanged. The
 * two enums are stored as plain integers. Load checks them against the enum's range, and a missing
 * key gives the same default as TSortSettings itself.
 */
#include "core/texttools/sort_settings.h"

#include "core/settings/mem_ini_file.h"

namespace {

const QString Section = QStringLiteral("Sort");

} // namespace

TSortSettings LoadSortSettings(const TMemIniFile& settings)
{
    TSortSettings sort;
    sort.Ascending = settings.ReadBool(Section, QStringLiteral("SortingOrder"), true);
    const int range = settings.ReadInteger(Section, QStringLiteral("Text"), 0);
    // A stored number outside srAllText..srFromCursor, such as 7 or -1, falls back to srAllText;
    // 0, 1 and 2 are cast straight to the enum.
    sort.Range = range >= srAllText && range <= srFromCursor ? TSortRange(range) : srAllText;
    const int on = settings.ReadInteger(Section, QStringLiteral("SortOn"), 0);
    // The same range check for the key field: only 0..2 are taken, anything else gives
    // soLineStart.
    sort.SortOn = on >= soLineStart && on <= soField ? TSortOn(on) : soLineStart;
    sort.FieldAsNumeric = settings.ReadBool(Section, QStringLiteral("FieldAsNumeric"), false);
    sort.IgnoreBlanks = settings.ReadBool(Section, QStringLiteral("IgnoreBlanks"), true);
    sort.IgnoreCase = settings.ReadBool(Section, QStringLiteral("IgnoreCase"), true);
    sort.OutputNew = settings.ReadBool(Section, QStringLiteral("OutputNew"), false);
    sort.PartFrom = settings.ReadString(Section, QStringLiteral("PartFrom"), QString());
    // The key is spelled so in every settings file already written.
    sort.PartLength = settings.ReadString(Section, QStringLiteral("PartLenght"), QString());
    sort.FieldNum = settings.ReadString(Section, QStringLiteral("FieldNum"), QString());
    sort.FieldDel = settings.ReadString(Section, QStringLiteral("FieldDel"), QString());
    return sort;
}

void SaveSortSettings(TMemIniFile& settings, const TSortSettings& sort)
{
    settings.WriteBool(Section, QStringLiteral("SortingOrder"), sort.Ascending);
    // The enum is written as its integer, which is the form LoadSortSettings reads back and
    // range-checks.
    settings.WriteInteger(Section, QStringLiteral("Text"), sort.Range);
    settings.WriteInteger(Section, QStringLiteral("SortOn"), sort.SortOn);
    settings.WriteBool(Section, QStringLiteral("FieldAsNumeric"), sort.FieldAsNumeric);
    settings.WriteBool(Section, QStringLiteral("IgnoreBlanks"), sort.IgnoreBlanks);
    settings.WriteBool(Section, QStringLiteral("IgnoreCase"), sort.IgnoreCase);
    settings.WriteBool(Section, QStringLiteral("OutputNew"), sort.OutputNew);
    settings.WriteString(Section, QStringLiteral("PartFrom"), sort.PartFrom);
    // Uses the same key as LoadSortSettings, so a saved part length loads back.
    settings.WriteString(Section, QStringLiteral("PartLenght"), sort.PartLength);
    settings.WriteString(Section, QStringLiteral("FieldNum"), sort.FieldNum);
    settings.WriteString(Section, QStringLiteral("FieldDel"), sort.FieldDel);
}
