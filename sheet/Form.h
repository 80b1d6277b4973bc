#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CDialog;

// Notification codes a command carries with the control's number.
inline constexpr int BN_CLICKED = 0;  // also menu items and keys of the keyboard table
inline constexpr int EN_KILLFOCUS = 0x0200;

enum class MessageIcon : std::uint8_t { Information, Exclamation };

// Whatever receives the commands of a form: the view, or an open dialog.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // True when a handler took the command.
    virtual bool OnCmdMsg(int id, int code) = 0;
};

// The form operations: all that the logic reads or writes of a form, by control number. One
// implementation keeps the form in memory (tests, the headless sheet), another binds a real window.
// A number the form does not have is ignored, as the platform ignores it.
class CForm {
public:
    virtual ~CForm() = default;

    // The control's whole text becomes `text`, blanks included; edits, statics and captions alike.
    virtual void SetDlgItemText(int id, std::string_view text) = 0;
    virtual std::string GetDlgItemText(int id) const = 0;
    // The decimal digits of the value read as unsigned 32 bits (as signed with `isSigned`), as
    // SetDlgItemText writes them; a form that keeps numbers may take the number instead.
    virtual void SetDlgItemInt(int id, std::int32_t value, bool isSigned = false);

    virtual int IsDlgButtonChecked(int id) const = 0;
    // Sets the check state; no command reaches the target.
    virtual void CheckDlgButton(int id, int state) = 0;
    // Checks `check` and clears every other button numbered first..last, by number, not group.
    void CheckRadioButton(int first, int last, int check);

    virtual void EnableWindow(int id, bool enable) = 0;

    // The list-box messages LB_RESETCONTENT, LB_ADDSTRING (sorted, ignoring case) and
    // LB_INSERTSTRING (index -1 appends).
    virtual void ResetContent(int id) = 0;
    virtual void AddString(int id, std::string_view row) = 0;
    virtual void InsertString(int id, int index, std::string_view row) = 0;

    // A modal box with one OK button; returns when the user has closed it.
    virtual void MessageBox(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
    // Starts the wave file and returns at once; a new sound cuts off the one before.
    virtual void PlaySound(std::string_view fileName) = 0;

    // Field exchange support: no control notifications while an exchange runs, and after a
    // refusal the focus goes to the refused edit with all of its text selected.
    virtual void BeginExchange() = 0;
    virtual void EndExchange() = 0;
    virtual void GotoDlgCtrl(int id) = 0;

    // Runs a dialog modally, owned by this form's window; returns the code it ended with.
    virtual int RunModal(CDialog& dialog) = 0;
};
