/*
 * Stores extra file information in a "._" companion beside each data file, laid out as a header, a
 * table of (id, offset, length) descriptors and the entries' bytes, all big-endian. Readers go
 * read_companion → read_whole → parse_apple_double; each setter reads the current companion,
 * accepts a missing or malformed one as empty, replaces or adds its one entry, and writes the
 * whole companion back through format_apple_double and write_whole. Three entry kinds are handled
 * here: Finder information (type and creator), a resource fork in the classic layout converted by
 * ResourceFork::parse and format, and a content stamp (length plus FNV-1a hash) by which
 * companion_pairing tells whether a companion still matches its data file.
 */
#include "platform/core/forks.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/own_folder.h"

namespace plat {

namespace {

// Fields sit at offsets 0 (magic), 4 (version), 8 (filler, up to 24) and 24 (two-byte entry
// count), as parse_apple_double reads them.
constexpr std::size_t header_bytes = 26;  // magic, version, filler, count
// Three 4-byte big-endian fields each: entry id, offset from the companion's start, and length.
constexpr std::size_t descriptor_bytes = 12;  // id, offset, length
// Resource forks stop at 16 MB; anything far larger is not a companion.
constexpr std::int64_t max_companion_bytes = 64LL << 20;

// Big-endian: bytes 00 00 01 02 give 258.
std::uint32_t get_u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
void put_u32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}
// Three bytes, used only for a resource's data offset.
std::uint32_t get_u24(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
}
void put_u24(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 16);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v);
}
std::uint16_t get_u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
// Takes a 32-bit value but keeps only its low 16 bits, so 0xFFFFFFFF is written as FF FF.
void put_u16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}

// The classic resource fork layout.
constexpr std::size_t fork_header_bytes = 16;
// format puts resource data here, leaving bytes 16 to 255 as zeros.
constexpr std::size_t fork_data_start = 256;  // the header and the area kept for the system
// parse reads the attributes at 22, the type-list offset at 24 and the name-list offset at 26.
constexpr std::size_t map_header_bytes = 28;  // header copy, two handles, attributes, two offsets
constexpr std::size_t type_entry_bytes = 8;   // type, count - 1, offset of its reference list
constexpr std::size_t ref_entry_bytes = 12;   // id, name offset, attributes, data offset, handle
// A reference whose name offset holds this has no name.
constexpr std::uint16_t no_name = 0xFFFF;
// Data offsets are 24-bit; a resource's data starts within the first 16 MB.
constexpr std::size_t max_data_offset = 0xFFFFFF;
// Caps one resource's data in both put and format.
constexpr std::size_t max_resource_bytes = 16u << 20;
constexpr std::size_t max_name_bytes = 255;

// Errors outside this list all become ioErr.
std::int16_t errno_error(int e) {
    switch (e) {
    case ENOENT: return fnfErr;
    case ENOTDIR: return dirNFErr;
    case EACCES:
    case EPERM: return permErr;
    case EROFS: return wPrErr;
    case ENOSPC: return dskFulErr;
    case ENAMETOOLONG: return bdNamErr;
    default: return ioErr;
    }
}

