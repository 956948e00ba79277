// Where Quillory keeps its per-user data, its shipped data and its settings file.
#pragma once

#include <QString>

#include <functional>

// The folders one run of the program works with. Computing them creates the data folder
// (with its parents) and the settings file when they are missing; it never deletes anything.
struct TDataFolders
{
    QString DataFolder;       // per-user files: settings, workspace, recovery, macros; ends in '/'
    QString SharedDataFolder; // shipped data: syntax files, templates, dictionaries; ends in '/'
    bool Portable = false;    // "Local.settings" beside the executable
    bool Temporary = false;   // the real data folder could not be created; this one lasts a session
    bool RemoveAtExit = false; // a folder made for this session alone, removed when the program ends
    QString Error;            // why the real data folder could not be used, for the user

    QString SettingsFile() const;
    // The per-user copy of a shared subfolder, for data the program must write (installed
    // syntax files, plug-ins) when the shared folder is read-only.
    QString UserSubfolder(const QString& name) const;
};

// Makes a folder for this user alone, or accepts an existing one only when it is; false with
// the reason otherwise (the platform's check of owner and rights).
using TPrivateFolderMaker = std::function<bool(const QString& path, QString* why)>;

// Computes the folders from explicit locations, so tests can place them anywhere.
// exeDir: the folder of the executable. userBase: the per-user application-data location of
// the program (already ending in the organisation and program names). sharedBase: the shipped
// data folder. fallbackBase: where a session-only folder goes when userBase cannot be created;
// it is made with makePrivate, and when that refuses it (a folder someone else made, or that
// others may write) the session gets a new folder of an unguessable name instead, removed at
// exit, and nothing is kept.
TDataFolders ComputeDataFolders(const QString& exeDir, const QString& userBase, const QString& sharedBase,
                                const QString& fallbackBase, const TPrivateFolderMaker& makePrivate = {});

// The folders for this process: the executable's folder, the platform's per-user data
// location for organisation "Velmora" and program "Quillory", and "<exe>/../share/Velmora/Quillory".
TDataFolders DefaultDataFolders(const TPrivateFolderMaker& makePrivate = {});

// The folders of this run, set once by the program's entry (tests may set their own).
void SetCurrentDataFolders(const TDataFolders& folders);
const TDataFolders& CurrentDataFolders();

// Creates the settings file holding the single line "Settings file" (UTF-16 LE with a
// byte-order mark) when it does not exist. Returns false when it can neither be found nor made.
bool EnsureSettingsFile(const QString& path);

// The login name of the user running the program ("user" when the environment has none).
QString CurrentUserName();

// The name of the settings file inside the data folder.
inline constexpr const char* SettingsFileName = "Quillory.settings";
// The marker file whose presence beside the executable selects portable mode.
inline constexpr const char* PortableMarkerName = "Local.settings";
