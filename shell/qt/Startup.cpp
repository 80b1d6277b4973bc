/*
 * Brings the program up in a fixed order: name and version, command line, front end and
 * application, event loop. A command line that can be answered without a window ends the run
 * before the front end is built.
 */
#include "shell/qt/Startup.h"

#include "shell/TarvexApp.h"
#include "shell/Version.h"
#include "shell/WindowCommandLine.h"
#include "shell/qt/QtFrontEnd.h"

#include <QApplication>
#include <QStringList>

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

int RunTarvex(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("Tarvex"));
    QApplication::setApplicationVersion(
        QString::fromUtf8(TarvexVersion().data(), static_cast<qsizetype>(TarvexVersion().size())));

    // What the toolkit left of the command line, now without its own options.
    std::vector<std::string> words;
    const QStringList arguments = application.arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        words.push_back(arguments[i].toStdString());
    }
    // The views point into `words`, which must be complete by now and stay unchanged while they
    // are used.
    const std::vector<std::string_view> args(words.begin(), words.end());
    const WindowCommandLine commandLine = ParseWindowCommandLine(args, ToolkitOptions::Taken);
    if (const std::optional<int> exitCode =
            AnswerWithoutWindow(commandLine, std::cout, std::cerr)) {
        return *exitCode;
    }

    // Declared before the application that is given it, and so destroyed after it.
    QtFrontEnd frontEnd;
    CTarvexApp app(frontEnd);
    CCommandLineInfo cmdInfo;
    cmdInfo.m_seed = commandLine.options.seed;
    if (!app.InitInstance(cmdInfo)) {
        return 1;
    }
    return QApplication::exec();
}
