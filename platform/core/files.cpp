#include "platform/core/files.h"
#include "platform/core/file_checks.h"
#include "platform/core/memory.h"
#include "platform/core/own_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <algorithm>
#include <map>
#include <string>
#include <memory>
#include <new>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

struct OpenFile {
    int fd = -1;
    FileRef ref;
    std::int64_t mark = 0;
    Perm perm = Perm::read;
    bool budgeted = false;  // opened while a full disk is injected
    // The file's first bytes as it holds them, when kept in memory: pieces
    // of mirror_piece bytes, each read from the file when first wanted, so a
    // large file that is mostly never read costs neither time nor memory.
    bool mirrored = false;
    std::int64_t mirror_limit = 0;
    std::int64_t mirror_size = 0;  // the file's bytes the copy stands for
    std::vector<std::unique_ptr<char[]>> mirror;
    std::uint64_t changes = 0;  // what file_changes answers
    bool shared = false;        // another refnum was open on the same file at some time
};

constexpr std::int64_t mirror_piece = 64 * 1024;

// Index i holds reference number i + 1.
std::vector<OpenFile> g_open;
IoStats g_stats;
std::int64_t g_write_budget = -1;  // bytes before an injected full disk; -1 none
bool g_fail_folder_syncs = false;  // an injected disk that confirms no folder's entries
DiskStepRecorder g_disk_steps;     // a test's recorder of flushes and removals
std::vector<std::filesystem::path> g_unchangeable;  // injected read-only files and folders

std::filesystem::path normal(const std::filesystem::path& p) {
    std::filesystem::path n = p.lexically_normal();
    return n.has_filename() ? n : n.parent_path();
}
bool unchangeable(const std::filesystem::path& p) {
    if (g_unchangeable.empty()) return false;
    const std::filesystem::path n = normal(p);
    return std::find(g_unchangeable.begin(), g_unchangeable.end(), n) != g_unchangeable.end();
}
bool in_unchangeable_folder(const FileRef& ref) { return unchangeable(normal(ref.path).parent_path()); }

OpenFile* lookup(std::int16_t refnum) {
    if (refnum <= 0 || refnum > static_cast<int>(g_open.size())) return nullptr;
    OpenFile& f = g_open[refnum - 1];
    return f.fd >= 0 ? &f : nullptr;
}


// Without HOME, the home the password database gives the user: a folder
// in the temporary folder is anyone's to make first, and is taken only by
// a user the database does not know.
std::filesystem::path home_dir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(static_cast<std::size_t>(size > 0 ? size : 16384));
    struct passwd entry;
    struct passwd* found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buf.data(), buf.size(), &found) == ERANGE && buf.size() < (1u << 20))
        buf.resize(buf.size() * 2);
    if (found && found->pw_dir && *found->pw_dir) return found->pw_dir;
    return "/tmp";
}

std::filesystem::path env_dir(const char* var, const char* fallback_under_home) {
    const char* v = std::getenv(var);
    if (v && *v) return std::filesystem::path(v);
    return home_dir() / fallback_under_home;
}

void set_mirror_size(OpenFile& f, std::int64_t size) {
    const std::int64_t old = f.mirror_size;
    f.mirror_size = size;
    f.mirror.resize(static_cast<std::size_t>((size + mirror_piece - 1) / mirror_piece));
    // A piece cut short reads as zeros beyond the end, as the file does when
    // it grows again.
    if (size < old && size % mirror_piece != 0) {
        if (auto& piece = f.mirror[static_cast<std::size_t>(size / mirror_piece)])
            std::fill(piece.get() + size % mirror_piece, piece.get() + mirror_piece, '\0');
    }
}

