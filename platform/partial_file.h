#pragma once
// A file written while it grows, as FILE.partial beside FILE, and renamed
// onto FILE once it is complete. Each piece goes to the system as it is
// appended, so a process that is killed leaves everything appended so far in
// FILE.partial; and the file is synced to the disk at the first append that
// comes SyncPeriodMs or more after the last sync, so a crash of the machine
// loses at most that much and the time between two appends. Until the rename
// FILE is as it was.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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
    // that will be replaced. A FILE.partial already there is never
    // overwritten: it may hold a recording that did not end.
    bool Open(const std::string& path, std::string& why);

    // Writes `data` at the end. The first failure is kept: later appends
    // write nothing, and Finish reports it.
    bool Append(std::string_view data);
    bool Failed() const { return !error_.empty(); }

    // Syncs and closes FILE.partial and renames it onto FILE. On failure
    // FILE.partial stays, with all that reached it.
    bool Finish(std::string& why);

    // Closes FILE.partial and removes it, for a file that never got content.
    void Discard();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& PartialPath() const { return partial_; }
    // How many times the file has been synced, Finish's sync among them.
    int64_t Syncs() const { return syncs_; }

private:
    bool Sync();

    std::function<uint64_t()> nowMs_;
    std::string target_;
    std::string partial_;
    std::string error_;  // the first failure
    uint64_t lastSyncMs_ = 0;
    int64_t syncs_ = 0;
    int fd_ = -1;
};
