// TSearchResultsModel: the results tree (TSearchResults) as the panel's two-column view sees it:
// "Line" and "Context". It adds and removes entries with the view told of every change, so the
// panel can fill while a search runs.
#pragma once

#include "core/search/search_results.h"

#include <QAbstractItemModel>

class TSearchResultsModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit TSearchResultsModel(QObject* parent = nullptr);

    TSearchResults& Results() { return FResults; }
    TSearchNode* Node(const QModelIndex& index) const;
    QModelIndex IndexOf(const TSearchNode* node) const;

    TSearchNode* AddRoot(const TSearchRunInfo& run);
    TSearchNode* AddFile(TSearchNode* root, const QString& fileName, bool readOnly = false);
    // Adds the hits of one file in one go (one row insertion for all of them).
    void AddHits(TSearchNode* file, const std::vector<TFileHitEntry>& hits, const TSearchRunInfo& run,
                 bool internal = false, qint64 handle = 0);
    void SetCaption(TSearchNode* root, const QString& caption);
    void SetVisited(TSearchNode* hit);
    void Remove(TSearchNode* node);
    void Clear();

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TSearchResults FResults;
};
