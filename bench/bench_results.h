#pragma once
// What the benchmarks measured, gathered for one table at the end of a run.

#include <string>
#include <vector>

enum class Column { PhysicsLiteral, PhysicsFast, FrameLiteral, FrameFast, DrawingSoftware, DrawingWindow, Count };

// The median of a benchmark's per-frame times, in milliseconds.
class FrameTimes {
public:
    void Add(double ms) { ms_.push_back(ms); }
    double Median() const;

private:
    std::vector<double> ms_;
};

// Column::Count records nothing.
void Record(int boxes, Column column, double ms);
// The peak resident memory of the process so far, in MiB.
double PeakMemoryMiB();
// Prints the table of every size measured, with the ratio of literal to fast
// physics, to standard output, after the tables added below.
void PrintSummary();
// A table of its own that a benchmark file prints with the summary.
void AddSummary(void (*print)());
