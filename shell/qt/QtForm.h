#pragma once

#include "sheet/Form.h"
#include "sheet/FormModel.h"
#include "shell/qt/DialogUnits.h"

#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct ControlTemplate;
struct DialogTemplate;
class DialogNavigation;
class MessageBoxes;
enum class NavigationKey : std::uint8_t;

// What a form shows and plays outside its controls.
struct FormOutputs {
    MessageBoxes* messageBoxes = nullptr;
    std::function<void(const QString&)> playSound;
};

// The form operations on real widgets, built by walking a dialog template: one widget per
// control, placed in the template's dialog units, named after its IDC_ name. The form's state is
// its model, shown on the widgets; what the user types or checks goes back into it. Clicks and
// the loss of an edit's focus reach the target as commands, as the platform sends them.
class QtForm final : public CForm {
public:
    QtForm(const DialogTemplate& dialogTemplate, QWidget& surface, FormOutputs outputs);
    ~QtForm() override;
    QtForm(const QtForm&) = delete;
    QtForm& operator=(const QtForm&) = delete;

    void SetTarget(CommandTarget* target) { m_pTarget = target; }
    // Runs after each command the form delivered; a modal dialog closes there once it has ended.
    void SetAfterCommand(std::function<void()> afterCommand) {
        m_afterCommand = std::move(afterCommand);
    }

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

    // ---- For the window that hosts the form ----
    const DialogTemplate& Template() const { return m_model.Template(); }
    const FormModel& Model() const { return m_model; }
    const DialogUnits& Units() const { return m_units; }
    // The template's size in pixels.
    QSize PixelSize() const { return m_pixelSize; }
    QWidget* Widget(int id) const;
    void FocusFirstTabStop();

    // ---- A user's hand without the mouse (saved attacks) ----
    // A click on a button as the mouse makes it: the focus moves first (leaving an edit runs its
    // exchange, in a window that is not active as well), then the button is clicked. False, and
    // nothing clicked, for a control that is no button or is disabled, or when the exchange
    // refused a field and sent the focus back.
    bool Click(int id);
    // The next modal dialog this form opens gets `act` once it shows, as the user in it; `act`
    // closes it. An empty function forgets one not yet used.
    void WhenNextDialogOpens(std::function<void(QtForm& dialogForm)> act) {
        m_nextDialog = std::move(act);
    }

    // ---- Many commands shown as one (a group of attackers) ----
    // From HoldWidgets to ReleaseWidgets the form operations change the model alone; the widgets
    // then show the end state, each once, so that a reader is told one roll's changes rather
    // than a flood it drops with what comes after. Sounds and message boxes go on as they come;
    // a message box, a move of the focus, a dialog or a click shows what is held first. Pairs
    // nest.
    void HoldWidgets() { ++m_holdDepth; }
    void ReleaseWidgets();

private:
    class PressGate;
    class DialogKeys;

    // The control's index with a live widget, or FormModel::npos.
    std::size_t Find(int id) const;
    void Connect(std::size_t index);
    // The check states of the controls [first, last) onto their buttons.
    void ShowChecks(std::size_t first, std::size_t last);
    void OnClicked(std::size_t index);
    // The dialog manager's rules on the form as the widgets show it.
    DialogNavigation Navigation() const;
    // A key of the dialog manager on a control: true when the rules took it.
    bool Navigate(const QWidget* from, NavigationKey key);
    // Each control's place in the toolkit's focus chain: a tab stop by the rules or not.
    void ShowTabStops();
    void OnFocusChanged(QWidget* old, QWidget* now);
    bool IsControl(const QWidget* widget) const;
    void Deliver(int id, int code);
    void ShowCaption(std::size_t index);
    // The model's text on the control's widget; an edit's model then holds what the edit took.
    void ShowText(std::size_t index);
    void KeepTextsApart(std::size_t left, std::size_t right);
    // What a control's widget shows behind its model while held (kStale...), and the showing.
    void MarkStale(std::size_t index, std::uint8_t what) { m_stale[index] |= what; }
    void ShowStale();

    FormModel m_model;
    QPointer<QWidget> m_surface;
    FormOutputs m_outputs;
    DialogUnits m_units;
    QSize m_pixelSize;
    std::vector<QPointer<QWidget>> m_widgets;  // in template order, as the model's controls
    std::vector<QPoint> m_origins;             // each widget's parent's place on the form
    std::vector<std::pair<std::size_t, std::size_t>> m_rowNeighbours;
    CommandTarget* m_pTarget = nullptr;
    std::function<void()> m_afterCommand;
    QMetaObject::Connection m_focusConnection;
    std::unique_ptr<PressGate> m_pressGate;
    std::unique_ptr<DialogKeys> m_dialogKeys;
    int m_exchangeDepth = 0;
    bool m_focusSentBack = false;
    std::function<void(QtForm&)> m_nextDialog;
    int m_holdDepth = 0;
    std::vector<std::uint8_t> m_stale;  // per control, while held
};
