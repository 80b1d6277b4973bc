// Arbitrary bytes as a session's journal file. Every line is a roll, the session's first line or
// skipped, and each roll read back is one the journal would write again as it read it: its line
// written anew reads back as the same roll, number and all.
#include "log/LogJson.h"
#include "log/SessionJournal.h"
#include "tests/fuzz/FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SessionRead read = ReadSessionText(text);
    FuzzExpect(read.error.empty(), "an error reading text");
    const auto lines = static_cast<std::size_t>(std::ranges::count(text, '\n')) +
                       (text.empty() || text.back() == '\n' ? 0 : 1);
    FuzzExpect(read.records.size() + read.skippedLines.size() + (read.seed ? 1 : 0) == lines,
               "a line neither read nor skipped in " + FuzzQuote(text));
    FuzzExpect(read.skippedLines.empty() == read.SkipNote().empty(), "a note without a skip");
    for (std::size_t i = 0; i < read.records.size(); ++i) {
        const RollRecord& record = read.records[i];
        FuzzExpect(i == 0 || record.number > read.records[i - 1].number, "numbers out of order");
        const std::string line = RollJson(record);
        const std::optional<RollRecord> again = ReadRollJson(line);
        FuzzExpect(again.has_value(), "a roll's own line refused: " + FuzzQuote(line));
        FuzzExpect(again->number == record.number && RollJson(*again) == line,
                   "a roll's own line read back otherwise: " + FuzzQuote(line));
    }
    return 0;
}
