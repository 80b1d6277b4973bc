/*
 * Moves integers and check states between a form's controls and a window's fields. On saving,
 * DDX_Text parses an edit and leaves a record in m_last, which DDV_MinMaxInt consumes to accept
 * the number or restore the old one. A range check must therefore directly follow the DDX_Text of
 * its field. The first refusal sets m_bFailed, and every later exchange call then returns at once;
 * fields already read keep their new values.
 */
#include "sheet/DataExchange.h"

#include "resources/Templates.h"
#include "sheet/Form.h"
#include "sheet/Resource.h"

#include <charconv>
#include <limits>
#include <string>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Only the first occurrence of each marker is replaced, and a text without the marker stays as it
// is.
std::string FormatRangeMessage(int minVal, int maxVal) {
    std::string text(LoadString(AFX_IDP_PARSE_INT_RANGE));
    auto replace = [&text](std::string_view marker, int value) {
        const auto at = text.find(marker);
        if (at != std::string::npos) {
            text.replace(at, marker.size(), std::to_string(value));
        }
    };
    replace("%1", minVal);
    replace("%2", maxVal);
    return text;
}

}  // namespace

ParsedInteger ParseInteger(std::string_view text) {
    using Kind = ParsedInteger::Kind;
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    bool negative = false;
    if (begin < end && (text[begin] == '-' || text[begin] == '+')) {
        negative = text[begin] == '-';
        ++begin;
    }
    // Blank text or a lone sign ends here, so an empty edit is refused rather than read as 0.
    if (begin == end) {
        return {Kind::NotANumber};
    }
    // Digits only after the one sign (an unsigned reading takes none); digits past 64 bits are
    // a number still, too large: "99999999999999999999".
    std::uint64_t magnitude = 0;
    const char* const last = text.data() + end;
    const auto [stop, error] = std::from_chars(text.data() + begin, last, magnitude);
    // Stopping early means a stray character: "12a" stops at the "a", and "+-5" fails on its
    // second sign.
    if (stop != last || error == std::errc::invalid_argument) {
        return {Kind::NotANumber};
    }
    // One above the 32-bit maximum, so that "-2147483648" gets through; "2147483648" passes here
    // too and is refused by the signed check below.
    constexpr std::uint64_t kLimit = std::uint64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    if (error == std::errc::result_out_of_range || magnitude > kLimit) {
        return {Kind::TooLarge};
    }
    const std::int64_t value =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value > std::numeric_limits<std::int32_t>::max() ||
        value < std::numeric_limits<std::int32_t>::min()) {
        return {Kind::TooLarge};
    }
    return {Kind::Number, static_cast<std::int32_t>(value)};
}

void CDataExchange::Fail(int controlId, std::string_view message) {
    m_form.MessageBox(message, LoadString(AFX_IDS_APP_TITLE), MessageIcon::Exclamation);
    m_form.GotoDlgCtrl(controlId);
    m_bFailed = true;
}

void CDataExchange::Finish() {
    // A too-large number with no range check after it is still no integer the field can hold.
    if (!m_bFailed && m_last && m_last->tooLarge) {
        Fail(m_last->controlId, LoadString(AFX_IDP_PARSE_INT));
    }
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
    if (pDX->Failed()) {
        return;
    }
    if (!pDX->m_bSaveAndValidate) {
        pDX->m_form.SetDlgItemText(id, std::to_string(value));
        return;
    }
    // Settles the previous edit before m_last is overwritten; otherwise its too-large number would
    // go unreported.
    pDX->Finish();
    if (pDX->Failed()) {
        return;
    }
    const ParsedInteger parsed = ParseInteger(pDX->m_form.GetDlgItemText(id));
    switch (parsed.kind) {
        case ParsedInteger::Kind::NotANumber:
            pDX->Fail(id, LoadString(AFX_IDP_PARSE_INT));
            return;
        case ParsedInteger::Kind::TooLarge:
            // The field is left untouched and the refusal put off, so that a following range check
            // can name the limits.
            pDX->m_last = CDataExchange::LastText{id, &value, value, true};
            return;
        case ParsedInteger::Kind::Number:
            // Must come before the assignment: it saves the old value for DDV_MinMaxInt to
            // restore.
            pDX->m_last = CDataExchange::LastText{id, &value, value, false};
            value = parsed.value;
            return;
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    if (pDX->Failed() || !pDX->m_bSaveAndValidate || !pDX->m_last) {
        return;
    }
    const CDataExchange::LastText last = *pDX->m_last;
    // Clearing the record stops Finish from refusing the same edit again; it also makes a second
    // range check on this field do nothing.
    pDX->m_last.reset();
    // The flag is tested first because a too-large number never reached the field: `value` is then
    // the old one and may lie within the range.
    if (last.tooLarge || value < minVal || value > maxVal) {
        *last.field = last.previous;  // a refused number leaves the field as it was
        pDX->Fail(last.controlId, FormatRangeMessage(minVal, maxVal));
    }
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
    if (pDX->Failed()) {
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        value = pDX->m_form.IsDlgButtonChecked(id);
    } else {
        // Any nonzero value shows as checked, though saving stores whatever state the form
        // reports.
        pDX->m_form.CheckDlgButton(id, value != 0 ? 1 : 0);
    }
}
