/*
 * Builds number output and radio-button selection on top of the form's own text and check
 * operations.
 */
#include "sheet/Form.h"

#include <array>
#include <charconv>

void CForm::SetDlgItemInt(int id, std::int32_t value, bool isSigned) {
    // The longest result is the eleven characters of -2147483648, so the conversion cannot run out
    // of room. Unsigned, -1 becomes 4294967295.
    std::array<char, 16> digits{};
    char* const first = digits.data();
    char* const last = first + digits.size();
    const char* const end = isSigned
                                ? std::to_chars(first, last, value).ptr
                                : std::to_chars(first, last, static_cast<std::uint32_t>(value)).ptr;
    SetDlgItemText(id, std::string_view(first, static_cast<std::size_t>(end - first)));
}

void CForm::CheckRadioButton(int first, int last, int check) {
    for (int id = first; id <= last; ++id) {
        CheckDlgButton(id, id == check ? 1 : 0);
    }
}
