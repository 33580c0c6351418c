#pragma once
// PLATFORM      POSIX (Linux) and Windows (MinGW's C runtime): the
//               operating system's files, for the back ends and the tools.
// LIMITATIONS   No symbolic links on Windows; a lock tells other writers
//               the file is in use but keeps no reader out.
// DEPENDENCIES  The C library's POSIX calls (MinGW's io.h on Windows).
//
// The few POSIX file calls the platform and the tools use, made to mean the
// same on Windows (MinGW's C runtime): files are opened as bytes, never as
// text that turns "\n" into "\r\n"; a descriptor is not inherited by
// programs started from this one; there are no symbolic links to tell apart;
// a rename replaces an existing destination, as POSIX rename does; a
// folder's name in a path ends in either slash. A writer's lock on its file
// (TryLockFile: false when another open file holds it) lets another process
// tell the file is in use, and keeps neither from reading it. SyncFileData
// syncs what was written, and the size, not the times. A file can have a
// second name (a hard link, CreateHardLink on Windows), given only where no
// file has it yet, so that a file made and locked under a name of its own
// appears under the name others look for already locked.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#include <process.h>

// Either ends a folder's name in a path (std::filesystem writes "\\").
inline constexpr const char* PathSeparators = "\\/";
inline constexpr int OpenAsBytes = O_BINARY;
inline constexpr int OpenNoInherit = O_NOINHERIT;
// Windows has no links for lstat or O_NOFOLLOW to stop at: the file is what
// stat sees. Nor FIFOs, whose open would wait for a writer.
inline constexpr int OpenNoFollow = 0;
inline constexpr int OpenNoWait = 0;
inline int LinkStat(const char* path, struct stat* st) { return ::stat(path, st); }
inline bool IsSymbolicLink(const struct stat&) { return false; }
inline int SyncFile(int fd) { return ::_commit(fd); }
inline int SyncFileData(int fd) { return ::_commit(fd); }
// LockFileEx on one byte far past any end the file reaches, as Windows'
// locks keep every other process from reading what they cover.
bool TryLockFile(int fd);
// Removes the file at `path`, open as `fd`, and closes fd; 0 or -1 with
// errno set. Windows removes no file that is open: closed first.
int RemoveOpenFile(const char* path, int fd);
// MoveFileEx with MOVEFILE_REPLACE_EXISTING, where rename refuses an
// existing destination; 0 or -1 with errno set, as rename.
int RenameOver(const char* from, const char* to);
// Standard output as bytes too, so that what a program prints there is the
// same on every system.
inline void StandardOutputAsBytes() { ::_setmode(::_fileno(stdout), O_BINARY); }
inline int ProcessId() { return ::_getpid(); }
// Creates the file at `path`, which must not exist, for writing, as bytes
// and not inherited: a descriptor, or -1 with errno set (EEXIST when a file
// is there). Shared for deleting too, so that the name it was made under
// can be removed while it is open under another.
int CreateNewFile(const char* path);
#else
#include <sys/file.h>

inline constexpr const char* PathSeparators = "/";
inline constexpr int OpenAsBytes = 0;
inline constexpr int OpenNoInherit = O_CLOEXEC;
inline constexpr int OpenNoFollow = O_NOFOLLOW;
inline constexpr int OpenNoWait = O_NONBLOCK;
inline int LinkStat(const char* path, struct stat* st) { return ::lstat(path, st); }
inline bool IsSymbolicLink(const struct stat& st) { return S_ISLNK(st.st_mode); }
inline int SyncFile(int fd) { return ::fsync(fd); }
inline int SyncFileData(int fd) { return ::fdatasync(fd); }
inline bool TryLockFile(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }
// Removed while still open, so that the lock taken through fd keeps other
// writers away until it is gone.
inline int RemoveOpenFile(const char* path, int fd) {
    const int removed = ::unlink(path);
    ::close(fd);
    return removed;
}
inline int RenameOver(const char* from, const char* to) { return std::rename(from, to); }
inline void StandardOutputAsBytes() {}
inline int ProcessId() { return static_cast<int>(::getpid()); }
// As on Windows, above.
inline int CreateNewFile(const char* path) {
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
#endif

// Gives the file at `existing` the further name `name`, where no file is
// yet: 0, or -1 with errno set, EEXIST when a file has the name.
int LinkNew(const char* existing, const char* name);
// Whether `err`, from LinkNew, says the folder's file system has no second
// names for files at all.
inline bool LinksUnsupported(int err) {
#ifdef EOPNOTSUPP
    if (err == EOPNOTSUPP) return true;
#endif
#ifdef ENOTSUP
    if (err == ENOTSUP) return true;
#endif
    return err == EPERM || err == ENOSYS || err == EMLINK || err == EXDEV;
}
// The file open as `fd`, which fd holds the lock on and which is at `name`,
// is replaced there by the file at `from`; closes fd. 0, or -1 with errno
// set: EEXIST when another file has taken the name meanwhile. Whoever takes
// a file's place must hold its lock, so none takes another's.
int ReplaceLocked(const char* from, const char* name, int fd);
