#include "platform/system/executable_folder.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <unistd.h>
#endif

#include <climits>
#include <vector>

#if !defined(__EMSCRIPTEN__)
namespace {

// The folder part of a path to a file; "/" for a file at the root.
std::string FolderOfFile(const std::string& path, const char* separators) {
    const size_t slash = path.find_last_of(separators);
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace
#endif

#if defined(_WIN32)

std::string ExecutableFolder() {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return "";
        // A path that fills the buffer may have been cut short.
        if (n < path.size()) return FolderOfFile(std::string(path.data(), n), "\\/");
        if (path.size() >= 32768) return "";
        path.resize(path.size() * 2);
    }
}

#elif defined(__EMSCRIPTEN__)

// /proc/self/exe is the JavaScript engine itself. Under node the program is
// the script it runs, reading the host's files (NODERAWFS), and the folder is
// the script's. In a browser the files are emscripten's own, and a page's
// (--preload-file) are at their root.
EM_JS(int, ScriptFolder, (char* out, int size), {
    var node = typeof ENVIRONMENT_IS_NODE !== "undefined" && ENVIRONMENT_IS_NODE;
    var folder = node && typeof scriptDirectory === "string" ? scriptDirectory : "/";
    if (lengthBytesUTF8(folder) >= size) return -1;
    stringToUTF8(folder, out, size);
    return lengthBytesUTF8(folder);
});

std::string ExecutableFolder() {
    char path[PATH_MAX];
    const int n = ScriptFolder(path, sizeof path);
    if (n <= 0) return "";
    std::string folder(path, static_cast<size_t>(n));
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

#else

std::string ExecutableFolder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    return FolderOfFile(std::string(path, static_cast<size_t>(n)), "/");
}

#endif
