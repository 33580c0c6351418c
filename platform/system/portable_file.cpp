/*
 * Carries out the file calls that need more than a one-line wrapper; those that return int leave
 * the reason for a failure in errno on both systems. The Windows half passes Win32 error codes
 * through SetErrno. ReplaceLocked puts a file in the place of a locked one, through LinkNew on
 * Windows and rename elsewhere.
 */
#include "platform/system/portable_file.h"

#ifdef _WIN32
#include <windows.h>

#include <cerrno>

namespace {

// Returns -1 for every code, so a failing call can return it directly.
int SetErrno(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: errno = EACCES; break;
        case ERROR_NOT_SAME_DEVICE: errno = EXDEV; break;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
        // LinksUnsupported takes EPERM, like EXDEV above, to mean that no second name can be
        // given.
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_FUNCTION: errno = EPERM; break;
        default: errno = EIO; break;
    }
    return -1;
}

}  // namespace

bool TryLockFile(int fd) {
    const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (file == INVALID_HANDLE_VALUE) return false;
    OVERLAPPED where{};
    where.Offset = 0;
    where.OffsetHigh = 0x40000000;  // at 2^62 bytes
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where) != 0;
}

int RemoveOpenFile(const char* path, int fd) {
    ::close(fd);
    return DeleteFileA(path) ? 0 : SetErrno(GetLastError());
}

int RenameOver(const char* from, const char* to) {
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    return SetErrno(GetLastError());
}

int CreateNewFile(const char* path) {
    const HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return SetErrno(GetLastError());
    // On success fd owns the handle; on failure it must still be closed here.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), O_WRONLY | O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        errno = EMFILE;
    }
    return fd;
}

int LinkNew(const char* existing, const char* name) {
    // Win32 takes the new name first, the reverse of LinkNew's order.
    if (CreateHardLinkA(name, existing, nullptr)) return 0;
    return SetErrno(GetLastError());
}

// Windows replaces no file that is open: the stale one is closed and
// removed, then the name given, unless another writer gave it first.
int ReplaceLocked(const char* from, const char* name, int fd) {
    ::close(fd);
    // A name already gone is no failure: the link can still be made.
    if (!DeleteFileA(name) && GetLastError() != ERROR_FILE_NOT_FOUND) return SetErrno(GetLastError());
    return LinkNew(from, name);
}
#else
#include <cstdio>

int LinkNew(const char* existing, const char* name) { return ::link(existing, name); }

int ReplaceLocked(const char* from, const char* name, int fd) {
    struct stat held {};
    struct stat named {};
    // Device and inode together identify a file. lstat does not follow a symbolic link at the
    // name, so one counts as another file.
    const bool same = ::fstat(fd, &held) == 0 && ::lstat(name, &named) == 0 && held.st_dev == named.st_dev &&
                      held.st_ino == named.st_ino;
    // Renamed while fd still holds the lock: nobody else can take the place meanwhile.
    const int result = same ? std::rename(from, name) : -1;
    // Saved before close, which may overwrite errno.
    const int err = same ? errno : EEXIST;
    ::close(fd);
    errno = err;
    return result;
}
#endif
