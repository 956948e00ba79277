// Folders and sockets that belong to this user alone: the place for the instance socket and lock
// when there is no per-user runtime folder, and the fallback data folder.
#pragma once

#include <QString>
#include <QtGlobal>

// Whether path is a folder of this user's alone: a real folder (not a link to one), owned by
// this user, without rights for the group or others. *why says what is wrong otherwise.
bool IsPrivateFolder(const QString& path, QString* why = nullptr);
// Makes path a private folder: created with rights for this user alone when it is missing, and
// accepted when it exists only if IsPrivateFolder says so. An existing folder is never
// changed: one that another user made, or that others may write, is refused (false, *why).
bool MakePrivateFolder(const QString& path, QString* why = nullptr);
// Whether the process at the other end of a connected local socket runs as this user.
bool PeerIsThisUser(qintptr socketDescriptor);
// This user's number, for names of per-user places.
QString UserId();
