#include "tests/support/OwnStateFolders.h"

#include <QApplication>

#include <gtest/gtest.h>

// The window tests build the real window in this process, on the offscreen platform unless
// the environment names another.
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
    QApplication::setApplicationName(QStringLiteral("Tarvex"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));
    return RUN_ALL_TESTS();
}
