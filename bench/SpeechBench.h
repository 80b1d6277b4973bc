#pragma once

// The window's answer to keys while speech, or speech and sound, hang, and the View menu's first
// opening with speech-dispatcher and without; registered only when the build has the window.
void RegisterSpeechBenchmarks();
