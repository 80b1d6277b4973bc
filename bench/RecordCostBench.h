#pragma once

// 100,000 attack rolls of 100 dice through tarvex-sheet, beside the same build without the
// recorder and beside the least such a run can cost.
void RegisterRecordCostBenchmark();
