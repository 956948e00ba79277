// The New dialog: a new document of a file type, from a template, or one of the recent or
// favourite files opened or copied.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QListWidget;
class QStackedWidget;
class QTreeWidget;
class QPushButton;

struct TNewDialogContext
{
    QStringList SyntaxFolders;   // the user's first
    QStringList TemplateFolders;
    QStringList RecentTypes;     // "Name|ext"
    QStringList RecentFiles;
    QStringList Favorites;
};

enum TNewKind { nkNone, nkType, nkTemplate, nkOpen, nkOpenAsCopy };

struct TNewDialogChoice
{
    TNewKind Kind = nkNone;
    QString Name;       // the type's name
    QString Extension;  // the type's extension; empty for a text file
    QString File;       // template, recent or favourite file
};

class TFrmNew : public QDialog
{
    Q_OBJECT
public:
    // Shows the dialog on the page last used in this run. Tests answer through SetResponder.
    static TNewDialogChoice Execute(const TNewDialogContext& context, QWidget* parent);
    using TResponder = std::function<TNewDialogChoice(TFrmNew& dialog)>;
    static void SetResponder(TResponder responder);

    TFrmNew(const TNewDialogContext& context, QWidget* parent = nullptr);

    enum TPage { npTypes, npTemplates, npRecent, npFavorites };
    QListWidget* Categories() const { return FCategories; }
    QTreeWidget* Page(int page) const;
    void SetPage(int page);
    int CurrentPage() const;
    // The choice for the selected item; nkNone (and the message "Please select an item")
    // when nothing is selected.
    TNewDialogChoice Choose(bool asCopy);
    TNewDialogChoice Choice() const { return FChoice; }

private:
    QListWidget* FCategories;
    QStackedWidget* FPages;
    QList<QTreeWidget*> FLists;
    QPushButton* FOpenCopy;
    QPushButton* FOpen;
    TNewDialogChoice FChoice;
};
