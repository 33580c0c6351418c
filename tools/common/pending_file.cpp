/*
 * Gathers written bytes in memory, passes them to a temporary file in the destination's folder,
 * and puts that file in place with one rename. Open picks the name and creates the file, Write
 * fills buffer_, Flush empties it, and Commit flushes, syncs, closes and renames in that order. A
 * failure in Commit ends in Discard, which the destructor and a new Open also call.
 */
#include "tools/common/pending_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/system/portable_file.h"
#include "tools/common/replace_target.h"

namespace {

constexpr size_t FlushBytes = size_t{1} << 16;

std::string SystemError(int err) { return std::generic_category().message(err); }

}  // namespace

PendingFile::~PendingFile() { Discard(); }

bool PendingFile::Open(const std::string& path, std::string& why) {
    Discard();
    std::string target;
    if (!ResolveReplaceTarget(path, target, why)) return false;
    // The same folder keeps the rename within one file system. For data/a.png and process 42 the
    // first name tried is data/.a.png.tmp-42-0.
    const std::string stem = FolderOf(target) + "/." + NameOf(target) + ".tmp-" + std::to_string(::getpid());
    // Another writer may have left a name of this pattern; pick the next one.
    for (int n = 0; n < 1000; ++n) {
        const std::string temp = stem + "-" + std::to_string(n);
        // O_EXCL makes a taken name fail with EEXIST, so another writer's file is not opened.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | OpenAsBytes | OpenNoInherit, 0666);
        if (fd >= 0) {
            fd_ = fd;
            temp_ = temp;
            target_ = target;
            error_.clear();
            buffer_.clear();
            return true;
        }
        if (errno == EEXIST) continue;
        why = CreateFailure(target, errno);
        return false;
    }
    why = "cannot write file: no free temporary name";
    return false;
}

bool PendingFile::Flush() {
    size_t done = 0;
    while (done < buffer_.size()) {
        // A write may take less than asked: if 40000 of 70000 bytes go, the next round starts at
        // byte 40000.
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = "cannot write file: " + SystemError(errno);
            buffer_.clear();
            return false;
        }
        done += static_cast<size_t>(n);
    }
    buffer_.clear();
    return true;
}

bool PendingFile::Write(const void* data, size_t size, std::string& why) {
    if (fd_ < 0 && error_.empty()) error_ = "file is not open";
    if (!error_.empty()) {
        why = error_;
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    if (buffer_.size() >= FlushBytes && !Flush()) {
        why = error_;
        return false;
    }
    return true;
}

bool PendingFile::Commit(std::string& why) {
    if (fd_ < 0 && error_.empty()) error_ = "file is not open";
    // Flush keeps its own reason in error_, so errno is read here only after a failed sync.
    if (error_.empty() && Flush() && SyncFile(fd_) != 0) error_ = "cannot write file: " + SystemError(errno);
    if (!error_.empty()) {
        why = error_;
        Discard();
        return false;
    }
    const int fd = fd_;
    // Cleared before the close, so that Discard after a failed one does not close the same
    // descriptor twice.
    fd_ = -1;
    if (::close(fd) != 0) {
        why = "cannot write file: " + SystemError(errno);
        Discard();
        return false;
    }
    if (RenameOver(temp_.c_str(), target_.c_str()) != 0) {
        why = "cannot write file: " + SystemError(errno);
        Discard();
        return false;
    }
    // With no name left, the destructor's Discard has nothing to unlink.
    temp_.clear();
    return true;
}

void PendingFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    buffer_.clear();
}
