/*
 * Carries the program's file calls onto the platform layer. Files named by volume, folder and
 * name, or by a file reference, become a path through path_in; open_path, remove_path, present and
 * find_type_creator then act on that path. The byte and line calls report failure with 65535,
 * while blockread, blockwrite and the position calls use -1. getln and FSRef_getln share
 * read_line, which reads one byte at a time and steps back over any byte it must not consume.
 * Type-and-creator searches resume from the shared searchindex, so init_findTCFile must reset it
 * before a new search.
 */
#include "store/files.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "base/command_loop.h"
#include "base/messages.h"
#include "platform/core/forks.h"
#include "platform/core/memory.h"
#include "platform/core/own_folder.h"
#include "platform/core/text.h"

namespace drav {

// The 1-based position in the sorted folder listing where the next type-and-creator search
// resumes; find_type_creator advances it past each entry it looks at, whether or not that entry
// matches.
std::uint32_t searchindex = 1;

// Bit i of a 16-bit word for get_boolean and put_boolean: wordmasks[5] is 32.
const std::uint16_t wordmasks[16] = {1,    2,    4,    8,     16,    32,    64,    128,
                                     256,  512,  1024, 2048,  4096,  8192,  16384, 32768};

namespace {

// Returned by get, put and putln on any failure; read_line returns end_of_file when nothing was
// kept.
constexpr std::uint16_t transfer_failed = 65535;
constexpr std::uint16_t end_of_file = 65535;
constexpr int CR = 13, LF = 10;

// A Mac name may hold '/', which the desktop shows as ':' (and back).
std::string desktop_name(const char* roman) {
    std::string u = plat::macroman_to_utf8(roman);
    std::replace(u.begin(), u.end(), '/', ':');
    return u;
}

// The path of `name` in `folder`; empty when either cannot name a file.
std::filesystem::path path_in(const std::filesystem::path& folder, const char* name) {
    // No folder, or a null or empty name, gives the empty path, which the callers below treat as
    // no file.
    if (folder.empty() || !name || !*name) return {};
    std::string u = desktop_name(name);
    // After translation these would name the folder itself or its parent rather than a file in it.
    if (u == "." || u == "..") return {};
    return folder / u;
}

std::filesystem::path path_in(std::int16_t vol, std::int32_t dir, const char* name) {
    // When plat::folder_path comes back empty, the result is empty too.
    return path_in(plat::folder_path(vol, dir), name);
}

std::int16_t open_path(const std::filesystem::path& p, std::int8_t perm, std::int16_t* ref) {
    // *ref is zeroed before the other checks, so a failed open leaves no stale reference number.
    if (!ref) return plat::paramErr;
    *ref = 0;
    if (p.empty()) return plat::bdNamErr;
    const plat::FileRef fr{p};
    // A folder at the path is reported as file-not-found rather than opened.
    if (plat::is_folder(fr)) return plat::fnfErr;
    switch (perm) {
    case fsRdPerm: return plat::open_file(fr, plat::Perm::read, ref);
    case fsWrPerm: return plat::open_file(fr, plat::Perm::write, ref);
    // Shared read-write opens as plain read-write.
    case fsRdWrPerm:
    case fsRdWrShPerm: return plat::open_file(fr, plat::Perm::read_write, ref);
    // Tries read-write first and falls back to read only when write access is refused (permErr or
    // wPrErr); any other error is returned as it is.
    case fsCurPerm: {
        // Whatever the file allows.
        std::int16_t e = plat::open_file(fr, plat::Perm::read_write, ref);
        if (e == plat::permErr || e == plat::wPrErr) e = plat::open_file(fr, plat::Perm::read, ref);
        return e;
    }
    // Any other permission code gives paramErr, with *ref left at 0.
    default: return plat::paramErr;
    }
}

// 1 only when a file existed and was deleted, in which case its companion is removed too, without
// checking the result; a missing file or a failed delete gives 0.
std::int16_t remove_path(const std::filesystem::path& p) {
    if (p.empty() || !plat::file_exists(plat::FileRef{p})) return 0;
    if (plat::delete_file(plat::FileRef{p}) != plat::noErr) return 0;
    plat::remove_companion(plat::FileRef{p});
    return 1;
}

std::int16_t present(const std::filesystem::path& p) {
    return !p.empty() && plat::file_exists(plat::FileRef{p}) ? 1 : 0;
}

// Sizes the data fork of `p` to `size` bytes, with the space allocated.
bool size_data_fork(const std::filesystem::path& p, std::int64_t size) {
    std::int16_t ref = 0;
    // Opens its own read-write reference and closes it whatever set_eof returned, so the caller
    // need hold no open file.
    if (plat::open_file(plat::FileRef{p}, plat::Perm::read_write, &ref) != plat::noErr) return false;
    bool ok = plat::set_eof(ref, size) == plat::noErr;
    plat::close_file(ref);
    return ok;
}

// 1 when the path opens, read-write or else read only, and the reference is closed at once;
// otherwise the alert is shown and 0 returned, an empty path included.
std::int16_t found_or_alert(const std::filesystem::path& p, int alert) {
    std::int16_t ref = 0;
    // Data files may be installed read-only; reading is what the callers need.
    if (open_path(p, fsCurPerm, &ref) == plat::noErr) {
        plat::close_file(ref);
        return 1;
    }
    // TODO(locate_file_dialog)
    pr_alert(alert, alert_standard);
    return 0;
}

// From `searchindex` on, the next file of the folder (in name order) with
// the given type and creator; companions are not entries of their own.
std::int16_t find_type_creator(const std::filesystem::path& folder, char* namebuf, OSType type,
                               OSType creator) {
    // namebuf is emptied first, so each failure leaves an empty name.
    if (namebuf) namebuf[0] = 0;
    if (folder.empty()) return plat::dirNFErr;
    std::vector<std::filesystem::path> entries;
    std::error_code ec;
    // A listing error stops the walk with the entries found so far; a folder that cannot be listed
    // yields none and ends in fnfErr.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        // Names beginning with "._" are dropped, so they neither match nor take up an index.
        if (n.rfind("._", 0) != 0) entries.push_back(it->path());
    }
    // Sorting by name keeps searchindex pointing at the same entry from call to call while the
    // folder is unchanged.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    // The index is 1-based; 0 is read as 1.
    if (searchindex < 1) searchindex = 1;
    while (searchindex <= entries.size()) {
        const std::filesystem::path& p = entries[searchindex - 1];
        // Advanced before the checks, so neither a skipped nor a matched entry is looked at again
        // on the next call.
        ++searchindex;
        const plat::FileRef fr{p};
        // Entries that file_exists rejects are passed over.
        if (!plat::file_exists(fr)) continue;
        std::uint32_t t = 0, c = 0;
        if (plat::get_type_creator(fr, &t, &c) != plat::noErr || t != type || c != creator) continue;
        std::string u = p.filename().string();
        // Back to the Mac spelling, the reverse of desktop_name: the desktop's ':' becomes '/'.
        std::replace(u.begin(), u.end(), ':', '/');
        std::string roman;
        // A name the caller could not hold or spell would not open again.
        if (!plat::utf8_to_macroman(u, roman) || roman.size() >= std::size_t(file_name_bytes)) continue;
        // Copies the terminator as well, so namebuf must hold file_name_bytes.
        if (namebuf) std::memcpy(namebuf, roman.c_str(), roman.size() + 1);
        return 0;
    }
    // Past the last entry; searchindex stays beyond the list until init_findTCFile resets it.
    return plat::fnfErr;
}

// One byte at the mark, or -1 at the end of the file or on an error.
int next_byte(std::int16_t ref) {
    unsigned char c = 0;
    std::int64_t got = 0;
    // The read's error code is ignored: a byte counts only when exactly one came back.
    plat::read(ref, &c, 1, &got);
    return got == 1 ? c : -1;
}

// Moves the mark one byte back from where it stands, returning a byte that was read ahead.
void step_back(std::int16_t ref) { plat::set_mark(ref, plat::SeekFrom::mark, -1); }

// Having read CR: a following LF belongs to it, anything else is read again.
// False when the CR was the last byte of the file.
bool finish_cr(std::int16_t ref) {
    int d = next_byte(ref);
    if (d < 0) return false;
    if (d != LF) step_back(ref);
    return true;
}

// The line reader of both forms; `store_ends` stores CR and LF under keep.
// A line cut at max leaves its next byte for the next call, and a line end
// right after the cut is taken with it, so no empty line follows.
std::uint16_t read_line(std::int16_t ref, char* buf, int max, bool keep, bool store_ends) {
    // A null buffer reads nothing and returns the end marker.
    if (!buf) return end_of_file;
    buf[0] = 0;
    // A max below 1 leaves no room, so nothing is read and buf stays empty.
    if (max < 1) return end_of_file;
    plat::read_ahead(ref);
    // buf must hold max + 1 bytes: n can reach max, and the terminator goes after it.
    int n = 0;
    for (;;) {
        int c = next_byte(ref);
        if (c < 0) break;
        // CR, LF and CR LF each end one line.
        if (c == CR || c == LF) {
            // Under getln with keep, the ending byte stays in the line; of a CR LF only the CR is
            // kept, because finish_cr swallows the LF.
            if (store_ends && keep) buf[n++] = static_cast<char>(c);
            // A CR at the very end of the file leaves the loop, so the line returns through the
            // end-of-file path, and an empty line there gives the end marker.
            if (c == CR && !finish_cr(ref)) break;
            buf[n] = 0;
            // A found line end returns the count even when it is 0, so 0 means an empty line
            // rather than the end of the file.
            return static_cast<std::uint16_t>(n);
        }
        // Bytes below 32 are dropped unless keep is set, and dropped bytes do not count toward
        // max.
        if (c >= 32 || keep) buf[n++] = static_cast<char>(c);
        // With max 3, "abcd" then LF returns "abc" and leaves "d" for the next call; "abc" then LF
        // consumes the LF, so no empty line follows.
        if (n >= max) {
            // getln with keep skips the peek, so the line end comes back on the next call as a
            // one-byte line.
            if (!(store_ends && keep)) {
                int d = next_byte(ref);
                if (d == CR)
                    finish_cr(ref);
                else if (d >= 0 && d != LF)
                    step_back(ref);
            }
            buf[n] = 0;
            return static_cast<std::uint16_t>(n);
        }
    }
    buf[n] = 0;
    // End marker only when the file ended before any byte was kept; a last line without an end
    // returns its count.
    return n == 0 ? end_of_file : static_cast<std::uint16_t>(n);
}

// Sets quit before it runs the release hook and shows the shortage message; each failure in
// getmemory and hmalloc ends here.
void out_of_memory() {
    quit = 1;
    if (memory_release_hook) memory_release_hook();
    show_error(err_no_memory, 0);
}

}  // namespace

