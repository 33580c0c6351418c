#include "tools/common/partial_file.h"

#include <cerrno>
#include <chrono>
#include <system_error>

#include "platform/system/portable_file.h"
#include "tools/common/replace_target.h"
#include "tools/common/termination.h"

namespace {

std::string SystemError(int err) { return "cannot write file: " + std::generic_category().message(err); }

uint64_t SteadyMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// Creates `partial` for writing, locked for as long as it stays open, so
// that another writer can tell it is in use. An empty one that no writer
// holds is what a writer killed before it wrote anything left, and is
// replaced; any other is kept.
int CreatePartial(const std::string& partial, const std::string& target, std::string& why) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | OpenNoInherit | OpenAsBytes, 0666);
        if (fd >= 0) {
            TryLockFile(fd);
            return fd;
        }
        if (errno != EEXIST) {
            why = CreateFailure(target, errno);
            return -1;
        }
        const int old = ::open(partial.c_str(), O_RDONLY | OpenNoFollow | OpenNoInherit | OpenNoWait | OpenAsBytes);
        struct stat st {};
        const bool empty = old >= 0 && ::fstat(old, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
        const bool held = old >= 0 && !TryLockFile(old);
        if (empty && !held) RemoveOpenFile(partial.c_str(), old);
        else if (old >= 0) ::close(old);
        if (!empty || held) {
            why = held ? NameOf(partial) + " is being written by another recorder"
                       : NameOf(partial) + " already exists (a recording that did not end keeps its frames there): "
                                           "replay it or move it away";
            return -1;
        }
    }
    why = NameOf(partial) + " is being written by another recorder";
    return -1;
}

}  // namespace

PartialFile::PartialFile(std::function<uint64_t()> nowMs) : nowMs_(nowMs ? std::move(nowMs) : SteadyMs) {}

PartialFile::~PartialFile() { Close(); }

bool PartialFile::Open(const std::string& path, std::string& why) {
    if (fd_ >= 0) {
        why = "cannot write file: already open";
        return false;
    }
    std::string target;
    if (!ResolveReplaceTarget(path, target, why)) return false;
    const std::string partial = target + ".partial";
    const int fd = CreatePartial(partial, target, why);
    if (fd < 0) return false;
    fd_ = fd;
    target_ = target;
    partial_ = partial;
    lastAskedMs_ = nowMs_();
    asked_ = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        syncWanted_ = stop_ = false;
        syncs_ = 0;
        error_.clear();
    }
    // The program's signals are for its main thread, which asks about them between frames.
    syncer_ = ThreadWithoutSignals([this] { Syncer(); });
    return true;
}

void PartialFile::Syncer() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return syncWanted_ || stop_; });
        if (!syncWanted_) return;
        syncWanted_ = false;
        lock.unlock();
        const bool synced = SyncFileData(fd_) == 0;
        const int err = errno;
        lock.lock();
        if (synced) ++syncs_;
        else if (error_.empty()) error_ = SystemError(err);
    }
}

void PartialFile::StopSyncer() {
    if (!syncer_.joinable()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    syncer_.join();
}

void PartialFile::Fail(const std::string& why) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (error_.empty()) error_ = why;
}

bool PartialFile::Failed() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return !error_.empty();
}

int64_t PartialFile::Syncs() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return syncs_;
}

bool PartialFile::Append(std::string_view data) {
    if (fd_ < 0) {
        Fail("cannot write file: not open");
        return false;
    }
    if (Failed()) return false;
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Fail(SystemError(errno));
            return false;
        }
        done += static_cast<size_t>(n);
    }
    const uint64_t now = nowMs_();
    // Unsigned: a clock that went back counts as due.
    if (now - lastAskedMs_ < SyncPeriodMs) return true;
    lastAskedMs_ = now;
    ++asked_;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        syncWanted_ = true;
    }
    wake_.notify_one();
    return true;
}

bool PartialFile::Finish(std::string& why) {
    if (fd_ < 0) Fail("cannot write file: not open");
    StopSyncer();
    if (!Failed()) {
        if (SyncFileData(fd_) != 0) Fail(SystemError(errno));
        else {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++syncs_;
        }
    }
    if (fd_ >= 0 && ::close(fd_) != 0) Fail(SystemError(errno));
    fd_ = -1;
    if (!Failed() && RenameOver(partial_.c_str(), target_.c_str()) != 0) Fail(SystemError(errno));
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!error_.empty()) {
        why = error_;
        return false;
    }
    partial_.clear();
    return true;
}

void PartialFile::Close() {
    StopSyncer();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void PartialFile::Discard() {
    Close();
    if (!partial_.empty()) ::unlink(partial_.c_str());
    partial_.clear();
}
