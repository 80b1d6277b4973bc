/*
 * Keeps a line of text in the frame in step with the target setting and the roll log. News from
 * either ends in Show, which rebuilds the words from the setting as it stands and a kept copy of
 * the newest judged roll. Clearing the log drops that copy but leaves the target.
 */
#include "shell/qt/target/TargetLine.h"

#include "shell/qt/FrameWindow.h"

#include <QLabel>

QString TargetLineText(std::int32_t dcv, const RollRecord* last) {
    QString text = QStringLiteral("Target DCV %1 \u2014 ").arg(dcv);
    // A verdict counts only for the DCV it was judged against: after a hit at 5, a target of 6
    // reads as not judged yet, and 5 set again brings the hit back if no newer roll was judged.
    if (last == nullptr || !last->target || last->target->dcv != dcv) {
        return text + QStringLiteral("no attack judged yet");
    }
    return text + QStringLiteral("last attack #%1: %2")
                      .arg(QString::number(last->number),
                           QString::fromUtf8(VerdictName(last->target->verdict).data()));
}

TargetLine::TargetLine(FrameWindow& frame, TargetSetting& target, RollLog& rolls)
    : m_frame(frame),
      m_target(target, [this](std::optional<std::int32_t>) { Show(); }),
      m_rolls(&rolls) {
    m_rolls->AddObserver(this);
    Show();
}

QLabel* TargetLine::Label() const {
    return m_label.data();
}

TargetLine::~TargetLine() {
    if (m_rolls != nullptr) {
        m_rolls->RemoveObserver(this);
    }
}

void TargetLine::RollAdded(const RollRecord& record) {
    if (record.target) {
        // Only what the line shows: the explosion's rows and the texts stay in the log.
        m_last.emplace();
        m_last->number = record.number;
        m_last->kind = record.kind;
        m_last->target = record.target;
        Show();
    }
}

void TargetLine::RollLogCleared() {
    m_last.reset();
    Show();
}

QString TargetLine::Text() const {
    const TargetSetting* setting = m_target.Setting();
    const std::optional<std::int32_t> dcv = setting ? setting->Dcv() : std::nullopt;
    return dcv ? TargetLineText(*dcv, m_last ? &*m_last : nullptr) : QString();
}

void TargetLine::Show() {
    const QString text = Text();
    const bool shown = !text.isEmpty();
    // Without a label there is nothing to hide; once one exists, a cleared target must still reach
    // ShowBottomLine.
    if (!shown && m_label.isNull()) {
        return;
    }
    if (m_label.isNull()) {
        m_label = new QLabel;
        m_label->setObjectName(QStringLiteral("TargetLine"));
    }
    if (shown) {
        m_label->setText(text);
        m_label->setAccessibleName(text);
    }
    m_frame.ShowBottomLine(*m_label, shown);
}
