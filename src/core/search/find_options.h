// The Find window's stored state: its options (section "Find"), the histories of search and
// replacement texts ("FindHst", "ReplaceHst") and the regular-expression templates of "RegEx.dat".
// Plain data with load and save functions; the window binds to it. It never touches the file itself.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TMemIniFile;

struct TFindOptions {
    bool MatchWord = false;
    bool MatchCase = false;
    bool RE = false;
    bool Wrap = true;
    bool ReplaceSelText = false;
    bool SearchUp = false; // "Direction": 1 down, 2 up
};

TFindOptions LoadFindOptions(const TMemIniFile& ini);
void SaveFindOptions(TMemIniFile& ini, const TFindOptions& options);

inline constexpr int DefaultHistoryLength = 9;

// A most-recent-first list of texts. Adding puts the item at the top, drops every other entry equal
// to it when ASCII letters are upper-cased, and cuts the list to maxLength; an empty item is ignored.
void AddToHistory(QStringList& history, const QString& item, int maxLength = DefaultHistoryLength);
// Reads "H0", "H1", ... until an empty value or maxLength entries.
QStringList ReadHistory(const TMemIniFile& ini, const QString& section, int maxLength = DefaultHistoryLength);
// Erases the section and writes the entries under "H0", "H1", ..., stopping at the first empty one.
void WriteHistory(TMemIniFile& ini, const QString& section, const QStringList& history,
                  int maxLength = DefaultHistoryLength);

// The templates of a "RegEx.dat" file: (display name, expression) in file order; a key without a
// value reads as "-". A missing or unreadable file gives none.
QList<QPair<QString, QString>> ReadRegExTemplates(const QString& fileName);
