#include "shell/qt/sessionlog/SessionLogModel.h"

#include "log/RollLogTable.h"
#include "shell/qt/QtText.h"

#include <algorithm>

namespace {

// A top-level index carries 0; a child carries its roll's number, which stays the same as
// older rolls are dropped before it.
constexpr quintptr kTopLevel = 0;

}  // namespace

SessionLogModel::SessionLogModel(RollLog& log, QObject* parent)
    : QAbstractItemModel(parent), m_log(&log), m_rows(static_cast<int>(log.Size())) {
    m_log->AddObserver(this);
}

SessionLogModel::~SessionLogModel() {
    if (m_log != nullptr) {
        m_log->RemoveObserver(this);
    }
}

int SessionLogModel::RowOfNumber(quintptr number) const {
    if (m_log == nullptr || m_log->Empty() || number < m_log->Records().front().number ||
        number > m_log->Records().back().number) {
        return -1;
    }
    return static_cast<int>(number - m_log->Records().front().number);
}

const RollRecord* SessionLogModel::RecordAt(const QModelIndex& index) const {
    if (m_log == nullptr || !index.isValid() || index.model() != this) {
        return nullptr;
    }
    const int row = index.internalId() == kTopLevel ? index.row() : RowOfNumber(index.internalId());
    if (row < 0 || static_cast<std::size_t>(row) >= m_log->Size()) {
        return nullptr;
    }
    return &m_log->Records()[static_cast<std::size_t>(row)];
}

bool SessionLogModel::IsExplosionRow(const QModelIndex& index) {
    return index.isValid() && index.internalId() != kTopLevel;
}

QModelIndex SessionLogModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount(parent) || row >= rowCount(parent)) {
        return {};
    }
    if (!parent.isValid()) {
        return createIndex(row, column, kTopLevel);
    }
    const RollRecord* record = RecordAt(parent);
    return record != nullptr ? createIndex(row, column, static_cast<quintptr>(record->number))
                             : QModelIndex();
}

QModelIndex SessionLogModel::parent(const QModelIndex& child) const {
    if (!IsExplosionRow(child)) {
        return {};
    }
    const int row = RowOfNumber(child.internalId());
    return row < 0 ? QModelIndex() : createIndex(row, 0, kTopLevel);
}

int SessionLogModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return m_rows;
    }
    if (IsExplosionRow(parent) || parent.column() != 0) {
        return 0;
    }
    const RollRecord* record = RecordAt(parent);
    return record != nullptr ? static_cast<int>(record->explosionRows.size()) : 0;
}

int SessionLogModel::columnCount(const QModelIndex& /*parent*/) const {
    return static_cast<int>(kShownLogColumns);
}

QVariant SessionLogModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    const RollRecord* record = RecordAt(index);
    if (record == nullptr) {
        return {};
    }
    if (IsExplosionRow(index)) {
        const auto row = static_cast<std::size_t>(index.row());
        if (index.column() != 0 || row >= record->explosionRows.size()) {
            return {};
        }
        return ToQString(record->explosionRows[row]);
    }
    if (role == Qt::ToolTipRole) {
        return ToQString(RollSummary(*record));
    }
    return ToQString(LogCell(*record, static_cast<std::size_t>(index.column())));
}

QVariant SessionLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const auto names = LogColumnNames();
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        static_cast<std::size_t>(section) >= kShownLogColumns) {
        return {};
    }
    return ToQString(names[static_cast<std::size_t>(section)]);
}

void SessionLogModel::RollsDropping(std::size_t count) {
    m_dropping = std::min(m_rows, static_cast<int>(count));
    if (m_dropping > 0) {
        beginRemoveRows({}, 0, m_dropping - 1);
    }
}

void SessionLogModel::RollsDropped(std::size_t /*count*/) {
    if (m_dropping > 0) {
        m_rows -= m_dropping;
        m_dropping = 0;
        endRemoveRows();
    }
}

void SessionLogModel::RollAdded(const RollRecord& /*record*/) {
    beginInsertRows({}, m_rows, m_rows);
    ++m_rows;
    endInsertRows();
}

void SessionLogModel::RollLogClearing() {
    beginResetModel();
}

void SessionLogModel::RollLogCleared() {
    m_rows = 0;
    endResetModel();
}

void SessionLogModel::RollLogDestroyed() {
    beginResetModel();
    m_log = nullptr;
    m_rows = 0;
    endResetModel();
}
