#pragma once
// A file written under a temporary name in its destination's folder and
// renamed onto the destination only once it is complete, so that no reader
// and no ending of the program ever finds half of it there.

#include <cstddef>
#include <string>
#include <vector>

class PendingFile {
public:
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~PendingFile();

    // Checks that `path` can be replaced and creates the temporary file
    // beside it. Reasons, which never name the path: "is a directory", "not a
    // regular file", "broken symbolic link", "folder does not exist",
    // "cannot write file: <system error>". A symbolic link is followed: its
    // target is what gets replaced.
    bool Open(const std::string& path, std::string& why);

    // Buffered; a failure is kept, so every later call fails with it too.
    bool Write(const void* data, size_t size, std::string& why);

    // Flushes, syncs and closes the temporary file and renames it onto the
    // destination. On failure the temporary file is gone and the destination
    // is as it was.
    bool Commit(std::string& why);

    // Removes the temporary file, if any; the destination is left as it was.
    void Discard();

    bool IsOpen() const { return fd_ >= 0; }

private:
    bool Flush();

    std::string target_;
    std::string temp_;
    std::vector<unsigned char> buffer_;
    std::string error_;  // the first write failure
    int fd_ = -1;
};
