// Opening and merging drawing files written by the test's own builder.
#include "tests/files/reader_fixture.h"
#include "store/record_changes.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <tuple>

#include "dialogs/info/info_windows.h"
#include "files/file_commands.h"
#include "platform/core/process.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "store/levels.h"
#include "store/rescale.h"
#include "tests/support/workfile.h"
#include "tests/support/session.h"

namespace drav::test {
namespace {

constexpr double inch_mm = 25.40005;

TEST_F(Reader, AnEmptyDrawingOpensWithItsSettingsAndTime) {
    store(line(1, 1, 2, 2));
    DrawingFile d;
    d.default_settings(8, 1);
    d.time = 4321;
    ASSERT_EQ(open(d), 1);
    EXPECT_EQ(number_of_objects, 36);
    EXPECT_EQ(units_defs.units_code, 8);
    EXPECT_EQ(total_dwg_time, 4321u);
    EXPECT_EQ(cur_win.xr, 30);
    EXPECT_EQ(cur_win.yt, 20);
    const ObjectRec head = record(0);
    EXPECT_EQ(rec_i16(head, hdr::version), 70);
    EXPECT_EQ(rec_i16(head, hdr::first_slot), 36);
    EXPECT_EQ(rec_i16(head, hdr::object_count), 36);
    // The file stays open as the current drawing's, and the drawing-opened event is queued.
    EXPECT_GT(currentdrawingRefNum, 0);
    EXPECT_EQ(plat::open_file_ref(currentdrawingRefNum).path, path());
    plat::EventRecord e;
    ASSERT_TRUE(plat::event_avail(plat::highLevelEventMask, &e));
    EXPECT_EQ(e.message, drawing_opened_event);
    EXPECT_EQ(didsomething, 0);
}

// The copy cache read before the workfile was emptied gives no record of
// the old drawing afterwards: a named window in slot 30 is gone from it too.
TEST_F(Reader, EmptyingTheWorkfileLeavesNothingOldInTheCopyCache) {
    get_info(30);
    info = named_window("Old", 1.5, 7.25, -2, 3.5);
    modified = 1;
    nomore_info();
    ObjectRec r;
    get_copy_info(30, r);
    ASSERT_EQ(rec_kind(r), rk_named_window);
    zeroworkfile();
    get_copy_info(30, r);
    EXPECT_EQ(rec_kind(r), rk_empty);
}

TEST_F(Reader, EveryKindReadsTheSameFromNativeAndPcFiles) {
    DrawingFile d = every_kind_drawing();
    ASSERT_EQ(open(d), 1);
    const std::vector<ObjectRec> native = objects();
    ASSERT_EQ(native.size(), d.objects.size());
    // Everything but the symbol reference as it stood in the file.
    for (std::size_t i = 0; i + 1 < native.size(); ++i) EXPECT_TRUE(same(native[i], d.objects[i])) << i;
    // The reference now names the work library's control record, which has one user and live pieces.
    EXPECT_EQ(rec_i16(native.back(), sym::ctrl), 4);
    const ObjectRec ctrl = worklib(4);
    EXPECT_EQ(rec_kind(ctrl), rk_symbol_ctrl);
    EXPECT_EQ(rec_i16(ctrl, sctl::users), 1);
    EXPECT_EQ(rec_u16(ctrl, sctl::valid), 1);
    EXPECT_EQ(rec_i16(ctrl, sctl::first_piece), ctrlsize + 4);
    EXPECT_EQ(rec_i16(ctrl, sctl::piece_count), 2);
    EXPECT_TRUE(is_live_object(worklib(ctrlsize + 4)));
    EXPECT_EQ(rec_f64(worklib(ctrlsize + 5), line::dy), 1);
    // The named window and plot specification are in their slots.
    EXPECT_STREQ(rec_str(record(7), nwin::name), "Plan");
    EXPECT_STREQ(rec_str(record(8), pspec::name), "A4");
    EXPECT_EQ(rec_kind(record(9)), rk_empty);

    d.pc = true;
    ASSERT_EQ(open(d, 0, 0, "plan-pc.2d"), 1);
    const std::vector<ObjectRec> pc = objects();
    ASSERT_EQ(pc.size(), native.size());
    for (std::size_t i = 0; i < pc.size(); ++i) EXPECT_TRUE(same(pc[i], native[i])) << i;
    EXPECT_TRUE(drawing_changed());  // a PC file needs saving in the native form
}

TEST_F(Reader, OldVersionsAreConverted) {
    DrawingFile d;
    d.default_settings(3);
    d.version = 54;
    ObjectRec t = object_record(ok_text, 1, 1);
    set_rec_f64(t, text::char_width, 2.5);
    set_rec_f64(t, text::char_height, 1.25);
    set_text_info(t, 0, 2, false);
    std::memcpy(t.b + text::chars, "AB", 3);
    d.objects.push_back(t);
    // A symbol holding the same text, placed once: its piece is record 10.
    d.objects.push_back(symbol_ref(0, 4.5, -2.25));
    set_rec_i16(d.objects.back(), sym::ctrl, static_cast<std::int16_t>(d.add_symbol("LIB", 2, {t}, 3)));
    const int piece = ctrlsize + 4;
    const auto converted = [&](const char* what) {
        for (const auto& [r, which] : {std::pair{record(36), "text"}, std::pair{worklib(piece), "piece"}}) {
            EXPECT_EQ(rec_f32(r, text::char_width), 2.5f) << what << " " << which;
            EXPECT_EQ(rec_f32(r, text::char_height), 1.25f) << what << " " << which;
        }
    };
    ASSERT_EQ(open(d), 1);
    converted("54");
    EXPECT_EQ(swaper & sw_wide_strokes, 0);

    // The same from a PC file, whose doubles are whole little-endian doubles.
    DrawingFile pc = d;
    pc.pc = true;
    std::vector<std::uint8_t> b = pc.bytes();
    for (int at : {7, 10})
        for (int off : {text::char_width, text::char_height})
            for (int k = 0; k < 8; ++k) b[at * 128 + off + k] = t.b[off + 7 - k];
    {
        std::ofstream f(path("old.2d"), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    ASSERT_EQ(open_raw(path("old.2d"), true), 1);
    converted("PC 54");

    d.version = 52;
    set_rec_u16(d.settings[4], 120, 0x0121);
    set_rec_u16(d.settings[4], 122, 0x0057);
    d.settings[5].b[62] = 'x';
    d.settings[5].b[63] = 'y';
    ASSERT_EQ(open(d), 1);
    converted("52");
    EXPECT_EQ(rec_i16(record(0), hdr::version), 70);
    EXPECT_NE(rec_u16(record(3), 2) & sw_wide_strokes, 0);
    EXPECT_NE(swaper & sw_wide_strokes, 0);
    EXPECT_EQ(rec_u16(record(5), 120), 0x0100);
    EXPECT_EQ(rec_u16(record(5), 122), 0x0010);
    EXPECT_EQ(record(6).b[62], '.');
    EXPECT_EQ(record(6).b[63], 0);
    EXPECT_TRUE(drawing_changed());
}

// A note already up is replaced by the reader's own, which it closes when
// done: one left standing shows the reader put up none.
TEST_F(Reader, OnlyAConvertedDrawingPutsUpAndTakesDownTheReadingNote) {
    for (auto [version, pc, noted] : {std::tuple{54, false, true}, std::tuple{52, false, true}, std::tuple{70, true, true},
                                      std::tuple{70, false, false}}) {
        DrawingFile d;
        d.default_settings(3);
        d.version = static_cast<std::int16_t>(version);
        d.pc = pc;
        d.objects.push_back(line_record(1.5, -2, 3, 4));
        ASSERT_EQ(ShowAsyncMessageWindow("before"), 0);
        const std::size_t dialogs = plat::dialog_list().size();
        ASSERT_EQ(open(d, 0, 0, pc ? "plan-pc.2d" : "plan.drw"), 1) << version << pc;
        EXPECT_EQ(windAsyncMessage == nullptr, noted) << version << pc;
        EXPECT_EQ(plat::dialog_list().size(), noted ? dialogs - 1 : dialogs) << version << pc;
        CloseAsyncMessageWindow();
    }
}

TEST_F(Reader, MergingASymbolAlreadyThereRaisesItsUsers) {
    DrawingFile d = every_kind_drawing();
    ASSERT_EQ(open(d), 1);
    const int first_count = number_of_objects;
    ASSERT_EQ(open(d, 1), 1);
    EXPECT_EQ(number_of_objects, first_count + (first_count - 36));
    EXPECT_EQ(rec_i16(worklib(0), hdr::lib_lastctrl), 5);  // still one control record
    EXPECT_EQ(rec_i16(worklib(4), sctl::users), 2);
    EXPECT_EQ(rec_i16(record(number_of_objects - 1), sym::ctrl), 4);
}

TEST_F(Reader, MergingInchesIntoMillimetresRescales) {
    DrawingFile mm;
    mm.default_settings(8);
    ASSERT_EQ(open(mm), 1);
    DrawingFile d = every_kind_drawing(3);
    ASSERT_EQ(open(d, 1, 1, "inch.drw"), 1);
    EXPECT_EQ(units_defs.units_code, 8);  // a merge keeps the drawing's units
    const ObjectRec l = record(36);
    EXPECT_NEAR(rec_f64(l, obj::ref_x), inch_mm, 1e-9);
    EXPECT_NEAR(rec_f64(l, line::dx), 3 * inch_mm, 1e-9);
    EXPECT_NEAR(rec_f64(l, line::dy), 2 * inch_mm, 1e-9);
    EXPECT_NEAR(rec_f64(record(7), nwin::window + 8), 10 * inch_mm, 1e-9);
    EXPECT_NEAR(rec_f64(record(8), pspec::window + 8), 20 * inch_mm, 1e-9);
    // The placed symbol takes its size from the converted control record: 2 x 1 inches.
    const ObjectRec s = record(number_of_objects - 1);
    EXPECT_NEAR(rec_f64(s, obj::ref_x), 10 * inch_mm, 1e-9);
    EXPECT_NEAR(rec_f64(s, sym::width), 2 * inch_mm, 1e-9);
    EXPECT_NEAR(rec_f64(s, sym::height), inch_mm, 1e-9);
    EXPECT_EQ(rec_f64(s, sym::scale_x), 1);
    EXPECT_NEAR(rec_f64(worklib(ctrlsize + 4), line::dx), 2 * inch_mm, 1e-9);
    // z bottom is not overwritten.
    EXPECT_EQ(rec_f32(s, obj::zbottom), 0);
}

// A drawing of no named unit whose unit is 2.5 mm, merged into millimetres:
// each length is 2.5 times what the file says.
TEST_F(Reader, MergingADrawingWhoseUnitIsASizedRealUnitScalesByThatSize) {
    DrawingFile mm;
    mm.default_settings(8);
    ASSERT_EQ(open(mm), 1);
    DrawingFile d;
    d.default_settings(0, 2.5);
    set_rec_i16(d.settings[1], 76, 8);  // the real unit: millimetres
    d.objects.push_back(line_record(1.5, -2, 4, 1.25));
    ASSERT_EQ(open(d, 1, 0, "sized.drw"), 1);
    const ObjectRec l = record(number_of_objects - 1);
    EXPECT_NEAR(rec_f64(l, obj::ref_x), 3.75, 1e-9);
    EXPECT_NEAR(rec_f64(l, obj::ref_y), -5, 1e-9);
    EXPECT_NEAR(rec_f64(l, line::dx), 10, 1e-9);
    EXPECT_NEAR(rec_f64(l, line::dy), 3.125, 1e-9);
}

// Two placings of one symbol at unequal scales, one of them turned, merged
// from inches into millimetres: each takes its size from the converted
// control record times its own scales, and the control record's handle and
// scaling flag.
TEST_F(Reader, MergedSymbolsAtUnequalScalesAreSizedEachByItsOwnScales) {
    DrawingFile mm;
    mm.default_settings(8);
    ASSERT_EQ(open(mm), 1);
    DrawingFile d;
    d.default_settings(3);
    struct Placing {
        double x, y, sx, sy, turn;
    };
    const Placing placings[] = {{10, 5, 2, 0.5, 0.3}, {-3, 4.5, 0.75, 3, 0}};
    for (const Placing& p : placings) {
        ObjectRec r = symbol_ref(0, p.x, p.y, p.sx, p.sy);
        set_rec_f64(r, obj::rotation, p.turn);
        // What the file says of the size and handle is not trusted.
        set_rec_f64(r, sym::width, 99);
        set_rec_f64(r, sym::height, 99);
        set_rec_f64(r, obj::handle_x, 9);
        set_rec_f64(r, obj::handle_y, -9);
        d.objects.push_back(r);
    }
    // The control record follows the objects: its number is known once they are in.
    const int ctrl = d.add_symbol("LIB", 1, {line_record(0, 0, 2, 0), line_record(0, 0, 0, 1)}, 3, 2, 1);
    for (ObjectRec& r : d.objects) set_rec_i16(r, sym::ctrl, static_cast<std::int16_t>(ctrl));
    ObjectRec& c = d.ctrls.back();
    set_rec_f64(c, sctl::handle_x, 0.5);
    set_rec_f64(c, sctl::handle_y, 0.25);
    set_rec_u16(c, sctl::scaling, 1);
    const int first = number_of_objects;
    ASSERT_EQ(open(d, 1, 1, "inch.drw"), 1);
    ASSERT_EQ(number_of_objects, first + 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Placing& p = placings[i];
        const ObjectRec s = record(first + i);
        EXPECT_NEAR(rec_f64(s, obj::ref_x), p.x * inch_mm, 1e-9);
        EXPECT_NEAR(rec_f64(s, obj::ref_y), p.y * inch_mm, 1e-9);
        EXPECT_NEAR(rec_f64(s, sym::width), 2 * inch_mm * p.sx, 1e-9);
        EXPECT_NEAR(rec_f64(s, sym::height), 1 * inch_mm * p.sy, 1e-9);
        EXPECT_EQ(rec_f64(s, sym::scale_x), p.sx);
        EXPECT_EQ(rec_f64(s, sym::scale_y), p.sy);
        EXPECT_EQ(rec_f64(s, obj::rotation), p.turn);
        EXPECT_NEAR(rec_f64(s, obj::handle_x), 0.5 * inch_mm, 1e-9);
        EXPECT_NEAR(rec_f64(s, obj::handle_y), 0.25 * inch_mm, 1e-9);
        EXPECT_EQ(s.b[sym::number_hi] & 0x80, 0x80);
    }
}

TEST_F(Reader, MergeModeTwoGroupsExactlyTheMergedObjects) {
    store(line(0, 0, 1, 1));
    store(line(0, 0, 2, 1));
    DrawingFile d;
    d.default_settings(3);
    for (int i = 0; i < 3; ++i) d.objects.push_back(line_record(i, 0, 1, 1));
    ASSERT_EQ(open(d, 2), 1);
    EXPECT_EQ(number_of_objects, 41);
    for (int n = 36; n < 41; ++n) EXPECT_EQ(get_in_group(n), n >= 38 ? 1 : 0) << n;
    EXPECT_EQ(objs_in_grp, 3);
}

TEST_F(Reader, MergedNamedWindowsFillFreeSlotsOnly) {
    for (int s = 7; s <= 34; ++s) {
        get_info(static_cast<std::int16_t>(s));
        info = named_window(("W" + std::to_string(s)).c_str(), 0, 1, 0, 1);
        modified = 1;
    }
    DrawingFile d;
    d.default_settings(3);
    d.views = {named_window("W7", 0, 5, 0, 5), named_window("New1", 0, 2, 0, 2), named_window("New2", 0, 3, 0, 3)};
    ASSERT_EQ(open(d, 1), 1);
    EXPECT_EQ(rec_f64(record(7), nwin::window + 8), 1);  // the same name was skipped
    EXPECT_STREQ(rec_str(record(35), nwin::name), "New1");
    int windows = 0;
    for (int s = 7; s <= 35; ++s) windows += rec_kind(record(s)) == rk_named_window;
    EXPECT_EQ(windows, 29);  // New2 found no slot
}

TEST_F(Reader, LevelNamesComeFromTheCompanion) {
    DrawingFile d;
    d.default_settings(3);
    d.write(path());
    char name[] = "WALLS";
    set_LevelName(5, name);
    ASSERT_EQ(FSRef_put_levelinfo(FSRef{path()}), 1);
    init_levels();
    char buf[level_name_bytes];
    ASSERT_STRNE(get_LevelName(5, buf), "WALLS");
    ASSERT_EQ(open_raw(path(), false), 1);
    EXPECT_STREQ(get_LevelName(5, buf), "WALLS");

    // A PC file has none: default names, and the visible levels the file gives.
    d.pc = true;
    set_rec_u16(d.settings[2], 4, 0x0004);  // level 2 only
    ASSERT_EQ(open(d, 0, 0, "levels.2d"), 1);
    EXPECT_STRNE(get_LevelName(5, buf), "WALLS");
    EXPECT_EQ(get_LevelVisible(1), 0);
    EXPECT_EQ(get_LevelVisible(2), 1);
}

TEST_F(Reader, RefusedFilesLeaveTheDrawingAsItWas) {
    DrawingFile good;
    good.default_settings(3);
    good.objects.push_back(line_record(1, 1, 1, 1));
    ASSERT_EQ(open(good), 1);
    store(line(0, 0, 1, 1));
    const std::int16_t held = currentdrawingRefNum;
    const Snapshot before = snapshot();

    struct Case {
        const char* what;
        const char* alert;
        DrawingFile file;
    };
    std::vector<Case> cases;
    for (int v : {53, 61, 71}) {
        DrawingFile d = every_kind_drawing();
        d.version = v;
        cases.push_back({"version", "cannot read", d});
    }
    {
        DrawingFile d;
        d.default_settings(3);
        for (int i = 0; i < 110; ++i) d.objects.push_back(line_record(i, 0, 1, 1));
        cases.push_back({"objects", "room for 115 objects", d});
    }
    {
        DrawingFile d;
        d.default_settings(3);
        for (int i = 0; i < 21; ++i) d.add_symbol("LIB", i, {line_record(0, 0, 1, 0)}, 3);
        cases.push_back({"controls", "room for 21 symbol definitions", d});
    }
    {
        DrawingFile d;
        d.default_settings(3);
        d.add_symbol("LIB", 1, std::vector<ObjectRec>(60, line_record(0, 0, 1, 0)), 3);
        cases.push_back({"pieces", "room for 65 symbol pieces", d});
    }
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        answers().expect(c.alert);
        EXPECT_EQ(open(c.file, 0, 0, "refused.drw"), 0);
        EXPECT_TRUE(answers().done());
        EXPECT_TRUE(snapshot() == before);
        EXPECT_EQ(currentdrawingRefNum, held);
        EXPECT_TRUE(plat::is_open(held));
    }
    // A file that cannot be opened at all.
    answers().expect("could not be opened");
    EXPECT_EQ(open_raw(scratch_dir() / "missing.drw", false), 0);
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(Reader, ReferencesToMissingSymbolsAreCountedAndNeverUsed) {
    DrawingFile d;
    d.default_settings(3);
    d.objects.push_back(symbol_ref(5, 1, 1));  // no control record 5
    d.objects.push_back(line_record(2.5, -1.25, 3, 1));
    d.objects.push_back(symbol_ref(7, -4, 2));
    d.objects.push_back(symbol_ref(5, 6, 0.5));
    answers().expect("have no symbol definition in the file: 3. They were kept");
    ASSERT_EQ(open(d), 1);
    ASSERT_EQ(number_of_objects, 40);
    for (int n : {36, 38, 39}) EXPECT_EQ(rec_i16(record(n), sym::ctrl), -1) << n;
    EXPECT_EQ(last_read.bad_symbols, 3);
}

TEST_F(Reader, ALargeDrawingReadsEveryRecordWhereverItsTextsContinue) {
    close_workfile();
    start_small_drawing(3);
    set_work_sizes(3300, 50, 20);
    ASSERT_EQ(setup_workfile(), 1);
    ASSERT_EQ(init_selection_sets(), 1);
    DrawingFile d;
    d.default_settings(3);
    const int count = 3100;
    for (int i = 0; i < count; ++i) d.objects.push_back(line_record(0.5 * (i % 97), 0.25 * (i % 89), 1.5, -0.75));
    const auto text_at = [&](int i, bool with_tail) {
        ObjectRec t = object_record(ok_text, 0.75 * i, -2.5);
        set_rec_f32(t, text::char_width, 0.5f);
        set_rec_f32(t, text::char_height, 1);
        ObjectRec tail{};
        ASSERT_EQ(set_text_chars(t, tail, "A text long enough to need its continuation record"), 1);
        set_rec_kind(tail, rk_text_tail);
        // What it holds itself, kept where the continuation is missing.
        set_rec_str(t, text::chars, text::chars_size, "Inline part");
        d.objects[static_cast<std::size_t>(i)] = t;
        if (with_tail) d.objects[static_cast<std::size_t>(i) + 1] = tail;
    };
    // Continuations across the records read and stored at one time, and
    // texts whose continuation is missing there.
    const int cut[] = {1024, 2047};
    text_at(cut[0], false);
    text_at(cut[1], false);
    text_at(2048, true);
    text_at(3071, true);
    for (bool pc : {false, true}) {
        SCOPED_TRACE(pc ? "PC" : "native");
        d.pc = pc;
        ASSERT_EQ(open(d, 0, 0, pc ? "large.2d" : "large.drw"), 1);
        ASSERT_EQ(number_of_objects, first_object_slot + count);
        for (int i = 0; i < count; ++i) {
            const ObjectRec r = record(first_object_slot + i);
            if (std::find(std::begin(cut), std::end(cut), i) == std::end(cut)) {
                EXPECT_TRUE(same(r, d.objects[static_cast<std::size_t>(i)])) << i;
                continue;
            }
            EXPECT_EQ(obj_kind(r), ok_text) << i;
            EXPECT_FALSE(text_continued(r)) << i;
            EXPECT_EQ(text_count(r), 11) << i;
            EXPECT_STREQ(rec_str(r, text::chars), "Inline part") << i;
        }
    }
}

// A drawing past this start's work file sizes (100 objects, 50 symbol
// pieces, 20 control records: 144 records, and 84 with 20 controls) is
// refused naming what to raise where it is set: the Preferences window's
// own fields, and the preferences file for the controls it has no field for.
TEST_F(Reader, ADrawingPastTheWorkSizesNamesTheSettingToRaise) {
    const std::string window = [] {
        std::ifstream in(plat::bundle_dir() / "ui" / "pemu" / "Preferences.ui");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    struct Past {
        const char* what;
        int objects, definitions, pieces;
        const char* said;
        const char* field;  // the window's label, or none
    };
    // 36 + 110 + 5 > 144; 21 + 4 > 20 + 4; 60 + 20 + 4 > 84 - 5, needing 60 + 5.
    const Past cases[] = {
        {"objects", 110, 0, 0,
         "needs room for 115 objects. Raise \"Objects (records)\" under Preferences > Working files",
         "Objects (records)"},
        {"definitions", 1, 21, 1, "needs room for 21 symbol definitions. Raise CtrlSize in the preferences file",
         nullptr},
        {"pieces", 1, 1, 60,
         "needs room for 65 symbol pieces. Raise \"Symbols (records)\" under Preferences > Working files",
         "Symbols (records)"},
    };
    for (const Past& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.field) {
            EXPECT_NE(window.find(std::string("<string>") + c.field + "</string>"), std::string::npos);
        }
        DrawingFile d;
        d.default_settings(3);
        for (int i = 0; i < c.objects; ++i) d.objects.push_back(line_record(1.5 + 0.25 * i, -2.75, 0.5, 1.25));
        for (int k = 0; k < c.definitions; ++k) {
            std::vector<ObjectRec> run;
            for (int i = 0; i < (k == 0 ? c.pieces : 1); ++i) run.push_back(line_record(0.125 * i, 0.5, 0.75, -0.25));
            d.add_symbol("LIB", k + 1, run, 3);
        }
        answers().expect(c.said);
        EXPECT_EQ(open(d), 0);
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(number_of_objects, first_object_slot);
    }
}

}  // namespace
}  // namespace drav::test
