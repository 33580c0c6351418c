#pragma once
// Where a file that replaces `path` whole must be written: checks that the
// path can be replaced and names the file that will be.

#include <string>

// Sets `target` to `path`, or to where its symbolic link leads. Reasons,
// which never name the path: "is a directory", "not a regular file", "broken
// symbolic link", "cannot write file: <system error>". A path that does not
// exist yet is its own target; its folder is checked when a file is made there.
bool ResolveReplaceTarget(const std::string& path, std::string& target, std::string& why);

// The folder of `path` ("." for a bare name) and its last part.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// Why a file could not be created in `target`'s folder: "folder does not
// exist" when that is so, otherwise the system's reason for `err`.
std::string CreateFailure(const std::string& target, int err);
