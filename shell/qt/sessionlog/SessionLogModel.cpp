#include "shell/qt/sessionlog/SessionLogModel.h"

#include "log/RollLogTable.h"
#include "shell/qt/QtText.h"

#include <algorithm>

namespace {

// The characters of the dice a cell shows: about what the column shows at the start. Each
// character is shaped anew at every paint, and a roll repaints every row in view.
constexpr std::size_t kDiceShown = 40;

}  // namespace

SessionLogModel::SessionLogModel(RollLog& log, QObject* parent)
    : QAbstractTableModel(parent), m_log(&log), m_rows(static_cast<int>(log.Size())) {
    m_log->AddObserver(this);
}

SessionLogModel::~SessionLogModel() {
    if (m_log != nullptr) {
        m_log->RemoveObserver(this);
    }
}

const RollRecord* SessionLogModel::RecordAt(const QModelIndex& index) const {
    if (m_log == nullptr || !index.isValid() || index.model() != this || index.row() >= m_rows ||
        static_cast<std::size_t>(index.row()) >= m_log->Size()) {
        return nullptr;
    }
    return &m_log->Records()[static_cast<std::size_t>(index.row())];
}

const RollRecord* SessionLogModel::RecordOfNumber(std::uint64_t number) const {
    if (m_log == nullptr || m_log->Empty() || number < m_log->Records().front().number ||
        number > m_log->Records().back().number) {
        return nullptr;
    }
    // Numbers run on without gaps within the session's own log, and go up in a log read back
    // from a file whose damaged lines were skipped.
    const RollLogRecords records = m_log->Records();
    const std::uint64_t offset = number - records.front().number;
    if (offset < records.size() && records[offset].number == number) {
        return &records[offset];
    }
    const auto found = std::ranges::lower_bound(records, number, {}, &RollRecord::number);
    return found != records.end() && found->number == number ? &*found : nullptr;
}

int SessionLogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int SessionLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kShownLogColumns);
}

QVariant SessionLogModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole) {
        return {};
    }
    const RollRecord* record = RecordAt(index);
    if (record == nullptr) {
        return {};
    }
    const auto column = static_cast<std::size_t>(index.column());
    if (column == LogDice) {
        // A roll of many dice is a line of hundreds of characters, which painting would lay out
        // whole at every roll to cut it to the column: the cell shows the start of it, and gives
        // the whole to the tooltip and to screen readers.
        return ToQString(role == Qt::DisplayRole ? RollDiceText(record->dice, kDiceShown)
                                                 : RollDiceText(record->dice));
    }
    if (role == Qt::AccessibleTextRole) {
        return {};  // the cell's text
    }
    if (role == Qt::ToolTipRole) {
        // A cell that may be too long for its column gives its whole text; the others the roll.
        const bool elided = column == LogSettings || column == LogLocation;
        return ToQString(elided ? LogCell(*record, column) : RollSummary(*record));
    }
    return ToQString(LogCell(*record, column));
}

QVariant SessionLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const auto names = LogColumnNames();
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        static_cast<std::size_t>(section) >= kShownLogColumns) {
        return {};
    }
    return ToQString(names[static_cast<std::size_t>(section)]);
}

Qt::ItemFlags SessionLogModel::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) | Qt::ItemNeverHasChildren;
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

ExplosionRowsModel::ExplosionRowsModel(const SessionLogModel& log, QObject* parent)
    : QAbstractListModel(parent), m_log(log) {}

void ExplosionRowsModel::ShowRoll(std::uint64_t number) {
    const RollRecord* record = number != 0 ? m_log.RecordOfNumber(number) : nullptr;
    const int rows = record != nullptr ? static_cast<int>(record->explosionRows.size()) : 0;
    if (record == nullptr) {
        number = 0;
    }
    if (number == m_number && rows == m_rows) {
        return;
    }
    beginResetModel();
    m_number = number;
    m_rows = rows;
    endResetModel();
}

int ExplosionRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

QVariant ExplosionRowsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows) {
        return {};
    }
    const RollRecord* record = m_log.RecordOfNumber(m_number);
    if (record == nullptr ||
        static_cast<std::size_t>(index.row()) >= record->explosionRows.size()) {
        return {};
    }
    return ToQString(record->explosionRows[static_cast<std::size_t>(index.row())]);
}

Qt::ItemFlags ExplosionRowsModel::flags(const QModelIndex& index) const {
    return QAbstractListModel::flags(index) | Qt::ItemNeverHasChildren;
}
