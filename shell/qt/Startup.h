#pragma once

class QApplication;

// The desktop program's run on an application object that already exists: the program's command
// line (what the toolkit left of it), the application's start-up, then the event loop. Returns
// the exit code.
int RunTarvex(QApplication& application);
