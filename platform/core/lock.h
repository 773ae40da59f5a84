// One instance at a time per data folder: flock locks on a file inside it and
// on one named after it in the per-user runtime folder, so deleting the data
// folder while its holder runs does not free it.
#pragma once

#include <cstdint>
#include <filesystem>

namespace plat {

// Why a data folder could not be locked; `FolderLock::where` names the path.
enum class LockFault {
    none,
    held,           // another holder, a running program, has it
    not_a_folder,   // a file stands where the folder or one holding it should be
    may_not_write,  // the folder (or the one that should hold it) may not be written
    in_the_way,     // a folder, link or other non-file has the lock file's name
    disk_full,
    // Anything else: `error` says what the disk reported.
    other,
};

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
    LockFault fault() const { return fault_; }
    // The file, folder or link in the way, or the folder that may not be written.
    const std::filesystem::path& where() const { return where_; }
    void unlock();

private:
    friend FolderLock lock_folder(const std::filesystem::path& folder);
    int fd_ = -1;
    int outside_fd_ = -1;
    std::int16_t error_ = 0;
    LockFault fault_ = LockFault::none;
    std::filesystem::path where_;
};

// Locks `folder`, creating it when missing. Refused while another process,
// or another lock in this process, holds it, even when that holder's folder
// was deleted and made again since.
[[nodiscard]] FolderLock lock_folder(const std::filesystem::path& folder);

// The file outside `folder` whose lock stands for it: in $XDG_RUNTIME_DIR,
// or else in the folder that holds `folder`, named after its full path.
std::filesystem::path outside_lock_file(const std::filesystem::path& folder);

}  // namespace plat