// Reads the whole companion into *out; a non-regular or oversized file gives eofErr, which callers
// treat as a malformed companion to be replaced.
std::int16_t read_whole(const std::filesystem::path& path, std::vector<std::uint8_t>* out) {
    out->clear();
    const bool own = in_own_folder(path);
    // O_NONBLOCK keeps a pipe at the name from blocking the open; the S_ISREG check then rejects
    // it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (own ? O_NOFOLLOW : 0));
    // A link there is no companion of the program's own: it is replaced as a malformed one is.
    if (fd < 0) return own && errno == ELOOP ? static_cast<std::int16_t>(eofErr) : errno_error(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > max_companion_bytes) {
        ::close(fd);
        return eofErr;
    }
    out->resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // The loop ends at end of file or on a failed read; the vector is then cut to the bytes
    // actually received.
    while (done < out->size()) {
        ssize_t r = ::read(fd, out->data() + done, out->size() - done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += static_cast<std::size_t>(r);
    }
    ::close(fd);
    out->resize(done);
    return noErr;
}

// Writes the bytes to "<path>.tmp" and renames it over path, so the old companion stays whole
// until the new one is complete.
std::int16_t write_whole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    // Made afresh: whatever stood at the name (a link, a pipe) is not written through or waited on.
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno_error(errno);
    std::size_t done = 0;
    // A test's full disk reaches companions as it reaches data files.
    const auto room = static_cast<std::size_t>(take_write_budget(static_cast<std::int64_t>(bytes.size())));
    while (done < bytes.size()) {
        ssize_t r = done < room ? ::write(fd, bytes.data() + done, room - done) : (errno = ENOSPC, -1);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            // A write returning 0 is taken as a full disk.
            int e = r < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(tmp.c_str());
            return errno_error(e);
        }
        done += static_cast<std::size_t>(r);
    }
    // errno comes from whichever of close or rename failed; the temporary is removed either way.
    if (::close(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        return errno_error(e);
    }
    return noErr;
}

}  // namespace

