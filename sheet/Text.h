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

// ---- Text from outside in a message: a word of a script line or of a command line ----

// The word as a message quotes it: whole up to 40 bytes, else its first 40 (never ending inside
// a UTF-8 sequence) and "...".
std::string QuotedWord(std::string_view word);

// UTF-8 text for a terminal: control characters (C1 ones included) written as \xNN of their
// code, and bytes that are no UTF-8 as \xNN of the byte, so that no text can send the terminal
// an escape sequence or break the line.
std::string TerminalText(std::string_view utf8);

// A word of a command line as the programs' messages show it: quoted and made safe for the
// terminal, as a refused script line is.
std::string CommandLineWord(std::string_view word);
