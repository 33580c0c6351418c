#pragma once
// The name the program's own messages begin with ("tumble: ..."): the
// sandbox's, or that of a tool built around the same start-up and frame loop.

// Kept as given, not copied: pass a string that lives as long as the program.
void SetProgramName(const char* name);
const char* ProgramName();
