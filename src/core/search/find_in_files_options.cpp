/*
 * Reads and writes the Find in Files window's options through a TMemIniFile, each key named like
 * its field. Loading passes each field's initial value as the default, so a missing key keeps the
 * struct's default.
 */
#include "core/search/find_in_files_options.h"

#include "core/settings/mem_ini_file.h"

#include <algorithm>

namespace {
const QString Section = QStringLiteral("FindInFiles");
}

TFindInFilesOptions LoadFindInFilesOptions(const TMemIniFile& ini)
{
    TFindInFilesOptions o;
    o.MatchWord = ini.ReadBool(Section, QStringLiteral("MatchWord"), o.MatchWord);
    o.MatchCase = ini.ReadBool(Section, QStringLiteral("MatchCase"), o.MatchCase);
    o.RegularExpressions = ini.ReadBool(Section, QStringLiteral("RegularExpressions"), o.RegularExpressions);
    o.SearchSub = ini.ReadBool(Section, QStringLiteral("SearchSub"), o.SearchSub);
    o.HiddenItems = ini.ReadBool(Section, QStringLiteral("HiddenItems"), o.HiddenItems);
    o.CleanPreviousResults = ini.ReadBool(Section, QStringLiteral("CleanPreviousResults"), o.CleanPreviousResults);
    o.ReplaceKeepOpen = ini.ReadBool(Section, QStringLiteral("ReplaceKeepOpen"), o.ReplaceKeepOpen);
    o.Openfiles = ini.ReadBool(Section, QStringLiteral("Openfiles"), o.Openfiles);
    o.CurrentProject = ini.ReadBool(Section, QStringLiteral("CurrentProject"), o.CurrentProject);
    o.WindowWidth = ini.ReadInteger(Section, QStringLiteral("WindowWidth"), o.WindowWidth);
    // A stored value below 1 is raised to 1, so the size limit is never zero or negative.
    o.MaxFileSizeMB = std::max(1, ini.ReadInteger(Section, QStringLiteral("MaxFileSizeMB"), o.MaxFileSizeMB));
    // This key alone is read from "General", and saving does not write it.
    o.UseCurrentFileDetFindFiles =
        ini.ReadBool(QStringLiteral("General"), QStringLiteral("UseCurrentFileDetFindFiles"), o.UseCurrentFileDetFindFiles);
    return o;
}

void SaveFindInFilesOptions(TMemIniFile& ini, const TFindInFilesOptions& o)
{
    ini.WriteBool(Section, QStringLiteral("MatchWord"), o.MatchWord);
    ini.WriteBool(Section, QStringLiteral("MatchCase"), o.MatchCase);
    ini.WriteBool(Section, QStringLiteral("RegularExpressions"), o.RegularExpressions);
    ini.WriteBool(Section, QStringLiteral("SearchSub"), o.SearchSub);
    ini.WriteBool(Section, QStringLiteral("HiddenItems"), o.HiddenItems);
    ini.WriteBool(Section, QStringLiteral("CleanPreviousResults"), o.CleanPreviousResults);
    ini.WriteBool(Section, QStringLiteral("ReplaceKeepOpen"), o.ReplaceKeepOpen);
    ini.WriteBool(Section, QStringLiteral("Openfiles"), o.Openfiles);
    ini.WriteBool(Section, QStringLiteral("CurrentProject"), o.CurrentProject);
    ini.WriteInteger(Section, QStringLiteral("MaxFileSizeMB"), o.MaxFileSizeMB);
    // A width of 0 (the designed width) is not written, so a width stored earlier stays in the
    // file.
    if (o.WindowWidth > 0)
        ini.WriteInteger(Section, QStringLiteral("WindowWidth"), o.WindowWidth);
}
