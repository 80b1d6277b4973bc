#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A strict reader of JSON text (RFC 8259) into a small tree, for files a user may have edited or
// damaged: anything that is not JSON is refused with the line and column where it stops being so,
// never read half. Strings must be UTF-8 and are kept as UTF-8 (escapes decoded, no lone
// surrogates); an object may not name a member twice; nesting is bounded.
struct JsonMember;

class JsonValue {
public:
    enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;  // a string's UTF-8; a number's text as written
    std::vector<JsonValue> items;
    std::vector<JsonMember> members;  // in the order of the text

    // The member named `key` of an object; null for another kind or no such member.
    const JsonValue* Find(std::string_view key) const;
    // A number written without fraction or exponent that fits 64 bits.
    std::optional<std::int64_t> Integer() const;
};

struct JsonMember {
    std::string name;
    JsonValue value;
};

struct JsonParse {
    std::optional<JsonValue> value;
    std::string error;  // "line 3, column 7: a ',' or '}' was expected"
};

// Nesting deeper than this is refused, so that no input runs the reader out of stack.
inline constexpr int kMaxJsonDepth = 64;

// The whole text must be one value, blanks around it allowed.
JsonParse ParseJson(std::string_view text);

// The kind's name for a message: "a string", "an object".
std::string_view JsonKindName(JsonValue::Kind kind);
