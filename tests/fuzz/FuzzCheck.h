#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// A broken expectation inside a fuzz target: the fault goes to standard error and the target
// aborts, so that libFuzzer keeps the input as a crash.

// A text with its bytes visible: bytes outside printable ASCII, quotes and backslashes escaped.
inline std::string FuzzQuote(std::string_view text, std::size_t limit = 200) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\') {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += text[i];
        }
    }
    out += text.size() > limit ? "\"... (" + std::to_string(text.size()) + " bytes)" : "\"";
    return out;
}

[[noreturn]] inline void FuzzFail(const std::string& what) {
    std::fprintf(stderr, "FUZZ FAULT: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void FuzzExpect(bool holds, const std::string& what) {
    if (!holds) {
        FuzzFail(what);
    }
}

inline void FuzzExpectNoFaults(const std::vector<std::string>& faults, const std::string& where) {
    if (faults.empty()) {
        return;
    }
    std::string text = "broken invariants " + where + ":";
    for (const std::string& fault : faults) {
        text += "\n  " + fault;
    }
    FuzzFail(text);
}

// Splits a fuzz input into parts without putting any byte out of reach: TakeText runs to a
// backslash followed by anything but a second backslash (two backslashes stand for one).
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : m_text(reinterpret_cast<const char*>(data), size) {}

    // 0 when the input has run out.
    int TakeByte() {
        if (m_text.empty()) {
            return 0;
        }
        const auto byte = static_cast<unsigned char>(m_text.front());
        m_text.remove_prefix(1);
        return byte;
    }
    std::string TakeText() {
        std::string out;
        while (!m_text.empty()) {
            const char c = m_text.front();
            m_text.remove_prefix(1);
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_text.empty()) {
                break;
            }
            const char next = m_text.front();
            m_text.remove_prefix(1);
            if (next != '\\') {
                break;
            }
            out += '\\';
        }
        return out;
    }
    std::string TakeRest() {
        std::string out(m_text);
        m_text = {};
        return out;
    }

private:
    std::string_view m_text;
};
