#pragma once
// The one reading of a whole number that scripts, digests and command lines
// share, so that each accepts the same words.

#include <cstdint>
#include <optional>
#include <string_view>

// `word` as a whole decimal number from `lo` to `hi`: digits with an optional
// leading minus, and nothing else on the word (no plus, space or fraction).
// Empty where it is anything else or out of bounds.
std::optional<int64_t> ParseDecimal(std::string_view word, int64_t lo, int64_t hi);
