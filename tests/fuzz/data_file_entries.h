// Fuzz targets of the program's other readers of outside data: symbol
// libraries, AppleDouble companions, the line-style table, stroke fonts and
// their list, and the preferences. Shared by the libFuzzer builds
// (tools/fuzz) and the replay of their seed corpora in the plain test run.
// Each needs the world `setup` (fuzz_entries.h) makes, once per process.
#pragma once

#include <cstddef>
#include <cstdint>

namespace drav::fuzz {

// Byte 0 bit 0: text pieces of the old layout are converted; the rest is a
// library file. Opened as the current library, every slot looked at, and
// every symbol copied into the work library and walked. Aborts when a
// refused copy changed the work library or a copied one lies outside it.
void read_library(const std::uint8_t* data, std::size_t size);

// The bytes as the companion of a drawing: parsed, and its resource fork
// too, and what parses must format and parse back the same; then the level
// names are read from it and written into it, which must leave a companion
// that reads back with every other entry kept.
void read_companion(const std::uint8_t* data, std::size_t size);

// The bytes as the line-style table: every style cuts a slanted segment, a
// polyline and a hatch line. Aborts when a segment is cut into more pieces
// than the cutter allows or a piece leaves the segment.
void read_line_styles(const std::uint8_t* data, std::size_t size);

// Byte 0 bit 0: the rest is the font list (fonts "Simplex" and "Stick" are
// there to be named); else it is the stroke file of font 1. Every character
// of the font is decoded for the screen and for plotting.
void read_stroke_font(const std::uint8_t* data, std::size_t size);

// The bytes as the preferences file: read, written and read again, which
// must give the same record; the work sizes they set stay in their ranges.
void read_preferences(const std::uint8_t* data, std::size_t size);

}  // namespace drav::fuzz
