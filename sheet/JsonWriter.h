#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

// JSON written as it is made: the headless sheet's events and the log's export. The writer puts
// the commas and the colons; the caller says what comes in which order, so key order and spelling
// stay with the caller. It writes to a stream through a buffer of its own, so that a value of any
// size goes out without being held whole.
//
//     JsonWriter json(out);
//     json.BeginObject().Key("type").String("sound").Key("file").Cp1252String(name).EndObject();
//     json.EndLine();
class JsonWriter {
public:
    // The text reaches `out` at the latest at Flush(), EndLine() and the end of the writer.
    explicit JsonWriter(std::ostream& out);
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    // The name of the next value of an object.
    JsonWriter& Key(std::string_view name);

    // UTF-8 text as a string: quote and backslash escaped, control characters below U+0020
    // as \u00XX, everything else as it stands.
    JsonWriter& String(std::string_view utf8);
    // A text of the program's code page (Windows-1252), written as UTF-8 (Cp1252ToUtf8).
    JsonWriter& Cp1252String(std::string_view text);
    JsonWriter& Int(std::int64_t value);
    JsonWriter& UInt(std::uint64_t value);
    // The shortest decimal text that reads back as the same double; null for an infinity or NaN,
    // which JSON cannot hold.
    JsonWriter& Double(double value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    // A line end, as after each object of JSON Lines; then the text goes to the stream.
    JsonWriter& EndLine();
    // What is buffered goes to the stream (the stream's own buffer is not flushed).
    void Flush();

private:
    void BeforeValue();
    // At least `count` bytes free at m_at, count at most the buffer's size.
    void Room(std::size_t count);
    void Put(char c);
    void Put(std::string_view text);

    std::ostream& m_out;
    std::unique_ptr<char[]> m_buffer;
    char* m_at;
    char* m_end;
    bool m_comma = false;  // a value or a member came last at this level
};

// What `write` writes with a writer of its own, as one string.
template <typename Write>
std::string JsonText(Write write) {
    std::ostringstream out;
    {
        JsonWriter json(out);
        write(json);
    }
    return out.str();
}
