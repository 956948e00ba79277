// The open-documents panel: one row per open document, in tab order or sorted by name, folder or
// type with a line between groups, the current document in bold and "*" after modified names.
// It is kept only while it is shown: hidden, it does no work, and showing it rebuilds it.
#pragma once

#include "core/panels/open_documents_order.h"

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QSet>
#include <QTimer>
#include <QWidget>

class QActionGroup;
class QToolBar;
class QTreeView;
class TFrmEditor;
class TMainHost;

// The rows as a list model: the caption with the file's icon, the hint, the group lines.
class TWorkspaceModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum TRole { SeparatorRole = Qt::UserRole + 1, HandleRole };
    using QAbstractListModel::QAbstractListModel;

    void SetRows(QList<TTagRec> rows, const QList<int>& separators);
    const QList<TTagRec>& Rows() const { return FRows; }
    const QSet<int>& Separators() const { return FSeparators; }
    int RowOf(qint64 handle) const { return FRowOf.value(handle, -1); }
    void SetCurrent(qint64 handle);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QIcon IconOf(const TTagRec& rec) const;

    QList<TTagRec> FRows;
    QSet<int> FSeparators;
    QHash<qint64, int> FRowOf;
    qint64 FCurrent = 0;
    mutable QHash<QString, QIcon> FIcons; // by file type: one lookup per kind of file
};

class TFrmWorkspace : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmWorkspace(TMainHost& host, QWidget* parent = nullptr);

    // Whether the panel keeps its list (its dock is open); set by the feature.
    void SetActive(bool active);
    bool Active() const { return FActive; }

    // Rebuilds the list from the open documents in tab order and sorts it by the mode.
    void RefreshTree();
    void RefreshSoon();
    // A document's name or modified state may have changed: its row follows (and the order, when
    // sorted). Nothing when the row already shows it.
    void FrameChanged(TFrmEditor* frame);
    // The current document's row is bold and selected.
    void FocusFileInTree(TFrmEditor* frame);
    // A closing document's row goes at once.
    void RemoveFrame(qint64 handle);

    int GetSortIndex() const { return FMode; }
    void SetSortIndex(int mode);

    TWorkspaceModel* Model() const { return FModel; }
    QTreeView* Tree() const { return FTree; }
    QString Caption() const;
    // The row's document becomes the current one.
    void ActivateRow(int row);

Q_SIGNALS:
    void CaptionChanged(const QString& caption);
    void SortModeChanged(int mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TTagRec RowFor(TFrmEditor* frame) const;
    void Sort(QList<TTagRec> rows);

    TMainHost& FHost;
    QToolBar* FToolBar;
    QTreeView* FTree;
    TWorkspaceModel* FModel;
    QActionGroup* FSortGroup;
    int FMode = wsOrder;
    bool FActive = false;
    QTimer FRefreshSoon;
};
