#include "platform/core/lock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "platform/core/files.h"

namespace plat {

namespace {

const char* const lock_file_name = ".dravelin.lock";

std::int16_t lock_error(int e) {
    switch (e) {
    case EWOULDBLOCK: return fBsyErr;
    case ENOENT:
    case ENOTDIR:
    case EEXIST: return dirNFErr;
    case EACCES:
    case EPERM: return permErr;
    case EROFS: return wPrErr;
    case ENOSPC: return dskFulErr;
    case EMFILE:
    case ENFILE: return tmfoErr;
    case ENAMETOOLONG: return bdNamErr;
    default: return ioErr;
    }
}

// An exclusive lock on `file`, created when missing; the descriptor, or -1
// with the platform error in *error.
int lock_file(const std::filesystem::path& file, std::int16_t* error) {
    // Each open is its own open file description, so a second lock taken in
    // this same process conflicts with the first just as another process would.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *error = lock_error(errno);
        return -1;
    }
    int r;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        *error = lock_error(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// FNV-1a: the same name for the same folder in every build and run.
std::uint64_t path_hash(const std::string& s) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

std::filesystem::path outside_lock_file(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
    if (ec) full = folder.lexically_normal();
    // Never a folder others may write, where anyone could take the name
    // first: without the session's runtime folder, the one that holds the
    // data folder (the user's own), so that deleting the data folder alone
    // leaves it.
    std::filesystem::path dir;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime &&
                                                              std::filesystem::is_directory(runtime, ec))
        dir = runtime;
    else
        dir = full.parent_path();
    if (dir.empty()) dir = ".";
    char name[64];
    std::snprintf(name, sizeof name, "dravelin-%u-%016llx.lock", static_cast<unsigned>(::getuid()),
                  static_cast<unsigned long long>(path_hash(full.string())));
    return dir / name;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), outside_fd_(std::exchange(other.outside_fd_, -1)), error_(other.error_) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        unlock();
        fd_ = std::exchange(other.fd_, -1);
        outside_fd_ = std::exchange(other.outside_fd_, -1);
        error_ = other.error_;
    }
    return *this;
}

FolderLock::~FolderLock() { unlock(); }

void FolderLock::unlock() {
    // The file stays: removing it would let a newcomer lock a fresh file
    // while a waiter still holds the old one.
    if (fd_ >= 0) ::close(fd_);
    if (outside_fd_ >= 0) ::close(outside_fd_);
    fd_ = -1;
    outside_fd_ = -1;
}

FolderLock lock_folder(const std::filesystem::path& folder) {
    FolderLock lock;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        lock.error_ = lock_error(ec.value());
        return lock;
    }
    // The lock that outlives the folder first: a holder whose folder was
    // deleted still has it.
    const int outside = lock_file(outside_lock_file(folder), &lock.error_);
    if (outside < 0) return lock;
    const int fd = lock_file(folder / lock_file_name, &lock.error_);
    if (fd < 0) {
        ::close(outside);
        return lock;
    }
    lock.outside_fd_ = outside;
    lock.fd_ = fd;
    lock.error_ = noErr;
    return lock;
}

}  // namespace plat
