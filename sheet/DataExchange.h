#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

class CForm;

// What an edit's text says as a number: an optional sign and digits, blanks or tabs around.
struct ParsedInteger {
    enum class Kind : std::uint8_t { Number, NotANumber, TooLarge } kind;
    std::int32_t value = 0;  // only for Number
};
ParsedInteger ParseInteger(std::string_view text);

// One run of a window's field exchange on its form, in either direction. A refusal shows its
// message, puts the focus on the refused edit and stops the exchange: later fields are neither
// read nor written.
class CDataExchange {
public:
    CDataExchange(CForm& form, bool saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_form(form) {}

    const bool m_bSaveAndValidate;
    CForm& m_form;

    bool Failed() const { return m_bFailed; }
    // Shows the refusal, puts the focus on the refused edit and stops the exchange.
    void Fail(int controlId, std::string_view message);
    // Called once the window's DoDataExchange has run.
    void Finish();

private:
    friend void DDX_Text(CDataExchange*, int, int&);
    friend void DDV_MinMaxInt(CDataExchange*, int, int, int);

    // The last field DDX_Text read, so that a range check can refuse it and keep the old value.
    struct LastText {
        int controlId;
        int* field;
        int previous;
        bool tooLarge;  // read as a number beyond 32 bits: refused by the range check that follows
    };
    std::optional<LastText> m_last;
    bool m_bFailed = false;
};

void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDX_Check(CDataExchange* pDX, int id, int& value);