// ---- Positioning and transfer ----

std::int32_t getputfpos(std::int16_t ref, std::int32_t pos, int mode) {
    // mode is cast straight to plat::SeekFrom, so that enum's order decides what modes 0 to 2
    // mean; the result is the mark after the move.
    if (mode < 0 || mode > 2) return -1;
    // The seek's own error is not checked; the mark read back is reported either way.
    plat::set_mark(ref, static_cast<plat::SeekFrom>(mode), pos);
    std::int64_t mark = 0;
    // A mark beyond the 32-bit range gives -1, just as a failure does.
    if (plat::get_mark(ref, &mark) != plat::noErr || mark > INT32_MAX) return -1;
    return static_cast<std::int32_t>(mark);
}

// Counts the whole records of size bytes, rounded down: a 1000-byte file of 64-byte records gives
// 15.
std::int32_t filerecs(std::int16_t ref, std::int32_t size) {
    std::int64_t eof = 0;
    if (size <= 0 || plat::get_eof(ref, &eof) != plat::noErr) return -1;
    return static_cast<std::int32_t>(std::min<std::int64_t>(eof / size, INT32_MAX));
}

// The index of the record the mark falls in: mark 130 with 64-byte records gives 2.
std::int32_t fileposition(std::int16_t ref, std::int32_t size) {
    std::int64_t mark = 0;
    if (size <= 0 || plat::get_mark(ref, &mark) != plat::noErr) return -1;
    return static_cast<std::int32_t>(std::min<std::int64_t>(mark / size, INT32_MAX));
}

