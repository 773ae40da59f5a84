/*
 * Fuzz entry points that write the fuzz input into files under the application support folder and
 * then run the program's own readers over them, aborting through fail when a check is broken.
 * read_library opens the input as a symbol library the way the library window does, then copies
 * each control record into the work library and gives the copy back. read_companion parses,
 * formats and parses an AppleDouble companion and its resource fork again, then writes level names
 * into a drawing's companion and reads them back. read_line_styles and read_stroke_font cut line
 * segments and pick character strokes from a loaded table or font, and read_preferences checks
 * that preferences read, written and read again agree and give work sizes in range. These entries
 * work on the program's global state (work library, current library, line style and stroke tables,
 * work sizes), and read_library, read_line_styles, read_stroke_font and read_preferences close or
 * restore what they open or change before they return.
 */
#include "tests/fuzz/data_file_entries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/paths.h"
#include "display/line_styles.h"
#include "display/stroke_text.h"
#include "files/file_commands.h"
#include "platform/core/files.h"
#include "platform/core/forks.h"
#include "platform/core/picture.h"
#include "platform/core/process.h"
#include "platform/ui/preferences.h"
#include "base/preferences.h"
#include "store/files.h"
#include "store/levels.h"
#include "store/library_file.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/symbol_library.h"
#include "store/workfile.h"

