/*
 * Works out which file a rename should replace and puts failures into short reasons.
 * ResolveReplaceTarget looks at the path itself first and then through it, which tells a missing
 * file from a link that leads nowhere. FolderOf and NameOf split a path as text, without asking
 * the disk.
 */
#include "tools/common/replace_target.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/system/portable_file.h"
#include "platform/system/regular_file.h"

namespace {

std::string SystemError(int err) { return std::generic_category().message(err); }

}  // namespace

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of(PathSeparators);
    if (slash == std::string::npos) return ".";
    // "/a" is in the root folder; the substr below would give an empty string.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of(PathSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CreateFailure(const std::string& target, int err) {
    struct stat folder {};
    if (err == ENOENT && ::stat(FolderOf(target).c_str(), &folder) != 0) return "folder does not exist";
    return "cannot write file: " + SystemError(err);
}

bool ResolveReplaceTarget(const std::string& path, std::string& target, std::string& why) {
    if (path.empty()) {
        why = "cannot write file: empty path";
        return false;
    }
    struct stat link {};
    if (LinkStat(path.c_str(), &link) != 0) {
        if (errno != ENOENT) {
            why = "cannot write file: " + SystemError(errno);
            return false;
        }
        target = path;
        return true;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        why = errno == ENOENT ? "broken symbolic link" : "cannot write file: " + SystemError(errno);
        return false;
    }
    if (const char* problem = NotARegularFile(st)) {
        why = problem;
        return false;
    }
    // A rename asks for rights on the folder, not on the file it replaces, so a read-only file has
    // to be refused here.
    if (::access(path.c_str(), W_OK) != 0) {
        why = "cannot write file: " + SystemError(errno);
        return false;
    }
    if (!IsSymbolicLink(link)) {
        target = path;
        return true;
    }
    std::error_code ec;
    // A rename onto the link would replace the link itself, so the target is the path with its
    // links resolved.
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    if (ec) {
        why = "cannot write file: " + ec.message();
        return false;
    }
    target = real.string();
    return true;
}