// Linear search; with duplicate ids the first is found.
AppleDoubleEntry* AppleDouble::find(std::uint32_t id) {
    for (auto& e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

const AppleDoubleEntry* AppleDouble::find(std::uint32_t id) const {
    for (const auto& e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

// Same folder, name prefixed with "._": /a/b.txt gives /a/._b.txt.
FileRef companion_ref(const FileRef& file) {
    std::filesystem::path p = file.path;
    return FileRef{p.parent_path() / ("._" + p.filename().string())};
}

bool parse_apple_double(const std::vector<std::uint8_t>& bytes, AppleDouble* out) {
    *out = AppleDouble{};
    const std::size_t size = bytes.size();
    if (size < header_bytes) return false;
    const std::uint8_t* p = bytes.data();
    if (get_u32(p) != apple_double_magic || get_u32(p + 4) != apple_double_version) return false;
    std::size_t count = std::size_t(p[24]) << 8 | p[25];
    // Bounds count so all descriptors fit after the header; size - header_bytes cannot underflow
    // after the check above.
    if (count > (size - header_bytes) / descriptor_bytes) return false;
    AppleDouble ad;
    std::memcpy(ad.filler, p + 8, sizeof ad.filler);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* d = p + header_bytes + i * descriptor_bytes;
        // 64-bit so offset + length cannot wrap; entries may overlap, each is copied separately.
        std::uint64_t offset = get_u32(d + 4), length = get_u32(d + 8);
        if (offset > size || length > size - offset) return false;
        AppleDoubleEntry e;
        e.id = get_u32(d);
        e.data.assign(p + offset, p + offset + length);
        ad.entries.push_back(std::move(e));
    }
    *out = std::move(ad);
    return true;
}

// Lays the data out in entry order right after the descriptors: two entries of 3 and 5 bytes sit
// at 50 and 53 (26 + 2·12 = 50), total 58.
std::vector<std::uint8_t> format_apple_double(const AppleDouble& ad) {
    std::size_t offset = header_bytes + ad.entries.size() * descriptor_bytes;
    std::size_t total = offset;
    for (const auto& e : ad.entries) total += e.data.size();
    std::vector<std::uint8_t> out(total);
    std::uint8_t* p = out.data();
    put_u32(p, apple_double_magic);
    put_u32(p + 4, apple_double_version);
    std::memcpy(p + 8, ad.filler, sizeof ad.filler);
    // Only 16 bits of the count are written; write_companion refuses more than 0xFFFF entries
    // before calling this.
    p[24] = static_cast<std::uint8_t>(ad.entries.size() >> 8);
    p[25] = static_cast<std::uint8_t>(ad.entries.size());
    for (std::size_t i = 0; i < ad.entries.size(); ++i) {
        const auto& e = ad.entries[i];
        std::uint8_t* d = p + header_bytes + i * descriptor_bytes;
        put_u32(d, e.id);
        put_u32(d + 4, static_cast<std::uint32_t>(offset));
        put_u32(d + 8, static_cast<std::uint32_t>(e.data.size()));
        if (!e.data.empty()) std::memcpy(p + offset, e.data.data(), e.data.size());
        offset += e.data.size();
    }
    return out;
}

// fnfErr when there is no companion, eofErr when it cannot be parsed; *out is empty in both cases.
std::int16_t read_companion(const FileRef& file, AppleDouble* out) {
    *out = AppleDouble{};
    std::vector<std::uint8_t> bytes;
    std::int16_t err = read_whole(companion_ref(file).path, &bytes);
    if (err != noErr) return err;
    return parse_apple_double(bytes, out) ? noErr : eofErr;
}

std::int16_t write_companion(const FileRef& file, const AppleDouble& ad) {
    // Checked before formatting so the count fits 16 bits and every offset stays under the 64 MiB
    // cap, well inside 32 bits.
    if (ad.entries.size() > 0xFFFF) return paramErr;
    std::size_t total = header_bytes + ad.entries.size() * descriptor_bytes;
    for (const auto& e : ad.entries) total += e.data.size();
    if (total > static_cast<std::size_t>(max_companion_bytes)) return paramErr;
    return write_whole(companion_ref(file).path, format_apple_double(ad));
}

// A companion that is already gone counts as removed; the recorder hears only of an actual unlink.
std::int16_t remove_companion(const FileRef& file) {
    const std::filesystem::path companion = companion_ref(file).path;
    if (::unlink(companion.c_str()) == 0) {
        note_disk_step(DiskStep::removed, companion);
        return noErr;
    }
    if (errno == ENOENT) return noErr;
    return errno_error(errno);
}

// ---- The content stamp ----

namespace {

// Written as the stamp entry's first field; a stamp read back with another value counts as
// unstamped.
constexpr std::uint32_t stamp_form = 1;
// The standard 64-bit FNV-1a offset basis and prime.
constexpr std::uint64_t fnv_basis = 0xcbf29ce484222325ULL, fnv_prime = 0x100000001b3ULL;

// Takes the running hash in h, so hashing blocks in sequence equals one call over all bytes; that
// is why stamp_of_file's 64 KiB blocks match content_stamp over the same bytes in memory.
std::uint64_t fnv1a(std::uint64_t h, const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * fnv_prime;
    return h;
}

std::uint64_t get_u64(const std::uint8_t* p) { return std::uint64_t{get_u32(p)} << 32 | get_u32(p + 4); }
void put_u64(std::uint8_t* p, std::uint64_t v) {
    put_u32(p, static_cast<std::uint32_t>(v >> 32));
    put_u32(p + 4, static_cast<std::uint32_t>(v));
}

// The stamp of the file's bytes as they are on disk. The bytes are hashed
// only when the file is `expected_length` long (else the hash is left 0).
// False when the file cannot be read.
bool stamp_of_file(const std::filesystem::path& path, std::uint64_t expected_length, ContentStamp* out) {
    *out = ContentStamp{};
    // Unlike read_whole, links are followed here.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    out->length = static_cast<std::uint64_t>(st.st_size);
    // A length mismatch returns true with the hash left 0; companion_pairing then sees the lengths
    // differ.
    if (out->length != expected_length) {
        ::close(fd);
        return true;
    }
    std::vector<std::uint8_t> block(1 << 16);
    std::uint64_t h = fnv_basis, done = 0;
    bool ok = true;
    for (;;) {
        const ssize_t r = ::read(fd, block.data(), block.size());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) ok = false;
        if (r <= 0) break;
        h = fnv1a(h, block.data(), static_cast<std::size_t>(r));
        done += static_cast<std::uint64_t>(r);
    }
    ::close(fd);
    // Length becomes the bytes actually read, so a file that shrinks during the read no longer
    // matches.
    out->length = done;
    out->fnv1a = h;
    return ok;
}

}  // namespace

ContentStamp content_stamp(const void* bytes, std::size_t size) {
    ContentStamp s;
    s.length = size;
    s.fnv1a = fnv1a(fnv_basis, static_cast<const std::uint8_t*>(bytes), size);
    return s;
}

// Needs the data file; an absent or malformed companion is replaced by one holding only the stamp,
// since read_companion left ad empty.
std::int16_t set_content_stamp(const FileRef& file, const ContentStamp& stamp) {
    if (!file_exists(file)) return fnfErr;
    AppleDouble ad;
    std::int16_t err = read_companion(file, &ad);
    if (err != noErr && err != fnfErr && err != eofErr) return err;
    // Entry layout: form at 0, length at 4, hash at 12, each big-endian.
    std::vector<std::uint8_t> data(ad_content_stamp_bytes);
    put_u32(data.data(), stamp_form);
    put_u64(data.data() + 4, stamp.length);
    put_u64(data.data() + 12, stamp.fnv1a);
    // Replaces an existing stamp in place; other entries are kept as read.
    if (AppleDoubleEntry* e = ad.find(ad_content_stamp))
        e->data = std::move(data);
    else
        ad.entries.push_back(AppleDoubleEntry{ad_content_stamp, std::move(data)});
    return write_companion(file, ad);
}

Pairing companion_pairing(const FileRef& file) { return companion_pairing(file, companion_ref(file)); }

// unstamped when the companion cannot be read or parsed or holds no stamp in this form; matches
// only when both length and hash equal the data file's.
Pairing companion_pairing(const FileRef& file, const FileRef& companion) {
    AppleDouble ad;
    std::vector<std::uint8_t> bytes;
    if (read_whole(companion.path, &bytes) != noErr || !parse_apple_double(bytes, &ad)) return Pairing::unstamped;
    const AppleDoubleEntry* e = ad.find(ad_content_stamp);
    // A stamp of another size or form is not one we can judge: the companion is taken as unstamped.
    if (!e || e->data.size() != ad_content_stamp_bytes || get_u32(e->data.data()) != stamp_form)
        return Pairing::unstamped;
    const std::uint64_t length = get_u64(e->data.data() + 4), hash = get_u64(e->data.data() + 12);
    ContentStamp now;
    // A data file that cannot be read counts as differs, not unstamped.
    if (!stamp_of_file(file.path, length, &now)) return Pairing::differs;
    return now.length == length && now.fnv1a == hash ? Pairing::matches : Pairing::differs;
}

// ---- Resource forks ----

std::int16_t ResourceFork::parse(const std::vector<std::uint8_t>& bytes) {
    // An empty fork entry parses as a fork with no resources.
    clear();
    if (bytes.empty()) return noErr;
    const std::uint64_t size = bytes.size();
    if (size < fork_header_bytes) return mapReadErr;
    const std::uint8_t* p = bytes.data();
    const std::uint64_t data_off = get_u32(p), map_off = get_u32(p + 4);
    const std::uint64_t data_len = get_u32(p + 8), map_len = get_u32(p + 12);
    // Both ranges are checked in 64 bits against the byte count, so they cannot wrap.
    if (data_off > size || data_len > size - data_off || map_off > size || map_len > size - map_off)
        return mapReadErr;
    // The map must at least hold its header and the type count.
    if (map_len < map_header_bytes + 2) return mapReadErr;
    // A non-empty data area may not overlap the map.
    if (data_len > 0 && data_off < map_off + map_len && map_off < data_off + data_len) return mapReadErr;

    const std::uint8_t* map = p + map_off;
    const std::uint8_t* data = p + data_off;
    // Both offsets count from the map's start.
    const std::uint64_t types_at = get_u16(map + 24), names_at = get_u16(map + 26);
    if (types_at < map_header_bytes || types_at + 2 > map_len || names_at > map_len) return mapReadErr;
    // The stored value is the type count minus one: 2 means three types, 0xFFFF wraps to 0,
    // meaning none.
    const std::uint64_t type_count = (get_u16(map + types_at) + 1u) & 0xFFFFu;  // 0xFFFF: none
    if (types_at + 2 + type_count * type_entry_bytes > map_len) return mapReadErr;

    ResourceFork fork;
    fork.attributes_ = get_u16(map + 22);
    std::set<std::uint32_t> types_seen;
    std::set<std::pair<std::uint32_t, std::int16_t>> seen;
    // Reference lists and data never share bytes in a sound fork; counting
    // them keeps a crafted map from multiplying what it makes us copy.
    std::uint64_t refs_total = 0, data_total = 0;
    for (std::uint64_t t = 0; t < type_count; ++t) {
        const std::uint8_t* te = map + types_at + 2 + t * type_entry_bytes;
        const std::uint32_t type = get_u32(te);
        // Also stored minus one, so each listed type has 1 to 65536 references.
        const std::uint64_t count = get_u16(te + 4) + 1u;
        // Reference-list offsets count from the type list's start, not the map's.
        const std::uint64_t refs_at = types_at + get_u16(te + 6);
        // A type listed twice makes the whole map invalid, as does a repeated (type, id) below.
        if (!types_seen.insert(type).second) return mapReadErr;
        refs_total += count;
        // The running total bounds all references together by the map size, so lists pointing at
        // the same bytes cannot multiply the work.
        if (refs_total * ref_entry_bytes > map_len || refs_at + count * ref_entry_bytes > map_len)
            return mapReadErr;
        for (std::uint64_t r = 0; r < count; ++r) {
            const std::uint8_t* re = map + refs_at + r * ref_entry_bytes;
            Resource res;
            res.type = type;
            res.id = static_cast<std::int16_t>(get_u16(re));
            if (!seen.insert({type, res.id}).second) return mapReadErr;
            const std::uint16_t name_off = get_u16(re + 2);
            if (name_off != no_name) {
                const std::uint64_t at = names_at + name_off;
                // Names are a length byte followed by that many bytes, all inside the map.
                if (at >= map_len || at + 1 + map[at] > map_len) return mapReadErr;
                res.name.assign(reinterpret_cast<const char*>(map + at + 1), map[at]);
            }
            res.attributes = re[4];
            // The offset counts from the data area's start and leads to a 4-byte length, then the
            // bytes.
            const std::uint64_t at = get_u24(re + 5);
            if (at + 4 > data_len) return mapReadErr;
            const std::uint64_t len = get_u32(data + at);
            if (len > data_len - at - 4) return mapReadErr;
            data_total += 4 + len;
            // Example: data_len 100 and two references to one 56-byte block: the first adds 60,
            // the second reaches 120 > 100 and is rejected.
            if (data_total > data_len) return mapReadErr;
            res.data.assign(data + at + 4, data + at + 4 + len);
            fork.resources_.push_back(std::move(res));
        }
    }
    *this = std::move(fork);
    return noErr;
}

bool ResourceFork::format(std::vector<std::uint8_t>* out) const {
    out->clear();
    // One reference list per type, types in the order they first appear.
    std::vector<std::uint32_t> types;
    std::vector<std::vector<const Resource*>> lists;
    for (const Resource& r : resources_) {
        std::size_t t = 0;
        while (t < types.size() && types[t] != r.type) ++t;
        if (t == types.size()) {
            types.push_back(r.type);
            lists.emplace_back();
        }
        lists[t].push_back(&r);
    }
    // The type count is stored as a 16-bit value minus one, so 65536 is the most.
    if (types.size() > 0x10000) return false;

    std::size_t data_len = 0, names_len = 0;
    for (const Resource& r : resources_) {
        if (r.data.size() > max_resource_bytes || r.name.size() > max_name_bytes) return false;
        data_len += 4 + r.data.size();
        if (!r.name.empty()) names_len += 1 + r.name.size();
    }
    // The first reference list follows the type entries directly; offsets measured from the type
    // list, as parse reads them.
    const std::size_t refs_at = 2 + types.size() * type_entry_bytes;  // from the type list
    // Names come after the header, the type list and every reference, measured from the map's
    // start.
    const std::size_t names_at = map_header_bytes + refs_at + resources_.size() * ref_entry_bytes;
    // The names offset is a 16-bit field in the map header.
    if (names_at > 0xFFFF) return false;
    const std::size_t map_len = names_at + names_len;
    // The map follows the data directly; the data starts at 256.
    const std::size_t map_off = fork_data_start + data_len;
    // All four header fields are 32-bit.
    if (map_off + map_len > 0xFFFFFFFFu) return false;

    std::vector<std::uint8_t> b(map_off + map_len, 0);
    put_u32(&b[0], static_cast<std::uint32_t>(fork_data_start));
    put_u32(&b[4], static_cast<std::uint32_t>(map_off));
    put_u32(&b[8], static_cast<std::uint32_t>(data_len));
    put_u32(&b[12], static_cast<std::uint32_t>(map_len));
    std::uint8_t* map = &b[map_off];
    // The map starts with a copy of the 16-byte fork header just written.
    std::memcpy(map, b.data(), fork_header_bytes);
    put_u16(map + 22, attributes_);
    put_u16(map + 24, map_header_bytes);
    put_u16(map + 26, static_cast<std::uint32_t>(names_at));
    std::uint8_t* type_list = map + map_header_bytes;
    // No types: 0 - 1 wraps and put_u16 keeps FF FF, which parse reads back as none.
    put_u16(type_list, static_cast<std::uint32_t>(types.size() - 1));  // none: 0xFFFF

    std::size_t data_at = 0, name_at = 0, ref_at = refs_at;
    for (std::size_t t = 0; t < types.size(); ++t) {
        std::uint8_t* te = type_list + 2 + t * type_entry_bytes;
        // Only a list's start is stored, in 16 bits, so each start is checked before its type
        // entry is written.
        if (ref_at > 0xFFFF) return false;
        put_u32(te, types[t]);
        put_u16(te + 4, static_cast<std::uint32_t>(lists[t].size() - 1));
        put_u16(te + 6, static_cast<std::uint32_t>(ref_at));
        for (const Resource* r : lists[t]) {
            std::uint8_t* re = type_list + ref_at;
            put_u16(re, static_cast<std::uint16_t>(r->id));
            if (r->name.empty()) {
                put_u16(re + 2, no_name);
            } else {
                // Keeps every name offset below 0xFFFF so none reads back as no_name.
                if (name_at >= no_name) return false;
                put_u16(re + 2, static_cast<std::uint32_t>(name_at));
                std::uint8_t* n = map + names_at + name_at;
                n[0] = static_cast<std::uint8_t>(r->name.size());
                std::memcpy(n + 1, r->name.data(), r->name.size());
                name_at += 1 + r->name.size();
            }
            re[4] = r->attributes;
            // The data offset is a 24-bit field.
            if (data_at > max_data_offset) return false;
            put_u24(re + 5, static_cast<std::uint32_t>(data_at));
            std::uint8_t* d = &b[fork_data_start + data_at];
            put_u32(d, static_cast<std::uint32_t>(r->data.size()));
            if (!r->data.empty()) std::memcpy(d + 4, r->data.data(), r->data.size());
            data_at += 4 + r->data.size();
            ref_at += ref_entry_bytes;
        }
    }
    *out = std::move(b);
    return true;
}

// put keeps (type, id) unique, so the first match is the only one.
const Resource* ResourceFork::find(std::uint32_t type, std::int16_t id) const {
    for (const Resource& r : resources_)
        if (r.type == type && r.id == id) return &r;
    return nullptr;
}

// false only when the name or data exceeds its cap; a replaced resource keeps its place, a new one
// goes last.
bool ResourceFork::put(std::uint32_t type, std::int16_t id, const std::string& name,
                       std::vector<std::uint8_t> data) {
    if (name.size() > max_name_bytes || data.size() > max_resource_bytes) return false;
    // Attributes start at 0, also when an existing resource is replaced.
    Resource res{type, id, name, 0, std::move(data)};
    for (Resource& r : resources_) {
        if (r.type == type && r.id == id) {
            r = std::move(res);
            return true;
        }
    }
    resources_.push_back(std::move(res));
    return true;
}

// false when no resource has that type and id.
bool ResourceFork::remove(std::uint32_t type, std::int16_t id) {
    for (auto it = resources_.begin(); it != resources_.end(); ++it) {
        if (it->type == type && it->id == id) {
            resources_.erase(it);
            return true;
        }
    }
    return false;
}

// A missing or malformed companion passes its error on; a companion with no fork entry gives an
// empty fork and noErr.
std::int16_t ResourceFork::load(const FileRef& file) {
    clear();
    AppleDouble ad;
    std::int16_t err = read_companion(file, &ad);
    if (err != noErr) return err;
    const AppleDoubleEntry* fork = ad.find(ad_resource_fork);
    return fork ? parse(fork->data) : std::int16_t{noErr};
}

// Formats before touching the companion, so an unformattable fork writes nothing; other entries
// are kept.
std::int16_t ResourceFork::save(const FileRef& file) const {
    if (!file_exists(file)) return fnfErr;
    std::vector<std::uint8_t> bytes;
    if (!format(&bytes)) return paramErr;
    AppleDouble ad;
    std::int16_t err = read_companion(file, &ad);
    if (err != noErr && err != fnfErr && err != eofErr) return err;
    if (AppleDoubleEntry* fork = ad.find(ad_resource_fork))
        fork->data = std::move(bytes);
    else
        ad.entries.push_back(AppleDoubleEntry{ad_resource_fork, std::move(bytes)});
    return write_companion(file, ad);
}

// Outputs are zeroed first and either pointer may be null; type sits at bytes 0 to 3 of the Finder
// information, creator at 4 to 7.
std::int16_t get_type_creator(const FileRef& file, std::uint32_t* type, std::uint32_t* creator) {
    if (type) *type = 0;
    if (creator) *creator = 0;
    AppleDouble ad;
    std::int16_t err = read_companion(file, &ad);
    if (err != noErr) return err;
    const AppleDoubleEntry* info = ad.find(ad_finder_info);
    if (!info || info->data.size() < ad_finder_info_bytes) return eofErr;
    if (type) *type = get_u32(info->data.data());
    if (creator) *creator = get_u32(info->data.data() + 4);
    return noErr;
}

std::int16_t set_type_creator(const FileRef& file, std::uint32_t type, std::uint32_t creator) {
    // As with the stamp, an absent or malformed companion is replaced by one built from scratch.
    if (!file_exists(file)) return fnfErr;
    AppleDouble ad;
    std::int16_t err = read_companion(file, &ad);
    if (err != noErr && err != fnfErr && err != eofErr) return err;
    AppleDoubleEntry* info = ad.find(ad_finder_info);
    if (!info) {
        // Finder information goes first, as other writers of companions put it.
        ad.entries.insert(ad.entries.begin(), AppleDoubleEntry{ad_finder_info, {}});
        // After the insert the new entry is the front element, so info points to it.
        info = &ad.entries.front();
    }
    // Short data is padded with zeros; anything past the first eight bytes is kept.
    if (info->data.size() < ad_finder_info_bytes) info->data.resize(ad_finder_info_bytes, 0);
    put_u32(info->data.data(), type);
    put_u32(info->data.data() + 4, creator);
    return write_companion(file, ad);
}

}  // namespace plat
