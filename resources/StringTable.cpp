// The string table entries the program uses.
#include "resources/Templates.h"

#include "sheet/Resource.h"

#include <algorithm>
#include <array>

namespace {

using namespace std::string_view_literals;

// The IDR_MAINFRAME text is seven fields split by newlines. A field is known by its place, so the
// empty ones must stay. The markers %1 and %2 are returned as they stand, for the caller to fill
// in.
constexpr std::array kStrings{
    StringEntry{IDR_MAINFRAME, "Tarvex\n\nTarvex\n\n\nTarvex.Document\nTarvex Document"sv},
    StringEntry{AFX_IDS_APP_TITLE, "Tarvex"sv},
    StringEntry{AFX_IDS_IDLEMESSAGE, "Ready"sv},
    StringEntry{AFX_IDP_PARSE_INT, "Please enter an integer."sv},
    StringEntry{AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."sv},
};

}  // namespace

// The view refers to a literal, so it stays valid after the call.
std::string_view LoadString(int id) {
    const auto* it = std::find_if(kStrings.begin(), kStrings.end(),
                                  [id](const StringEntry& entry) { return entry.id == id; });
    return it == kStrings.end() ? std::string_view{} : it->text;
}
