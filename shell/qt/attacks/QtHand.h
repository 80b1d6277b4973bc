#pragma once

#include "attacks/ApplyAttack.h"

#include <functional>

class CMainFrame;
class QtForm;

// The user's hand on the window: clicks on the form's widgets as the mouse makes them
// (QtForm::Click), the frame's commands as its menu items send them, and the dialog a click
// opens driven on its own form once it shows. What an Attacks window applies goes through it.
class QtHand final : public SheetHand {
public:
    QtHand(QtForm& form, CMainFrame& frame) : m_form(form), m_frame(frame) {}

    bool Click(int id) override;
    void Command(int id) override;
    bool ClickIntoDialog(int id, const std::function<void(DialogHand&)>& inDialog) override;

private:
    QtForm& m_form;
    CMainFrame& m_frame;
};
