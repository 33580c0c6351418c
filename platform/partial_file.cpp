/*
 * Writes a file under a temporary name beside its target and renames it once complete, so the
 * target's name never shows a half-written file. Open creates the partial file, Append adds data
 * and syncs it from time to time, and Finish syncs, closes and renames. The first error is kept in
 * error_ and makes later Appends and Finish fail until the next Open.
 */
#include "platform/partial_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "platform/replace_target.h"

namespace {

std::string SystemError(int err) { return "cannot write file: " + std::generic_category().message(err); }

uint64_t SteadyMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

}  // namespace

PartialFile::PartialFile(std::function<uint64_t()> nowMs) : nowMs_(nowMs ? std::move(nowMs) : SteadyMs) {}

// Closes without renaming or deleting, so data from an unfinished run stays in the partial file.
PartialFile::~PartialFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool PartialFile::Open(const std::string& path, std::string& why) {
    if (fd_ >= 0) {
        why = "cannot write file: already open";
        return false;
    }
    std::string target;
    if (!ResolveReplaceTarget(path, target, why)) return false;
    // Next to the resolved target, since rename cannot move a file across file systems.
    const std::string partial = target + ".partial";
    // O_EXCL refuses an existing partial file instead of overwriting the frames it holds.
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = errno == EEXIST ? NameOf(partial) +
                                    " already exists (a recording that did not end keeps its frames there): "
                                    "replay it or move it away"
                              : CreateFailure(target, errno);
        return false;
    }
    fd_ = fd;
    target_ = target;
    partial_ = partial;
    error_.clear();
    lastSyncMs_ = nowMs_();
    syncs_ = 0;
    return true;
}

bool PartialFile::Sync() {
    if (::fdatasync(fd_) != 0) {
        error_ = SystemError(errno);
        return false;
    }
    ++syncs_;
    return true;
}

bool PartialFile::Append(std::string_view data) {
    if (fd_ < 0 && error_.empty()) error_ = "cannot write file: not open";
    if (!error_.empty()) return false;
    size_t done = 0;
    // write may take fewer bytes than asked or be interrupted by a signal, so the loop carries on
    // from what was written.
    while (done < data.size()) {
        const ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = SystemError(errno);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    const uint64_t now = nowMs_();
    // Unsigned: a clock that went back counts as due.
    if (now - lastSyncMs_ < SyncPeriodMs) return true;
    // Set before the sync, so the time the sync takes counts towards the next period.
    lastSyncMs_ = now;
    return Sync();
}

bool PartialFile::Finish(std::string& why) {
    if (fd_ < 0 && error_.empty()) error_ = "cannot write file: not open";
    // The data must reach the disk before the rename gives it the final name.
    if (error_.empty()) Sync();
    if (fd_ >= 0 && ::close(fd_) != 0 && error_.empty()) error_ = SystemError(errno);
    // Cleared even when close fails, since on Linux the descriptor is gone by then and must not be
    // closed again.
    fd_ = -1;
    if (error_.empty() && std::rename(partial_.c_str(), target_.c_str()) != 0) error_ = SystemError(errno);
    if (!error_.empty()) {
        why = error_;
        return false;
    }
    // Leaves Discard nothing to delete after success; on failure the name is kept, so Discard can
    // still remove the partial file.
    partial_.clear();
    return true;
}

void PartialFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!partial_.empty()) ::unlink(partial_.c_str());
    partial_.clear();
}