std::int32_t rseek(std::int16_t ref, std::int32_t size, std::int32_t n) {
    if (size <= 0 || n < 0) return -1;
    // Computed in 64 bits, so n times size cannot overflow.
    const std::int64_t target = std::int64_t(n) * size;
    std::int16_t e = plat::set_mark(ref, plat::SeekFrom::start, target);
    // A seek past the end first grows the file to the target and then seeks again: record 10 of
    // 64-byte records in a 320-byte file sets the end at 640.
    if (e == plat::eofErr) {
        if (plat::set_eof(ref, target) != plat::noErr) return -1;
        e = plat::set_mark(ref, plat::SeekFrom::start, target);
    }
    if (e != plat::noErr) return -1;
    // On success this is n, the record now under the mark.
    return fileposition(ref, size);
}

std::uint16_t get(std::int16_t ref, void* buf, std::uint16_t n) {
    // A null buf is accepted only for a zero-byte transfer.
    if (!buf && n > 0) return transfer_failed;
    std::int64_t got = 0;
    // All or nothing: a short read counts as a failure.
    if (plat::read(ref, buf, n, &got) != plat::noErr || got != n) return transfer_failed;
    return n;
}

std::uint16_t put(std::int16_t ref, const void* buf, std::uint16_t n) {
    if (!buf && n > 0) return transfer_failed;
    std::int64_t done = 0;
    if (plat::write(ref, buf, n, &done) != plat::noErr || done != n) return transfer_failed;
    return n;
}

