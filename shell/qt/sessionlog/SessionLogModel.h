#pragma once

#include "log/RollRecord.h"

#include <QAbstractItemModel>

// The session log for a view, for as long as the log lives: one top-level row per roll, oldest
// first, in the columns of LogColumnNames(); an explosion's rows are the children of its roll, each
// in one cell that the view spans over the row. It follows the log as rolls are added, dropped and
// cleared.
class SessionLogModel final : public QAbstractItemModel, private RollLogObserver {
public:
    explicit SessionLogModel(RollLog& log, QObject* parent = nullptr);
    ~SessionLogModel() override;

    // nullptr once the log is gone.
    RollLog* Log() const { return m_log; }
    // The record of a top-level row or of a child's roll; nullptr for an invalid index.
    const RollRecord* RecordAt(const QModelIndex& index) const;
    // True for the row of one explosion row.
    static bool IsExplosionRow(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void RollsDropping(std::size_t count) override;
    void RollsDropped(std::size_t count) override;
    void RollAdded(const RollRecord& record) override;
    void RollLogClearing() override;
    void RollLogCleared() override;
    void RollLogDestroyed() override;

    // The top-level row of a record number, or -1.
    int RowOfNumber(quintptr number) const;

    RollLog* m_log;  // nullptr once the log is gone
    int m_rows = 0;  // what the views were told, while the log changes under them
    int m_dropping = 0;
};
