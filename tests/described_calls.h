#pragma once
// Recorded platform calls as the lines DescribeCall gives, so that a test
// compares a whole sequence with one expectation and prints it readably.

#include <string>
#include <vector>

#include "platform/scripted/call_record.h"

inline std::vector<std::string> Described(const std::vector<RecordedCall>& calls) {
    std::vector<std::string> out;
    for (const RecordedCall& c : calls) out.push_back(DescribeCall(c));
    return out;
}
