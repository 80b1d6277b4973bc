#include "shell/qt/Startup.h"

#include "shell/TarvexApp.h"
#include "shell/qt/QtFrontEnd.h"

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

    QtFrontEnd frontEnd;
    CTarvexApp app(frontEnd);
    if (!app.InitInstance()) {
        return 1;
    }
    return QApplication::exec();
}