// The piece i of the copy, read from the file now if this is its first use;
// null when the file cannot give it.
char* mirror_piece_at(OpenFile& f, std::size_t i) {
    std::unique_ptr<char[]>& piece = f.mirror[i];
    if (piece) return piece.get();
    std::unique_ptr<char[]> fresh(new (std::nothrow) char[mirror_piece]);
    if (!fresh) return nullptr;
    const std::int64_t start = static_cast<std::int64_t>(i) * mirror_piece;
    const std::int64_t want = std::min(mirror_piece, f.mirror_size - start);
    // Its pages come in together, not one fault at a time inside the read.
    prefault_for_writing(fresh.get(), mirror_piece);
    std::int64_t done = 0;
    while (done < want) {
        ++g_stats.system_reads;
        const ssize_t r = ::pread(f.fd, fresh.get() + done, static_cast<std::size_t>(want - done), start + done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return nullptr;
        done += r;
    }
    std::fill(fresh.get() + want, fresh.get() + mirror_piece, '\0');
    piece = std::move(fresh);
    return piece.get();
}

// n bytes from offset, all within the copy; false when a piece cannot be had.
bool mirror_read(OpenFile& f, std::int64_t offset, char* p, std::int64_t n) {
    while (n > 0) {
        const std::size_t i = static_cast<std::size_t>(offset / mirror_piece);
        const std::int64_t within = offset % mirror_piece;
        const std::int64_t take = std::min(n, mirror_piece - within);
        const char* piece = mirror_piece_at(f, i);
        if (!piece) return false;
        std::copy(piece + within, piece + within + take, p);
        offset += take;
        p += take;
        n -= take;
    }
    return true;
}

// What a write or resize that reached the file did to its first bytes: the
// pieces already read take the new bytes, the others read them later.
void mirror_write(OpenFile& f, std::int64_t offset, const char* p, std::int64_t n) {
    if (!f.mirrored || n <= 0 || offset >= f.mirror_limit) return;
    const std::int64_t end = std::min(offset + n, f.mirror_limit);
    if (end > f.mirror_size) set_mirror_size(f, end);
    while (offset < end) {
        const std::size_t i = static_cast<std::size_t>(offset / mirror_piece);
        const std::int64_t within = offset % mirror_piece;
        const std::int64_t take = std::min(end - offset, mirror_piece - within);
        if (f.mirror[i]) std::copy(p, p + take, f.mirror[i].get() + within);
        offset += take;
        p += take;
    }
}

// Copies of the file that `writer` is changing, kept by its other refnums,
// stop standing for it.
std::uint64_t g_changes = 0;

// The file is about to change through `writer`: every refnum open on it
// gets a new change number, and the others' copies go.
void drop_other_copies(OpenFile& writer) {
    writer.changes = ++g_changes;
    // Most files are open once: a write then compares no paths.
    if (!writer.shared) return;
    for (OpenFile& o : g_open)
        if (&o != &writer && o.fd >= 0 && o.ref.path == writer.ref.path) {
            o.changes = g_changes;
            if (!o.mirrored) continue;
            o.mirrored = false;
            o.mirror.clear();
            o.mirror_size = 0;
        }
}

void mirror_resize(OpenFile& f, std::int64_t eof) {
    if (!f.mirrored) return;
    set_mirror_size(f, std::min(eof, f.mirror_limit));
}

}  // namespace

std::int16_t from_errno(int e) {
    switch (e) {
    case ENOENT: return fnfErr;
    case EEXIST: return dupFNErr;
    case EACCES:
    case EPERM: return permErr;
    case EROFS: return wPrErr;
    case ENOSPC: return dskFulErr;
    case ENOTDIR: return dirNFErr;
    case EMFILE:
    case ENFILE: return tmfoErr;
    case ENAMETOOLONG: return bdNamErr;
    case EISDIR:
    case ENXIO: return notAFileErr;
    case ELOOP: return loopErr;
    default: return ioErr;
    }
}

