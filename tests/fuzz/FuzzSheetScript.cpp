// Arbitrary bytes as a tarvex-sheet script, played by the headless library on a fixed seed. After
// every line the sheet must keep its invariants (and the open Knock Back Options dialog its
// interlocks); every line of JSON output must be one well-formed object in UTF-8; the exit status
// must say whether a line was refused. A script whose first line is "# json" runs with --json,
// any other with the output for people.
#include "headless/HeadlessSheet.h"
#include "headless/SheetOutput.h"
#include "resources/Templates.h"
#include "sheet/Resource.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/JsonLineCheck.h"
#include "tests/support/SheetInvariants.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace {

// Reads the fuzz input in place.
class BytesBuffer : public std::streambuf {
public:
    BytesBuffer(const std::uint8_t* data, std::size_t size) {
        char* begin = const_cast<char*>(reinterpret_cast<const char*>(data));
        setg(begin, begin, begin + size);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    SheetOptions options;
    options.seed = 1;
    options.json = script.starts_with("# json\n");

    SheetWatch watch;
    std::int64_t lastLine = 0;
    options.afterLine = [&](std::int64_t line, const SheetSnapshot& sheet) {
        lastLine = line;
        const std::string where = "after line " + std::to_string(line);
        FuzzExpectNoFaults(watch.Check(sheet.view, sheet.form), where);
        if (sheet.dialogForm && sheet.dialogForm->Template().id == IDD_KNOCKBACK) {
            FuzzExpectNoFaults(CheckKnockBackDialogInvariants(*sheet.dialogForm),
                               where + " in the Knock Back Options dialog");
        }
    };

    bool refusalShown = false;
    auto onOutLine = [&](const std::string& line) {
        if (!options.json) {
            return;
        }
        const std::string fault = JsonLineCheck::Check(line);
        FuzzExpect(fault.empty(), "JSON output line " + FuzzQuote(line) + ": " + fault);
        refusalShown = refusalShown || line.starts_with("{\"type\":\"error\"");
    };
    auto onErrLine = [&](const std::string&) { refusalShown = true; };
    LineSink outSink(onOutLine);
    LineSink errSink(onErrLine);
    std::ostream out(&outSink);
    std::ostream err(&errSink);
    BytesBuffer bytes(data, size);
    std::istream in(&bytes);

    const int status = RunSheetScript(in, out, err, options);
    out.flush();
    err.flush();
    FuzzExpect(outSink.Pending().empty() && errSink.Pending().empty(),
               "output that does not end with a line end");
    FuzzExpect(status == ExitAllTaken || status == ExitSomeRefused,
               "exit status " + std::to_string(status));
    FuzzExpect((status == ExitSomeRefused) == refusalShown,
               "exit status " + std::to_string(status) +
                   (refusalShown ? " although a line was refused" : " with no line refused") +
                   " (last line " + std::to_string(lastLine) + ")");
    return 0;
}
