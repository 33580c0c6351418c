#pragma once

#include <string>

// The absolute folder that holds the running executable, or "" if unknown.
std::string ExecutableFolder();
