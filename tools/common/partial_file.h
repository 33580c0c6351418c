#pragma once
// A file written while it grows, as FILE.partial beside FILE, and renamed
// onto FILE once it is complete. Each piece goes to the system as it is
// appended, so a process that is killed leaves everything appended so far in
// FILE.partial. At the first append SyncPeriodMs or more after the last sync
// was asked for, a thread of the file's own syncs it to the disk, so a crash
// of the machine loses at most about that and the time between two appends,
// and the appending thread never waits for the disk. Until the rename FILE
// is as it was.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class PartialFile {
public:
    static constexpr uint64_t SyncPeriodMs = 500;

    // `nowMs` tells the time for the syncs; by default the steady clock.
    explicit PartialFile(std::function<uint64_t()> nowMs = {});
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;
    // Closes the file and leaves FILE.partial where it is.
    ~PartialFile();

    // Checks that `path` can be replaced (reasons as ResolveReplaceTarget's,
    // and "folder does not exist") and creates FILE.partial beside the file
    // that will be replaced. A FILE.partial already there is kept, as it may
    // hold a recording that did not end, or be another writer's; unless it
    // is empty and no writer has it open, as a writer killed before its
    // first write leaves it.
    bool Open(const std::string& path, std::string& why);

    // Writes `data` at the end. The first failure, a sync's among them, is
    // kept: later appends write nothing, and Finish reports it.
    bool Append(std::string_view data);
    bool Failed() const;

    // Syncs and closes FILE.partial and renames it onto FILE. On failure
    // FILE.partial stays, with all that reached it.
    bool Finish(std::string& why);

    // Closes FILE.partial and removes it, for a file that never got content.
    void Discard();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& PartialPath() const { return partial_; }
    // Syncs asked for by appends; syncs made, Finish's among them. A sync
    // asked for while one is under way is made once that one is done, and
    // several such at once are made as one.
    int64_t SyncsAsked() const { return asked_; }
    int64_t Syncs() const;

private:
    void Syncer();
    // Ends the syncing thread once it has made the sync asked for, if any.
    void StopSyncer();
    void Fail(const std::string& why);
    void Close();

    std::function<uint64_t()> nowMs_;
    std::string target_;
    std::string partial_;
    int fd_ = -1;
    uint64_t lastAskedMs_ = 0;
    int64_t asked_ = 0;

    // Shared with the syncing thread.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool syncWanted_ = false;
    bool stop_ = false;
    int64_t syncs_ = 0;
    std::string error_;  // the first failure
    std::thread syncer_;
};
