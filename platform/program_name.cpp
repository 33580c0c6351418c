/*
 * Holds one name pointer for the whole process, with a built-in default.
 */
#include "platform/program_name.h"

namespace {
const char* programName = "tumble";
}

void SetProgramName(const char* name) { programName = name; }

const char* ProgramName() { return programName; }
