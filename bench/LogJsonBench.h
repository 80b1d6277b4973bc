#pragma once

// The log's JSON for a full log of 99-die killing explosions: streamed beside made whole, and the
// peak memory and time of `log --json` through the real tarvex-sheet.
void RegisterLogJsonBenchmarks();
