#include "platform/core/lock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// Why a lock was refused, and what stands in the way.
struct Refusal {
    std::int16_t error = noErr;
    LockFault fault = LockFault::none;
    std::filesystem::path where;
};

Refusal refusal(int e, const std::filesystem::path& where) {
    LockFault fault = LockFault::other;
    switch (e) {
    case EWOULDBLOCK: fault = LockFault::held; break;
    case EACCES:
    case EPERM:
    case EROFS: fault = LockFault::may_not_write; break;
    case ENOSPC: fault = LockFault::disk_full; break;
    case EISDIR:
    case ELOOP: fault = LockFault::in_the_way; break;
    default: break;
    }
    return Refusal{lock_error(e), fault, where};
}

// A test's read-only place, which permissions cannot make for root.
bool refused(const std::filesystem::path& folder) { return changes_refused(folder); }

// An exclusive lock on `file`, created when missing; the descriptor, or -1
// with the reason in *why. A folder or link at its name stays as it is.
int lock_file(const std::filesystem::path& file, Refusal* why) {
    struct stat st;
    const bool there = ::lstat(file.c_str(), &st) == 0;
    if (!there && refused(file.parent_path())) {
        *why = refusal(EACCES, file.parent_path());
        return -1;
    }
    // Each open is its own open file description, so a second lock taken in
    // this same process conflicts with the first just as another process would.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        const int e = errno;
        // A file that cannot be made is the folder's fault; one that is there, its own.
        *why = refusal(e, there || e == EISDIR || e == ELOOP ? file : file.parent_path());
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *why = Refusal{ioErr, LockFault::in_the_way, file};
        return -1;
    }
    int r;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        *why = refusal(errno, file);
        ::close(fd);
        return -1;
    }
    return fd;
}

// The nearest part of `folder` that is there: what keeps it from being made.
std::filesystem::path nearest_existing(std::filesystem::path folder) {
    std::error_code ec;
    while (folder.has_relative_path() && !std::filesystem::exists(std::filesystem::symlink_status(folder, ec)))
        folder = folder.parent_path();
    return folder;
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
    : fd_(std::exchange(other.fd_, -1)),
      outside_fd_(std::exchange(other.outside_fd_, -1)),
      error_(other.error_),
      fault_(other.fault_),
      where_(std::move(other.where_)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        unlock();
        fd_ = std::exchange(other.fd_, -1);
        outside_fd_ = std::exchange(other.outside_fd_, -1);
        error_ = other.error_;
        fault_ = other.fault_;
        where_ = std::move(other.where_);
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
    Refusal why;
    const auto refuse = [&lock, &why] {
        lock.error_ = why.error;
        lock.fault_ = why.fault;
        lock.where_ = why.where;
        return std::move(lock);
    };
    std::error_code ec;
    const std::filesystem::path there = nearest_existing(folder);
    if (there != folder && std::filesystem::is_directory(there, ec) && refused(there)) {
        why = refusal(EACCES, there);
        return refuse();
    }
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        why = refusal(ec.value(), there);
        // A file where a folder should be, whatever the call made of it.
        if (!std::filesystem::is_directory(there, ec)) why = Refusal{dirNFErr, LockFault::not_a_folder, there};
        return refuse();
    }
    // The lock that outlives the folder first: a holder whose folder was
    // deleted still has it.
    const int outside = lock_file(outside_lock_file(folder), &why);
    if (outside < 0) return refuse();
    const int fd = lock_file(folder / lock_file_name, &why);
    if (fd < 0) {
        ::close(outside);
        return refuse();
    }
    lock.outside_fd_ = outside;
    lock.fd_ = fd;
    lock.error_ = noErr;
    return lock;
}

}  // namespace plat
