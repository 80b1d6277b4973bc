// Arbitrary bytes as a user's attacks file. Whatever the reader takes must be a book the sheet
// can hold, written again as the same characters; whatever it refuses, it says why and keeps
// nothing.
#include "attacks/AttackJson.h"
#include "sheet/JsonReader.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The reader alone, on JSON that is no attacks file too.
    const JsonParse parse = ParseJson(text);
    FuzzExpect(parse.value.has_value() == parse.error.empty(), "JSON read and refused at once");

    const AttacksRead read = ReadAttacksText(text);
    if (!read.Read()) {
        FuzzExpect(read.characters.empty(), "a refused file kept characters: " + read.error);
        return 0;
    }
    FuzzExpect(BookProblem(read.characters).empty(), "a file taken as no book");
    if (!read.Newer()) {
        const AttacksRead again = ReadAttacksText(AttacksFileText(read.characters));
        FuzzExpect(again.Read() && again.characters == read.characters,
                   "written again, read otherwise: " + FuzzQuote(text));
    }
    return 0;
}
