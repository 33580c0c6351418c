/*
 * Finds the running program's folder through Linux's /proc/self/exe link; empty when the link
 * cannot be read.
 */
#include "platform/executable_folder.h"

#include <unistd.h>

#include <climits>

std::string ExecutableFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    // readlink writes no terminating zero, so the length comes from n.
    std::string folder(path, static_cast<size_t>(n));
    const size_t slash = folder.rfind('/');
    return slash == 0 ? "/" : folder.substr(0, slash);
}
