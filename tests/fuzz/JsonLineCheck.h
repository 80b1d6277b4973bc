#pragma once

#include <nlohmann/json.hpp>

#include <streambuf>
#include <string>
#include <string_view>
#include <utility>

// Whether one line is a single well-formed JSON object in valid UTF-8, and if not, where it goes
// wrong. Judged by a reader of JSON that is not the program's own (nlohmann's), which refuses raw
// control characters and ill-formed UTF-8 in strings as the grammar does.
class JsonLineCheck {
public:
    // Empty when the line is sound, else what is wrong and at which byte.
    static std::string Check(std::string_view line) {
        try {
            if (!nlohmann::json::parse(line).is_object()) {
                return "not an object at byte 0";
            }
        } catch (const nlohmann::json::parse_error& error) {
            return std::string(error.what()) + " at byte " + std::to_string(error.byte);
        }
        return {};
    }
};

// An output stream's buffer that hands every finished line to a callback and keeps nothing else.
template <typename OnLine>
class LineSink : public std::streambuf {
public:
    explicit LineSink(OnLine onLine) : m_onLine(std::move(onLine)) {}
    // The part after the last line end, if any.
    const std::string& Pending() const { return m_line; }

protected:
    int_type overflow(int_type c) override {
        if (c == traits_type::eof()) {
            return traits_type::not_eof(c);
        }
        Put(traits_type::to_char_type(c));
        return c;
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        for (std::streamsize i = 0; i < count; ++i) {
            Put(data[i]);
        }
        return count;
    }

private:
    void Put(char c) {
        if (c == '\n') {
            m_onLine(m_line);
            m_line.clear();
        } else {
            m_line += c;
        }
    }

    OnLine m_onLine;
    std::string m_line;
};