std::int16_t create_file(const FileRef& ref) {
    if (in_unchangeable_folder(ref)) return permErr;
    ++g_stats.opens;
    int fd = ::open(ref.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return from_errno(errno);
    ::close(fd);
    return noErr;
}

std::int16_t delete_file(const FileRef& ref) {
    if (in_unchangeable_folder(ref)) return permErr;
    if (::unlink(ref.path.c_str()) != 0) return from_errno(errno);
    note_disk_step(DiskStep::removed, ref.path);
    return noErr;
}

bool file_exists(const FileRef& ref) {
    if (in_own_folder(ref.path)) return entry_kind(ref) == EntryKind::file;
    struct stat st;
    return ::stat(ref.path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_folder(const FileRef& ref) {
    struct stat st;
    return ::stat(ref.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool not_a_file(const FileRef& ref) {
    struct stat st;
    return ::stat(ref.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

std::string lower_extension(const FileRef& ref) {
    std::string ext = ref.path.extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

std::int16_t open_file(const FileRef& ref, Perm perm, std::int16_t* refnum) {
    *refnum = 0;
    if (perm != Perm::read && unchangeable(ref.path)) return permErr;
    int flags = perm == Perm::read ? O_RDONLY : perm == Perm::write ? O_WRONLY : O_RDWR;
    if (in_own_folder(ref.path)) flags |= O_NOFOLLOW;
    ++g_stats.opens;
    int fd = ::open(ref.path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return from_errno(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notAFileErr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::size_t slot = 0;
    while (slot < g_open.size() && g_open[slot].fd >= 0) ++slot;
    if (slot >= 32767) {
        ::close(fd);
        return tmfoErr;
    }
    if (slot == g_open.size()) g_open.emplace_back();
    g_open[slot] = OpenFile{fd, ref, 0, perm, g_write_budget >= 0, false, 0, 0, {}, ++g_changes, false};
    for (OpenFile& o : g_open)
        if (&o != &g_open[slot] && o.fd >= 0 && o.ref.path == ref.path) o.shared = g_open[slot].shared = true;
    *refnum = static_cast<std::int16_t>(slot + 1);
    return noErr;
}

std::int16_t close_file(std::int16_t refnum) {
    OpenFile* f = lookup(refnum);
    if (!f) return rfNumErr;
    int r = ::close(f->fd);
    *f = OpenFile{};
    return r == 0 ? noErr : ioErr;
}

bool is_open(std::int16_t refnum) { return lookup(refnum) != nullptr; }

std::uint64_t file_changes(std::int16_t refnum) {
    const OpenFile* f = lookup(refnum);
    return f ? f->changes : 0;
}

FileRef open_file_ref(std::int16_t refnum) {
    OpenFile* f = lookup(refnum);
    return f ? f->ref : FileRef{};
}

std::int16_t read_at(std::int16_t refnum, std::int64_t offset, void* buf, std::int64_t n,
                     std::int64_t* actual) {
    *actual = 0;
    OpenFile* f = lookup(refnum);
    if (!f) return rfNumErr;
    if (offset < 0 || n < 0) return posErr;
    ++g_stats.reads;
    auto* p = static_cast<char*>(buf);
    if (f->mirrored && offset + n <= f->mirror_size && mirror_read(*f, offset, p, n)) {
#if defined(__GNUC__)
        // Records are mostly read in order (a redraw walks the whole file a
        // block at a time): the next block is fetched into the cache while
        // this one's objects are drawn, so its copy does not wait on memory.
        const std::int64_t next = offset + n;
        if (n <= 4096 && next + n <= f->mirror_size && next / mirror_piece == (next + n - 1) / mirror_piece)
            if (const auto& piece = f->mirror[static_cast<std::size_t>(next / mirror_piece)])
                for (std::int64_t k = 0; k < n; k += 64) __builtin_prefetch(piece.get() + next % mirror_piece + k);
#endif
        g_stats.bytes_read += static_cast<std::uint64_t>(n);
        f->mark = offset + n;
        *actual = n;
        return noErr;
    }
    std::int64_t done = 0;
    while (done < n) {
        ++g_stats.system_reads;
        ssize_t r = ::pread(f->fd, p + done, static_cast<size_t>(n - done), offset + done);
        if (r < 0) {
            if (errno == EINTR) continue;
            f->mark = offset + done;
            *actual = done;
            return ioErr;
        }
        if (r == 0) break;
        done += r;
    }
    g_stats.bytes_read += static_cast<std::uint64_t>(done);
    f->mark = offset + done;
    *actual = done;
    return done < n ? eofErr : noErr;
}

std::int16_t write_at(std::int16_t refnum, std::int64_t offset, const void* buf, std::int64_t n,
                      std::int64_t* actual) {
    *actual = 0;
    OpenFile* f = lookup(refnum);
    if (!f) return rfNumErr;
    if (f->perm == Perm::read) return wPrErr;
    if (offset < 0 || n < 0) return posErr;
    ++g_stats.writes;
    drop_other_copies(*f);
    auto* p = static_cast<const char*>(buf);
    std::int64_t done = 0;
    while (done < n) {
        std::int64_t chunk = n - done;
        const bool budgeted = f->budgeted && g_write_budget >= 0;
        if (budgeted) chunk = std::min(chunk, g_write_budget);
        ssize_t r = chunk > 0 ? ::pwrite(f->fd, p + done, static_cast<size_t>(chunk), offset + done) : -1;
        if (chunk == 0) errno = ENOSPC;
        if (r > 0 && budgeted) g_write_budget -= r;
        if (r < 0) {
            if (errno == EINTR) continue;
            mirror_write(*f, offset, p, done);
            f->mark = offset + done;
            *actual = done;
            g_stats.bytes_written += static_cast<std::uint64_t>(done);
            return from_errno(errno);
        }
        done += r;
    }
    mirror_write(*f, offset, p, done);
    g_stats.bytes_written += static_cast<std::uint64_t>(done);
    f->mark = offset + done;
    *actual = done;
    return noErr;
}

std::int16_t read(std::int16_t refnum, void* buf, std::int64_t n, std::int64_t* actual) {
    OpenFile* f = lookup(refnum);
    if (!f) {
        *actual = 0;
        return rfNumErr;
    }
    return read_at(refnum, f->mark, buf, n, actual);
}

std::int16_t write(std::int16_t refnum, const void* buf, std::int64_t n, std::int64_t* actual) {
    OpenFile* f = lookup(refnum);
    if (!f) {
        *actual = 0;
        return rfNumErr;
    }
    return write_at(refnum, f->mark, buf, n, actual);
}

std::int16_t get_eof(std::int16_t refnum, std::int64_t* eof) {
    *eof = 0;
    OpenFile* f = lookup(refnum);
    if (!f) return rfNumErr;
    struct stat st;
    if (::fstat(f->fd, &st) != 0) return ioErr;
    *eof = st.st_size;
    return noErr;
}

std::int16_t set_mark(std::int16_t refnum, SeekFrom from, std::int64_t offset) {
    OpenFile* f = lookup(refnum);
    if (!f) return rfNumErr;
    std::int64_t base = 0;
    if (from == SeekFrom::mark) base = f->mark;
    if (from == SeekFrom::end) {
        std::int16_t e = get_eof(refnum, &base);
        if (e != noErr) return e;
    }
    std::int64_t eof = 0;
    get_eof(refnum, &eof);
    std::int64_t target = base + offset;
    if (target < 0) return posErr;
    if (target > eof) {
        f->mark = eof;
        return eofErr;
    }
    f->mark = target;
    return noErr;
}

std::int16_t get_mark(std::int16_t refnum, std::int64_t* mark) {
    *mark = 0;
    OpenFile* f = lookup(refnum);
    if (!f) return rfNumErr;
    *mark = f->mark;
    return noErr;
}

std::int16_t set_eof(std::int16_t refnum, std::int64_t eof) {
    OpenFile* f = lookup(refnum);
    if (!f) return rfNumErr;
    if (eof < 0) return paramErr;
    if (f->perm == Perm::read) return wPrErr;
    std::int64_t old = 0;
    get_eof(refnum, &old);
    if (eof > old) {
        // Reserve the space now, so a full disk shows here and not in a later write.
        int r = ::posix_fallocate(f->fd, old, eof - old);
        if (r != 0 && r != EOPNOTSUPP && r != EINVAL) return from_errno(r);
    }
    if (::ftruncate(f->fd, eof) != 0) return from_errno(errno);
    drop_other_copies(*f);
    mirror_resize(*f, eof);
    if (f->mark > eof) f->mark = eof;
    return noErr;
}

std::int16_t keep_in_memory(std::int16_t refnum, std::int64_t limit) {
    OpenFile* f = lookup(refnum);
    if (!f) return rfNumErr;
    if (limit < 0) return paramErr;
    std::int64_t eof = 0;
    if (std::int16_t e = get_eof(refnum, &eof); e != noErr) return e;
    f->mirror.clear();
    f->mirror_size = 0;
    try {
        set_mirror_size(*f, std::min(eof, limit));
    } catch (const std::bad_alloc&) {
        f->mirror.clear();
        f->mirror_size = 0;
        return noErr;  // reads simply keep going to the file
    }
    f->mirror_limit = limit;
    f->mirrored = true;
    return noErr;
}

void read_ahead(std::int16_t refnum) {
    const OpenFile* f = lookup(refnum);
    if (f && f->perm == Perm::read && !f->mirrored) keep_in_memory(refnum, std::int64_t{1} << 20);
}

std::int64_t bytes_in_memory(std::int16_t refnum) {
    const OpenFile* f = lookup(refnum);
    if (!f) return 0;
    std::int64_t held = 0;
    for (const auto& piece : f->mirror)
        if (piece) held += mirror_piece;
    return held;
}

std::int16_t flush(std::int16_t refnum) {
    OpenFile* f = lookup(refnum);
    if (!f) return rfNumErr;
    if (::fsync(f->fd) != 0) return ioErr;
    note_disk_step(DiskStep::file_flushed, f->ref.path);
    return noErr;
}

std::int16_t rename_file(const FileRef& from, const FileRef& to) {
    if (in_unchangeable_folder(from) || in_unchangeable_folder(to)) return permErr;
    if (::rename(from.path.c_str(), to.path.c_str()) == 0) return noErr;
    const int e = errno;
    // ENOENT names no folder when the folder is there: the file itself went.
    const FileRef folder{from.path.has_parent_path() ? from.path.parent_path() : std::filesystem::path(".")};
    if (e == ENOENT && !file_exists(from) && is_folder(folder)) return goneErr;
    return from_errno(e);
}

std::int16_t sync_folder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return from_errno(errno);
    const int r = ::fsync(fd);
    ::close(fd);
    if (r == 0) note_disk_step(DiskStep::folder_flushed, folder);
    return r == 0 && !g_fail_folder_syncs ? noErr : ioErr;
}

FileIdentity file_identity(const FileRef& ref) {
    FileIdentity id;
    struct stat st;
    if (::stat(ref.path.c_str(), &st) != 0) return id;
    id.exists = true;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.modified_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

namespace {

bool g_refuse_groups = false;

std::string group_name(gid_t gid) {
    if (const struct group* g = ::getgrgid(gid)) return g->gr_name;
    return std::to_string(gid);
}

}  // namespace

std::int16_t keep_mode(const FileRef& from, const FileRef& to, GroupChange* lost) {
    if (lost) *lost = GroupChange{};
    struct stat st;
    if (::stat(from.path.c_str(), &st) != 0) return noErr;
    const int fd = ::open(to.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return from_errno(errno);
    struct stat now;
    int r = ::fstat(fd, &now);
    // The group first: giving a file away clears its set-id bits.
    if (r == 0 && now.st_gid != st.st_gid) {
        const bool given = !g_refuse_groups && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0;
        // Only the group's own members (and root) may give a file to it.
        if (!given && lost) *lost = GroupChange{group_name(st.st_gid), group_name(now.st_gid)};
    }
    if (r == 0) r = ::fchmod(fd, st.st_mode & 07777);
    const int e = errno;
    ::close(fd);
    return r == 0 ? static_cast<std::int16_t>(noErr) : from_errno(e);
}

void refuse_group_changes(bool on) { g_refuse_groups = on; }

std::filesystem::path absolute_path(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path whole = std::filesystem::absolute(path, ec);
    return ec || whole.empty() ? path : whole;
}

FileRef resolve_links(const FileRef& ref) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(ref.path, ec)) return ref;
    const std::filesystem::path real = std::filesystem::canonical(ref.path, ec);
    return ec ? ref : FileRef{real};
}

std::int16_t sync_file(const FileRef& ref) {
    int fd = ::open(ref.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return from_errno(errno);
    const int r = ::fsync(fd);
    ::close(fd);
    if (r != 0) return ioErr;
    note_disk_step(DiskStep::file_flushed, ref.path);
    return noErr;
}

void fail_folder_syncs(bool fail) { g_fail_folder_syncs = fail; }

void record_disk_steps(DiskStepRecorder recorder) { g_disk_steps = std::move(recorder); }

void note_disk_step(DiskStep step, const std::filesystem::path& path) {
    if (g_disk_steps) g_disk_steps(step, path);
}

void fail_writes_after(std::int64_t bytes) { g_write_budget = bytes < 0 ? -1 : bytes; }

std::int64_t take_write_budget(std::int64_t wanted) {
    if (g_write_budget < 0) return wanted;
    const std::int64_t taken = std::min(wanted, g_write_budget);
    g_write_budget -= taken;
    return taken;
}

void refuse_changes(const std::filesystem::path& path) { g_unchangeable.push_back(normal(path)); }

void allow_changes() { g_unchangeable.clear(); }

bool changes_refused(const std::filesystem::path& path) { return unchangeable(path); }

namespace {
std::map<std::int32_t, std::filesystem::path>& folders() {
    static std::map<std::int32_t, std::filesystem::path> m;
    return m;
}
}  // namespace

std::int32_t folder_id(const std::filesystem::path& folder) {
    std::filesystem::path norm = folder.lexically_normal();
    for (const auto& [id, p] : folders())
        if (p == norm) return id;
    // 2 is the root directory's id in the classic file system; ours start above it.
    auto id = static_cast<std::int32_t>(folders().size() + 3);
    folders()[id] = norm;
    return id;
}

std::filesystem::path folder_path(std::int16_t vol, std::int32_t dir) {
    if (vol != the_volume) return {};
    auto it = folders().find(dir);
    return it == folders().end() ? std::filesystem::path{} : it->second;
}

const IoStats& io_stats() { return g_stats; }
void reset_io_stats() { g_stats = IoStats{}; }

std::filesystem::path user_data_dir() { return env_dir("XDG_DATA_HOME", ".local/share") / "Dravelin"; }
std::filesystem::path user_config_dir() { return env_dir("XDG_CONFIG_HOME", ".config") / "Dravelin"; }

}  // namespace plat
