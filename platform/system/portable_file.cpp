#include "platform/system/portable_file.h"

#ifdef _WIN32
#include <windows.h>

#include <cerrno>

namespace {

int SetErrno(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: errno = EACCES; break;
        case ERROR_NOT_SAME_DEVICE: errno = EXDEV; break;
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
#endif
