#pragma once

#include "shell/qt/MessageBoxes.h"

// The window's message boxes shown nowhere, for a window test that does not look at them.
struct NoMessageBoxes final : MessageBoxes {
    void Show(QWidget*, const QString&, const QString&, MessageIcon) override {}
};
