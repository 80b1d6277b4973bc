#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The window tests build the real window in this process, on the offscreen platform unless
// the environment names another.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The sessions' journals and the settings the window keeps go to a folder of the run's own,
    // never to the home of whoever runs the tests.
    const QTemporaryDir state;
    if (!state.isValid()) {
        return 1;
    }
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.filePath(QStringLiteral("state"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(state.filePath(QStringLiteral("config"))));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvex"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));
    return RUN_ALL_TESTS();
}
