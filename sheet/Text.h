#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The program's texts are single-byte Windows-1252 strings ("\xBD" is "½"). These convert at the
// edges only: the terminal, JSON, the toolkit.

// Every byte becomes its character; the five bytes the code page leaves undefined stand for the
// control characters of the same number.
std::string Cp1252ToUtf8(std::string_view text);

// A character with no single-byte form, and a byte sequence that is not UTF-8, becomes '?'.
std::string Utf8ToCp1252(std::string_view text);

// The 0-based offset of the first byte that does not start or continue a well-formed UTF-8
// sequence (overlong forms, surrogates and values past U+10FFFF included), or npos.
std::size_t FindInvalidUtf8(std::string_view text);

// The Unicode code point of one Windows-1252 byte.
char32_t Cp1252ToCodePoint(unsigned char byte);

// Appends a JSON string literal of UTF-8 text: quotes, backslashes and control characters escaped.
void AppendJsonString(std::string& out, std::string_view utf8);
