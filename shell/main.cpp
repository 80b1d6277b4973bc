// The desktop program: the toolkit's application object, its standard command line, then the
// application's start-up and the event loop.
#include "shell/TarvexApp.h"
#include "shell/qt/QtPlatform.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvex"));
    QApplication::setApplicationVersion(QStringLiteral("2.0"));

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
