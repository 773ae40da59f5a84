#include "store/record_store.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "base/messages.h"
#include "base/shutdown.h"
#include "platform/core/files.h"
#include "store/files.h"
#include "store/object_snap.h"
#include "store/record_changes.h"
#include "store/levels.h"

namespace drav {

ObjectRec info{};
std::int16_t prev_index = -1;
std::uint16_t modified = 0;
std::uint16_t needtosave = 0;
std::uint8_t* buffer = nullptr;
std::int16_t cur_buff_num = -1;
std::uint16_t block_modified = 0;
std::uint8_t* tbuf = nullptr;
std::int16_t tbuf_num = -1;
std::int16_t workfileRefNum = -1;
std::uint16_t worksize = 0;
std::int16_t snaprec = -1;
std::uint16_t didsomething = 0;

namespace {

constexpr int units_per_block = block_size / block_bytes;

// A read-side failure ends the program. `info` is not written anywhere on
// the way out: it may have been meant for another slot.
[[noreturn]] void store_fatal(int error) {
    modified = 0;
    show_error(error, 1);
    leave_program();  // not reached: a fatal error has already ended the program
}

bool block_in_range(int b) { return b >= 0 && b <= worksize / records_per_block - 1; }

// What a record holds for the drawing: a live or deleted object, a text's
// continuation, a named window or a plot specification.
bool holds_drawing(const std::uint8_t* r) {
    const std::uint16_t word0 = be_u16(r + o_word0);
    const int kind = word0 & w0_kind_mask;
    return kind == rk_object ? (word0 & w0_live) != 0 : kind != rk_empty;
}

// A slot written since the drawing was last judged unchanged, against the
// form it had then. A slot's form is its bytes while it holds drawing and
// nothing otherwise; past the count every slot holds nothing, so a slot
// only compares as its bytes while it is below the count.
struct KeptSlot {
    bool judged = false;  // held drawing when judged
    std::array<std::uint8_t, 128> was{};
    bool differs = false;  // its form now, were it below the count, is not the judged one
};
std::unordered_map<std::int16_t, KeptSlot> g_kept;
std::int16_t g_judged_count = first_object_slot;
// The last look's verdicts, and whether a write or a new count calls for
// another.
bool g_records_differ = false, g_settings_differ = false;
bool g_written_since_look = false;
std::int16_t g_looked_count = first_object_slot;
// The level names as judged, taken at the first look after the judgement:
// what an opening or New sets up before it waits is the drawing's own.
std::array<char, level_table_bytes> g_judged_names{};
bool g_names_afresh = true;
// The object count the workfile's header holds, as last written here; -1
// when the header may hold another.
std::int16_t g_header_count = -1;

// A slot's bytes as the workfile holds them, the cached block's included,
// without touching either cache.
bool peek_slot(std::int16_t n, std::uint8_t* out) {
    const int b = n / records_per_block;
    if (b == cur_buff_num && buffer) {
        std::memcpy(out, buffer + (n % records_per_block) * 128, 128);
        return true;
    }
    std::array<std::uint8_t, block_size> block{};
    if (workfileRefNum < 0 || !block_in_range(b) ||
        FSRef_blockread(workfileRefNum, block.data(), units_per_block, b * units_per_block) < units_per_block)
        return false;
    std::memcpy(out, block.data() + (n % records_per_block) * 128, 128);
    return true;
}

// The slot's kept form, made at its first write or look since the judgement
// from what it held then (`was` when the writer knows it).
KeptSlot& keep_slot(std::int16_t n, const std::uint8_t* was, bool to_write) {
    const auto found = g_kept.find(n);
    if (found != g_kept.end()) return found->second;
    KeptSlot& k = g_kept[n];
    std::array<std::uint8_t, 128> bytes{};
    // What a slot past the judged count held matters only while no write
    // says what it holds now.
    if (was)
        std::memcpy(bytes.data(), was, 128);
    else if ((to_write && n >= g_judged_count) || !peek_slot(n, bytes.data()))
        bytes.fill(0);
    const bool holds = holds_drawing(bytes.data());
    // What a slot from the judged count on held is no part of that drawing:
    // another drawing's tail, or a band a command drew there first.
    k.judged = n < g_judged_count && holds;
    if (k.judged) k.was = bytes;
    k.differs = holds && !k.judged;
    return k;
}

void note_record_write(std::int16_t n, const std::uint8_t* was, const std::uint8_t* now) {
    if (n < first_view_slot) return;
    KeptSlot& k = keep_slot(n, was, true);
    const bool holds = holds_drawing(now);
    k.differs = holds != k.judged || (holds && std::memcmp(k.was.data(), now, 128) != 0);
    g_written_since_look = true;
}

// Whether the records below the count differ from the judged drawing's.
bool records_differ() {
    const std::int16_t count = number_of_objects;
    if (!g_written_since_look && count == g_looked_count) return g_records_differ;
    // Slots between the two counts that no write has touched: what they
    // held then is what they hold now.
    for (std::int16_t n = std::min(count, g_judged_count); n < std::max(count, g_judged_count); ++n)
        keep_slot(n, nullptr, false);
    g_records_differ = false;
    for (const auto& [n, k] : g_kept)
        if (n < count ? k.differs : k.judged) {
            g_records_differ = true;
            break;
        }
    g_written_since_look = false;
    g_looked_count = count;
    return g_records_differ;
}

bool names_differ() {
    if (!thelevls) return false;
    if (g_names_afresh) {
        std::memcpy(g_judged_names.data(), *thelevls, level_table_bytes);
        g_names_afresh = false;
        return false;
    }
    return std::memcmp(g_judged_names.data(), *thelevls, level_table_bytes) != 0;
}

void look_at_drawing() {
    // Each is looked at, so that every judged form is taken on time.
    const bool records = records_differ();
    const bool names = names_differ();
    didsomething = records || names || g_settings_differ ? 1 : 0;
}

// The header's count as the drawing's, beside its records: a recovery takes
// the objects below it and never what lies past it. The block in hand stays
// in hand: a header not cached is written in place.
void keep_header_count() {
    if (number_of_objects == g_header_count || !buffer || workfileRefNum < 0) return;
    g_header_count = number_of_objects;
    ObjectRec head{};
    std::int64_t done = 0;
    if (cur_buff_num == 0) {
        std::memcpy(head.b, buffer, 128);
    } else if (plat::read_at(workfileRefNum, 0, head.b, 128, &done) != plat::noErr || done != 128) {
        return;
    }
    if (rec_kind(head) != rk_header) return;
    set_rec_i16(head, hdr::object_count, number_of_objects);
    if (prev_index == header_slot) set_rec_i16(info, hdr::object_count, number_of_objects);
    if (cur_buff_num == 0) {
        std::memcpy(buffer, head.b, 128);
        block_modified = 1;
        return;
    }
    plat::write_at(workfileRefNum, 0, head.b, 128, &done);
    if (tbuf_num == 0) tbuf_num = -1;
}

}  // namespace

void write_buffer() {
    const std::int16_t written =
        FSRef_blockwrite(workfileRefNum, buffer, units_per_block, cur_buff_num * units_per_block);
    block_modified = 0;
    if (written != units_per_block) {
        std::fputs("DRAV: Blockwrite in LocateInfo crash", stdout);
        std::fflush(stdout);
        // Records are never lost without the user being told.
        char block[16];
        std::snprintf(block, sizeof block, "%d", cur_buff_num);
        show_insert_error(err_block_write, 0, block, "", "", "");
    }
}

void locate_info(std::int16_t n, int* offset, int* block, int read) {
    const int b = n / records_per_block;
    const int s = n % records_per_block;
    *block = b;
    *offset = s * 128;
    if (b != cur_buff_num) {
        if (cur_buff_num != -1 && block_modified) write_buffer();
        // Until the new block is in, the cache holds nothing: a failed read
        // must never be written back over a good block.
        cur_buff_num = -1;
        if (read) {
            if (b < 0 || FSRef_blockread(workfileRefNum, buffer, units_per_block, b * units_per_block) <
                             units_per_block)
                store_fatal(err_block_read);
        }
        if (!block_in_range(b)) store_fatal(err_block_number);
        cur_buff_num = static_cast<std::int16_t>(b);
    }
    if (s < 0 || s > records_per_block - 1) store_fatal(err_slot);
}

void get_info(std::int16_t n) {
    if (modified)
        put_info(prev_index);
    else if (prev_index == n)
        return;
    prev_index = n;
    // A walk takes twelve records running from each block: the block in
    // hand answers without locate_info's checks, which it has passed.
    if (n >= 0 && cur_buff_num >= 0 && n / records_per_block == cur_buff_num) {
        std::memcpy(info.b, buffer + (n % records_per_block) * 128, 128);
        return;
    }
    int offset = 0, block = 0;
    locate_info(n, &offset, &block, 1);
    std::memcpy(info.b, buffer + offset, 128);
}

void put_info(std::int16_t n) {
    needtosave = 1;
    if (n == snaprec) clear_object_snap();
    int offset = 0, block = 0;
    locate_info(n, &offset, &block, 1);
    note_record_write(n, buffer + offset, info.b);
    std::memcpy(buffer + offset, info.b, 128);
    block_modified = 1;
    modified = 0;
}

void dir_put_info(std::int16_t n, const ObjectRec& rec) {
    // Its block is not read: what the slot held is known only when cached.
    const bool cached = cur_buff_num >= 0 && n >= 0 && n / records_per_block == cur_buff_num;
    // The slot is kept before its block may be taken without reading.
    if (!cached) note_record_write(n, nullptr, rec.b);
    int offset = 0, block = 0;
    locate_info(n, &offset, &block, 0);
    if (cached) note_record_write(n, buffer + offset, rec.b);
    std::memcpy(buffer + offset, rec.b, 128);
    block_modified = 1;
    needtosave = 1;
}

void records_judged_unchanged() {
    g_kept.clear();
    g_judged_count = g_looked_count = number_of_objects;
    g_records_differ = g_settings_differ = g_written_since_look = false;
    g_names_afresh = true;
    didsomething = 0;
}

void note_records_stored(std::int16_t first, const ObjectRec* recs, long count) {
    for (long i = 0; i < count; ++i) {
        const long n = first + i;
        if (n > INT16_MAX) break;
        note_record_write(static_cast<std::int16_t>(n), nullptr, recs[i].b);
    }
}

void note_settings_verdict(bool differ) { g_settings_differ = differ; }

void judge_record_changes(bool idle) {
    if (idle && modified && prev_index >= 0) put_info(prev_index);
    look_at_drawing();
}

void keep_record_changes() {
    keep_header_count();
    if (cur_buff_num != -1 && block_modified) write_buffer();
}

bool drawing_changed() {
    if (modified && prev_index >= 0) put_info(prev_index);
    look_at_drawing();
    return didsomething != 0;
}

void get_copy_info(std::int16_t n, ObjectRec& rec) {
    const int b = n / records_per_block;
    const int s = n % records_per_block;
    if (tbuf_num != b || b < 0) {  // -1 also means "nothing cached"
        if (b == cur_buff_num && b >= 0) {
            std::memcpy(tbuf, buffer, block_size);
        } else {
            tbuf_num = -1;
            if (b < 0 || FSRef_blockread(workfileRefNum, tbuf, units_per_block, b * units_per_block) <
                             units_per_block)
                store_fatal(err_block_read);
            if (!block_in_range(b)) store_fatal(err_block_number);
        }
        tbuf_num = static_cast<std::int16_t>(b);
    }
    if (s < 0) store_fatal(err_slot);
    std::memcpy(rec.b, tbuf + s * 128, 128);
}

void nomore_info() {
    // A changed `info` is written back even when no block is cached.
    if (modified && prev_index >= 0) put_info(prev_index);
    if (cur_buff_num != -1 && block_modified) write_buffer();
    cur_buff_num = -1;
}

void forget_cached_records() {
    g_header_count = -1;
    cur_buff_num = -1;
    block_modified = 0;
    tbuf_num = -1;
    prev_index = -1;
    modified = 0;
}

int init_record_store() {
    if (!buffer) buffer = static_cast<std::uint8_t*>(getmemory(block_size));
    if (!tbuf) tbuf = static_cast<std::uint8_t*>(getmemory(block_size));
    if (!buffer || !tbuf) return 0;
    std::memset(buffer, 0, block_size);
    std::memset(tbuf, 0, block_size);
    zero_info(info);
    prev_index = -1;
    cur_buff_num = -1;
    tbuf_num = -1;
    modified = 0;
    block_modified = 0;
    return 1;
}

void free_record_store() {
    xfree(&buffer);
    xfree(&tbuf);
    // Nothing is held any more: a store made again starts from nothing, not
    // from a record or block of the one freed.
    prev_index = -1;
    cur_buff_num = -1;
    tbuf_num = -1;
    modified = 0;
    block_modified = 0;
}

}  // namespace drav
