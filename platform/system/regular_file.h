#pragma once
// Why a path that exists is not a file the program reads or replaces whole.

#include <sys/stat.h>

// "is a directory" or "not a regular file" (a FIFO or a device could block
// or never end); nullptr for a regular file.
inline const char* NotARegularFile(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "is a directory";
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    return nullptr;
}