// b counts blocks of block_bytes each. Returns the whole blocks read, which can be fewer than n at
// the end of the file; a trailing part block gives -1.
std::int16_t blockread(std::int16_t ref, void* buf, std::int16_t n, std::int32_t b) {
    if (n < 0 || b < 0 || (!buf && n > 0)) return -1;
    std::int64_t got = 0;
    std::int16_t e =
        plat::read_at(ref, std::int64_t(b) * block_bytes, buf, std::int64_t(n) * block_bytes, &got);
    if ((e != plat::noErr && e != plat::eofErr) || got % block_bytes != 0) return -1;
    return static_cast<std::int16_t>(got / block_bytes);
}

// -1 for bad arguments or a write error; otherwise n.
std::int16_t blockwrite(std::int16_t ref, const void* buf, std::int16_t n, std::int32_t b) {
    if (n < 0 || b < 0 || (!buf && n > 0)) return -1;
    std::int64_t done = 0;
    if (plat::write_at(ref, std::int64_t(b) * block_bytes, buf, std::int64_t(n) * block_bytes, &done) !=
        plat::noErr)
        return -1;
    return n;
}

// Block b into buf: 1 when it is read whole, 0 at the end of the file, -1 on error.
std::int16_t read_a_block(std::int16_t ref, std::int32_t b, void* buf) { return blockread(ref, buf, 1, b); }

std::int16_t write_a_block(std::int16_t ref, std::int32_t b, const void* buf) {
    return blockwrite(ref, buf, 1, b);
}

// Bad arguments give 0 rather than -1, and errors are not checked: the result is whatever whole
// blocks moved, with a trailing part block left out of the count.
std::int16_t FSRef_blockread(std::int16_t fork, void* buf, std::int16_t n, std::int32_t b) {
    if (n <= 0 || b < 0 || !buf) return 0;
    std::int64_t got = 0;
    plat::read_at(fork, std::int64_t(b) * block_bytes, buf, std::int64_t(n) * block_bytes, &got);
    return static_cast<std::int16_t>(got / block_bytes);
}

