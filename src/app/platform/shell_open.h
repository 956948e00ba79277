// The one way the program hands something to the desktop to open ("shell open"): web and mail
// addresses of the allowed schemes, local folders in the file manager, and local pages (help)
// in the browser. Nothing else in the program calls the desktop's opener.
//
// It never runs a program: a local file other than a folder is opened only by ShellOpenPage,
// which the program uses for its own HTML pages.
#pragma once

#include <QString>

#include <functional>

class QUrl;

// Whether an address of this scheme may leave the program: http, https, ftp, mailto and news,
// and file: when files are allowed.
bool IsOpenableScheme(const QString& scheme, bool allowFiles);

// Opens an address (from text or from the settings) when its scheme may leave the program;
// false when it may not or the desktop could not open it. With allowFiles a file: URL naming
// a folder opens in the file manager; a file: URL naming anything else is refused.
bool ShellOpenAddress(const QUrl& url, bool allowFiles = false);
// Shows a local folder in the file manager.
bool ShellOpenFolder(const QString& folder);
// Opens one of the program's own HTML pages in the browser, at a fragment when one is given.
bool ShellOpenPage(const QString& path, const QString& fragment = QString());
// Hands a local file or folder to the desktop's program for it, which the user asked for. A
// program and a launcher (".desktop") are refused: the desktop would run them.
bool ShellOpenLocalFile(const QString& path);
// Whether a local file is one the desktop would run rather than show.
bool IsRunnableFile(const QString& path);

// Tests see what would leave the program instead of the desktop opening it; nullptr restores.
using TShellOpenHook = std::function<bool(const QUrl& url)>;
void SetShellOpenHook(TShellOpenHook hook);
