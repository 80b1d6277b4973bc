#include "tests/support/OwnStateFolders.h"

#include <QApplication>

#include <gtest/gtest.h>

// The sound tests need an application object for the sound service and the alert; no display.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const OwnStateFolders state;
    if (!state.Made()) {
        return 1;
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
