// The syntax feature: which syntax colours a document, the Syntax dialog and menu, refreshing
// every document's syntax after a syntax file changed, and installing a syntax file the user
// opens from elsewhere. It keeps the parsed syntax files, shared by all documents.
#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class TFrmEditor;
class TMainHost;
struct TSyntaxCache;

class TSyntaxFeature : public QObject
{
    Q_OBJECT
public:
    // Registers the syntax commands and follows the documents service: each document read,
    // renamed or made gets the syntax of its type; a saved syntax file refreshes every document.
    explicit TSyntaxFeature(TMainHost& host);
    ~TSyntaxFeature() override;

    // The feature of a main window, nullptr when it has none.
    static TSyntaxFeature* Of(const QObject* window);

    // Chooses and applies the syntax for an extension (or a file name without one).
    void SetFrameSyntax(TFrmEditor* frame, const QString& extension);
    // Re-applies the syntax of every open document; with freeCaches set, syntax files are read
    // again first.
    void RefreshSyntaxWide(bool freeCaches);
    // Offers to copy a syntax file opened from elsewhere into the syntax folder. On success
    // fileName becomes the installed copy; false when nothing was installed.
    bool InstallSyntax(QString& fileName);
    // The syntax folders, the user's first.
    QStringList SyntaxFolders() const;

private:
    QString SharedSyntaxFolder() const;
    void ApplySyntaxChoice(TFrmEditor* frame, const QString& extension);
    void CmdSetSyntaxExecute();
    void RefreshSyntaxMenu();
    // The open filter for syntax files: false when nothing is to be opened.
    bool OfferInstall(QString& path);

    TMainHost& FHost;
    std::vector<std::unique_ptr<TSyntaxCache>> FSyntaxCaches;
};
