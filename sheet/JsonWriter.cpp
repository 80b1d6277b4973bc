#include "sheet/JsonWriter.h"

#include "sheet/Text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <ostream>

namespace {

// What the stream's writer gathers before it writes: large enough that a write is rare, small
// beside the values it writes.
constexpr std::size_t kSpillAt = 64 * 1024;

constexpr char kHex[] = "0123456789abcdef";

bool NeedsEscape(unsigned char byte) {
    return byte < 0x20 || byte == '"' || byte == '\\';
}

void AppendEscaped(std::string& out, unsigned char byte) {
    if (byte == '"' || byte == '\\') {
        out += '\\';
        out += static_cast<char>(byte);
        return;
    }
    out += "\\u00";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

void AppendCodePoint(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

template <typename Number>
void AppendNumber(std::string& out, Number value) {
    std::array<char, 32> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), result.ptr);
}

}  // namespace

JsonWriter::JsonWriter(std::string& out) : m_text(&out) {}

JsonWriter::JsonWriter(std::ostream& out) : m_text(&m_buffer), m_out(&out) {
    m_buffer.reserve(kSpillAt + kSpillAt / 4);
}

JsonWriter::~JsonWriter() {
    Flush();
}

void JsonWriter::BeforeValue() {
    if (m_comma) {
        *m_text += ',';
    }
    m_comma = true;
}

void JsonWriter::Spill() {
    if (m_out != nullptr && m_buffer.size() >= kSpillAt) {
        Flush();
    }
}

void JsonWriter::Flush() {
    if (m_out != nullptr && !m_buffer.empty()) {
        m_out->write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        m_buffer.clear();
    }
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    *m_text += '{';
    m_comma = false;
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    *m_text += '}';
    m_comma = true;
    Spill();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    *m_text += '[';
    m_comma = false;
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    *m_text += ']';
    m_comma = true;
    Spill();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    String(name);
    *m_text += ':';
    m_comma = false;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8) {
    BeforeValue();
    std::string& out = *m_text;
    out += '"';
    // The runs between the bytes that need an escape go in whole.
    std::size_t run = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (NeedsEscape(byte)) {
            out.append(utf8.substr(run, i - run));
            AppendEscaped(out, byte);
            run = i + 1;
        }
    }
    out.append(utf8.substr(run));
    out += '"';
    Spill();
    return *this;
}

JsonWriter& JsonWriter::Cp1252String(std::string_view text) {
    BeforeValue();
    std::string& out = *m_text;
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80 && !NeedsEscape(byte)) {
            continue;
        }
        out.append(text.substr(run, i - run));
        if (byte < 0x80) {
            AppendEscaped(out, byte);
        } else {
            AppendCodePoint(out, Cp1252ToCodePoint(byte));
        }
        run = i + 1;
    }
    out.append(text.substr(run));
    out += '"';
    Spill();
    return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value) {
    BeforeValue();
    AppendNumber(*m_text, value);
    Spill();
    return *this;
}

JsonWriter& JsonWriter::UInt(std::uint64_t value) {
    BeforeValue();
    AppendNumber(*m_text, value);
    Spill();
    return *this;
}

JsonWriter& JsonWriter::Double(double value) {
    if (!std::isfinite(value)) {
        return Null();
    }
    BeforeValue();
    AppendNumber(*m_text, value);
    Spill();
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    *m_text += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    *m_text += "null";
    return *this;
}

JsonWriter& JsonWriter::EndLine() {
    *m_text += '\n';
    m_comma = false;
    Flush();
    return *this;
}
