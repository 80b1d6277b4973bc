#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A reader of CSV after RFC 4180, written apart from the program's writer: records end in CRLF
// (a lone LF is taken too), a quoted field may hold commas, CRLF and doubled quotes. nullopt for
// text that breaks the format (a quote inside an unquoted field, text after a closing quote, an
// unclosed quote, records of differing lengths).
inline std::optional<std::vector<std::vector<std::string>>> ReadCsv(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    const auto endField = [&] {
        record.push_back(std::move(field));
        field.clear();
    };
    while (i < text.size()) {
        if (text[i] == '"' && field.empty()) {
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    return std::nullopt;
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                return std::nullopt;
            }
            continue;
        }
        const char c = text[i];
        if (c == ',') {
            endField();
            ++i;
        } else if (c == '\r' || c == '\n') {
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2u : 1u;
            endField();
            if (!records.empty() && records.front().size() != record.size()) {
                return std::nullopt;
            }
            records.push_back(std::move(record));
            record.clear();
        } else if (c == '"') {
            return std::nullopt;
        } else {
            field += c;
            ++i;
        }
    }
    if (!field.empty() || !record.empty()) {
        endField();
        records.push_back(std::move(record));
    }
    return records;
}
