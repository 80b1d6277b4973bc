#pragma once

#include "log/RollRecord.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>

#include <cstdint>

// The session log for a view, for as long as the log lives: one row per roll, oldest first, in
// the columns of LogColumnNames(), as a flat table. A roll costs the views the same at any length
// of the log: rows come and go one at a time at the ends, never by a reset, and no cell is
// measured or read before a view shows it. It follows the log as rolls are added, dropped and
// cleared.
class SessionLogModel final : public QAbstractTableModel, private RollLogObserver {
public:
    explicit SessionLogModel(RollLog& log, QObject* parent = nullptr);
    ~SessionLogModel() override;

    // nullptr once the log is gone.
    RollLog* Log() const { return m_log; }
    // The record of a row; nullptr for an invalid index.
    const RollRecord* RecordAt(const QModelIndex& index) const;
    // The record that has this number, while the log keeps it.
    const RollRecord* RecordOfNumber(std::uint64_t number) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void RollsDropping(std::size_t count) override;
    void RollsDropped(std::size_t count) override;
    void RollAdded(const RollRecord& record) override;
    void RollLogClearing() override;
    void RollLogCleared() override;
    void RollLogDestroyed() override;

    RollLog* m_log;  // nullptr once the log is gone
    int m_rows = 0;  // what the views were told, while the log changes under them
    int m_dropping = 0;
};

// The rows of one roll's explosion, read from the log as they are shown; empty for a roll
// without one, or once the log no longer keeps the roll.
class ExplosionRowsModel final : public QAbstractListModel {
public:
    explicit ExplosionRowsModel(const SessionLogModel& log, QObject* parent = nullptr);

    // 0 for none.
    void ShowRoll(std::uint64_t number);
    std::uint64_t Roll() const { return m_number; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const SessionLogModel& m_log;
    std::uint64_t m_number = 0;
    int m_rows = 0;
};
