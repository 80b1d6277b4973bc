#pragma once

class QApplication;

// The desktop program's run on an application object that already exists: the toolkit's
// standard command line, the application's start-up, then the event loop. Returns the exit code.
int RunTarvex(QApplication& application);
