#include "bench/bench_results.h"

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

std::map<int, std::array<double, static_cast<size_t>(Column::Count)>> table;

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

double FrameTimes::Median() const {
    if (ms_.empty()) return std::nan("");
    std::vector<double> v = ms_;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

void Record(int boxes, Column column, double ms) {
    if (column == Column::Count) return;
    auto [row, fresh] = table.try_emplace(boxes);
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
    if (table.empty()) return;
    std::printf("\nMedian milliseconds per frame (physics: two particle and two constraint passes;\n"
                "frame: physics and drawing, software renderer; drawing: the frame less its physics)\n\n");
    std::printf("| %6s | %10s | %10s | %10s | %10s | %10s | %10s | %10s |\n", "boxes", "phys lit", "phys fast",
                "ratio", "frame lit", "frame fast", "draw sw", "draw win");
    std::printf("|--------|");
    for (int c = 0; c < 7; ++c) std::printf("------------|");
    std::printf("\n");
    for (const auto& [boxes, row] : table) {
        auto at = [&](Column c) { return row[static_cast<size_t>(c)]; };
        std::printf("| %6d |", boxes);
        Cell(at(Column::PhysicsLiteral));
        Cell(at(Column::PhysicsFast));
        Cell(at(Column::PhysicsLiteral) / at(Column::PhysicsFast));
        Cell(at(Column::FrameLiteral));
        Cell(at(Column::FrameFast));
        Cell(at(Column::DrawingSoftware));
        Cell(at(Column::DrawingWindow));
        std::printf("\n");
    }
    std::printf("\npeak resident memory %.1f MiB\n", PeakMemoryMiB());
}
