// The desktop program: the toolkit's application object, then the program's run on it.
#include "shell/qt/Startup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    return RunTarvex(application);
}
