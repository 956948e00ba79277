/*
 * Loads and saves the remembered choices of the align, format and column text dialogs in three
 * sections of an in-memory settings file. Numbers pass through ReadRange, so an out-of-range
 * stored value gives the default rather than an invalid enum or count. Radio-button groups are
 * stored as one boolean key per option. Loading picks one option per group from those keys, and
 * saving writes every key of a group so that exactly one reads true afterwards.
 */
#include "core/texttools/layout_settings.h"

#include "core/settings/mem_ini_file.h"

#include <climits>
#include <initializer_list>
#include <utility>

namespace {

const QString AlignSection = QStringLiteral("AlignText");
const QString FormatSection = QStringLiteral("FormatText");
const QString ColumnSection = QStringLiteral("ColumnText");

// The range is inclusive at both ends; a missing key yields the fallback too.
int ReadRange(const TMemIniFile& settings, const QString& section, const QString& key, int fallback, int low, int high)
{
    const int value = settings.ReadInteger(section, key, fallback);
    return value >= low && value <= high ? value : fallback;
}

} // namespace

QString AlignSeparatorText(const TAlignSettings& settings)
{
    // A Sep value not named in the switch also ends up returning SepOther.
    switch (settings.Sep) {
    case asSpace: return QStringLiteral(" ");
    case asTab: return QStringLiteral("\t");
    case asSemicolon: return QStringLiteral(";");
    case asDot: return QStringLiteral(".");
    case asComma: return QStringLiteral(",");
    case asColon: return QStringLiteral(":");
    case asEqual: return QStringLiteral("=");
    case asOther: break;
    }
    return settings.SepOther;
}

TAlignSettings LoadAlignSettings(const TMemIniFile& settings)
{
    TAlignSettings align;
    // The stored integer is the enum's position; values outside asSpace..asOther load as asSpace.
    align.Sep = TAlignSeparator(ReadRange(settings, AlignSection, QStringLiteral("Sep"), asSpace, asSpace, asOther));
    align.SepOther = settings.ReadString(AlignSection, QStringLiteral("SepOther"), QStringLiteral("_"));
    align.SepAnchor = settings.ReadBool(AlignSection, QStringLiteral("SepAnchor"), false);
    return align;
}

void SaveAlignSettings(TMemIniFile& settings, const TAlignSettings& align)
{
    settings.WriteInteger(AlignSection, QStringLiteral("Sep"), align.Sep);
    settings.WriteString(AlignSection, QStringLiteral("SepOther"), align.SepOther);
    settings.WriteBool(AlignSection, QStringLiteral("SepAnchor"), align.SepAnchor);
}

TFormatSettings LoadFormatSettings(const TMemIniFile& settings)
{
    TFormatSettings format;
    format.WrapAt = TWrapAt(ReadRange(settings, FormatSection, QStringLiteral("WrapAt"), waEditorWidth, waEditorWidth, waCustom));
    format.PreserveLineBreaks = settings.ReadBool(FormatSection, QStringLiteral("PreserveLineBreaks"), false);
    return format;
}

void SaveFormatSettings(TMemIniFile& settings, const TFormatSettings& format)
{
    settings.WriteInteger(FormatSection, QStringLiteral("WrapAt"), format.WrapAt);
    settings.WriteBool(FormatSection, QStringLiteral("PreserveLineBreaks"), format.PreserveLineBreaks);
}

TColumnTextSettings LoadColumnTextSettings(const TMemIniFile& settings)
{
    TColumnTextSettings c;
    const auto flag = [&settings](const char* key, bool fallback) {
        return settings.ReadBool(ColumnSection, QString::fromLatin1(key), fallback);
    };
    // Every number in this section falls back to 1 when missing or out of range.
    const auto number = [&settings](const char* key, int low, int high) {
        return ReadRange(settings, ColumnSection, QString::fromLatin1(key), 1, low, high);
    };
    // A group's keys are read in order and the last that reads true wins; none that does keeps
    // the fallback.
    const auto choice = [&flag](std::initializer_list<std::pair<const char*, bool>> keys, int fallback) {
        int chosen = fallback;
        int index = 0;
        for (const auto& [key, byDefault] : keys) {
            if (flag(key, byDefault))
                chosen = index;
            ++index;
        }
        return chosen;
    };
    c.Action = TColumnTextAction(
        choice({{"InsertText", true}, {"InsertNumbers", false}, {"Remove", false}}, caInsertText));
    c.FirstNumber = number("FirstNumber", 1, INT_MAX);
    c.IncrementBy = number("IncrementBy", 1, INT_MAX);
    c.LeadingZeros = flag("LeadingZeros", true);
    c.CharsToDelete = number("CharsToDelete", 1, 9999);
    c.LeaveBlank = flag("LeaveBlank", true);
    c.Range = TColumnTextRange(
        choice({{"NextLines", true}, {"RepeatUntilEmptyLine", true}, {"RepeatUntilEnd", true}}, crUntilEnd));
    c.Lines = number("Lines", 1, 9999);
    // Both keys default to true, so an empty section gives csFromCursor.
    c.Start = TColumnTextStart(choice({{"AllText", true}, {"FromCursor", true}}, csFromCursor));
    return c;
}

void SaveColumnTextSettings(TMemIniFile& settings, const TColumnTextSettings& c)
{
    const auto flag = [&settings](const char* key, bool value) {
        settings.WriteBool(ColumnSection, QString::fromLatin1(key), value);
    };
    const auto number = [&settings](const char* key, int value) {
        settings.WriteInteger(ColumnSection, QString::fromLatin1(key), value);
    };
    // Writing every key of the group, false included, keeps a stale true from an earlier save from
    // outvoting the current choice on load.
    flag("InsertText", c.Action == caInsertText);
    flag("InsertNumbers", c.Action == caInsertNumbers);
    flag("Remove", c.Action == caRemove);
    number("FirstNumber", c.FirstNumber);
    number("IncrementBy", c.IncrementBy);
    flag("LeadingZeros", c.LeadingZeros);
    number("CharsToDelete", c.CharsToDelete);
    flag("LeaveBlank", c.LeaveBlank);
    flag("NextLines", c.Range == crNextLines);
    number("Lines", c.Lines);
    flag("RepeatUntilEmptyLine", c.Range == crUntilEmptyLine);
    flag("RepeatUntilEnd", c.Range == crUntilEnd);
    flag("AllText", c.Start == csAllText);
    flag("FromCursor", c.Start == csFromCursor);
}
