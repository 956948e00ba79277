// The files feature: the commands that make, open, save, reload and close documents, change their
// encoding and line breaks, send them by mail or as a desktop link, and import text from an HTML
// file. The work itself is the documents service's; the commands gather what it needs.
#pragma once

#include <QObject>

class TMainHost;

class TFilesFeature : public QObject
{
    Q_OBJECT
public:
    // Registers the file commands and the command line's "/NEW" and "/OPEN".
    explicit TFilesFeature(TMainHost& host);

    static TFilesFeature* Of(const QObject* window);

    void CmdOpenExecute();
    // A Ctrl+click on an address in a document: web and mail addresses go to the desktop; a text
    // file opens here; anything else is handed to the desktop only when the user agrees, and
    // a program or a launcher never is.
    void OpenAddress(const QString& address);

private:
    void CmdSendShortcutToDesktopExecute();
    void CmdMailRecipientExecute(bool attachment);
    void CmdImportTextFromHTMLFileExecute();

    TMainHost& FHost;
};
