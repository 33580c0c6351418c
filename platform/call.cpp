/*
 * Looks up a call's name and query flag in two tables built from the list that also makes the
 * enum, so the enum value is the index.
 */
#include "platform/call.h"

#include <cstddef>

namespace {

#define TUMBLE_CALL_NAME(name, query) #name,
constexpr const char* kCallNames[] = {TUMBLE_PLATFORM_CALLS(TUMBLE_CALL_NAME)};
#undef TUMBLE_CALL_NAME

#define TUMBLE_CALL_QUERY(name, query) query,
constexpr bool kCallQueries[] = {TUMBLE_PLATFORM_CALLS(TUMBLE_CALL_QUERY)};
#undef TUMBLE_CALL_QUERY

}  // namespace

const char* CallName(Call call) { return kCallNames[static_cast<size_t>(call)]; }

bool IsQuery(Call call) { return kCallQueries[static_cast<size_t>(call)]; }
