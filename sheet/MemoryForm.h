#pragma once

#include "sheet/Form.h"
#include "sheet/FormModel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ControlTemplate;
struct DialogTemplate;
class MemoryForm;

// What a form shows the user outside its controls: sounds and message boxes.
class FormEvents {
public:
    virtual ~FormEvents() = default;
    virtual void OnSound(std::string_view /*fileName*/) {}
    virtual void OnMessage(std::string_view /*text*/, std::string_view /*caption*/,
                           MessageIcon /*icon*/) {}
};

// Runs the modal loop of a dialog opened from an in-memory form: feeds user actions to the
// dialog's form until the dialog has ended.
class ModalHost {
public:
    virtual ~ModalHost() = default;
    virtual void RunModalLoop(CDialog& dialog, MemoryForm& dialogForm) = 0;
};

// A form held in memory, built from its template: the form model with the platform's keyboard
// focus and its notifications, and the clicks and pastes of a user.
class MemoryForm final : public CForm, public FormModel {
public:
    explicit MemoryForm(const DialogTemplate& dialogTemplate);

    void SetTarget(CommandTarget* target) { m_pTarget = target; }
    void SetEvents(FormEvents* events) { m_pEvents = events; }
    // Without a host a dialog is cancelled as soon as it opens.
    void SetModalHost(ModalHost* host) { m_pModalHost = host; }

    // ---- The form operations ----
    void SetDlgItemText(int id, std::string_view text) override;
    std::string GetDlgItemText(int id) const override;
    int IsDlgButtonChecked(int id) const override;
    void CheckDlgButton(int id, int state) override;
    void EnableWindow(int id, bool enable) override;
    void ResetContent(int id) override;
    void AddString(int id, std::string_view row) override;
    void InsertString(int id, int index, std::string_view row) override;
    void MessageBox(std::string_view text, std::string_view caption, MessageIcon icon) override;
    void PlaySound(std::string_view fileName) override;
    void BeginExchange() override { ++m_exchangeDepth; }
    void EndExchange() override { --m_exchangeDepth; }
    void GotoDlgCtrl(int id) override;
    int RunModal(CDialog& dialog) override;

    // ---- What a user does ----
    // A mouse click: a disabled control, a static, a group box or a picture does nothing; the
    // focus moves (and the click ends if that move's exchange refused a field); an automatic
    // button flips; the command reaches the target.
    void Click(int id);
    // Moves the focus as a click would, without the click's command. False when the control
    // cannot take the focus or the move's exchange refused a field.
    bool MoveFocus(int id);
    enum class PasteResult { Pasted, NotAnEdit, ReadOnly, Disabled, FocusRefused };
    // Moves the focus to an edit as a click would, then replaces its whole text.
    PasteResult Paste(int id, std::string_view text);
    // A key that the form takes itself: Tab, Shift+Tab and the arrows move the focus by the
    // dialog manager's rules (DialogNavigation), each move as a click would make it, and an
    // automatic radio button an arrow lands on unchecked is clicked; an edit reached so has all
    // of its text selected. Space clicks the focused button. False when the key did nothing.
    bool PressKey(int virtualKey, std::uint8_t modifiers);

    // ---- What a user sees (the rest is the model's) ----
    int Focus() const { return m_focus; }
    // True while all of the edit's text is selected (after a refused exchange).
    bool IsTextSelected(int id) const { return m_selectedAll == id && m_selectedAll != 0; }
    // Whether a control of this kind can take the keyboard focus at all.
    static bool TakesFocus(const ControlTemplate& control);

private:
    void FocusFirstTabStop();

    CommandTarget* m_pTarget = nullptr;
    FormEvents* m_pEvents = nullptr;
    ModalHost* m_pModalHost = nullptr;
    int m_focus = 0;
    int m_selectedAll = 0;
    int m_exchangeDepth = 0;
};
