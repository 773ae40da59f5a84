// The data folder's own entries: the files the program opens there by
// names of its own (its work files, marks and notices, scratch files and the
// data files it copied). Anyone able to write there could leave a pipe, a
// device or a link at one of those names; such an entry is never waited on
// and never written or read through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/core/files.h"

namespace plat {

// From now on a symbolic link directly in `folder` is never followed: an
// open of it gives loopErr, a companion there is read only from a file of
// its own, and `file_exists` takes the link for no file.
void set_own_folder(const std::filesystem::path& folder);
// `path` names an entry directly in that folder.
bool in_own_folder(const std::filesystem::path& path);

// What stands at a name itself, a link not followed.
enum class EntryKind { none, file, other };
EntryKind entry_kind(const FileRef& ref);

// At most `limit` bytes of a small file, opened without waiting and without
// following a link: noErr; fnfErr when nothing is there; notAFileErr or
// loopErr (and no bytes) when a pipe, a device, a folder or a link is.
std::int16_t read_own_file(const FileRef& ref, std::size_t limit, std::string* bytes);

// Puts a file holding `bytes` at the name in one step: written under
// `temp` (whatever stood there is removed, and the file made afresh), then
// renamed over what stands at the name, which a link or a pipe there does
// not survive. The temporary is gone again when it fails. `flushed`: the
// bytes reach the disk before the rename, and the rename before it returns,
// so that a power cut leaves the old file or the new one, never an empty one.
std::int16_t replace_own_file(const FileRef& ref, const FileRef& temp, const std::string& bytes, bool flushed = false);

}  // namespace plat
