// The hatch workspace: the boundary records of a built hatch boundary, kept
// in a scratch file of 32-byte records read and written through one
// 256-record block buffer, and the state every hatch step shares.
#pragma once

#include <cstdint>

namespace drav {

// One boundary segment: a start point and a vector, drawing units; on file
// as four big-endian doubles.
struct CoorRec {
    double x = 0, y = 0, dx = 0, dy = 0;
};

constexpr int coor_bytes = 32;
constexpr int coors_per_buffer = 256;
constexpr int hbuff_bytes = coor_bytes * coors_per_buffer;  // 16 blocks of 512
constexpr int save_endpoints_bytes = 4000;
constexpr int hatch_capacity_limit = 30719;
constexpr std::uint16_t no_block = 65535;

extern std::uint16_t hatch_open;             // the workspace is open
extern std::int16_t coor_number;             // one past the last boundary record; 1: none
extern std::int16_t hatchscratchfileRefNum;  // 0 before the first opening, -1 after closing
extern std::uint16_t last_block;             // buffer number held, no_block for none
extern std::uint16_t coor_modified;          // the buffer holds changes not on file
extern std::uint8_t* hbuff;
extern double* save_endpoints;               // a copy of one object's trace
extern CoorRec coors_info;                   // the record to write, or the one last read
extern std::uint16_t area_calculated, sections_calculated;

// Boundary records a boundary may use for a "HatchSize" preference: whole
// 256-record pages of it plus one, at most hatch_capacity_limit. A negative
// size counts as 0, so some boundary always fits.
std::int16_t hatch_capacity(int hatch_size);

// The preference read each time the workspace opens; the shell installs it.
// Without it the drawing's capacity stands.
void set_hatch_size_source(int (*source)());

// Error n of table 406, not fatal; sets `aborted`, clears the message line.
void hatch_error(int n);

// 1 when the workspace opened. A scratch file that cannot be made or opened
// gives error 79 and leaves it closed.
int open_hatch_file();
int init_hatch();
// (Re)makes the scratch file at the capacity; error 79 and 0 on failure.
int mhfile();
// Each returns 1, or 0 after a failed transfer (error 79 once, `aborted`).
int get_coors(int n, CoorRec* d);
int change_coors(int n);
int read_info(int k);
// Blocks written, or -1 when the write failed.
int write_info();
void close_hatch();

// Set by a failed scratch transfer; cleared by whoever starts a build or hatch.
extern std::uint16_t hatch_io_failed;

}  // namespace drav