std::int16_t FSRef_blockwrite(std::int16_t fork, const void* buf, std::int16_t n, std::int32_t b) {
    if (n <= 0 || b < 0 || !buf) return 0;
    std::int64_t done = 0;
    plat::write_at(fork, std::int64_t(b) * block_bytes, buf, std::int64_t(n) * block_bytes, &done);
    return static_cast<std::int16_t>(done / block_bytes);
}

// Copies src from block bsrc onto dst at block bdst: whole blocks first, then the bytes of the
// final part block. *blocks gets the whole blocks read, *bytes the whole blocks written, and
// *extra the tail bytes written; a source of 2 blocks and 100 bytes copied from block 0 gives 2, 2
// and 100.
void copy_file_to_file(std::int16_t src, std::int16_t dst, std::int32_t bsrc, std::int32_t bdst,
                       std::int32_t* blocks, std::int32_t* bytes, std::int32_t* extra) {
    std::int32_t read_blocks = 0, written_blocks = 0, tail = 0;
    std::int64_t eof = 0;
    // Negative block numbers, or no end of file to read, skip the copy and report zeros.
    if (bsrc >= 0 && bdst >= 0 && plat::get_eof(src, &eof) == plat::noErr) {
        // Counted before copying, so a copy onto a later part of the same file ends.
        const std::int64_t whole = std::clamp<std::int64_t>(eof / block_bytes - bsrc, 0, INT32_MAX);
        char buf[block_bytes];
        std::int64_t got = 0, done = 0;
        while (read_blocks < whole) {
            const std::int64_t from = (std::int64_t(bsrc) + read_blocks) * block_bytes;
            // A short or failed read ends the whole-block loop, while a failed write is only left
            // out of written_blocks.
            if (plat::read_at(src, from, buf, block_bytes, &got) != plat::noErr || got != block_bytes) break;
            const std::int64_t to = (std::int64_t(bdst) + read_blocks) * block_bytes;
            ++read_blocks;
            if (plat::write_at(dst, to, buf, block_bytes, &done) == plat::noErr) ++written_blocks;
        }
        // Reads the part block after the last whole block read, as long as eof's remainder; the
        // read's error is not checked, and only a positive count is written.
        plat::read_at(src, (std::int64_t(bsrc) + read_blocks) * block_bytes, buf, eof % block_bytes, &got);
        if (got > 0) {
            plat::write_at(dst, (std::int64_t(bdst) + read_blocks) * block_bytes, buf, got, &done);
            tail = static_cast<std::int32_t>(done);
        }
    }
    if (blocks) *blocks = read_blocks;
    if (bytes) *bytes = written_blocks;
    if (extra) *extra = tail;
}

// ---- Text lines ----

std::uint16_t FSRef_getln(std::int16_t fork, char* buf, std::int16_t max, std::int16_t keep) {
    // The file-reference form never stores CR or LF, whatever keep is.
    return read_line(fork, buf, max, keep != 0, false);
}

std::uint16_t getln(std::int16_t ref, char* buf, std::int16_t max, std::int16_t keep) {
    return read_line(ref, buf, max, keep != 0, true);
}

// Writes s followed by one CR and no LF, and returns the bytes written, CR included: "abc" gives
// 4. A null s writes just the CR.
std::uint16_t putln(std::int16_t ref, const char* s) {
    const std::size_t len = s ? std::strlen(s) : 0;
    // Lengths of 65535 and more are refused, so that len + 1 still fits in 16 bits.
    if (len >= 65535) return transfer_failed;
    std::int64_t done = 0;
    if (len > 0 && (plat::write(ref, s, std::int64_t(len), &done) != plat::noErr ||
                    done != std::int64_t(len)))
        return transfer_failed;
    const char cr = CR;
    if (plat::write(ref, &cr, 1, &done) != plat::noErr || done != 1) return transfer_failed;
    return static_cast<std::uint16_t>(len + 1);
}

// ---- Files by volume, folder and name ----