namespace drav::fuzz {

namespace {

// Prints the broken check to stderr and aborts, so the fuzzer records the input that caused it.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

std::filesystem::path folder() { return UserAppSupportFSRef.path; }

// Opening with trunc means a shorter input leaves no trailing bytes from the one before.
void put_file(const std::filesystem::path& p, const std::uint8_t* data, std::size_t size) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A negative end of file gives an empty vector, and bytes the read does not deliver stay zero
// because the vector starts zero-filled.
std::vector<std::uint8_t> file_bytes(std::int16_t fork) {
    std::int64_t eof = 0, got = 0;
    plat::get_eof(fork, &eof);
    std::vector<std::uint8_t> b(static_cast<std::size_t>(std::max<std::int64_t>(eof, 0)));
    plat::read_at(fork, 0, b.data(), static_cast<std::int64_t>(b.size()), &got);
    return b;
}

constexpr std::uint32_t pict_resource = 0x50494354;  // 'PICT'

// A copy of a fork's resources that compares by content.
struct Res {
    std::uint32_t type;
    std::int16_t id;
    std::string name;
    std::uint8_t attributes;
    std::vector<std::uint8_t> data;
    friend bool operator==(const Res&, const Res&) = default;
};
// The copies keep the order of resources(), so two forks holding the same resources in a different
// order compare unequal.
std::vector<Res> contents(const plat::ResourceFork& f) {
    std::vector<Res> out;
    for (const plat::Resource& r : f.resources()) out.push_back({r.type, r.id, r.name, r.attributes, r.data});
    return out;
}

}  // namespace

// The low bit of the first byte becomes the convert flag passed to copy_symbol and the remaining
// bytes are the library file; an empty input returns before anything is written.
void read_library(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return;
    const int convert = data[0] & 1;
    const std::filesystem::path path = folder() / "fuzz.lib";
    put_file(path, data + 1, size - 1);
    zeroworkfile();

    // As the library window opens it: the current library, each slot's flag and name.
    if (open_library(FSRef{path}, 1, 0, "fuzz") && currentlibRefNum > 0) {
        LibHeader h;
        if (read_lib_header(currentlibRefNum, &h)) {
            // The loop is capped at 400 slots, so a huge maxctrls in a fuzzed header cannot make
            // it run long; i is 0-based for valid_symbol, one more for the name and
            // first_ctrl_record higher as a record number.
            for (std::int16_t i = 0; i < std::min<int>(h.maxctrls, 400); ++i) {
                valid_symbol(i);
                char name[16] = {};
                get_symb_name(static_cast<std::int16_t>(i + 1), name);
                // The buffer is 16 zeroed bytes, so a length above 8 shows the reader wrote past a
                // symbol name's 8 bytes.
                if (std::strlen(name) > 8) fail("a symbol name longer than its 8 bytes");
                room_for_symbol(static_cast<std::int16_t>(i + first_ctrl_record));
            }
        }
    }
    // The current library is closed before the same file is opened again read-only for the copies.
    if (currentlibRefNum > 0) FSRef_CloseMyFile(&currentlibRefNum);

    // As a placement copies its symbols into the work library.
    std::int16_t fork = 0;
    if (plat::open_file({path}, plat::Perm::read, &fork) != plat::noErr) return;
    LibHeader h;
    if (read_lib_header(fork, &h)) {
        // The inclusive loop ends at lastctrl or at first_ctrl_record + 400, whichever is lower,
        // so a header claiming 5000 control records still reads at most 401.
        const int last = std::min<int>(h.lastctrl, first_ctrl_record + 400);
        for (int n = first_ctrl_record; n <= last; ++n) {
            // A snapshot taken before each copy: a refused copy must leave the work library the
            // same byte for byte.
            const std::vector<std::uint8_t> before = file_bytes(worklibRefNum);
            std::int16_t ctrl = -1;
            if (!copy_symbol(fork, static_cast<std::int16_t>(n), &ctrl, "FUZZ", convert)) {
                if (file_bytes(worklibRefNum) != before) fail("a refused symbol changed the work library");
                continue;
            }
            // A copy must land on a control record from first_ctrl_record up to, but not
            // including, libsize.
            if (ctrl < first_ctrl_record || ctrl >= static_cast<int>(libsize)) fail("a control record outside the work library");
            std::int16_t first = 0, count = 0;
            // The pieces run from first to first + count - 1 and must all lie below libsize; each
            // is then read with get_symbol.
            if (ctrl_run(ctrl, &first, &count)) {
                if (first < 0 || count < 0 || first + count > static_cast<int>(libsize))
                    fail("a symbol's pieces outside the work library");
                for (std::int16_t i = 0; i < count; ++i) {
                    ObjectRec piece;
                    get_symbol(first, i, piece);
                }
            }
            char name[16] = {};
            get_symbol_name(ctrl, name);
            // The copy is handed back before the next control record is copied.
            drop_symbol_copy(ctrl);
        }
    }
    plat::close_file(fork);
}

// The round trip compares two formatted outputs, not the input, so the input need not already be
// in the formatted form to pass.
void read_companion(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    plat::AppleDouble ad;
    if (plat::parse_apple_double(bytes, &ad)) {
        const std::vector<std::uint8_t> once = plat::format_apple_double(ad);
        plat::AppleDouble again;
        if (!plat::parse_apple_double(once, &again) || plat::format_apple_double(again) != once)
            fail("a companion did not format and parse back the same");
        if (const plat::AppleDoubleEntry* e = ad.find(plat::ad_resource_fork)) {
            plat::ResourceFork fork;
            if (fork.parse(e->data) == plat::noErr) {
                std::vector<std::uint8_t> formatted;
                if (fork.format(&formatted)) {
                    plat::ResourceFork back;
                    if (back.parse(formatted) != plat::noErr || contents(back) != contents(fork))
                        fail("a resource fork did not format and parse back the same");
                }
                // A preview picture comes from here.
                for (const plat::Resource& r : fork.resources()) {
                    if (r.type != pict_resource) continue;
                    plat::Picture p;
                    plat::read_picture(r.data, &p);
                }
            }
        }
    }

    // A drawing with this companion: its level names read and written.
    const std::filesystem::path file = folder() / "levels.2d";
    // A fixed nine-byte drawing file; the input is written beside it as its companion.
    static const std::uint8_t drawing[] = {0, 70, 1, 2, 3, 4, 5, 6, 7};
    put_file(file, drawing, sizeof drawing);
    const plat::FileRef ref{file};
    put_file(plat::companion_ref(ref).path, data, size);
    std::uint32_t type = 0, creator = 0;
    plat::get_type_creator(ref, &type, &creator);
    plat::companion_pairing(ref);
    // The names read first are what put_levelinfo writes, and that write must succeed.
    FSRef_get_levelinfo(FSRef{file});
    if (!FSRef_put_levelinfo(FSRef{file})) fail("the level names could not be written into the companion");
    plat::AppleDouble written;
    if (plat::read_companion(ref, &written) != plat::noErr) fail("a written companion does not read back");
    plat::ResourceFork fork;
    if (fork.load(ref) != plat::noErr) fail("a written resource fork does not read back");
    // What was sound before is kept.
    if (plat::parse_apple_double(bytes, &ad)) {
        // Resource fork and finder info entries are left out of this check.
        for (const plat::AppleDoubleEntry& e : ad.entries) {
            if (e.id == plat::ad_resource_fork || e.id == plat::ad_finder_info) continue;
            const plat::AppleDoubleEntry* kept = written.find(e.id);
            // Entries of one id after the first are read through the first.
            if (!kept || (ad.find(e.id) == &e && kept->data != e.data)) fail("an entry of the companion was lost");
        }
    }
    // A stamp of other bytes, kept from the companion as read, still says the
    // names belong to another drawing (a save stamps the companion last).
    const bool other = plat::companion_pairing(ref) == plat::Pairing::differs;
    // Reading the names back must give 0 when the pairing reports another drawing and 1 otherwise.
    if (FSRef_get_levelinfo(FSRef{file}) != (other ? 0 : 1)) fail("the level names written do not read back");
}

// The input becomes the line style file and openlinstk loads it.
void read_line_styles(const std::uint8_t* data, std::size_t size) {
    put_file(folder() / line_styles_file, data, size);
    openlinstk();
    // Pattern lengths below, at and well above 1.
    const double lengths[] = {1.0, 0.05, 37.5};
    for (std::int16_t style = 1; style < 64; ++style) {
        // Styles the table leaves out draw solid, as style 1 does.
        if (style > 1 && !(patopen && toplstk && toplstk[style])) continue;
        for (double scale : lengths) {
            setlpatlen(scale);
            setlstyle(style);
            // A slanted segment and a polyline turning back on itself.
            const double xs[] = {0.3, 12.7, 12.7 - 5.1, 25.0};
            const double ys[] = {-0.2, 4.1, 9.6, 9.6};
            // Three segments; the first runs from (0.3, -0.2) to (12.7, 4.1), so len is
            // hypot(12.4, 4.3), about 13.12.
            for (int seg = 0; seg < 3; ++seg) {
                startlinstk(xs[seg], ys[seg], xs[seg + 1], ys[seg + 1]);
                const double len = std::hypot(xs[seg + 1] - xs[seg], ys[seg + 1] - ys[seg]);
                double x1, y1, x2, y2;
                std::int16_t down = 0;
                long pieces = 0;
                // Each piece counts against max_pieces_per_segment + 1, and both its ends must lie
                // within len of the segment's start, with 1e-6 to spare.
                while (getlinstk(&x1, &y1, &x2, &y2, &down)) {
                    if (++pieces > max_pieces_per_segment + 1) fail("a segment was cut into too many pieces");
                    const double from = std::hypot(x1 - xs[seg], y1 - ys[seg]);
                    const double to = std::hypot(x2 - xs[seg], y2 - ys[seg]);
                    // Written as a negation so a NaN distance fails as well.
                    if (!(from <= len + 1e-6 && to <= len + 1e-6)) fail("a piece leaves its segment");
                }
            }
            // The same segment cut by the loop that keeps only pen-down pieces.
            resetlinstk(style);
            startlinstk(1.0, 2.0, -7.0, 3.5);
            double xy[4 * 64];
            // xy has room for 64 pieces of four coordinates; the loop must stop returning pieces
            // within max_pieces_per_segment rounds.
            for (int rounds = 0; getlinstk_down(xy, 64) > 0; ++rounds)
                if (rounds > max_pieces_per_segment) fail("the pen-down cutter never ended");
            // Hatching runs only for styles from 2 taken from an open table, as toplstk[style] is
            // read.
            if (patopen && toplstk && style >= 2) {
                resethatpat(toplstk[style], 3.3);
                startlinstk(0, 0, 4.4, -2.2);
                double x1, y1, x2, y2;
                std::int16_t down = 0;
                long pieces = 0;
                while (getlinstk(&x1, &y1, &x2, &y2, &down))
                    if (++pieces > max_pieces_per_segment + 1) fail("a hatch line was cut into too many pieces");
            }
        }
    }
    // The pattern length goes back to 1.0 before the table is closed.
    setlpatlen(1.0);
    closelinstk();
}

// The low bit of the first byte chooses whether the rest is the font list itself or a font file
// named FuzzFont listed by a fixed list; an empty input returns at once.
void read_stroke_font(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return;
    // A static initialiser, so the two bundled fonts are copied into the folder only once per
    // process; copy errors go into ec and are ignored.
    static const bool copied = [] {
        std::error_code ec;
        for (const char* name : {"Simplex", "Stick"})
            std::filesystem::copy_file(plat::bundle_dir() / name, folder() / name,
                                       std::filesystem::copy_options::overwrite_existing, ec);
        return true;
    }();
    (void)copied;
    const bool list = data[0] & 1;
    static const char fixed_list[] = "1 s FuzzFont s FuzzFont\n2 s Simplex h Stick\n";
    if (list) {
        put_file(folder() / "DRAVfonts.txt", data + 1, size - 1);
    } else {
        // sizeof fixed_list - 1 leaves out the terminating zero.
        put_file(folder() / "DRAVfonts.txt", reinterpret_cast<const std::uint8_t*>(fixed_list), sizeof fixed_list - 1);
        put_file(folder() / "FuzzFont", data + 1, size - 1);
    }
    usenofont = 0;
    closestk();
    // Fonts 0, -1 and numbers the lists do not name are loaded as well as 1 and 2.
    const std::int16_t fonts[] = {1, 2, 0, -1, 3, 7, 19};
    for (std::int16_t font : fonts) {
        for (std::int16_t plot = 0; plot < 2; ++plot) {
            char name[stk_name_size + 8];
            // Filling the name with 'x' lets a missing terminator within stk_name_size be seen.
            std::memset(name, 'x', sizeof name);
            std::int16_t hardware = 0;
            loadfont(font, plot, &hardware, name);
            if (std::memchr(name, 0, stk_name_size) == nullptr) fail("a font name longer than its buffer");
            // Every character from 1 to 255 as a one-character string: startstk must leave pos at
            // 1 and a count not below 0, and each stroke must be a finite number.
            for (int c = 1; c < 256; ++c) {
                const char text[2] = {static_cast<char>(c), 0};
                std::int16_t pos = 0, count = 0;
                startstk(text, &pos, &count);
                if (count < 0 || pos != 1) fail("a character's strokes were selected wrongly");
                for (std::int16_t k = 0; k < count; ++k) {
                    double dx = 0, dy = 0;
                    std::int16_t up = 0;
                    getstk(&dx, &dy, &up);
                    if (!std::isfinite(dx) || !std::isfinite(dy)) fail("a stroke that is no number");
                }
            }
        }
        // Both name lookups run for each font; their results are not checked.
        char screen[stk_name_size], plotname[stk_name_size];
        getfontnames(font, screen, plotname);
        char missing[stk_name_size];
        missing_font_file(font, missing);
    }
    closestk();
}

void read_preferences(const std::uint8_t* data, std::size_t size) {
    // Never the user's own preferences, nor a test's (set at each call: a
    // test between two calls may have put its own back).
    static const std::filesystem::path config = [] {
        const std::filesystem::path c = folder() / "config";
        std::filesystem::create_directories(c / "Dravelin");
        return c;
    }();
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // Preferences are closed before the input is written as the preferences file; then they are
    // read, written, closed and read again, and both reads must agree.
    plat::close_prefs();
    put_file(plat::preferences_file(), data, size);
    PrefsRec first{}, again{};
    getprefs(&first);
    putprefs(&first);
    plat::close_prefs();
    getprefs(&again);
    if (!(first == again)) fail("preferences read, written and read again differ");
    // What they held beyond range is not for the next start to announce.
    take_clamped_prefs();

    // The work sizes they set stay inside the record numbers a 16-bit word can reach.
    const std::uint16_t keep_work = worksize, keep_lib = libsize;
    const std::int16_t keep_ctrl = ctrlsize;
    set_work_sizes(first.object_size, first.symbol_size, first.ctrl_size);
    if (worksize < first_object_slot || libsize < 4 || ctrlsize < 0 || ctrlsize > libsize - 4)
        fail("preferences gave work sizes out of range");
    // The saved sizes go back so the next input starts from the same work sizes.
    worksize = keep_work;
    libsize = keep_lib;
    ctrlsize = keep_ctrl;
    plat::close_prefs();
}

}  // namespace drav::fuzz
