// The functions panel: the current document's function list (line and name), a filter box, the
// two sort orders and the commands of its context menu. It shows whatever TFrameFunctions of the
// current frame holds and follows that list as it changes.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

class QAction;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeView;
class TFrameFunctions;
class TMainHost;

// The rows of the panel: the shown list of one document.
class TFunctionsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetFunctions(TFrameFunctions* functions);
    void Reset();
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The paragraph of a row, -1 when out of range.
    int ParagraphOf(int row) const;

private:
    QPointer<TFrameFunctions> FFunctions;
    int FRows = 0;
};

class TFrmFunctions : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmFunctions(TMainHost& host, QWidget* parent = nullptr);

    // Shows this document's list (nullptr: none), applying the filter text to it.
    void SetFunctions(TFrameFunctions* functions);
    TFrameFunctions* Functions() const { return FFunctions; }
    // The dock caption: "Functions", with " (count)" when the shown list is not empty.
    QString Caption() const;

    QTreeView* List() const { return FList; }
    QLineEdit* FilterBox() const { return FFilter; }
    QToolButton* SortByLineButton() const { return FSortLine; }
    QToolButton* SortByContentButton() const { return FSortContent; }
    int RowCount() const;

    // The context menu's commands on the selected row (nothing without one).
    void JumpTo();
    void SelectIt();
    void BookmarkIt();
    void SetSort(bool byContent);

Q_SIGNALS:
    void CaptionChanged(const QString& caption);
    // "Find Functions..." from the toolbar.
    void FindFunctionsRequested();
    // Select Function after a jump (the feature's command).
    void SelectFunctionRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh();
    void FilterEdited(const QString& text);
    int SelectedParagraph() const;
    void FocusEditor();

    TMainHost& FHost;
    QPointer<TFrameFunctions> FFunctions;
    QMetaObject::Connection FListConnection;
    TFunctionsModel* FModel;
    QTreeView* FList;
    QLineEdit* FFilter;
    QToolButton* FSortLine;
    QToolButton* FSortContent;
    QMenu* FMenu;
};
