#pragma once

#include "sheet/Form.h"

#include <QString>

class QWidget;

// The seam in front of modal message boxes, so that a test can answer them without a box on
// screen.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Modal, owned by `owner`, one OK button; returns once the box is closed.
    virtual void Show(QWidget* owner, const QString& caption, const QString& text,
                      MessageIcon icon) = 0;
};

// The real boxes.
class DesktopMessageBoxes final : public MessageBoxes {
public:
    void Show(QWidget* owner, const QString& caption, const QString& text,
              MessageIcon icon) override;
};
