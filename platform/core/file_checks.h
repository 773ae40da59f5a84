// What a save or an open checks about a path before it trusts it: what kind
// of thing lies there, where a link leads, which version of a file it is,
// and its permissions; and the last step that makes a written file durable.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/files.h"

namespace plat {

// Errors beside FileError's: a folder, a pipe or a device where a file was
// wanted (the system's own number), links that lead round in a loop, and a
// file gone from its folder.
constexpr std::int16_t notAFileErr = -1302;
constexpr std::int16_t loopErr = -1303;
// A file to be renamed was no longer there while its folder still was:
// something took it away after it was written.
constexpr std::int16_t goneErr = -1304;

// Something is at the path (a link followed) and it is not a regular file:
// a folder, a pipe, a socket or a device, which no reader may wait on.
bool not_a_file(const FileRef& ref);

// `path` from the root (not made canonical: a link in it stays); as given
// when the working folder cannot be had.
std::filesystem::path absolute_path(const std::filesystem::path& path);

// The file a symbolic link (or a chain of them) leads to; `ref` itself when
// it is no link or leads nowhere.
FileRef resolve_links(const FileRef& ref);

// What tells one version of a file from the next without reading it.
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified_ns = 0;
    bool operator==(const FileIdentity&) const = default;
};
// Of the file a path leads to (links followed).
FileIdentity file_identity(const FileRef& ref);

// The group a saved file could not keep (the user is not one of it), and
// the one it got instead; both empty when it was kept.
struct GroupChange {
    std::string kept_from, given;
    bool happened() const { return !kept_from.empty(); }
};
// Gives `to` the permission bits of `from` and, where the user may, its
// group (nothing when `from` is missing). A group that cannot be given is no
// error: `lost` says which.
std::int16_t keep_mode(const FileRef& from, const FileRef& to, GroupChange* lost = nullptr);

// Makes a closed file's bytes durable (before a rename puts it in place).
std::int16_t sync_file(const FileRef& ref);

}  // namespace plat
