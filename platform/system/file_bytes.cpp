/*
 * Reads whole files or their beginnings into memory and writes whole files, turning failures into
 * short reasons. Both readers share ReadBytes, which checks the path, opens it, takes the size
 * from the open descriptor and reads until it has that many bytes or the file ends. Descriptors
 * are held in Fd, so early returns close them.
 */
#include "platform/system/file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <system_error>

#include "platform/system/portable_file.h"
#include "platform/system/regular_file.h"

namespace {

std::string SystemError(int err) { return std::generic_category().message(err); }

// Closes the descriptor on every way out of the caller.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// The whole file, or its first `count` bytes.
bool ReadBytes(const std::string& path, std::optional<size_t> count, std::vector<uint8_t>& out, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Saved because the link check below makes a system call that can overwrite errno.
        const int err = errno;
        struct stat link {};
        // stat follows links, so a missing target and a missing file both give ENOENT. Only
        // looking at the link itself tells them apart.
        if (err == ENOENT && LinkStat(path.c_str(), &link) == 0 && IsSymbolicLink(link)) {
            why = "cannot read file: broken symbolic link";
        } else {
            why = "cannot read file: " + SystemError(err);
        }
        return false;
    }
    // Checked before opening, since opening a named pipe can block until a writer appears.
    if (const char* problem = NotARegularFile(st)) {
        why = problem;
        return false;
    }
    Fd file{::open(path.c_str(), O_RDONLY | OpenAsBytes | OpenNoInherit)};
    if (file.fd < 0) {
        why = "cannot read file: " + SystemError(errno);
        return false;
    }
    if (::fstat(file.fd, &st) != 0) {
        why = "cannot read file: " + SystemError(errno);
        return false;
    }
    // The limit applies to whole-file reads only. With a count, the buffer is the smaller of the
    // two sizes: a count of 16 on a 10-byte file allocates 10.
    if (!count && static_cast<uint64_t>(st.st_size) > MaxReadFileBytes) {
        why = "file is too large";
        return false;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(count ? std::min(*count, static_cast<size_t>(st.st_size)) : static_cast<size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        why = "out of memory";
        return false;
    }
    // The file may shrink while it is read; whatever is there is what counts.
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
        // A signal interrupted the call before any data arrived, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = "cannot read file: " + SystemError(errno);
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    out = std::move(bytes);
    return true;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& why) {
    return ReadBytes(path, std::nullopt, out, why);
}

bool ReadFileStart(const std::string& path, size_t count, std::vector<uint8_t>& out, std::string& why) {
    return ReadBytes(path, count, out, why);
}

// The old contents are gone once the open succeeds, so a later failure leaves the file empty or
// partly written.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
    Fd file{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | OpenAsBytes | OpenNoInherit, 0644)};
    if (file.fd < 0) {
        why = "cannot write file: " + SystemError(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = "cannot write file: " + SystemError(errno);
            return false;
        }
        // write may take fewer bytes than offered; the loop goes on from where it stopped.
        done += static_cast<size_t>(n);
    }
    const int fd = file.fd;
    // Closed by hand because close can report a write error that came late. Clearing the field
    // first keeps the destructor from closing the same number twice.
    file.fd = -1;
    if (::close(fd) != 0) {
        why = "cannot write file: " + SystemError(errno);
        return false;
    }
    return true;
}
