#include "platform/sdl/elapsed_check.h"

namespace {

// Below the rate measured, so that the span is never taken longer than it is:
// steady_clock's own readings around the counter's are a few tens of
// nanoseconds apart, far below 1 % of the base.
constexpr double kMargin = 0.99;

uint64_t ReadTicks() {
#ifdef TUMBLE_HAVE_TSC
    return __rdtsc();
#else
    return 0;
#endif
}

}  // namespace

ElapsedCheck::ElapsedCheck(std::chrono::nanoseconds span)
    : span_(span), firstTime_(Clock::now()), firstTicks_(ReadTicks()) {}

uint64_t ElapsedCheck::SpanTicks(uint64_t ticks0, Clock::time_point time0, uint64_t ticks1, Clock::time_point time1,
                                 std::chrono::nanoseconds span) {
    const auto base = time1 - time0;
    if (base < kBase || ticks1 <= ticks0) return 0;
    const double perNs = static_cast<double>(ticks1 - ticks0) / static_cast<double>(base.count());
    const double ticks = perNs * static_cast<double>(span.count()) * kMargin;
    return ticks >= 1.0 ? static_cast<uint64_t>(ticks) : 0;
}

void ElapsedCheck::Mark() {
    marked_ = true;
    markTime_ = Clock::now();
    markTicks_ = ReadTicks();
#ifdef TUMBLE_HAVE_TSC
    spanTicks_ = SpanTicks(firstTicks_, firstTime_, markTicks_, markTime_, span_);
#endif
}
