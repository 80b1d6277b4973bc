#pragma once

#include "log/Target.h"

#include <QDialog>

class QCheckBox;
class QObject;
class QSpinBox;
class Settings;
class ViewMenu;

// The target is remembered between runs (`remembered::kTargetDcv`): each change stored, and the
// file's target taken once it is read, while `context` lives.
void RememberTarget(Settings& settings, TargetSetting& target, QObject& context);

// The View menu's "Target DCV…" (F4): opens the dialog over the frame, modal to the program.
void OpenTargetDialog(ViewMenu& menu, bool checked);

// "Target DCV": a spin box for the target's DCV and a "No target" check box. It opens on the
// setting as it stands, the spin box focused with its digits selected, so that typing a DCV and
// Enter sets it; typing into the spin box clears "No target". OK (Enter) sets the setting, Cancel
// (Esc) leaves it.
class TargetDialog final : public QDialog {
public:
    TargetDialog(TargetSetting& setting, QWidget* owner);

    void accept() override;

private:
    TargetListener m_setting;
    QSpinBox* m_dcv;
    QCheckBox* m_none;
};
