/*
 * Checks a condition and, when it is false, prints its text and a printf-style message to stderr
 * before aborting.
 */
#pragma once
// A failed property stops the fuzzer with a message it keeps beside the input.

#include <cstdio>
#include <cstdlib>

// The do-while makes the macro one statement, so it can stand unbraced under an if or for; the
// message arguments are evaluated only on failure.
#define FUZZ_CHECK(cond, ...)                                                   \
    do {                                                                        \
        if (!(cond)) {                                                          \
            std::fprintf(stderr, "property failed: %s: ", #cond);               \
            std::fprintf(stderr, __VA_ARGS__);                                  \
            std::fputc('\n', stderr);                                           \
            std::abort();                                                       \
        }                                                                       \
    } while (0)
