#include "shell/qt/target/TargetDialog.h"

#include "shell/qt/FrameWindow.h"
#include "shell/qt/ScreenReader.h"
#include "shell/qt/Settings.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/target/TargetLine.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <utility>

namespace {

QString TargetText(std::optional<std::int32_t> dcv) {
    return dcv ? QString::number(*dcv) : QString();
}

// A DCV of the file's text; none for an empty, unreadable or out-of-range one.
std::optional<std::int32_t> TargetOfText(const QString& text) {
    bool number = false;
    const int dcv = text.toInt(&number);
    if (!number || dcv < kLowestTargetDcv || dcv > kHighestTargetDcv) {
        return std::nullopt;
    }
    return dcv;
}

// Lives as long as its context and holds the listener that stores each change.
class TargetKeeper final : public QObject {
public:
    TargetKeeper(Settings& settings, TargetSetting& target, QObject& context)
        : QObject(&context), m_listener(target, [&settings](std::optional<std::int32_t> dcv) {
              settings.Set(remembered::kTargetDcv, TargetText(dcv));
          }) {
        // A target set before the file came outranks the file's, as Settings keeps it.
        settings.Watch<QString>(remembered::kTargetDcv, *this, [this](const QString& text) {
            if (TargetSetting* setting = m_listener.Setting()) {
                setting->Set(TargetOfText(text));
            }
        });
    }

private:
    TargetListener m_listener;
};

// Tells readers `text` once the frame is active again after the dialog, so that their
// presenting of the focus coming back does not cut it off; at the latest after a second.
class TellWhenActive final : public QObject {
public:
    TellWhenActive(QWidget& frame, ScreenReaderNotes& notes, QString text)
        : QObject(notes.StatusLine()), m_notes(notes), m_text(std::move(text)) {
        frame.installEventFilter(this);
        QTimer::singleShot(frame.isActiveWindow() ? 0 : 1000, this, &TellWhenActive::Tell);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) {
            watched->removeEventFilter(this);
            // After the focus has come back to its control.
            QTimer::singleShot(0, this, &TellWhenActive::Tell);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Tell() {
        if (!std::exchange(m_told, true)) {
            m_notes.Tell(m_text);
            deleteLater();
        }
    }

    ScreenReaderNotes& m_notes;  // lives as long as its status line, this object's parent
    QString m_text;
    bool m_told = false;
};

}  // namespace

void RememberTarget(Settings& settings, TargetSetting& target, QObject& context) {
    new TargetKeeper(settings, target, context);
}

TargetDialog::TargetDialog(TargetSetting& setting, QWidget* owner)
    : QDialog(owner),
      m_setting(setting, {}),
      m_dcv(new QSpinBox(this)),
      m_none(new QCheckBox(QStringLiteral("&No target"), this)) {
    setObjectName(QStringLiteral("IDD_TARGET_DCV"));
    setWindowTitle(QStringLiteral("Target DCV"));
    setAccessibleName(windowTitle());

    const std::optional<std::int32_t> dcv = setting.Dcv();
    m_dcv->setObjectName(QStringLiteral("target_dcv"));
    m_dcv->setRange(kLowestTargetDcv, kHighestTargetDcv);
    m_dcv->setValue(dcv.value_or(0));
    m_dcv->setAccessibleName(QStringLiteral("Target's DCV"));
    m_none->setObjectName(QStringLiteral("target_none"));
    m_none->setChecked(!dcv.has_value());

    auto* label = new QLabel(QStringLiteral("Target's &DCV:"), this);
    label->setBuddy(m_dcv);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("target_ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("target_cancel"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    auto* form = new QFormLayout;
    form->addRow(label, m_dcv);
    form->addRow(m_none);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Typing a DCV means one: even the digits it already showed.
    connect(m_dcv, &QSpinBox::textChanged, m_none, [this] { m_none->setChecked(false); });
    connect(buttons, &QDialogButtonBox::accepted, this, &TargetDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TargetDialog::reject);
    m_dcv->setFocus(Qt::OtherFocusReason);
    m_dcv->selectAll();
}

void TargetDialog::accept() {
    // Before the digits are read: reading them may tidy their text, which clears the box.
    const bool none = m_none->isChecked();
    m_dcv->interpretText();
    if (TargetSetting* setting = m_setting.Setting()) {
        setting->Set(none ? std::nullopt : std::optional(m_dcv->value()));
    }
    QDialog::accept();
}

void OpenTargetDialog(ViewMenu& menu, bool /*checked*/) {
    TargetSetting* target = menu.Sheet().target;
    if (target == nullptr) {
        return;
    }
    // The dialog closes onto the window it was opened from: F4 works in the companions too.
    QWidget* owner = &menu.Sheet().frame;
    if (QWidget* active = QApplication::activeWindow();
        active != nullptr && active->parentWidget() == owner && !active->isModal()) {
        owner = active;
    }
    auto* dialog = new TargetDialog(*target, owner);
    // Not every window manager, nor every platform, activates a dialog's owner as it closes.
    QObject::connect(dialog, &QDialog::finished, owner, [owner] { owner->activateWindow(); });
    // Readers leave the frame's line unsaid as it changes: OK tells them what it says now.
    if (ScreenReaderNotes* notes = menu.Sheet().notes; notes != nullptr && notes->StatusLine()) {
        const TargetLine* line = menu.Sheet().targetLine;
        QObject::connect(dialog, &QDialog::accepted, notes->StatusLine(), [owner, notes, line] {
            const QString text = line != nullptr ? line->Text() : QString();
            new TellWhenActive(*owner, *notes,
                               text.isEmpty() ? QStringLiteral("No target.") : text);
        });
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}
