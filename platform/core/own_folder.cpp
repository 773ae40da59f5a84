/*
 * Keeps one folder whose direct entries are the program's own, and reads and replaces such entries
 * without following links or blocking on pipes and devices. in_own_folder answers false until
 * set_own_folder has been called. replace_own_file writes a temporary file and renames it over the
 * name; with flushed, it syncs the file before the rename and the folder after it.
 */
#include "platform/core/own_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/file_checks.h"

namespace plat {

namespace {

std::filesystem::path g_own_folder;

// "/data/" normalises to a path with an empty filename; taking its parent makes it "/data", so
// both spellings compare equal.
std::filesystem::path normal(const std::filesystem::path& p) {
    std::filesystem::path n = p.lexically_normal();
    return n.has_filename() ? n : n.parent_path();
}

}  // namespace

void set_own_folder(const std::filesystem::path& folder) { g_own_folder = normal(folder); }

bool in_own_folder(const std::filesystem::path& path) {
    // Only direct children count: with the folder a/b, a/b/c is in it and a/b/c/d is not.
    return !g_own_folder.empty() && normal(path).parent_path() == g_own_folder;
}

EntryKind entry_kind(const FileRef& ref) {
    struct stat st;
    if (::lstat(ref.path.c_str(), &st) != 0) return EntryKind::none;
    return S_ISREG(st.st_mode) ? EntryKind::file : EntryKind::other;
}

std::int16_t read_own_file(const FileRef& ref, std::size_t limit, std::string* bytes) {
    bytes->clear();
    // O_NONBLOCK keeps a FIFO at the name from holding up the open, and O_NOFOLLOW makes a final
    // link fail; either error reaches the caller through from_errno.
    const int fd = ::open(ref.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return from_errno(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notAFileErr;
    }
    // Reads until limit bytes or end of file; a read error ends the loop, and whatever was read so
    // far is kept with noErr.
    bytes->resize(limit);
    std::size_t done = 0;
    while (done < limit) {
        const ssize_t r = ::read(fd, bytes->data() + done, limit - done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += static_cast<std::size_t>(r);
    }
    ::close(fd);
    bytes->resize(done);
    return noErr;
}

std::int16_t replace_own_file(const FileRef& ref, const FileRef& temp, const std::string& bytes, bool flushed) {
    if (changes_refused(ref.path.parent_path())) return permErr;
    ::unlink(temp.path.c_str());
    const int fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return from_errno(errno);
    std::size_t done = 0;
    int e = 0;
    while (done < bytes.size() && e == 0) {
        const ssize_t r = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) e = errno;
        else if (r == 0) e = ENOSPC;
        else done += static_cast<std::size_t>(r);
    }
    if (flushed && e == 0) {
        if (::fsync(fd) != 0)
            e = errno;
        else
            note_disk_step(DiskStep::file_flushed, temp.path);
    }
    if (::close(fd) != 0 && e == 0) e = errno;
    if (e == 0 && ::rename(temp.path.c_str(), ref.path.c_str()) != 0) e = errno;
    // With flushed, the folder sync after the rename puts the rename itself on disk, and its
    // result is what the call returns.
    if (e == 0) return flushed ? sync_folder(ref.path.parent_path()) : static_cast<std::int16_t>(noErr);
    ::unlink(temp.path.c_str());
    return from_errno(e);
}

}  // namespace plat
