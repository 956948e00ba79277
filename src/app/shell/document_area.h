// The main window's document area: the tab bar of the open documents and the page that shows
// the current one.
#pragma once

#include <QList>
#include <QWidget>

class QStackedWidget;
class TIDETab;
class TIDETabItem;
class TFrmEditor;

class TDocumentArea : public QWidget
{
    Q_OBJECT
public:
    explicit TDocumentArea(QWidget* parent = nullptr);

    int Count() const;
    TFrmEditor* Frame(int index) const;
    int IndexOf(const TFrmEditor* frame) const;
    TFrmEditor* Current() const;

    // Adds a tab and a page for the frame; the tab carries the frame's handle.
    void Add(TFrmEditor* frame, const QString& caption, const QString& hint);
    // Takes the frame's tab and page away; the frame itself is the caller's.
    void Remove(TFrmEditor* frame);
    void SetCurrent(TFrmEditor* frame);
    void SetCaption(TFrmEditor* frame, const QString& caption, const QString& hint);
    QString Caption(const TFrmEditor* frame) const;

    // The tab strip of the main group.
    TIDETab* TabBar() const { return FTabs; }

Q_SIGNALS:
    // The user chose a tab.
    void FrameSelected(TFrmEditor* frame);
    void CloseRequested(TFrmEditor* frame);
    void EmptyAreaDoubleClicked();

private:
    TFrmEditor* FrameOf(const TIDETabItem* tab) const;
    void SyncOrder();

    TIDETab* FTabs;
    QStackedWidget* FPages;
    QList<TFrmEditor*> FFrames; // in tab order
    bool FSilent = false;
};
