#pragma once

#include "resources/Templates.h"
#include "sheet/MemoryForm.h"
#include "sheet/Resource.h"
#include "shell/MemorySheet.h"
#include "tests/support/Digits.h"
#include "tests/support/RowName.h"
#include "tests/support/ScriptedDice.h"
#include "view/TarvexView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Records what the form shows outside its controls.
struct RecordedEvents : FormEvents {
    struct Message {
        std::string text, caption;
        MessageIcon icon;
    };
    std::vector<std::string> sounds;
    std::vector<Message> messages;
    void OnSound(std::string_view fileName) override { sounds.emplace_back(fileName); }
    void OnMessage(std::string_view text, std::string_view caption, MessageIcon icon) override {
        messages.push_back({std::string(text), std::string(caption), icon});
    }
};

// Drives an open dialog with a test's callback; the dialog is cancelled if the callback leaves
// it open.
struct CallbackModalHost : ModalHost {
    std::function<void(CDialog&, MemoryForm&)> drive;
    int opened = 0;
    void RunModalLoop(CDialog& dialog, MemoryForm& dialogForm) override {
        ++opened;
        if (drive) {
            drive(dialog, dialogForm);
        }
    }
};

// The application on the in-memory form after start-up, its view rolling scripted dice.
class SheetFixture : public ::testing::Test {
protected:
    std::string Text(int id) const { return form.GetDlgItemText(id); }
    bool Checked(int id) const { return form.IsDlgButtonChecked(id) != 0; }
    void Click(int id) { form.Click(id); }
    void Command(int id) { view.OnCmdMsg(id, BN_CLICKED); }
    void Digits(std::string_view digits) {
        PressDigits(digits, [this](int button) { Command(button); });
    }

    ScriptedDice dice;
    RecordedEvents events;
    CallbackModalHost modal;
    MemorySheet sheet{{.clock = 1, .dice = &dice, .events = &events, .modalHost = &modal}};
    MemoryForm& form = sheet.Form();
    CTarvexView& view = sheet.View();
};
