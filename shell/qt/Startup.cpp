#include "shell/qt/Startup.h"

#include "shell/TarvexApp.h"
#include "shell/qt/QtPlatform.h"

#include <QApplication>
#include <QCommandLineParser>

int RunTarvex(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("Tarvex"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));

    // The program adds no options of its own.
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(application);

    QtPlatform platform;
    CTarvexApp app(platform);
    if (!app.InitInstance()) {
        return 1;
    }
    return QApplication::exec();
}
