#pragma once

#include "attacks/ApplyAttack.h"
#include "sheet/MemoryForm.h"

class MemorySheet;

// The user's hand on the in-memory form: clicks as MemoryForm::Click, commands through the frame.
// It becomes the form's modal host: the dialog a ClickIntoDialog opens gets its actions, any other
// dialog goes on to `others` (cancelled as it opens when null).
class MemoryHand final : public SheetHand, public ModalHost {
public:
    MemoryHand(MemorySheet& sheet, ModalHost* others);
    MemoryHand(const MemoryHand&) = delete;
    MemoryHand& operator=(const MemoryHand&) = delete;

    bool Click(int id) override;
    void Command(int id) override;
    bool ClickIntoDialog(int id, const std::function<void(DialogHand&)>& inDialog) override;

    void RunModalLoop(CDialog& dialog, MemoryForm& dialogForm) override;

private:
    MemorySheet& m_sheet;
    ModalHost* m_others;
    const std::function<void(DialogHand&)>* m_inDialog = nullptr;
};
