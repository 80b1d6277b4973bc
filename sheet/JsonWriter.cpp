/*
 * Turns a sequence of calls into JSON text, gathered in a fixed buffer that goes to the stream
 * when it runs short of room, at a line end or when the writer is destroyed. One flag, m_comma,
 * carries the grammar: BeforeValue reads it to place a comma, and each call leaves it right for
 * what may follow. Nesting is not tracked, so the caller must pair every Begin with its End and
 * put a Key before each value of an object.
 */
#include "sheet/JsonWriter.h"

#include "sheet/Text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>

namespace {

// What the writer gathers before it writes to the stream: large enough that a write is rare,
// small beside the values it writes.
constexpr std::size_t kBufferSize = 64 * 1024;

// The longest text of one number, and of one escaped or converted character.
constexpr std::size_t kNumberRoom = 32;
constexpr std::size_t kCharacterRoom = 6;

constexpr char kHex[] = "0123456789abcdef";

bool NeedsEscape(unsigned char byte) {
    return byte < 0x20 || byte == '"' || byte == '\\';
}

// The escape of one byte that needs one; `out` has kCharacterRoom bytes.
char* Escape(char* out, unsigned char byte) {
    *out++ = '\\';
    if (byte == '"' || byte == '\\') {
        *out++ = static_cast<char>(byte);
        return out;
    }
    *out++ = 'u';
    *out++ = '0';
    *out++ = '0';
    *out++ = kHex[byte >> 4];
    *out++ = kHex[byte & 0x0F];
    return out;
}

// A code point of the code page as UTF-8 (at most three bytes).
char* Encode(char* out, char32_t code) {
    // Only bytes from 0x80 up come here, so there is no one-byte form. 0x20AC takes the three-byte
    // branch and gives E2 82 AC.
    if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
    } else {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
    return out;
}

}  // namespace

// m_at and m_end are computed from m_buffer, so it must stay declared before them.
JsonWriter::JsonWriter(std::ostream& out)
    : m_out(out),
      m_buffer(std::make_unique_for_overwrite<char[]>(kBufferSize)),
      m_at(m_buffer.get()),
      m_end(m_buffer.get() + kBufferSize) {}

JsonWriter::~JsonWriter() {
    Flush();
}

void JsonWriter::Flush() {
    if (m_at != m_buffer.get()) {
        m_out.write(m_buffer.get(), m_at - m_buffer.get());
        m_at = m_buffer.get();
    }
}

// One flush is enough because it frees the whole buffer.
void JsonWriter::Room(std::size_t count) {
    if (static_cast<std::size_t>(m_end - m_at) < count) {
        Flush();
    }
}

void JsonWriter::Put(char c) {
    Room(1);
    *m_at++ = c;
}

void JsonWriter::Put(std::string_view text) {
    // An empty view may have no bytes at all, which memcpy must not be given.
    if (text.empty()) {
        return;
    }
    // Flushing first keeps the bytes in order when a text larger than the buffer then goes
    // straight to the stream. A text of exactly kBufferSize is still copied and fills the buffer
    // to m_end.
    if (text.size() > static_cast<std::size_t>(m_end - m_at)) {
        Flush();
        if (text.size() > kBufferSize) {
            m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
            return;
        }
    }
    std::memcpy(m_at, text.data(), text.size());
    m_at += text.size();
}

void JsonWriter::BeforeValue() {
    if (m_comma) {
        Put(',');
    }
    m_comma = true;
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    Put('{');
    m_comma = false;
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    Put('}');
    // The closed object is itself a value of the level around it, so a comma is due before its
    // next sibling. This is why one flag serves any depth.
    m_comma = true;
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    Put('[');
    m_comma = false;
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    Put(']');
    m_comma = true;
    return *this;
}

// String places the comma between members but also leaves m_comma set; it is cleared again so that
// the value follows the colon directly.
JsonWriter& JsonWriter::Key(std::string_view name) {
    String(name);
    Put(':');
    m_comma = false;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8) {
    BeforeValue();
    Put('"');
    // The runs between the bytes that need an escape go in whole.
    std::size_t run = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (NeedsEscape(byte)) {
            Put(utf8.substr(run, i - run));
            // Room comes after the run is put, since that may have used up the space.
            Room(kCharacterRoom);
            m_at = Escape(m_at, byte);
            run = i + 1;
        }
    }
    Put(utf8.substr(run));
    Put('"');
    return *this;
}

JsonWriter& JsonWriter::Cp1252String(std::string_view text) {
    BeforeValue();
    Put('"');
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80 && !NeedsEscape(byte)) {
            continue;
        }
        Put(text.substr(run, i - run));
        Room(kCharacterRoom);
        // Bytes from 0x80 up end a run too, because their UTF-8 form differs from the byte itself.
        m_at = byte < 0x80 ? Escape(m_at, byte) : Encode(m_at, Cp1252ToCodePoint(byte));
        run = i + 1;
    }
    Put(text.substr(run));
    Put('"');
    return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value) {
    BeforeValue();
    Room(kNumberRoom);
    // The longest 64-bit integer text has 20 characters, so the room asked for suffices and the
    // conversion cannot fail.
    m_at = std::to_chars(m_at, m_end, value).ptr;
    return *this;
}

JsonWriter& JsonWriter::UInt(std::uint64_t value) {
    BeforeValue();
    Room(kNumberRoom);
    m_at = std::to_chars(m_at, m_end, value).ptr;
    return *this;
}

JsonWriter& JsonWriter::Double(double value) {
    // Checked before BeforeValue, because Null calls it itself and a second call would write a
    // second comma.
    if (!std::isfinite(value)) {
        return Null();
    }
    BeforeValue();
    Room(kNumberRoom);
    m_at = std::to_chars(m_at, m_end, value).ptr;
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    Put(value ? std::string_view("true") : std::string_view("false"));
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    Put(std::string_view("null"));
    return *this;
}

JsonWriter& JsonWriter::EndLine() {
    Put('\n');
    // The next line starts a new text, so its first value gets no comma.
    m_comma = false;
    Flush();
    return *this;
}
