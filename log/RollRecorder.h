#pragma once

#include "log/RollRecord.h"
#include "log/Target.h"
#include "sheet/Form.h"
#include "view/TarvexView.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

// Makes the records of the log. It stands between the view and its form: every form operation
// goes on to the real form unchanged, and while a roll command runs it keeps what the command
// writes into the result controls, so the record holds the texts the form shows once the command
// has ended without reading any of them back.
class RollRecorder final : public CForm {
public:
    RollRecorder(RollLog& log, LocalClock clock);

    // The form every operation goes on to; call before the view's first operation.
    void Wrap(CForm& form) { m_pForm = &form; }
    CForm* Wrapped() const { return m_pForm; }

    // Bracket every command the view takes. A roll command (one of RollCommands()) that reached
    // the view at the outermost level leaves one record when it ends.
    void BeginCommand(const CTarvexView& view, int id, int code);
    void EndCommand();

    // The second half of every command, in one place: runs once at the end of each command that
    // reached the view at the outermost level (from the form, the menu or a key), after a roll's
    // record went into the log and the log's observers were told.
    void SetCommandEnded(std::function<void()> ended) { m_commandEnded = std::move(ended); }

    // The rolls from now to EndGroup are one group of attackers: each record carries the number
    // of the group's first. Groups do not nest; a second BeginGroup starts a new group.
    void BeginGroup();
    void EndGroup();
    // Told as a run of groups starts and as it ends (a window shows its form once, at the end).
    void SetGroupHooks(std::function<void()> began, std::function<void()> ended) {
        m_groupBegan = std::move(began);
        m_groupEnded = std::move(ended);
    }

    // The target's DCV every roll to hit that starts is judged against while one is set: its
    // record holds the target and the verdict (RollRecord::target).
    TargetSetting& Target() { return m_target; }
    const TargetSetting& Target() const { return m_target; }
    // As Target().Set: false for a DCV out of range, which changes nothing.
    bool SetTarget(std::optional<std::int32_t> dcv) { return m_target.Set(dcv); }

    // What a roll that started now would record as its settings.
    RollSettings CurrentSettings(const CTarvexView& view) const;

    // ---- The form operations ----
    void SetDlgItemText(int id, std::string_view text) override;
    void SetDlgItemInt(int id, std::int32_t value, bool isSigned = false) override;
    std::string GetDlgItemText(int id) const override { return m_pForm->GetDlgItemText(id); }
    int IsDlgButtonChecked(int id) const override { return m_pForm->IsDlgButtonChecked(id); }
    void CheckDlgButton(int id, int state) override { m_pForm->CheckDlgButton(id, state); }
    void EnableWindow(int id, bool enable) override { m_pForm->EnableWindow(id, enable); }
    void ResetContent(int id) override;
    void AddString(int id, std::string_view row) override;
    void InsertString(int id, int index, std::string_view row) override;
    void MessageBox(std::string_view text, std::string_view caption, MessageIcon icon) override {
        m_pForm->MessageBox(text, caption, icon);
    }
    void PlaySound(std::string_view fileName) override { m_pForm->PlaySound(fileName); }
    void BeginExchange() override { m_pForm->BeginExchange(); }
    void EndExchange() override { m_pForm->EndExchange(); }
    void GotoDlgCtrl(int id) override { m_pForm->GotoDlgCtrl(id); }
    int RunModal(CDialog& dialog) override { return m_pForm->RunModal(dialog); }

private:
    // Straight into the pending record, without a copy of the settings to move a roll; `roll`
    // is the kind of the roll that starts, if any.
    void ReadSettings(const CTarvexView& view, RollSettings& settings,
                      const RollCommand* roll = nullptr) const;

    RollLog& m_log;
    LocalClock m_clock;
    TargetSetting m_target;
    // The target the roll that runs is judged against: the one set when it started, for a roll
    // to hit.
    std::optional<std::int32_t> m_pendingTarget;
    CForm* m_pForm = nullptr;
    std::function<void()> m_commandEnded;
    std::function<void()> m_groupBegan;
    std::function<void()> m_groupEnded;
    int m_depth = 0;
    // While a group runs: the log's numbers start at 1, so 0 is no group.
    std::uint64_t m_groupFirst = 0;
    bool m_recording = false;  // m_pending is the record of the roll that runs
    // The record of the roll that runs: each write into a result control goes straight into it,
    // as the number or the few bytes it is.
    RollRecord m_pending;
    // The explosion list as the roll writes it; its buffers stay for the next roll, and the
    // record gets a copy of its exact size.
    TextRows m_rows;
    // The effect roll button's caption and its unit as last written (the template's at first).
    InternedText m_power;
    InternedText m_unit;
    // The dice source of the roll that runs, and how many dice the roll before drew.
    DiceSource* m_dice = nullptr;
    std::size_t m_lastDice = 0;
};

// The settings of the sheet as it stands, as a roll's record keeps them: the view's fields and the
// buttons of `form`, the view's form or the one a recorder wraps. The effect's power and unit are
// left as they are (the recorder keeps them as the effect roll button last showed them). `roll`,
// the roll that starts if any, has told the Explosion box already when that box tells its kind.
void ReadSheetSettings(const CTarvexView& view, const CForm& form, RollSettings& settings,
                       const RollCommand* roll = nullptr);

// The view whose commands pass through a recorder.
class CRecordedView final : public CTarvexView {
public:
    CRecordedView(DiceSource& dice, RollRecorder& recorder)
        : CTarvexView(dice), m_recorder(recorder) {}

    bool OnCmdMsg(int id, int code) override {
        m_recorder.BeginCommand(*this, id, code);
        const bool handled = CTarvexView::OnCmdMsg(id, code);
        m_recorder.EndCommand();
        return handled;
    }

private:
    RollRecorder& m_recorder;
};
