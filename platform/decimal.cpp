#include "platform/decimal.h"

#include <charconv>

std::optional<int64_t> ParseDecimal(std::string_view word, int64_t lo, int64_t hi) {
    int64_t v = 0;
    const char* end = word.data() + word.size();
    // from_chars takes no plus and no space, and refuses what overflows.
    const auto [p, ec] = std::from_chars(word.data(), end, v);
    if (ec != std::errc() || p != end || v < lo || v > hi) return std::nullopt;
    return v;
}
