#pragma once

// The keypad as the tests press it: one mapping from a digit to its button.

#include "sheet/Resource.h"

#include <string_view>

constexpr int DigitButton(char digit) {
    return digit == '0' ? IDC_DIGIT_0 : IDC_DIGIT_1 + (digit - '1');
}

// Presses the button of each digit in turn, as a user types a number on the keypad.
template <class Press>
void PressDigits(std::string_view digits, Press&& press) {
    for (char digit : digits) {
        press(DigitButton(digit));
    }
}
