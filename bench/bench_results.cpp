/*
 * Gathers timings by heap size and prints them as a table at the end. Record fills one cell at a
 * time, in any order; PrintSummary first runs the printers registered through AddSummary, then
 * walks the rows in ascending box count. A cell that was not recorded holds NaN and prints as a
 * dash.
 */
#include "bench/bench_results.h"

#include <sys/resource.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

std::map<int, std::array<double, static_cast<size_t>(Column::Count)>> table;

// A function-local static is built on first use, so AddSummary works from another file's static
// initialiser whichever file is initialised first.
std::vector<void (*)()>& MoreTables() {
    static std::vector<void (*)()> tables;  // filled during static initialisation
    return tables;
}

void Cell(double ms) {
    if (std::isnan(ms)) {
        std::printf(" %10s |", "-");
    } else {
        std::printf(" %10.2f |", ms);
    }
}

}  // namespace

void Record(int boxes, Column column, double ms) {
    if (column == Column::Count) return;
    auto [row, fresh] = table.try_emplace(boxes);
    // Zero would pass for a measurement, so a new row starts as NaN; recording a cell twice keeps
    // the later value.
    if (fresh) row->second.fill(std::nan(""));
    row->second[static_cast<size_t>(column)] = ms;
}

double PeakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
}

void AddSummary(void (*print)()) { MoreTables().push_back(print); }

void PrintSummary() {
    for (auto print : MoreTables()) print();
    // With nothing recorded, the peak memory line is left out too.
    if (table.empty()) return;
    std::printf("\nMedian milliseconds per frame on stacked heaps, no window (physics: two particle and\n"
                "two constraint passes; frame: physics and drawing into memory by SDL's software renderer;\n"
                "drawing: the frame less its physics). The real window: tumble_window_bench.\n\n");
    std::printf("| %6s | %10s | %10s | %10s | %10s | %10s | %10s |\n", "boxes", "phys lit", "phys fast", "ratio",
                "frame lit", "frame fast", "draw sw");
    std::printf("|--------|");
    for (int c = 0; c < 6; ++c) std::printf("------------|");
    std::printf("\n");
    for (const auto& entry : table) {
        // Not a structured binding: clang before 16 cannot capture one.
        const int boxes = entry.first;
        const auto& row = entry.second;
        auto at = [&](Column c) { return row[static_cast<size_t>(c)]; };
        std::printf("| %6d |", boxes);
        Cell(at(Column::PhysicsLiteral));
        Cell(at(Column::PhysicsFast));
        // 12 ms literal over 3 ms fast gives 4.00; if either is missing, the NaN carries through
        // to a dash.
        Cell(at(Column::PhysicsLiteral) / at(Column::PhysicsFast));
        Cell(at(Column::FrameLiteral));
        Cell(at(Column::FrameFast));
        Cell(at(Column::DrawingSoftware));
        std::printf("\n");
    }
    std::printf("\npeak resident memory %.1f MiB\n", PeakMemoryMiB());
}
