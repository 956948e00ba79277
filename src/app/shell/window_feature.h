// The window-management feature: switching documents (Ctrl+Tab and the document switcher, the
// Window menu, the tab list), moving documents between the two groups, the New menu and dialog
// with the recent file types, the Window Manager, Go To, File History and the recent-file menu.
#pragma once

#include <QObject>
#include <QStringList>

class QPoint;
class TDocumentArea;
class TFrmEditor;
class TMainHost;

class TWindowFeature : public QObject
{
    Q_OBJECT
public:
    // Registers the window commands and follows the document area's tab gestures.
    explicit TWindowFeature(TMainHost& host);

    static TWindowFeature* Of(const QObject* window);

    // Ctrl+Tab: the next or previous tab of the current group, or the document switcher.
    void SelectNextTab(bool forward);
    // The recent file types, most recent first ("Name|ext").
    QStringList RecentTypes() const { return FRecentTypes; }
    // A new document of a type (extension without dot, empty for a text file), made current;
    // the type goes to the front of the recent types.
    TFrmEditor* NewDocumentOfType(const QString& name, const QString& extension);
    void CmdNewExecute();

private:
    TDocumentArea* Area() const;
    void RefreshWindowMenu();
    void ShowTabList(int group, const QPoint& globalPos);
    void RefreshNewMenu();
    void CmdWindowsExecute();
    void CmdGoToExecute(bool lineOnly);
    void CmdFileHistoryExecute();

    TMainHost& FHost;
    QStringList FRecentTypes;
};
