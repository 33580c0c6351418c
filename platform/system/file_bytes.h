#pragma once
// Whole files read into memory and written from it. Reasons are short and
// never name the path, so callers can put it where they like.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Files larger than this are refused rather than read into memory.
inline constexpr uint64_t MaxReadFileBytes = uint64_t{1} << 30;

// Reasons: "is a directory", "not a regular file", "file is too large",
// "cannot read file: broken symbolic link", "cannot read file: <system error>".
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, std::string& why);
// The first `count` bytes of the file at most, with the same reasons; a
// larger file is not refused, only its start is read.
bool ReadFileStart(const std::string& path, size_t count, std::vector<uint8_t>& out, std::string& why);

// Creates or replaces the file. Reason: "cannot write file: <system error>".
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why);
