#pragma once

// The sound module's memory and threads under quick rolls of the largest click.wav allowed, each
// run in a probe of its own; registered only when the build has the window.
void RegisterSoundBench();
