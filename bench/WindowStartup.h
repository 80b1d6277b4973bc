#pragma once

// The window's start-up to its first painted frame and its resident memory when idle, beside a
// bare Qt Widgets window with one button built the same way; registered only when the build has
// the window.
void RegisterWindowStartup();
