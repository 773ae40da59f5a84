// Writes the seed corpus of the fuzz targets into tests/fuzz/corpus:
//   make_fuzz_seeds <corpus folder> [build data folder]
// Each reader seed is one option byte (see fuzz_entries.h) and a drawing file.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/forks.h"
#include "platform/core/picture.h"
#include "store/files.h"
#include "store/levels.h"
#include "store/library_file.h"
#include "store/pc_convert.h"
#include "store/records.h"
#include "tests/fuzz/pict_entry.h"
#include "tests/support/drawing_file.h"

using namespace drav;
using namespace drav::test;

namespace {

// The option byte goes first and the file follows, which is the layout of the targets that read
// byte 0 as option bits.
void put(const std::filesystem::path& p, std::uint8_t option, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.put(static_cast<char>(option));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// No option byte is written here, for the targets that take the whole input as the file.
void put_plain(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void put_text(const std::filesystem::path& p, const std::string& text) {
    put_plain(p, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// A file that cannot be opened gives an empty vector, because the failed stream yields no
// characters.
std::vector<std::uint8_t> read_all(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Seeds of the readers of the program's own data files: the shipped files
// of the build's data folder and files the program's writers make.
void data_file_seeds(const std::filesystem::path& root, const std::filesystem::path& data) {
    namespace fs = std::filesystem;
    // There is one folder per data-file target, named as the build chooses the target.
    for (const char* t : {"library", "companion", "linestyles", "strokefont", "prefs"}) fs::create_directories(root / t);

    const std::vector<std::uint8_t> geolib = read_all(data / "Geolib");
    put(root / "library" / "geolib", 0, geolib);
    // Option 1 sets bit 0, so the target converts old-layout text pieces before reading the
    // library.
    put(root / "library" / "geolib-converted", 1, geolib);
    // The seed keeps half the file plus 50 bytes. For example, a 1280-byte library keeps 690
    // bytes: five whole 128-byte records and 50 bytes of the sixth.
    put(root / "library" / "geolib-cut", 0, std::vector<std::uint8_t>(geolib.begin(), geolib.begin() + geolib.size() / 2 + 50));
    // The symbol whose pieces come last promises two more than the file holds.
    std::vector<std::uint8_t> past_end = geolib;
    {
        // Only whole 128-byte records are counted.
        const long records = static_cast<long>(past_end.size() / 128);
        drav::ObjectRec head, ctrl;
        std::copy_n(past_end.begin(), 128, head.b);
        // The scan starts with record 4 as the candidate. It walks the records from 4 up to, but
        // not including, the header's lib_lastctrl, and keeps the one with the largest
        // first_piece. On a tie, the earlier record stays.
        long last = 4;
        for (long n = 4; n < drav::rec_i16(head, drav::hdr::lib_lastctrl); ++n) {
            std::copy_n(past_end.begin() + n * 128, 128, ctrl.b);
            drav::ObjectRec best;
            // The current best is read again from the copy on every step, because only its index
            // is kept.
            std::copy_n(past_end.begin() + last * 128, 128, best.b);
            if (drav::rec_i16(ctrl, drav::sctl::first_piece) > drav::rec_i16(best, drav::sctl::first_piece)) last = n;
        }
        std::copy_n(past_end.begin() + last * 128, 128, ctrl.b);
        // The count is set so that the pieces run two records past the file's end. For example,
        // with 100 records and a first piece of 90, the count becomes 12, which reaches records
        // 100 and 101.
        drav::set_rec_i16(ctrl, drav::sctl::piece_count,
                          static_cast<std::int16_t>(records - drav::rec_i16(ctrl, drav::sctl::first_piece) + 2));
        // Only the copy is changed, so geolib stays whole for the other seeds.
        std::copy_n(ctrl.b, 128, past_end.begin() + last * 128);
    }
    put(root / "library" / "pieces-past-the-end", 0, past_end);
    const fs::path scratch = fs::temp_directory_path() / "make-fuzz-seeds.lib";
    {
        // The inner scope closes the stream, so the zero byte is written and the file is closed
        // before the library call opens it.
        std::ofstream(scratch, std::ios::binary | std::ios::trunc).put(0);
    }
    drav::FSRef_init_library(drav::FSRef{scratch}, 0, 7, 1);
    // The library is read back into the corpus, then the scratch file is removed so nothing is
    // left in the temp folder.
    put(root / "library" / "empty-seven-slots", 0, read_all(scratch));
    fs::remove(scratch);

    // The shipped companion is written whole, with no option byte, because read_companion takes
    // every byte as the file.
    put_plain(root / "companion" / "geolib-companion", read_all(data / "._Geolib"));
    plat::ResourceFork fork;
    // This levels resource holds 4096 bytes of 'a', which the target reads as level names and then
    // overwrites.
    fork.put(drav::levels_resource_type, drav::levels_resource_id, "Levels", std::vector<std::uint8_t>(256 * 16, 'a'));
    // The fork also carries a picture taken from the first picture seed, plus a named resource
    // with a negative id, so that the level write must keep entries beside it.
    fork.put(0x50494354, 1, "", drav::fuzz::picture_seeds().front());
    fork.put(0x53545220, -4, "a name", {1, 2, 3});
    std::vector<std::uint8_t> fork_bytes;
    fork.format(&fork_bytes);
    plat::AppleDouble ad;
    // The first 8 characters of the string fill the start of the zeroed finder info; its
    // terminating zero is not copied.
    std::vector<std::uint8_t> info(plat::ad_finder_info_bytes, 0);
    const char type_creator[] = "DRAWDRAV";
    std::copy(type_creator, type_creator + 8, info.begin());
    ad.entries.push_back({plat::ad_finder_info, info});
    ad.entries.push_back({plat::ad_resource_fork, fork_bytes});
    ad.entries.push_back({plat::ad_content_stamp, std::vector<std::uint8_t>(plat::ad_content_stamp_bytes, 7)});
    // This further entry is among those the companion must keep after the level names are written.
    ad.entries.push_back({3, {'n', 'a', 'm', 'e'}});
    put_plain(root / "companion" / "levels-picture-stamp", plat::format_apple_double(ad));
    // Removing the second entry, the resource fork, gives a companion with no levels to read.
    ad.entries.erase(ad.entries.begin() + 1);
    put_plain(root / "companion" / "finder-info-only", plat::format_apple_double(ad));

    put_plain(root / "linestyles" / "shipped", read_all(data / "DRAVstyles.txt"));
    // These hand-written lines use odd forms: capital letters, a first field that is not a number,
    // a line with only a number, exponent notation and a negative value.
    put_text(root / "linestyles" / "irregular",
             "2 d0.25 m0.125\n3 d1.5 m0.2 d0 m0.2\n63 d0.01 m0.003\n2 d5\n70 d1\nx d1\n"
             "5 d0.1 M0.05 D0.3 m0\n6\n7 d1e-3 m2.5e-3\n8 d-1\n");

    // Option 0 makes the rest the stroke file of font 1.
    put(root / "strokefont" / "simplex", 0, read_all(data / "Simplex"));
    put(root / "strokefont" / "stick", 0, read_all(data / "Stick"));
    // Option 1 makes the rest the font list.
    put(root / "strokefont" / "shipped-list", 1, read_all(data / "DRAVfonts.txt"));
    // This list names a font that does not exist, twice, and has a negative leading number.
    const std::string list = "2 s Stick s Simplex\n1 h Simplex s Stick\n-3 s Simplex\n19 s Nowhere s Nowhere\n";
    put(root / "strokefont" / "list-device-font", 1, std::vector<std::uint8_t>(list.begin(), list.end()));

    // This is a full, well-formed preferences file under [General].
    put_text(root / "prefs" / "written",
             "[General]\nDoubleClickMode=1\nBackgroundColor=3\nCurObjColor=14\nGridColor=255\n"
             "StatusPos=12, 40\nStatusPosLR=60, 230\nCoordPos=-20, 900\nDrawingWindow=40, 2, 700, 1000\n"
             "LibraryWindow=45, 620\nObjectSize=20000\nSymbolSize=9000\nCtrlSize=700\nHatchSize=2048\n"
             "SingleScroll=0.125\nPageScroll=0.75\nFastSpecs=1\n");
    // These values go past 16 bits, are negative, are nan or overflow to infinity, have the wrong
    // field count or are not numbers; there is also a key under another section.
    put_text(root / "prefs" / "out-of-range",
             "[General]\nDoubleClickMode=70000\nObjectSize=-5\nCtrlSize=99999999\nSymbolSize=32767\n"
             "SingleScroll=nan\nPageScroll=1e400\nStatusPos=1, 2, 3\nDrawingWindow=a, b, c, d\n"
             "[Other]\nObjectSize=7\n");
}

}  // namespace

int main(int argc, char** argv) {
    // With no corpus folder given, the program writes nothing and fails.
    if (argc < 2) return 1;
    const std::filesystem::path root = argv[1];
    std::filesystem::create_directories(root / "reader");
    std::filesystem::create_directories(root / "xtweak");
    DrawingFile empty;
    empty.default_settings(3);
    put(root / "reader" / "empty-native", 0, empty.bytes());
    empty.pc = true;
    // The same empty drawing in PC form goes with option 1.
    put(root / "reader" / "empty-pc", 1, empty.bytes());
    DrawingFile all = every_kind_drawing();
    put(root / "reader" / "every-kind-native", 0, all.bytes());
    put(root / "reader" / "every-kind-merge-group", 4 | 8, all.bytes());
    all.pc = true;
    put(root / "reader" / "every-kind-pc", 1, all.bytes());
    put(root / "reader" / "every-kind-pc-merge", 2 | 1 | 8, all.bytes());
    all.pc = false;
    // Older version numbers give seeds of the older file layouts.
    all.version = 54;
    put(root / "reader" / "every-kind-v54", 0, all.bytes());
    all.version = 52;
    put(root / "reader" / "every-kind-v52-merge", 2, all.bytes());

    // One PC record of each kind for the conversion target.
    const std::vector<std::uint8_t> pc_all = [] {
        DrawingFile d = every_kind_drawing();
        d.pc = true;
        return d.bytes();
    }();
    // Each seed is exactly one 128-byte record of the PC form.
    for (std::size_t i = 0; i * 128 < pc_all.size(); ++i) {
        std::ofstream f(root / "xtweak" / ("record-" + std::to_string(i)), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(pc_all.data() + i * 128), 128);
    }

    // Record blocks as the clipboard carries them.
    std::filesystem::create_directories(root / "segs");
    // The records are joined end to end. A nonzero `cut` trims the tail; for example, 28 leaves
    // 100 bytes of the last record.
    auto block = [&](const char* name, const std::vector<ObjectRec>& recs, std::size_t cut = 0) {
        std::vector<std::uint8_t> b;
        for (const ObjectRec& r : recs) b.insert(b.end(), r.b, r.b + 128);
        if (cut) b.resize(b.size() - cut);
        std::ofstream f(root / "segs" / name, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    std::vector<ObjectRec> pasteable, symbols;
    // Placed symbols are kept apart from the rest, so one block has none and another holds only
    // them.
    for (const ObjectRec& r : every_kind_drawing().objects) {
        if (rec_kind(r) == rk_object && obj_kind(r) == ok_symbol)
            symbols.push_back(r);
        else
            pasteable.push_back(r);
    }
    block("every-kind-but-symbols", pasteable);
    block("one-object", {pasteable.front()});
    block("cut-short", pasteable, 28);
    // This block is written only if the drawing holds a placed symbol.
    if (!symbols.empty()) block("a-placed-symbol", symbols);
    std::reverse(pasteable.begin(), pasteable.end());
    block("reversed", pasteable);

    // The picture reader's seeds: pictures without the file header.
    std::filesystem::create_directories(root / "pict");
    // These pictures come without the file header.
    const auto pictures = drav::fuzz::picture_seeds();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        std::ofstream f(root / "pict" / ("picture-" + std::to_string(i)), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(pictures[i].data()), static_cast<std::streamsize>(pictures[i].size()));
    }
    // A second argument replaces the build's data folder as the source of the shipped files.
    data_file_seeds(root, argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::path(DRAV_BUILD_DATA_DIR));
    return 0;
}
