// Damaged and hostile drawing files: each is refused with a message, or its
// bad records are left out and counted; the drawing open before is unchanged
// when the file is refused.
#include "tests/files/reader_fixture.h"

#include "store/record_store.h"
#include "store/workfile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drav::test {
namespace {

class Hostile : public Reader {
protected:
    void SetUp() override {
        Reader::SetUp();
        DrawingFile good;
        good.default_settings(3);
        good.objects.push_back(line_record(1, 1, 1, 1));
        ASSERT_EQ(open(good), 1);
        store(line(0, 0, 1, 1));
        before_ = snapshot();
    }
    void expect_refused(const std::vector<std::uint8_t>& bytes, bool pc, const char* alert) {
        {
            std::ofstream f(path("bad.drw"), std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        answers().expect(alert);
        EXPECT_EQ(open_raw(path("bad.drw"), pc), 0);
        EXPECT_TRUE(answers().done());
        EXPECT_TRUE(snapshot() == before_);
    }
    Snapshot before_;
};

TEST_F(Hostile, TruncatedFilesAreRefusedAtEverySectionBoundary) {
    for (bool pc : {false, true}) {
        DrawingFile d = every_kind_drawing();
        d.pc = pc;
        const std::vector<std::uint8_t> whole = d.bytes();
        const std::size_t S = 9, O = d.objects.size(), K = 1, P = 2;
        for (std::size_t cut : std::vector<std::size_t>{0, 3, 64, 127, 128 * 3, 128 * S,
                                128 * (S + O) - 5, 128 * (S + O), 128 * (S + O + K), 128 * (S + O + K + P) - 1}) {
            SCOPED_TRACE(testing::Message() << (pc ? "PC " : "native ") << cut);
            expect_refused(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)), pc,
                           "not a readable drawing");
        }
    }
}

TEST_F(Hostile, HeaderCountsThatLieAreRefused) {
    struct Case {
        int S, O, K, P;
    };
    constexpr int u = DrawingFile::unset;
    for (Case c : {Case{37, u, u, u}, Case{6, u, u, u}, Case{-3, u, u, u}, Case{u, 200, u, u}, Case{u, -16, u, u},
                   Case{u, u, 5, u}, Case{u, u, -1, u}, Case{u, u, u, 30}, Case{u, u, u, 32767},
                   Case{u, 32767, u, u}}) {
        DrawingFile d = every_kind_drawing();
        d.S = c.S;
        d.O = c.O;
        d.K = c.K;
        d.P = c.P;
        const std::vector<std::uint8_t> b = d.bytes();
        SCOPED_TRACE(testing::Message() << c.S << " " << c.O << " " << c.K << " " << c.P);
        expect_refused(b, false, "not a readable drawing");
    }
    // Damaged settings records in a file to open.
    DrawingFile d = every_kind_drawing();
    set_rec_kind(d.settings[2], 9);
    expect_refused(d.bytes(), false, "not a readable drawing");
    d = every_kind_drawing();
    set_rec_f64(d.settings[1], 78, std::numeric_limits<double>::quiet_NaN());
    expect_refused(d.bytes(), false, "not a readable drawing");
}

TEST_F(Hostile, RecordsPastTheHeaderCountsAndThePaddingAreRefused) {
    for (bool pc : {false, true}) {
        // Seven settings records and six slanted lines: 13 records, written padded to 16.
        DrawingFile d;
        d.default_settings(3);
        d.pc = pc;
        for (int i = 0; i < 6; ++i) d.objects.push_back(line_record(0.5 + i, 2.25 * i, 1.5, -0.75 * i));
        struct Case {
            int O;               // the object count in the header
            long bytes;          // the file's length
            const char* alert;  // null: it opens
        };
        const char* const more = "holds more records than its header counts";
        for (const Case c : {Case{0, 16 * 128, more}, Case{5, 16 * 128, more}, Case{3, 12 * 128 + 64, more},
                             Case{6, 16 * 128 + 1, more}, Case{6, 16 * 128, nullptr}, Case{6, 13 * 128, nullptr}}) {
            SCOPED_TRACE(testing::Message() << (pc ? "PC " : "native ") << c.O << " objects, " << c.bytes
                                            << " bytes");
            d.O = c.O;
            std::vector<std::uint8_t> b = d.bytes();
            ASSERT_EQ(b.size(), 16u * 128);
            b.resize(static_cast<std::size_t>(c.bytes), 0);
            if (c.alert) {
                expect_refused(b, pc, c.alert);
                continue;
            }
            {
                std::ofstream f(path("six.drw"), std::ios::binary | std::ios::trunc);
                f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
            }
            ASSERT_EQ(open_raw(path("six.drw"), pc), 1);
            ASSERT_EQ(number_of_objects, 36 + 6);
            EXPECT_EQ(rec_f64(record(41), obj::ref_x), 5.5);
            EXPECT_EQ(rec_f64(record(41), obj::ref_y), 11.25);
            EXPECT_EQ(rec_f64(record(41), line::dy), -3.75);
            // The refusals that follow compare with this drawing.
            before_ = snapshot();
        }
    }
}

// Eight lines in 15 records, padded to 16: a header that counts one or two
// lines fewer leaves them in the padding, which no read takes; the file is
// refused rather than opened without them.
TEST_F(Hostile, AHeaderThatCountsTooFewObjectsIsRefusedNotCutShort) {
    for (bool pc : {false, true}) {
        for (int counted : {6, 7}) {
            SCOPED_TRACE(testing::Message() << (pc ? "PC, " : "native, ") << counted << " of 8 counted");
            DrawingFile d;
            d.default_settings(8);
            d.pc = pc;
            for (int i = 0; i < 8; ++i) d.objects.push_back(line_record(-1.5 + i, 0.75 * i, 2.5, 1.25 - i));
            d.O = counted;
            const std::vector<std::uint8_t> b = d.bytes();
            ASSERT_EQ(b.size(), 16u * 128);
            expect_refused(b, pc, "holds more records than its header counts");
        }
    }
}

// One object more than the largest workfile holds: no advice to raise
// Object size, which is at its largest already.
TEST_F(Hostile, ADrawingBeyondTheLargestWorkfileSaysSo) {
    DrawingFile d;
    d.default_settings(3);
    // 32004 records: 36 settings slots, 31962 objects and the 6 kept free.
    for (int i = 0; i < 31963; ++i) d.objects.push_back(line_record(0.5 * (i % 97), 0.25 * (i % 89), 1.5, -0.75));
    d.write(path("huge.drw"));
    const std::uint16_t kept = worksize;
    worksize = max_work_records;
    answers().expect("room for 31968 objects, more than any drawing in Dravelin can hold");
    EXPECT_EQ(open_raw(path("huge.drw"), false), 0);
    worksize = kept;
    EXPECT_TRUE(answers().done());
    EXPECT_TRUE(snapshot() == before_);
}

TEST_F(Hostile, BadObjectsAreLeftOutAndCounted) {
    DrawingFile d;
    d.default_settings(3);
    d.objects.push_back(line_record(1, 1, 1, 1));                // kept
    ObjectRec high = line_record(2, 2, 1, 1);
    high.b[obj::level] = 251;
    d.objects.push_back(high);                                   // level out of range
    d.objects.push_back(line_record(std::numeric_limits<double>::quiet_NaN(), 0, 1, 1));
    ObjectRec inf = line_record(0, 0, 1, 1);
    set_rec_f64(inf, line::dx, std::numeric_limits<double>::infinity());
    d.objects.push_back(inf);
    ObjectRec kind = object_record(ok_line);
    set_obj_kind_colour(kind, 12, 1);                           // object kind 12
    d.objects.push_back(kind);
    ObjectRec colour = line_record(0, 0, 1, 1);
    set_obj_kind_colour(colour, ok_line, 300);
    d.objects.push_back(colour);
    ObjectRec poly = object_record(ok_ellipse, 1, 1);
    set_rec_f64(poly, ell::radius1, 1);
    set_rec_f64(poly, ell::radius2, 1);
    set_rec_u16(poly, ell::flags, ell::polygon);
    set_rec_i16(poly, ell::sides, -4);
    d.objects.push_back(poly);
    ObjectRec named = line_record(3, 3, 1, 1);
    std::memset(named.b + obj::name, 'N', 8);                    // no terminator
    d.objects.push_back(named);                                  // kept, name ended
    ObjectRec stray{};
    set_rec_kind(stray, rk_text_tail);                           // a continuation of nothing
    set_rec_str(stray, tail::text, tail::text_size, "stray");
    d.objects.push_back(stray);
    ObjectRec junk{};
    set_rec_kind(junk, 20);                                      // no such record kind
    d.objects.push_back(junk);
    ObjectRec last = object_record(ok_text, 1, 1);
    set_rec_f32(last, text::char_width, 1);
    set_rec_f32(last, text::char_height, 1);
    std::memset(last.b + text::chars, 'T', 30);                  // no terminator either
    set_text_info(last, 0, 60, true);                            // a continuation that never comes
    d.objects.push_back(last);
    answers().expect("8 damaged records");
    ASSERT_EQ(open(d), 1);
    ASSERT_EQ(number_of_objects, 39);
    EXPECT_EQ(rec_f64(record(36), obj::ref_x), 1);
    EXPECT_STREQ(rec_str(record(37), obj::name), "NNNNNNN");
    const ObjectRec t = record(38);
    EXPECT_FALSE(text_continued(t));
    EXPECT_EQ(text_count(t), 29);
    EXPECT_EQ(std::strlen(rec_str(t, text::chars)), 29u);
}

// An object whose kind bits were damaged into the header's, a settings
// record's or a symbol control record's is said and left out; what a delete
// leaves there (kind 0, or an object without its live bit) is not damage.
TEST_F(Hostile, AnObjectDamagedIntoAnotherRecordKindIsSaid) {
    const struct {
        int kind;
        bool live;
        bool said;
    } cases[] = {{rk_header, true, true},        {3, false, true},
                 {rk_settings_last, true, true}, {rk_plot_spec, true, true},
                 {rk_symbol_ctrl, false, true},  {rk_empty, false, false},
                 {rk_object, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        DrawingFile d;
        d.default_settings(3);
        d.objects.push_back(line_record(-2.5, 4.25, 1.75, 0.5));
        ObjectRec damaged = line_record(6.125, -3.5, 2.0, 1.25);
        set_rec_kind(damaged, c.kind);
        set_rec_u16(damaged, o_word0,
                    static_cast<std::uint16_t>(c.live ? rec_word0(damaged) | w0_live : rec_word0(damaged) & ~w0_live));
        d.objects.push_back(damaged);
        d.objects.push_back(line_record(11.5, 7.75, 0.5, 3.0));
        if (c.said) answers().expect("One damaged record of this drawing was left out.");
        ASSERT_EQ(open(d), 1);
        EXPECT_TRUE(answers().done());
        ASSERT_EQ(number_of_objects, first_object_slot + 2);
        EXPECT_EQ(rec_f64(record(first_object_slot), obj::ref_x), -2.5);
        EXPECT_EQ(rec_f64(record(first_object_slot + 1), obj::ref_x), 11.5);
        closesegs();
    }
}

TEST_F(Hostile, PcRecordsThatDoNotConvertAreCounted) {
    DrawingFile d;
    d.default_settings(3);
    d.pc = true;
    d.objects.push_back(line_record(1, 1, 1, 1));
    d.objects.push_back(line_record(2, 2, 1, 1));
    std::vector<std::uint8_t> b = d.bytes();
    b[7 * 128 + 1] = 13 << 3;  // record kind 13 in the first object
    {
        std::ofstream f(path("pc.2d"), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    answers().expect("One record of this PC drawing could not be converted and was left out.");
    ASSERT_EQ(open_raw(path("pc.2d"), true), 1);
    EXPECT_EQ(number_of_objects, 37);
    EXPECT_EQ(rec_f64(record(36), obj::ref_x), 2);
    EXPECT_EQ(last_read.unconverted, 1);
}

// A definition is used only where its pieces are its own: a run within the
// piece section, opened by a first piece, holding no other definition's
// first piece. Where two name one first piece, the one whose count ends
// where the next run begins keeps it, else the earlier. The placed symbols
// of a definition left out are counted without one. GATE (three pieces,
// the first of the file's pieces), POST (two) and RAIL (four, not placed)
// follow one another; POST and GATE are placed once each, POST first.
TEST_F(Hostile, ControlRecordsWhosePiecesAreNotTheirOwnAreNotUsed) {
    const std::vector<ObjectRec> gate = {line_record(-1.5, 2.25, 3.5, 0.75), line_record(2, 3, -0.5, 1.25),
                                         line_record(1.5, 4.25, -3, -1)},
                                 post = {line_record(0.25, -0.75, 0, 2.5), line_record(0.75, 1.75, -0.5, 0.125)},
                                 rail = {line_record(-4.125, 0.5, 6.25, 0), line_record(2.125, 0.5, 0, -0.375),
                                         line_record(2.125, 0.125, -6.25, 0), line_record(-4.125, 0.125, 0, 0.375)};
    std::vector<ObjectRec> all = gate;
    all.insert(all.end(), post.begin(), post.end());
    all.insert(all.end(), rail.begin(), rail.end());
    struct Kept {
        const char* name;
        int first, count;  // its pieces among the file's
    };
    const Kept GATE{"GATE", 0, 3}, POST{"POST", 3, 2}, RAIL{"RAIL", 5, 4};
    const struct {
        const char* what;
        int ctrl;          // the control record changed: 0 GATE, 1 POST, 2 RAIL, -1 none
        int first, count;  // its first piece among the file's pieces, and its count
        int marked;        // a piece given the first-piece mark, -1 none
        std::vector<Kept> kept;  // in their control records' order
    } cases[] = {
        {"sound", -1, 0, 0, -1, {GATE, POST, RAIL}},
        {"POST past the end of the file", 1, 3, 40, -1, {GATE, RAIL}},
        {"POST into GATE's run, at no first piece", 1, 1, 2, -1, {GATE, RAIL}},
        {"POST into GATE's run, at a piece marked first: GATE's run holds it", 1, 1, 2, 1, {{"POST", 1, 2}, RAIL}},
        {"GATE into POST's run, at a piece marked first: POST's run holds it", 0, 4, 1, 4, {{"GATE", 4, 1}, RAIL}},
        {"GATE at POST's first piece, one piece short: POST ends where RAIL begins", 0, 3, 1, -1, {POST, RAIL}},
        {"POST at RAIL's first piece, one piece short: RAIL ends at the pieces' end", 1, 5, 3, -1, {GATE, RAIL}},
        {"GATE's count running over POST's run", 0, 0, 5, -1, {POST, RAIL}},
        {"GATE at POST's first piece, both ending where RAIL begins: the earlier", 0, 3, 2, -1, {{"GATE", 3, 2}, RAIL}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        closesegs();
        DrawingFile d;
        d.default_settings(3);
        d.objects.push_back(line_record(6.5, -2.25, 1.25, 3));
        d.objects.push_back(symbol_ref(0, 11.25, 4.5, 1.5, 1.5));
        d.objects.push_back(symbol_ref(0, -7.75, 9.125));
        const int g = d.add_symbol("LIB", 4, gate, 3), p = d.add_symbol("LIB", 5, post, 3);
        d.add_symbol("LIB", 6, rail, 3);
        const char* const names[] = {"GATE", "POST", "RAIL"};
        for (std::size_t i = 0; i < 3; ++i) set_rec_str(d.ctrls[i], sctl::symbol, sctl::name_size, names[i]);
        set_rec_i16(d.objects[1], sym::ctrl, static_cast<std::int16_t>(p));
        set_rec_i16(d.objects[2], sym::ctrl, static_cast<std::int16_t>(g));
        if (c.ctrl >= 0) {
            set_rec_i16(d.ctrls[static_cast<std::size_t>(c.ctrl)], sctl::first_piece,
                        static_cast<std::int16_t>(c.first));
            set_rec_i16(d.ctrls[static_cast<std::size_t>(c.ctrl)], sctl::piece_count,
                        static_cast<std::int16_t>(c.count));
        }
        if (c.marked >= 0) set_rec_word0_bits(d.pieces[static_cast<std::size_t>(c.marked)], w0_first_piece, true);
        // The work library's control record of a kept definition, -1 for one left out.
        const auto work_ctrl = [&c](const char* name) {
            for (std::size_t i = 0; i < c.kept.size(); ++i)
                if (std::string(c.kept[i].name) == name) return first_ctrl_record + static_cast<int>(i);
            return -1;
        };
        const int left_out = (work_ctrl("GATE") < 0) + (work_ctrl("POST") < 0);
        answers().reset();
        if (left_out) answers().expect("have no symbol definition in the file: " + std::to_string(left_out) + ".");
        ASSERT_EQ(open(d), 1);
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(last_read.bad_symbols, left_out);
        EXPECT_EQ(rec_i16(record(37), sym::ctrl), work_ctrl("POST"));
        EXPECT_EQ(rec_i16(record(38), sym::ctrl), work_ctrl("GATE"));
        EXPECT_EQ(rec_i16(worklib(0), hdr::lib_lastctrl), first_ctrl_record + static_cast<int>(c.kept.size()));
        // Their pieces follow one another in the work library.
        int at = ctrlsize + first_ctrl_record;
        for (std::size_t k = 0; k < c.kept.size(); ++k) {
            const Kept& want = c.kept[k];
            const ObjectRec ctrl = worklib(first_ctrl_record + static_cast<int>(k));
            EXPECT_STREQ(rec_str(ctrl, sctl::symbol), want.name);
            EXPECT_EQ(rec_i16(ctrl, sctl::first_piece), at);
            const int count = rec_i16(ctrl, sctl::piece_count);
            EXPECT_EQ(count, want.count) << want.name;
            for (int i = 0; i < std::min(count, want.count); ++i) {
                const ObjectRec& piece = all[static_cast<std::size_t>(want.first + i)];
                EXPECT_EQ(rec_f64(worklib(at + i), obj::ref_x), rec_f64(piece, obj::ref_x)) << want.name << i;
                EXPECT_EQ(rec_f64(worklib(at + i), obj::ref_y), rec_f64(piece, obj::ref_y)) << want.name << i;
                EXPECT_EQ(rec_f64(worklib(at + i), line::dy), rec_f64(piece, line::dy)) << want.name << i;
            }
            at += count;
        }
    }
}

TEST_F(Hostile, DamagedSymbolPiecesAreEmptied) {
    DrawingFile d;
    d.default_settings(3);
    ObjectRec poly = object_record(ok_ellipse, 0, 0);
    set_rec_u16(poly, ell::flags, ell::polygon);
    set_rec_i16(poly, ell::sides, 0);
    d.objects.push_back(symbol_ref(0, 1, 1));
    const int ctrl = d.add_symbol("LIB", 1, {line_record(0, 0, 1, 0), poly, symbol_ref(9, 0, 0)}, 3);
    set_rec_i16(d.objects.back(), sym::ctrl, static_cast<std::int16_t>(ctrl));
    answers().expect("2 damaged records");
    ASSERT_EQ(open(d), 1);
    const int first = ctrlsize + 4;
    EXPECT_EQ(obj_kind(worklib(first)), ok_line);
    EXPECT_EQ(rec_kind(worklib(first + 1)), rk_empty);
    EXPECT_EQ(rec_kind(worklib(first + 2)), rk_empty);
    EXPECT_EQ(rec_i16(record(36), sym::ctrl), 4);
}

TEST_F(Hostile, FilesThatAreNoDrawingAreNamedSo) {
    const std::string words = "Shopping list:\n  3 lemons\n  a loaf of rye bread\n  coffee, ground fine\n";
    std::vector<std::uint8_t> text(words.begin(), words.end());
    // The head of a PNG picture, then its first chunk.
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                     0, 0, 1, 0x2C, 0, 0, 0, 0xC8, 8, 6, 0, 0, 0, 0x7D, 0x5B, 0x31, 0x9E};
    png.resize(1500, 0x5A);
    // A drawing's header kind with a version no drawing has, in a file of no whole record count.
    DrawingFile d = every_kind_drawing();
    d.version = 0x4142;
    std::vector<std::uint8_t> odd = d.bytes();
    odd.resize(odd.size() - 37);
    const struct {
        const char* what;
        const std::vector<std::uint8_t>* bytes;
        bool pc;
    } cases[] = {{"text", &text, false}, {"text as PC", &text, true}, {"png", &png, false},
                 {"png as PC", &png, true}, {"odd size", &odd, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expect_refused(*c.bytes, c.pc, "\"bad.drw\" is not a Dravelin drawing");
    }
    // A drawing of another version still says so.
    d = every_kind_drawing();
    d.version = 0x4142;
    expect_refused(d.bytes(), false, "version");
}

TEST_F(Hostile, TheFormatRuleReadsMislabelledFilesNatively) {
    DrawingFile d = every_kind_drawing();
    d.write(path("native.2d"));
    EXPECT_EQ(drawing_file_format(FSRef{path("native.2d")}), format_native);
    d.pc = true;
    d.write(path("pc.2D"));
    EXPECT_EQ(drawing_file_format(FSRef{path("pc.2D")}), format_pc);
    d.write(path("pc.drw"));
    EXPECT_EQ(drawing_file_format(FSRef{path("pc.drw")}), format_native);
    // Garbage in a .2d file stays PC, to be refused there.
    std::ofstream(path("junk.2d")) << "junk";
    EXPECT_EQ(drawing_file_format(FSRef{path("junk.2d")}), format_pc);
}

// Names that hold no drawing file: each refused in one message that names
// the file as it stands on disk, whatever its letters, and the reason,
// never waiting on a pipe (each pipe here has a writer, so that a reader
// that opened it would read rather than hang).
TEST_F(Hostile, WhatIsNoDrawingFileIsRefusedNamingTheFileAndTheReason) {
    const auto good = [&](const char* name) {
        DrawingFile d;
        d.default_settings(3);
        d.objects.push_back(line_record(2.5, -1.25, 7.75, 3.5));
        d.write(path(name));
    };
    const auto fifo = [&](const std::filesystem::path& p) {
        std::filesystem::remove(p);
        EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
        return ::open(p.c_str(), O_RDWR | O_NONBLOCK);
    };
    std::vector<int> writers;
    writers.push_back(fifo(path("pipe.drw")));
    good("piped.drw");
    writers.push_back(fifo(path("._piped.drw")));
    good("Łódź.drw");
    writers.push_back(fifo(path("._Łódź.drw")));
    {
        std::ofstream(path("Łódź notes.drw"), std::ios::binary) << "Rooms: kitchen, hall, two bedrooms.\n";
        // A header cut at 100 bytes: a drawing cut short.
        DrawingFile d;
        d.default_settings(3);
        const std::vector<std::uint8_t> b = d.bytes();
        std::ofstream(path("敷地計画 cut.drw"), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), 100);
    }
    std::filesystem::create_directory(path("folder.drw"));
    std::filesystem::create_symlink("loop2.drw", path("loop1.drw"));
    std::filesystem::create_symlink("loop1.drw", path("loop2.drw"));
    const struct {
        const char* name;
        const char* alert;
    } cases[] = {
        {"pipe.drw", "\"pipe.drw\" could not be opened: it is not a file but a pipe or a device."},
        {"piped.drw", "\"piped.drw\" could not be opened: its companion \"._piped.drw\" is not a file."},
        {"Łódź.drw", "\"Łódź.drw\" could not be opened: its companion \"._Łódź.drw\" is not a file."},
        {"folder.drw", "\"folder.drw\" could not be opened: it is a folder."},
        {"missing.drw", "\"missing.drw\" could not be opened: it was not found."},
        {"Doğru.drw", "\"Doğru.drw\" could not be opened: it was not found."},
        {"敷地計画.drw", "\"敷地計画.drw\" could not be opened: it was not found."},
        {"loop1.drw", "\"loop1.drw\" could not be opened: its name leads round a loop of symbolic links."},
        {"Łódź notes.drw", "The file \"Łódź notes.drw\" is not a Dravelin drawing"},
        {"敷地計画 cut.drw", "The file \"敷地計画 cut.drw\" is not a readable drawing: it is shorter than its header."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FSRef ref{path(c.name)};
        answers().expect(c.alert);
        EXPECT_EQ(open_raw(ref.path, drawing_file_format(ref) == format_pc), 0);
        EXPECT_TRUE(answers().done());
        EXPECT_TRUE(snapshot() == before_);
    }
    for (int fd : writers) ::close(fd);
}

}  // namespace
}  // namespace drav::test
