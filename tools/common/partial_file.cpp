#include "tools/common/partial_file.h"

#include <atomic>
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

const std::string kHeld = " is being written by another recorder";
const std::string kLeft = " already exists (a recording that did not end keeps its frames there): replay it or move it away";

// A file of our own beside `partial`, under a name no other writer uses,
// created and locked before anything else can see it; its name in `temp`.
int CreateLockedTemporary(const std::string& partial, std::string& temp) {
    static std::atomic<uint32_t> made{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = partial + "." + std::to_string(ProcessId()) + "-" + std::to_string(made++) + ".new";
        const int fd = CreateNewFile(temp.c_str());
        if (fd >= 0) {
            TryLockFile(fd);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// The file at `partial`, opened to be looked at: whether it is an empty
// file that no writer holds, now held by `old` (which stays open), or else
// the reason it is kept in `why` (`old` closed).
enum class Found { Gone, Stale, Kept };
Found LookAt(const std::string& partial, int& old, std::string& why) {
    old = ::open(partial.c_str(), O_RDONLY | OpenNoFollow | OpenNoInherit | OpenNoWait | OpenAsBytes);
    if (old < 0 && errno == ENOENT) return Found::Gone;
    struct stat st {};
    const bool empty = old >= 0 && ::fstat(old, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
    // Once locked here, no other writer can take it for a stale one too.
    const bool held = old >= 0 && !TryLockFile(old);
    if (empty && !held) return Found::Stale;
    if (old >= 0) ::close(old);
    why = NameOf(partial) + (held ? kHeld : kLeft);
    return Found::Kept;
}

// Gives the locked file at `temp` the name `partial` where no file has it,
// or where an empty one no writer holds has it: true, or false with the
// reason in `why`, and `unsupported` when the folder has no second names.
bool Place(const std::string& temp, const std::string& partial, const std::string& target, bool& unsupported,
           std::string& why) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (LinkNew(temp.c_str(), partial.c_str()) == 0) return true;
        unsupported = LinksUnsupported(errno);
        if (unsupported || errno != EEXIST) {
            why = CreateFailure(target, errno);
            return false;
        }
        int old = -1;
        const Found found = LookAt(partial, old, why);
        if (found == Found::Kept) return false;
        if (found == Found::Gone) continue;
        if (ReplaceLocked(temp.c_str(), partial.c_str(), old) == 0) return true;
        if (errno != EEXIST) {
            why = CreateFailure(target, errno);
            return false;
        }
        // Another writer put its own there first: look again.
    }
    why = NameOf(partial) + kHeld;
    return false;
}

// Where a file cannot have a second name: created under its name and locked
// after, which leaves a moment between the two.
int CreateInPlace(const std::string& partial, const std::string& target, std::string& why) {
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
        int old = -1;
        const Found found = LookAt(partial, old, why);
        if (found == Found::Kept) return -1;
        if (found == Found::Stale) RemoveOpenFile(partial.c_str(), old);
    }
    why = NameOf(partial) + kHeld;
    return -1;
}

// Creates `partial` for writing, locked for as long as it stays open, so
// that another writer can tell it is in use. It is made and locked under a
// name of its own first, then given the name `partial` only where no file
// has it: of many writers starting at once exactly one gets it, and none
// ever sees it unlocked. An empty one that no writer holds is what a writer
// killed before it wrote anything left, and is replaced while its lock is
// held here; any other is kept.
int CreatePartial(const std::string& partial, const std::string& target, std::string& why) {
    std::string temp;
    const int fd = CreateLockedTemporary(partial, temp);
    if (fd < 0) {
        why = CreateFailure(target, errno);
        return -1;
    }
    bool unsupported = false;
    const bool placed = Place(temp, partial, target, unsupported, why);
    // The file lives on under `partial`, if it got that name.
    ::unlink(temp.c_str());
    if (placed) return fd;
    ::close(fd);
    return unsupported ? CreateInPlace(partial, target, why) : -1;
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