std::int16_t CreateMyFile(std::int16_t vol, std::int32_t dir, const char* name,
                          std::int32_t nblocks, OSType creator, OSType type) {
    const std::filesystem::path p = path_in(vol, dir, name);
    // An empty path or a negative size gives 0 before anything on disk is touched.
    if (p.empty() || nblocks < 0) return 0;
    const plat::FileRef fr{p};
    // In the data folder a link, a pipe or a device at one of the program's
    // own names is none of its files: made anew in its place.
    if (plat::in_own_folder(p) && plat::entry_kind(fr) == plat::EntryKind::other) plat::delete_file(fr);
    std::int16_t e = plat::create_file(fr);
    // An existing file is reused, but a folder under that name, or a file that cannot be cut to 0
    // bytes, gives 0.
    if (e != plat::noErr && e != plat::dupFNErr) return 0;
    if (e == plat::dupFNErr && (plat::is_folder(fr) || !size_data_fork(p, 0))) return 0;
    // Sizes the file to nblocks whole blocks; if the type, creator or size cannot be set, the file
    // is removed, even one that existed before the call.
    if (plat::set_type_creator(fr, type, creator) != plat::noErr ||
        !size_data_fork(p, std::int64_t(nblocks) * block_bytes)) {
        remove_path(p);
        return 0;
    }
    return 1;
}

std::int16_t OpenMyFileWithPermission(std::int16_t vol, std::int32_t dir, const char* name,
                                      std::int8_t perm, std::int16_t* ref) {
    // A folder that cannot be resolved gives dirNFErr, set apart from a bad name, which open_path
    // reports as bdNamErr.
    if (plat::folder_path(vol, dir).empty()) {
        if (ref) *ref = 0;
        return plat::dirNFErr;
    }
    return open_path(path_in(vol, dir, name), perm, ref);
}

// fsCurPerm opens read-write where that is allowed and read only otherwise.
std::int16_t OpenMyFile(std::int16_t vol, std::int32_t dir, const char* name, std::int16_t* ref) {
    return OpenMyFileWithPermission(vol, dir, name, fsCurPerm, ref);
}

// Only checks that ref is positive; the platform is not asked.
std::int16_t IsMyFileOpen(std::int16_t ref) { return ref > 0 ? 1 : 0; }

std::int16_t IsMyFilePresent(std::int16_t vol, std::int32_t dir, const char* name) {
    return present(path_in(vol, dir, name));
}

// Flushes before closing. *ref becomes -1 even when the close fails, and a null ref or one below 1
// returns 0 without a call.
std::int16_t CloseMyFile(std::int16_t* ref) {
    if (!ref || *ref < 1) return 0;
    plat::flush(*ref);
    std::int16_t e = plat::close_file(*ref);
    *ref = -1;
    return e;
}

std::int16_t RemoveMyFile(std::int16_t vol, std::int32_t dir, const char* name) {
    return remove_path(path_in(vol, dir, name));
}

// The dialog and the prompt are not used; a null vol or dir leaves the path empty, which ends in
// the alert.
std::int16_t FindMyFile(void* /*dlg*/, std::int16_t* vol, std::int32_t* dir, const char* name,
                        int alert, int /*prompt*/) {
    std::filesystem::path p;
    if (vol && dir) p = path_in(*vol, *dir, name);
    return found_or_alert(p, alert);
}

// The next FindTCMyFile or FSRef_FindTCMyFile starts again at the folder's first entry.
void init_findTCFile() { searchindex = 1; }

// Returns 0, with the name in namebuf, for each match in turn and then fnfErr; a folder that
// cannot be resolved gives dirNFErr.
std::int16_t FindTCMyFile(std::int16_t vol, std::int32_t dir, char* namebuf, OSType type,
                          OSType creator) {
    return find_type_creator(plat::folder_path(vol, dir), namebuf, type, creator);
}

// Reports volume 0, folder 0 and success without looking anything up.
std::int16_t FindSysFolder(std::int16_t* vol, std::int32_t* dir) {
    if (vol) *vol = 0;
    if (dir) *dir = 0;
    return 0;
}

// ---- Files by file reference ----

