/*
 * Holds the boundary records in a scratch file and gives access to them one record at a time
 * through a single buffer of 256 records. open_hatch_file sizes the file from the capacity,
 * remaking it when its length differs, then allocates the buffer and the trace copy and opens the
 * file. get_coors and change_coors map record n to block n / 256, slot n % 256, and read_info
 * swaps blocks, writing a changed block back first. Changes stay in memory until their block is
 * swapped out or close_hatch flushes them.
 */
#include "annotation/hatch_scratch.h"

#include <algorithm>
#include <cstring>

#include "annotation/hatch_engine.h"
#include "base/command_loop.h"
#include "base/messages.h"
#include "base/paths.h"
#include "store/files.h"
#include "store/records.h"
#include "store/settings.h"

namespace drav {

std::uint16_t hatch_open = 0;
std::int16_t coor_number = 1;
std::int16_t hatchscratchfileRefNum = 0;
std::uint16_t last_block = no_block;
std::uint16_t coor_modified = 0;
std::uint8_t* hbuff = nullptr;
double* save_endpoints = nullptr;
CoorRec coors_info;
std::uint16_t area_calculated = 0, sections_calculated = 0;
std::uint16_t hatch_io_failed = 0;

namespace {

constexpr int err_no_buffer = 70, err_no_trace_copy = 71, err_scratch = 79;
// 16 blocks of 512 bytes per buffer; write_info reports this count.
constexpr int blocks_per_buffer = hbuff_bytes / block_bytes;
constexpr OSType scratch_creator = four_cc("DRAV"), scratch_type = four_cc("HAT ");

int (*g_hatch_size)() = nullptr;

// The third name slot of dfilenames; null when there are no names.
const char* scratch_name() { return dfilenames ? dfilenames + 2 * dfilename_size : nullptr; }

// One report per build or hatch: the first failure says so, later ones of
// the same run stay quiet until the flag is cleared.
int scratch_failed() {
    if (!hatch_io_failed) {
        hatch_io_failed = 1;
        hatch_error(err_scratch);
    }
    // Every failure aborts, reported or not, and returns 0 so callers can pass it straight back.
    aborted = 1;
    return 0;
}

void free_buffers() {
    xfree(&hbuff);
    xfree(&save_endpoints);
}

void take_capacity() {
    if (g_hatch_size) users_defs.boundary_capacity = hatch_capacity(g_hatch_size());
    // When there is no source, or it gives a capacity below 1, the capacity falls back to
    // hatch_capacity(0), which is 256 records.
    if (users_defs.boundary_capacity < 1) users_defs.boundary_capacity = hatch_capacity(0);
}

std::int64_t scratch_size() {
    const char* name = scratch_name();
    std::int16_t ref = 0;
    // -1 when there is no name or the file cannot be opened, so open_hatch_file remakes the file.
    if (!name || !*name || OpenMyFileWithPermission(workvrefnum, workDirID, name, fsRdPerm, &ref) != 0)
        return -1;
    std::int64_t eof = -1;
    if (plat::get_eof(ref, &eof) != plat::noErr) eof = -1;
    CloseMyFile(&ref);
    return eof;
}

}  // namespace

std::int16_t hatch_capacity(int hatch_size) {
    // Example: 1000 gives (1000 + 256) / 256 = 4 pages, 1024 records; 0 and 255 give 256; 256
    // gives 512. The 64-bit arithmetic keeps large sizes from overflowing before the cap.
    const std::int64_t pages = (std::max<std::int64_t>(hatch_size, 0) + 256) / 256;
    return static_cast<std::int16_t>(std::min<std::int64_t>(pages * 256, hatch_capacity_limit));
}

void set_hatch_size_source(int (*source)()) { g_hatch_size = source; }

void hatch_error(int n) {
    show_error(n, 0);
    aborted = 1;
    mess_clear();
}

int mhfile() {
    take_capacity();
    coor_number = 1;
    const char* name = scratch_name();
    // 16 records per 512-byte block, plus one block: a capacity of 256 asks for 17 blocks.
    const std::int32_t blocks = users_defs.boundary_capacity / 16 + 1;
    if (!name || !*name) {
        hatch_error(err_scratch);
        return 0;
    }
    // Any old file is removed first, and coor_number 1 above means its records no longer count.
    if (IsMyFilePresent(workvrefnum, workDirID, name)) RemoveMyFile(workvrefnum, workDirID, name);
    if (!CreateMyFile(workvrefnum, workDirID, name, blocks, scratch_creator, scratch_type)) {
        hatch_error(err_scratch);
        return 0;
    }
    return 1;
}

int init_hatch() {
    last_block = no_block;
    area_calculated = sections_calculated = 0;
    moments = 0;
    coor_modified = 0;
    free_buffers();
    hbuff = static_cast<std::uint8_t*>(getmemory(hbuff_bytes));
    if (!hbuff) {
        show_error(err_no_buffer, 0);
        return 0;
    }
    save_endpoints = static_cast<double*>(getmemory(save_endpoints_bytes));
    if (!save_endpoints) {
        xfree(&hbuff);
        show_error(err_no_trace_copy, 0);
        return 0;
    }
    return 1;
}

int open_hatch_file() {
    if (hatch_open) return 1;
    take_capacity();
    // Room for records 0 to the capacity, whole 512-byte blocks.
    const std::int64_t wanted = (std::int64_t(users_defs.boundary_capacity) / 16 + 1) * block_bytes;
    // A missing file (-1) or one of another length is remade, which forgets the boundary.
    if (scratch_size() != wanted && !mhfile()) return 0;
    if (!init_hatch()) return 0;
    hatchscratchfileRefNum = 0;
    if (OpenMyFileWithPermission(workvrefnum, workDirID, scratch_name(), fsRdWrPerm, &hatchscratchfileRefNum) != 0 ||
        hatchscratchfileRefNum < 1) {
        hatchscratchfileRefNum = -1;
        free_buffers();
        hatch_error(err_scratch);
        return 0;
    }
    hatch_open = 1;
    return 1;
}

int write_info() {
    if (!hbuff || last_block == no_block || hatchscratchfileRefNum < 1) return scratch_failed(), -1;
    std::int64_t done = 0;
    // Block k sits at k × 8192 bytes; the whole buffer is always written.
    const std::int64_t at = std::int64_t(last_block) * hbuff_bytes;
    if (plat::write_at(hatchscratchfileRefNum, at, hbuff, hbuff_bytes, &done) != plat::noErr || done != hbuff_bytes) {
        scratch_failed();
        return -1;
    }
    coor_modified = 0;
    return blocks_per_buffer;
}

int read_info(int k) {
    if (k < 0 || !hbuff || hatchscratchfileRefNum < 1) return scratch_failed();
    // The block already held needs no transfer.
    if (last_block == k) return 1;
    // A changed block is written before the buffer is reused; if that write fails, nothing is
    // read.
    if (coor_modified && write_info() < 0) return 0;
    std::int64_t got = 0;
    const std::int16_t e = plat::read_at(hatchscratchfileRefNum, std::int64_t(k) * hbuff_bytes, hbuff, hbuff_bytes, &got);
    // Past the end of the file a read is short; only records written before
    // are ever read back.
    if (e != plat::noErr && e != plat::eofErr) {
        last_block = no_block;
        return scratch_failed();
    }
    last_block = static_cast<std::uint16_t>(k);
    return 1;
}

int get_coors(int n, CoorRec* d) {
    // Record n is slot n % 256 of block n / 256: record 300 is slot 44 of block 1, at byte 1408 of
    // the buffer.
    if (n < 0 || !read_info(n / coors_per_buffer)) return 0;
    const std::uint8_t* p = hbuff + coor_bytes * (n % coors_per_buffer);
    d->x = be_f64(p);
    d->y = be_f64(p + 8);
    d->dx = be_f64(p + 16);
    d->dy = be_f64(p + 24);
    return 1;
}

int change_coors(int n) {
    if (n < 0 || !read_info(n / coors_per_buffer)) return 0;
    std::uint8_t* p = hbuff + coor_bytes * (n % coors_per_buffer);
    put_be_f64(p, coors_info.x);
    put_be_f64(p + 8, coors_info.y);
    put_be_f64(p + 16, coors_info.dx);
    put_be_f64(p + 24, coors_info.dy);
    // Only marks the buffer; the file gets the change when another block is read or close_hatch
    // runs.
    coor_modified = 1;
    return 1;
}

void close_hatch() {
    // Pending changes are written before closing; a failed write is reported through
    // scratch_failed, and closing goes on.
    if (coor_modified && hatchscratchfileRefNum > 0) write_info();
    if (hatchscratchfileRefNum > 0) CloseMyFile(&hatchscratchfileRefNum);
    hatchscratchfileRefNum = -1;
    free_buffers();
    last_block = no_block;
    coor_modified = 0;
    hatch_open = 0;
}

}  // namespace drav
