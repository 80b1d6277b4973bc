// Arbitrary bytes as the texts of the two number edits, exchanged from the form when the dice edit
// loses the focus. A reference reading of the text, written here apart from the parser, says what
// the exchange must do: take the number, or refuse it with the right message and the focus on the
// refused edit, keeping the field in its range.
#include "sheet/DataExchange.h"
#include "sheet/MemoryForm.h"
#include "sheet/Resource.h"
#include "shell/MemorySheet.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/SheetInvariants.h"
#include "view/TarvexView.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// What a text says as a number: nullopt when it is not one; otherwise the value, clamped to
// +-10^12 (far outside every range), so that "too large for 32 bits" is just out of range.
struct Reading {
    bool number = false;
    std::int64_t value = 0;
};

Reading ReadNumber(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return {};
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return {};
        }
    }
    while (text.size() > 1 && text.front() == '0') {
        text.remove_prefix(1);
    }
    constexpr std::int64_t kFar = 1'000'000'000'000;
    std::int64_t value = kFar;
    if (text.size() <= 12) {
        value = 0;
        for (char c : text) {
            value = value * 10 + (c - '0');
        }
    }
    return {true, negative ? -value : value};
}

struct Messages : FormEvents {
    struct Message {
        std::string text, caption;
        MessageIcon icon;
    };
    std::vector<Message> shown;
    void OnMessage(std::string_view text, std::string_view caption, MessageIcon icon) override {
        shown.push_back({std::string(text), std::string(caption), icon});
    }
};

// The parser alone against the reference reading.
void CheckParser(std::string_view text) {
    const ParsedInteger parsed = ParseInteger(text);
    const Reading reading = ReadNumber(text);
    const bool fits = reading.number && reading.value >= INT32_MIN && reading.value <= INT32_MAX;
    using Kind = ParsedInteger::Kind;
    const Kind expected = !reading.number ? Kind::NotANumber : fits ? Kind::Number : Kind::TooLarge;
    FuzzExpect(parsed.kind == expected, "ParseInteger(" + FuzzQuote(text) + ") gives kind " +
                                            std::to_string(static_cast<int>(parsed.kind)) +
                                            ", not " + std::to_string(static_cast<int>(expected)));
    if (expected == Kind::Number) {
        FuzzExpect(parsed.value == reading.value,
                   "ParseInteger(" + FuzzQuote(text) + ") gives " + std::to_string(parsed.value));
    }
}

struct Field {
    int id;
    std::int32_t CTarvexView::*member;
    int minimum, maximum;
    std::string text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::int32_t startDice = input.TakeByte() % 101;
    const std::int32_t startOcv = input.TakeByte() % 41;
    const std::string diceText = input.TakeText();
    const std::string ocvText = input.TakeRest();
    CheckParser(diceText);
    CheckParser(ocvText);

    Messages messages;
    MemorySheet sheet({.clock = 1, .events = &messages});
    MemoryForm& form = sheet.Form();
    CTarvexView& view = sheet.View();
    view.m_nDice = startDice;
    view.m_nOcv = startOcv;
    view.UpdateData(false);

    form.SetDlgItemText(IDC_DICE, diceText);
    form.SetDlgItemText(IDC_OCV, ocvText);
    form.MoveFocus(IDC_DICE);
    form.MoveFocus(IDC_ROLL);

    const std::string inputs = "dice " + FuzzQuote(diceText) + " (was " +
                               std::to_string(startDice) + "), OCV " + FuzzQuote(ocvText) +
                               " (was " + std::to_string(startOcv) + ")";
    const Field fields[] = {
        {IDC_DICE, &CTarvexView::m_nDice, CTarvexView::kMinDice, CTarvexView::kMaxDice, diceText},
        {IDC_OCV, &CTarvexView::m_nOcv, CTarvexView::kMinOcv, CTarvexView::kMaxOcv, ocvText}};
    const std::int32_t start[] = {startDice, startOcv};
    std::optional<int> refused;
    std::string expectedMessage;
    for (std::size_t i = 0; i < 2; ++i) {
        const Field& field = fields[i];
        const std::int32_t now = view.*field.member;
        if (refused) {
            FuzzExpect(now == start[i], "a field after the refused one changed: " + inputs);
            continue;
        }
        const Reading reading = ReadNumber(field.text);
        if (!reading.number) {
            refused = field.id;
            expectedMessage = "Please enter an integer.";
        } else if (reading.value < field.minimum || reading.value > field.maximum) {
            refused = field.id;
            expectedMessage = "Please enter an integer between " + std::to_string(field.minimum) +
                              " and " + std::to_string(field.maximum) + ".";
        } else {
            FuzzExpect(now == reading.value, "the exchange took " + std::to_string(now) +
                                                 " instead of " + std::to_string(reading.value) +
                                                 ": " + inputs);
            continue;
        }
        // A refused field keeps a value of its range (the one it had).
        FuzzExpect(now == start[i],
                   "a refused field changed to " + std::to_string(now) + ": " + inputs);
    }

    if (!refused) {
        FuzzExpect(messages.shown.empty(), "a message for accepted texts: " + inputs);
        FuzzExpect(form.Focus() == IDC_ROLL, "the focus did not reach the button: " + inputs);
    } else {
        FuzzExpect(messages.shown.size() == 1,
                   std::to_string(messages.shown.size()) + " messages for one refusal: " + inputs);
        const Messages::Message& shown = messages.shown.front();
        FuzzExpect(shown.text == expectedMessage && shown.caption == "Tarvex" &&
                       shown.icon == MessageIcon::Exclamation,
                   "message " + FuzzQuote(shown.text) + " captioned " + FuzzQuote(shown.caption) +
                       " instead of " + FuzzQuote(expectedMessage) + ": " + inputs);
        FuzzExpect(form.Focus() == *refused && form.IsTextSelected(*refused),
                   "the focus is on " + std::to_string(form.Focus()) + ", not on the refused " +
                       std::to_string(*refused) + " with its text selected: " + inputs);
        // The refused text stays for the user to correct.
        FuzzExpect(form.GetDlgItemText(*refused) == (*refused == IDC_DICE ? diceText : ocvText),
                   "the refused text was rewritten: " + inputs);
    }
    FuzzExpectNoFaults(CheckSheetInvariants(view, form), "after the exchange of " + inputs);

    // A refused dice text is asked about again at every loss of the focus.
    if (refused == IDC_DICE) {
        form.MoveFocus(IDC_OCV);
        FuzzExpect(messages.shown.size() == 2 && form.Focus() == IDC_DICE,
                   "a refused dice text was not asked about again: " + inputs);
    }
    return 0;
}
