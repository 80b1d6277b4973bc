#include "sheet/Form.h"

#include <string>

void CForm::SetDlgItemInt(int id, std::int32_t value, bool isSigned) {
    SetDlgItemText(
        id, isSigned ? std::to_string(value) : std::to_string(static_cast<std::uint32_t>(value)));
}

void CForm::CheckRadioButton(int first, int last, int check) {
    for (int id = first; id <= last; ++id) {
        CheckDlgButton(id, id == check ? 1 : 0);
    }
}
