// One instance at a time per data folder: flock locks on a file inside it and
// on one named after it in the per-user runtime folder, so deleting the data
// folder while its holder runs does not free it.
#pragma once

#include <cstdint>
#include <filesystem>

namespace plat {

// The lock on a data folder while this object holds it; released when it is
// destroyed or unlocked. A failed attempt holds nothing and keeps its error.
class FolderLock {
public:
    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    bool held() const { return fd_ >= 0 && outside_fd_ >= 0; }
    // noErr while held; fBsyErr when another holder had the folder; else the
    // reason the folder or its lock file could not be made.
    std::int16_t error() const { return error_; }
    void unlock();

private:
    friend FolderLock lock_folder(const std::filesystem::path& folder);
    int fd_ = -1;
    int outside_fd_ = -1;
    std::int16_t error_ = 0;
};

// Locks `folder`, creating it when missing. Refused while another process,
// or another lock in this process, holds it, even when that holder's folder
// was deleted and made again since.
[[nodiscard]] FolderLock lock_folder(const std::filesystem::path& folder);

// The file outside `folder` whose lock stands for it: in $XDG_RUNTIME_DIR,
// or else in the folder that holds `folder`, named after its full path.
std::filesystem::path outside_lock_file(const std::filesystem::path& folder);

}  // namespace plat
