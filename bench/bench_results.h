#pragma once
// What the benchmarks of tumble_bench measured, gathered for one table at
// the end of a run.

enum class Column { PhysicsLiteral, PhysicsFast, FrameLiteral, FrameFast, DrawingSoftware, Count };

// Column::Count records nothing.
void Record(int boxes, Column column, double ms);
// The peak resident memory of the process so far, in MiB.
double PeakMemoryMiB();
// Prints the table of every size measured, with the ratio of literal to fast
// physics, to standard output, after the tables added below.
void PrintSummary();
// A table of its own that a benchmark file prints with the summary.
void AddSummary(void (*print)());
