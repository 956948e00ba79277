// The Find in Files window's stored state (section "FindInFiles", and "UseCurrentFileDetFindFiles"
// of "General") and its four histories. Plain data with load and save functions.
#pragma once

class TMemIniFile;

struct TFindInFilesOptions {
    bool MatchWord = false;
    bool MatchCase = false;
    bool RegularExpressions = false;
    bool SearchSub = true;
    bool HiddenItems = false;
    bool CleanPreviousResults = false;
    bool ReplaceKeepOpen = true;
    bool Openfiles = false;
    bool CurrentProject = false;
    int WindowWidth = 0; // 0: the designed width
    bool UseCurrentFileDetFindFiles = true;
    // Files larger than this many megabytes are not read but reported ("MaxFileSizeMB").
    int MaxFileSizeMB = 256;
};

TFindInFilesOptions LoadFindInFilesOptions(const TMemIniFile& ini);
void SaveFindInFilesOptions(TMemIniFile& ini, const TFindInFilesOptions& options);

// The history sections: find texts, file masks, folders, replacement texts.
inline constexpr const char* FindFileHistorySection = "FindFileHst";
inline constexpr const char* FileMaskHistorySection = "FileHst";
inline constexpr const char* FolderHistorySection = "FolderHst";
inline constexpr const char* ReplaceFileHistorySection = "ReplaceFileHst";
