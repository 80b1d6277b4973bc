#pragma once

#include "log/RollRecord.h"
#include "log/Target.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>

class FrameWindow;
class QLabel;

// "Target DCV 5 — last attack #7: Hit"; "Target DCV 5 — no attack judged yet" until a roll to
// hit was judged against this target. `last` is the newest record judged against any target.
QString TargetLineText(std::int32_t dcv, const RollRecord* last);

// The frame's line under the form while a target is set: the target and the verdict of the last
// roll to hit, at a glance. With no target the frame shows no line and is as it would be without
// one. It follows the setting and the log until it, the setting or the log goes.
class TargetLine final : public RollLogObserver {
public:
    TargetLine(FrameWindow& frame, TargetSetting& target, RollLog& rolls);
    ~TargetLine() override;
    TargetLine(const TargetLine&) = delete;
    TargetLine& operator=(const TargetLine&) = delete;

    // nullptr until a target was first set.
    QLabel* Label() const;
    // The line's words while a target is set; empty while none is.
    QString Text() const;

    void RollAdded(const RollRecord& record) override;
    void RollLogCleared() override;
    void RollLogDestroyed() override { m_rolls = nullptr; }

private:
    void Show();

    FrameWindow& m_frame;
    TargetListener m_target;
    RollLog* m_rolls;
    QPointer<QLabel> m_label;
    // The newest roll judged against a target, as far as the line needs it.
    std::optional<RollRecord> m_last;
};