std::int16_t FSRef_CreateMyFile(const FSRef& parent, const char* name, std::int64_t size,
                                OSType creator, OSType type, FSRef* ref) {
    // Unlike CreateMyFile, size is in bytes, an existing file is not first cut to 0 bytes, and a
    // failure leaves the file in place.
    const std::filesystem::path p = path_in(parent.path, name);
    if (p.empty() || size < 0) return 0;
    const plat::FileRef fr{p};
    std::int16_t e = plat::create_file(fr);
    if ((e != plat::noErr && e != plat::dupFNErr) || plat::is_folder(fr)) return 0;
    if (plat::set_type_creator(fr, type, creator) != plat::noErr || !size_data_fork(p, size)) return 0;
    // *ref is set only on success.
    if (ref) *ref = fr;
    return 1;
}

std::int16_t FSRef_OpenMyFileWithPermission(const FSRef& ref, std::int8_t perm, std::int16_t* fork) {
    return open_path(ref.path, perm, fork);
}

std::int16_t FSRef_OpenMyFile(const FSRef& ref, std::int16_t* fork) {
    return open_path(ref.path, fsCurPerm, fork);
}

std::int16_t FSRef_IsMyFileOpen(std::int16_t fork) { return fork > 0 ? 1 : 0; }

// Same as CloseMyFile, without the flush.
std::int16_t FSRef_CloseMyFile(std::int16_t* fork) {
    if (!fork || *fork < 1) return 0;
    std::int16_t e = plat::close_file(*fork);
    *fork = -1;
    return e;
}

std::int16_t FSRef_IsMyFilePresent(const FSRef& parent, const char* name) {
    return present(path_in(parent.path, name));
}

std::int16_t FSRef_RemoveMyFile(const FSRef& parent, const char* name) {
    return remove_path(path_in(parent.path, name));
}

std::int16_t FSRef_FindMyFile(void* /*dlg*/, const FSRef& ref, int alert, int /*prompt*/) {
    return found_or_alert(ref.path, alert);
}

std::int16_t FSRef_FindTCMyFile(const FSRef& parent, char* namebuf, OSType type, OSType creator) {
    return find_type_creator(parent.path, namebuf, type, creator);
}

// ---- Memory ----

void (*memory_release_hook)() = nullptr;

// A negative n, or an allocation that fails, runs out_of_memory and returns null.
void* getmemory(std::int32_t n) {
    void* p = n >= 0 ? plat::raw_alloc(static_cast<std::size_t>(n)) : nullptr;
    if (!p) out_of_memory();
    return p;
}

// A handle is a pointer to the block, allocated on its own, so the data is reached through *h. If
// the pointer cannot be allocated the block is freed; either failure runs out_of_memory and
// returns null.
Handle hmalloc(std::int32_t n) {
    char* block = n >= 0 ? static_cast<char*>(plat::raw_alloc(static_cast<std::size_t>(n))) : nullptr;
    auto* master = block ? static_cast<Handle>(plat::raw_alloc(sizeof(char*))) : nullptr;
    if (!master) {
        plat::raw_free(block);
        out_of_memory();
        return nullptr;
    }
    *master = block;
    return master;
}

// Frees *p and nulls it, so a second call does nothing.
void xfree_raw(void** p) {
    if (!p || !*p) return;
    plat::raw_free(*p);
    *p = nullptr;
}

// Frees the block first and then the pointer to it, and nulls *h.
void hfree(Handle* h) {
    if (!h || !*h) return;
    plat::raw_free(**h);
    plat::raw_free(*h);
    *h = nullptr;
}

// ---- Bit sets ----

std::int16_t get_boolean(const std::uint16_t* set, int i) {
    // Bit i lives in word i / 16 at position i % 16: i = 37 is bit 5 of set[2]. The size of the
    // set is not known here, so i must lie within it.
    if (!set || i < 0) return 0;
    return (set[i / 16] & wordmasks[i % 16]) ? 1 : 0;
}

void put_boolean(std::uint16_t* set, int i, int v) {
    // A null set or a negative i is ignored; a nonzero v sets the bit and zero clears it.
    if (!set || i < 0) return;
    if (v)
        set[i / 16] |= wordmasks[i % 16];
    else
        set[i / 16] &= static_cast<std::uint16_t>(~wordmasks[i % 16]);
}

}  // namespace drav
