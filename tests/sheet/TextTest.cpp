/*
 * Checks the conversion between Windows-1252, one byte per character, and UTF-8, including input
 * that has no counterpart or is malformed.
 */
#include "sheet/Text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Text, HalfSignIsOneByteInsideAndTwoInUtf8) {
    EXPECT_EQ(Cp1252ToUtf8("+\xBD"), "+\xC2\xBD");
    EXPECT_EQ(Utf8ToCp1252("+\xC2\xBD"), "+\xBD");
}

TEST(Text, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // Includes the five byte values that Windows-1252 leaves unassigned; they must come back
    // unchanged too.
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Text, WhatHasNoSingleByteFormBecomesAQuestionMark) {
    struct Row {
        const char* name;
        const char* utf8;
        const char* cp1252;
    };
    // A well-formed character without a counterpart gives one question mark however long it is,
    // while malformed input gives one per byte: three for the surrogate.
    const std::vector<Row> rows{
        {"euro sign maps", "\xE2\x82\xAC", "\x80"}, {"CJK character", "\xE6\x97\xA5", "?"},
        {"emoji", "\xF0\x9F\x8E\xB2", "?"},         {"lone continuation byte", "\x80", "?"},
        {"truncated sequence", "a\xC2", "a?"},      {"overlong slash", "\xC0\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "???"},       {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Utf8ToCp1252(row.utf8), row.cp1252) << row.name;
    }
}

}  // namespace
