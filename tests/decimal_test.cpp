#include "platform/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

TEST(ParseDecimal, TakesAWholeDecimalWordWithinItsBoundsAndNothingElse) {
    struct Case {
        std::string_view word;
        int64_t lo, hi;
        std::optional<int64_t> read;
    };
    const Case cases[] = {
        {"0", 0, 10, 0},
        {"10", 0, 10, 10},
        {"-7", -10, 10, -7},
        {"007", 0, 10, 7},
        {"-2147483648", INT32_MIN, INT32_MAX, INT32_MIN},
        {"2147483647", INT32_MIN, INT32_MAX, INT32_MAX},
        {"11", 0, 10, std::nullopt},           // above
        {"-1", 0, 10, std::nullopt},           // below
        {"2147483648", INT32_MIN, INT32_MAX, std::nullopt},
        {"99999999999999999999", INT64_MIN, INT64_MAX, std::nullopt},  // beyond 64 bits
        {"", 0, 10, std::nullopt},
        {"-", -10, 10, std::nullopt},
        {"+5", 0, 10, std::nullopt},
        {" 5", 0, 10, std::nullopt},
        {"5 ", 0, 10, std::nullopt},
        {"5x", 0, 10, std::nullopt},
        {"1.0", 0, 10, std::nullopt},
        {"0x5", 0, 10, std::nullopt},
        {"1e1", 0, 100, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.word, c.lo, c.hi), c.read) << "'" << c.word << "'";
}

TEST(ParseDecimal, ReadsOnlyTheWordItIsGiven) {
    // A word cut out of a longer line: what follows it is not part of it.
    const std::string_view line = "12 34";
    EXPECT_EQ(ParseDecimal(line.substr(0, 2), 0, 100), 12);
    EXPECT_EQ(ParseDecimal(line.substr(0, 3), 0, 100), std::nullopt);
}
