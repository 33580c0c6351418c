#pragma once
// The few POSIX file calls the platform uses, made to mean the same on
// Windows (MinGW's C runtime): files are opened as bytes, never as text that
// turns "\n" into "\r\n"; a descriptor is not inherited by programs started
// from this one; there are no symbolic links to tell apart; a rename
// replaces an existing destination, as POSIX rename does; and a folder's
// name in a path ends in either slash.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#ifdef _WIN32
#include <io.h>

// Either ends a folder's name in a path (std::filesystem writes "\\").
inline constexpr const char* PathSeparators = "\\/";
// Windows has no links for lstat to stop at: the file is what stat sees.
inline constexpr int OpenAsBytes = O_BINARY;
inline constexpr int OpenNoInherit = O_NOINHERIT;
inline int LinkStat(const char* path, struct stat* st) { return ::stat(path, st); }
inline bool IsSymbolicLink(const struct stat&) { return false; }
inline int SyncFile(int fd) { return ::_commit(fd); }
// MoveFileEx with MOVEFILE_REPLACE_EXISTING, where rename refuses an
// existing destination; 0 or -1 with errno set, as rename.
int RenameOver(const char* from, const char* to);
// Standard output as bytes too, so that what a program prints there is the
// same on every system.
inline void StandardOutputAsBytes() { ::_setmode(::_fileno(stdout), O_BINARY); }
#else
inline constexpr const char* PathSeparators = "/";
inline constexpr int OpenAsBytes = 0;
inline constexpr int OpenNoInherit = O_CLOEXEC;
inline int LinkStat(const char* path, struct stat* st) { return ::lstat(path, st); }
inline bool IsSymbolicLink(const struct stat& st) { return S_ISLNK(st.st_mode); }
inline int SyncFile(int fd) { return ::fsync(fd); }
inline int RenameOver(const char* from, const char* to) { return std::rename(from, to); }
inline void StandardOutputAsBytes() {}
#endif
