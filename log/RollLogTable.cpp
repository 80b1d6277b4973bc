#include "log/RollLogTable.h"

#include "sheet/Resource.h"
#include "sheet/Text.h"

#include <array>

namespace {

constexpr std::array<std::string_view, kLogColumns> kColumnNames{
    "#",    "Time",      "Roll",      "Settings",  "DCV Hit", "Location", "Body",
    "Stun", "Pen. Body", "Pen. Stun", "Knockback", "Effect",  "3d6",      "Explosion",
};

constexpr std::array<int, kLogColumns> kColumnControls{
    0,
    0,
    0,
    0,
    IDC_DCV_HIT,
    IDC_LOCATION_RESULT,
    IDC_BODY,
    IDC_STUN,
    IDC_PEN_BODY,
    IDC_PEN_STUN,
    IDC_KNOCKBACK,
    IDC_EFFECT_RESULT,
    IDC_3D6_RESULT,
    IDC_EXPLOSION_LIST,
};

std::string CsvField(std::string_view utf8) {
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(utf8);
    }
    std::string quoted = "\"";
    for (char c : utf8) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string TsvField(std::string_view utf8) {
    std::string field(utf8);
    for (char& c : field) {
        if (c == '\t' || c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return field;
}

template <typename Field>
void AppendLine(std::string& out, const std::array<std::string, kLogColumns>& cells, char separator,
                std::string_view lineEnd, Field field) {
    for (std::size_t column = 0; column < cells.size(); ++column) {
        if (column != 0) {
            out += separator;
        }
        out += field(cells[column]);
    }
    out += lineEnd;
}

std::array<std::string, kLogColumns> HeaderCells() {
    std::array<std::string, kLogColumns> cells;
    for (std::size_t column = 0; column < kLogColumns; ++column) {
        cells[column] = std::string(kColumnNames[column]);
    }
    return cells;
}

std::array<std::string, kLogColumns> Utf8Cells(const RollRecord& record) {
    std::array<std::string, kLogColumns> cells;
    for (std::size_t column = 0; column < kLogColumns; ++column) {
        cells[column] = Cp1252ToUtf8(LogCell(record, column));
    }
    return cells;
}

}  // namespace

std::span<const std::string_view> LogColumnNames() {
    return kColumnNames;
}

int LogColumnControl(std::size_t column) {
    return column < kColumnControls.size() ? kColumnControls[column] : 0;
}

std::string LogCell(const RollRecord& record, std::size_t column) {
    switch (column) {
        case LogNumber:
            return std::to_string(record.number);
        case LogTime:
            return FormatLocalTime(record.time);
        case LogRoll:
            return std::string(RollKindName(record.kind));
        case LogSettings:
            return RollSettingsText(record);
        case LogExplosion: {
            std::string rows;
            for (std::string_view row : record.explosionRows) {
                if (!rows.empty()) {
                    rows += "; ";
                }
                rows += row;
            }
            return rows;
        }
        default: {
            const std::string* text = record.Result(LogColumnControl(column));
            return text != nullptr ? *text : std::string();
        }
    }
}

std::string LogTsv(std::span<const RollRecord* const> records) {
    std::string out;
    AppendLine(out, HeaderCells(), '\t', "\n", TsvField);
    for (const RollRecord* record : records) {
        AppendLine(out, Utf8Cells(*record), '\t', "\n", TsvField);
    }
    return out;
}

std::string LogCsv(const RollLog& log) {
    std::string out;
    AppendLine(out, HeaderCells(), ',', "\r\n", CsvField);
    for (const RollRecord& record : log.Records()) {
        AppendLine(out, Utf8Cells(record), ',', "\r\n", CsvField);
    }
    return out;
}
