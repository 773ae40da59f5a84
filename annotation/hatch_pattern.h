// Hatch patterns: named sets of line families read from "DRAVHatch.txt",
// each family a set of parallel lines with its own angle, origin, spacing,
// shift along the lines and optional dash ring, drawn one after the other
// through the hatch engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/line_styles.h"

namespace drav {

struct PatHeaderRec {
    double angle = 0;  // degrees
    double x_origin = 0, y_origin = 0;
    double x_offset = 0;  // shift along the lines from one line to the next
    double y_offset = 0;  // distance between neighbouring lines
    LineStkRec* dashes = nullptr;  // ring; none: solid lines
    PatHeaderRec* next = nullptr;
};

constexpr const char* hatch_pattern_file = "DRAVHatch.txt";
constexpr int pattern_line_max = 256;
// Bigger pattern files are not read: a pattern file is a few kilobytes.
constexpr std::size_t pattern_file_max = 4u << 20;
constexpr int err_bad_family = 240;  // ours: a family line that cannot be drawn

extern PatHeaderRec* topheader;
extern PatHeaderRec* curheader;
extern std::int16_t patnum;
extern std::uint16_t hpatavail;

// The file's lines, ended by CR, LF or CR LF; a longer line than
// pattern_line_max is read on as a further line.
std::vector<std::string> pattern_lines(std::string_view text);
// The lower-case name of a name line ("*name ..."), ended by a blank, a
// comma or the line's end; empty when the line is no name line. Only A-Z
// are lowered, the same in every locale; other bytes stay as they are.
std::string pattern_name(std::string_view line);
// Every name, in file order, each once.
std::vector<std::string> pattern_names(std::string_view text);

// The families of pattern `name` (with or without its '*') read from
// `text` into a fresh list at *top; the file's line numbers (from 1) of
// family lines refused go to *refused. Returns the number of families read;
// -1 when the name is not in the text.
int read_pattern(std::string_view text, std::string_view name, PatHeaderRec** top, std::vector<int>* refused);
void free_pattern(PatHeaderRec* top);

// The pattern file's text from the program's folder; false without it.
bool pattern_file_text(std::string* text);
// Reads pattern `name` into `topheader`; each refused family gives its
// message. 1 when a family was read.
int open_hpattern(std::string_view name);
void close_hpattern();

// Turns the family `curheader` into the hatch values at the pattern scale
// and rotation of the tool options.
void define_hpattern();
// Draws every family of the open pattern; the hatch values are put back,
// the hatch number is left one above the pattern's.
void make_hpattern();

// Draws the boundary records with the pen as it stands.
void showlines();
// Draws the boundary solid, in the highlight colour when `highlight` is
// non-zero (the colour in use is put back), else in colour 1.
void inquiry(int highlight);

}  // namespace drav
