// The module undo file and its replay, on a real drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/paths.h"
#include "api/api_calls.h"
#include "modules/lib/undo_file.h"
#include "modules/modules.h"
#include "platform/core/files.h"
#include "tests/api/api_fixture.h"
#include "tests/api/module_session.h"
#include "tests/support/workfile.h"

using namespace drav;
using namespace drav::test;

namespace {

// Every test reads and checks the undo file at this one path, so all of them see the same file.
std::filesystem::path undo_path() { return UndoInDataFolder::path(); }

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector, so an
// emptied file and a missing file look alike here. Only the exists checks tell the two apart.
std::vector<std::uint8_t> undo_bytes() {
    std::ifstream in(undo_path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// After the base setup, each test sets probe::commander to 0 and puts UndoMain in slot 4 of
// module_table. The events that choose_undo and custom_event send are then answered by the undo
// module.
class UndoModule : public Api {
protected:
    void SetUp() override {
        Api::SetUp();
        probe::commander() = 0;
        module_table[4] = UndoMain;
    }
    UndoInDataFolder undo_folder_;
    // Returns an object's reference point as a pair, so a whole point is checked in one EXPECT_EQ.
    static std::pair<double, double> ref_of(std::int16_t i) {
        double x = 0, y = 0;
        api_getobj_initx(i, &x);
        api_getobj_inity(i, &y);
        return {x, y};
    }
    // Sends item 1 of the given menu. Only items 1 of menus 501 and 502 are shown starting a
    // replay (see OnlyTheUndoItemsStartTheReplay).
    static void choose_undo(std::int16_t menu) { custom_event(1, menu, 1, 0, "", nullptr); }
    // A file of one record: object `index` moved from (-7, 9).
    static void one_move_of(std::int16_t index) {
        std::int16_t ref = 0;
        // Creating the file fills in the handle that saveChanges and closeUndoFile take. It also
        // empties any file already there.
        createUndoFile(&ref);
        saveChanges(1, index, -7, 9, 0, 0, 0, 0, nullptr, ref);
        closeUndoFile(&ref);
    }
    // Three lines, slanted and off the origin.
    std::vector<std::int16_t> three_lines() {
        // The tests below count on these lines getting the indexes 36, 37 and 38, with reference
        // points (3, 0), (20, 1) and (5, 2).
        std::vector<std::int16_t> n;
        in_module([&] {
            n.push_back(api_addline1(3, 0, 8, 0.5));
            n.push_back(api_addline1(20, 1, 12, 1.25));
            n.push_back(api_addline1(5, 2, 6, 2));
        });
        return n;
    }
};

TEST_F(UndoModule, SaveChangesAppendsOneBigEndianRecord) {
    std::int16_t ref = 0;
    ASSERT_EQ(createUndoFile(&ref), 0);
    ASSERT_GT(ref, 0);
    saveChanges(1, 40, 2.5, 0, 0, 0, 0, 0, nullptr, ref);
    saveChanges(3, -2, -1, 0, 0, 0, 0, 0, "a text longer than thirty-one characters", ref);
    closeUndoFile(&ref);
    EXPECT_EQ(ref, -1);
    const std::vector<std::uint8_t> b = undo_bytes();
    // Each record is 84 bytes: a 16-bit action, a 16-bit index, six 64-bit reals and a 32-byte
    // text, all big-endian. Two records make 168 bytes.
    ASSERT_EQ(b.size(), 168u);
    const std::vector<std::uint8_t> head(b.begin(), b.begin() + 12);
    // Action 1 is 00 01, index 40 is 00 28, and 2.5 is the double 40 04 00 00 00 00 00 00.
    EXPECT_EQ(head, (std::vector<std::uint8_t>{0x00, 0x01, 0x00, 0x28, 0x40, 0x04, 0, 0, 0, 0, 0, 0}));
    for (int i = 52; i < 84; ++i) EXPECT_EQ(b[i], 0) << i;  // no text: a single NUL
    // The second record starts at byte 84. Its index -2 is FF FE at bytes 86 and 87, and its first
    // real, -1.0, begins with BF at byte 88.
    EXPECT_EQ(b[84 + 2], 0xFF);
    EXPECT_EQ(b[84 + 3], 0xFE);
    EXPECT_EQ(b[84 + 4], 0xBF);  // -1.0
    // The text field starts at offset 52 of the record and holds 31 characters plus a NUL, so
    // longer text is cut.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[84 + 52])), "a text longer than thirty-one c");
    // Creating again empties it.
    ASSERT_EQ(createUndoFile(&ref), 0);
    closeUndoFile(&ref);
    EXPECT_TRUE(undo_bytes().empty());
}

TEST_F(UndoModule, NothingReachesAFileThatIsNotOpen) {
    // Handle -1 is the one closeUndoFile leaves behind. Writing through it fails with a nonzero
    // result, and closing it creates no file.
    EXPECT_NE(saveChanges(1, 36, 1, 2, 0, 0, 0, 0, nullptr, -1), 0);
    std::int16_t ref = -1;
    closeUndoFile(&ref);
    EXPECT_FALSE(std::filesystem::exists(undo_path()));
}

TEST_F(UndoModule, ReplayPutsMovedObjectsBackAndSelectsTheLiveOneBeforeTheLast) {
    const std::vector<std::int16_t> n = three_lines();
    ASSERT_EQ(n, (std::vector<std::int16_t>{36, 37, 38}));
    std::vector<std::pair<double, double>> before;
    std::int16_t ref = 0;
    createUndoFile(&ref);
    in_module([&] {
        for (std::int16_t i : n) {
            before.push_back(ref_of(i));
            saveChanges(1, i, before.back().first, before.back().second, 0, 0, 0, 0, nullptr, ref);
            // Object i moves to (10 + i, -4), so 37 lands at (47, -4). Each object's point before
            // the move is what gets recorded.
            api_translate_absolute(i, 10 + i, -4);
        }
    });
    closeUndoFile(&ref);
    EXPECT_EQ(ref_of(37), (std::pair<double, double>{47, -4}));
    choose_undo(502);
    EXPECT_EQ(ref_of(36), (std::pair<double, double>{3, 0}));
    EXPECT_EQ(ref_of(37), (std::pair<double, double>{20, 1}));
    EXPECT_EQ(ref_of(38), (std::pair<double, double>{5, 2}));
    std::int16_t sel = 0;
    api_get_selobj(&sel);
    // The empty-file test below expects 37 selected as well, so this selection is not made by the
    // records that were replayed.
    EXPECT_EQ(sel, 37);
    EXPECT_EQ(undo_bytes().size(), 3u * 84u);  // the replay keeps the file
}

TEST_F(UndoModule, ReplaySkipsAShortTailUnknownActionsAndSlotsPastTheDrawing) {
    const std::vector<std::int16_t> n = three_lines();
    std::int16_t ref = 0;
    createUndoFile(&ref);
    // Action 6 is unknown, and index 300 is past the three lines. The replay skips both records
    // and still applies the third one, which moves 36 back to (-7, 9).
    saveChanges(6, 36, 100, 100, 0, 0, 0, 0, nullptr, ref);
    saveChanges(1, 300, 100, 100, 0, 0, 0, 0, nullptr, ref);
    saveChanges(1, 36, -7, 9, 0, 0, 0, 0, nullptr, ref);
    closeUndoFile(&ref);
    {
        // A second move of 37, cut short after 40 bytes.
        UndoDataRec r;
        r.action = 1;
        r.index = 37;
        r.value[0] = 50;
        std::uint8_t bytes[84];
        encode_undo_record(r, bytes);
        std::ofstream out(undo_path(), std::ios::binary | std::ios::app);
        // Only 40 of the record's 84 bytes are written, so the file ends in a partial record.
        // Object 37 must stay at (20, 1), which shows that partial record is not read.
        out.write(reinterpret_cast<const char*>(bytes), 40);
    }
    ASSERT_EQ(undo_bytes().size(), 3u * 84u + 40u);
    choose_undo(501);
    EXPECT_EQ(ref_of(36), (std::pair<double, double>{-7, 9}));
    EXPECT_EQ(ref_of(37), (std::pair<double, double>{20, 1}));
    EXPECT_EQ(ref_of(38), (std::pair<double, double>{5, 2}));
}

TEST_F(UndoModule, AFileOf124BytesReplaysItsOneWholeRecord) {
    three_lines();
    one_move_of(37);
    {
        std::ofstream out(undo_path(), std::ios::binary | std::ios::app);
        const std::vector<char> tail(40, 0);
        out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
    }
    // 84 + 40 = 124. The 40 zero bytes make no record, so only the move of 37 is replayed.
    ASSERT_EQ(undo_bytes().size(), 124u);
    choose_undo(502);
    EXPECT_EQ(ref_of(37), (std::pair<double, double>{-7, 9}));
    EXPECT_EQ(ref_of(36), (std::pair<double, double>{3, 0}));
}

TEST_F(UndoModule, ReshapedObjectsGetTheirPointsBackAndKeepTheirZRange) {
    const std::vector<std::int16_t> n = three_lines();
    std::int16_t text = 0;
    double z_line = 0, z_text = 0;
    in_module([&] {
        text = api_addtext1(1, 1, 1, 2, 0, "ABCD");
        const double top = 2.5;
        api_setobj_ztop(n[0], &top);
        api_setobj_ztop(text, &top);
        api_getobj_ztop(n[0], &z_line);
        api_getobj_ztop(text, &z_text);
    });
    ASSERT_GT(text, 0);
    ASSERT_EQ(z_line, 2.5);
    std::int16_t ref = 0;
    createUndoFile(&ref);
    // The line from (-1, 2) to (6, 2.5); the text at (3, 4) turned a quarter,
    // its 31 characters cut to the 29 its record holds.
    saveChanges(4, n[0], -1, 2, 7, 0.5, 0, 0, nullptr, ref);
    // For text, the third real comes back as its rotation, 1.5, and the 31 characters come back as
    // the first 29.
    saveChanges(4, text, 3, 4, 1.5, 0, 0, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ12345", ref);
    closeUndoFile(&ref);
    choose_undo(502);
    double fx = 0, fy = 0, z = 0, r = 0;
    char s[256] = {};
    EXPECT_EQ(ref_of(n[0]), (std::pair<double, double>{-1, 2}));
    api_getline_finx(n[0], &fx);
    api_getline_finy(n[0], &fy);
    EXPECT_EQ(fx, 6);
    EXPECT_EQ(fy, 2.5);
    api_getobj_ztop(n[0], &z);
    EXPECT_EQ(z, 2.5);
    EXPECT_EQ(ref_of(text), (std::pair<double, double>{3, 4}));
    api_getobj_rotation(text, &r);
    EXPECT_EQ(r, 1.5);
    api_getobj_ztop(text, &z);
    EXPECT_EQ(z, 2.5);
    api_gettext_string(text, s);
    EXPECT_STREQ(s, "ABCDEFGHIJKLMNOPQRSTUVWXYZ123");
}

TEST_F(UndoModule, OnlyTheUndoItemsStartTheReplay) {
    three_lines();
    one_move_of(36);
    // Item 2 of 502, item 1 of 503 and item 1 of menu 6 must leave object 36 where it is. The 502
    // item 1 choice that follows then moves it.
    for (auto [menu, item] : {std::pair{502, 2}, std::pair{503, 1}, std::pair{6, 1}}) {
        custom_event(1, static_cast<std::int16_t>(menu), static_cast<std::int16_t>(item), 0, "", nullptr);
        EXPECT_EQ(ref_of(36), (std::pair<double, double>{3, 0})) << menu << " " << item;
    }
    choose_undo(502);
    EXPECT_EQ(ref_of(36), (std::pair<double, double>{-7, 9}));
}

TEST_F(UndoModule, AnEmptyFileChangesNoObject) {
    three_lines();
    std::int16_t ref = 0;
    createUndoFile(&ref);
    closeUndoFile(&ref);
    choose_undo(502);
    EXPECT_EQ(ref_of(36), (std::pair<double, double>{3, 0}));
    EXPECT_EQ(ref_of(38), (std::pair<double, double>{5, 2}));
    std::int16_t sel = 0;
    api_get_selobj(&sel);
    EXPECT_EQ(sel, 37);
}

// The file is the running program's, but a damaged one must not set a
// dimension's mode word from whatever its text holds.
TEST_F(UndoModule, AModeWordIsReadOnlyFromDigitsItCanHold) {
    char written[undo_text_bytes] = {};
    // 0x6e is 110, so the mode word is written as plain decimal digits.
    dim_mode_text(0x6e, written);
    EXPECT_STREQ(written, "110");
    struct Case {
        const char* text;
        bool read;
        std::uint16_t mode;
    };
    // Only decimal text from 0 to 65535 with no leading zeros is accepted. Overflow, padding,
    // other characters, a sign and an empty string are all refused. A refused text leaves mode at
    // its starting 7.
    const Case cases[] = {{"110", true, 0x6e},  {"65535", true, 0xFFFF}, {"0", true, 0},   {"65536", false, 7},
                          {"000110", false, 7}, {"11x", false, 7},       {"-1", false, 7}, {"", false, 7}};
    for (const Case& c : cases) {
        std::uint16_t mode = 7;
        EXPECT_EQ(dim_mode_of_text(c.text, &mode), c.read) << c.text;
        EXPECT_EQ(mode, c.mode) << c.text;
    }
}

TEST_F(UndoModule, ShutDownDeletesTheFile) {
    std::int16_t ref = 0;
    createUndoFile(&ref);
    closeUndoFile(&ref);
    ASSERT_TRUE(std::filesystem::exists(undo_path()));
    // Event 6 is the one the test sends to shut the module down, and it must remove the undo file.
    custom_event(6, 0, 0, 0, "", nullptr);
    EXPECT_FALSE(std::filesystem::exists(undo_path()));
}

}  // namespace

// Every dimension change a module records, taken back: the reshaped linear
// dimension gets its reference point, its second point and its gap and text
// place back; a changed value gets its offset back; a reshaped curve its end.
// The fields around them keep what the module left.
TEST_F(UndoModule, EveryDimensionChangeAndACurvesEndAreTakenBackFieldByField) {
    ObjectRec dim = object(ok_lindim, 4.5, -2);
    set_rec_f64(dim, ldim::second_x, 6);
    set_rec_f64(dim, ldim::second_y, -1.5);
    set_rec_f64(dim, ldim::offset, 2.25);
    set_rec_f64(dim, ldim::half_gap, 0.4);
    set_rec_f64(dim, ldim::text_pos, 3.1);
    const auto d1 = static_cast<std::int16_t>(place(dim));
    // d1 and d2 start as identical copies of the same record, so any field that differs after
    // replay was set by its own undo record.
    const auto d2 = static_cast<std::int16_t>(place(dim));
    ObjectRec curve = object(ok_bezier, -3, 1);
    // Writes six consecutive reals from c1x, valued 0.5 to 3. The expected c2y of 2 is the fourth
    // of them.
    for (int k = 0; k < 6; ++k) set_rec_f64(curve, bez::c1x + 8 * k, 0.5 * (k + 1));
    const auto c = static_cast<std::int16_t>(place(curve));
    std::int16_t ref = 0;
    createUndoFile(&ref);
    // For a reshaped dimension, the third and fourth reals are stored as the second point itself,
    // not as a step from the reference point. The fifth and sixth go to half_gap and text_pos, and
    // offset is left at 2.25.
    saveChanges(undo_reshaped, d1, 1.25, 7.5, -3.5, 2.75, 0.65, 1.9, nullptr, ref);
    // A changed value record carries only the offset. d2 keeps its reference point, second point,
    // gap and text place.
    saveChanges(undo_dim_value, d2, -1.75, 0, 0, 0, 0, 0, nullptr, ref);
    // For the curve, the third and fourth reals become its end point as given. The control points
    // keep the values set above.
    saveChanges(undo_reshaped, c, 2, -4, 8.5, -0.25, 0, 0, nullptr, ref);
    closeUndoFile(&ref);
    choose_undo(502);
    nomore_info();
    // get_info loads record n, and the lambda returns a copy of info. That copy lets each field be
    // read from the object's stored record.
    const auto stored_record = [](std::int16_t n) {
        get_info(n);
        return info;
    };
    struct Field {
        std::int16_t index;
        int offset;
        double want;
    };
    const Field fields[] = {
        {d1, obj::ref_x, 1.25},       {d1, obj::ref_y, 7.5},        {d1, ldim::second_x, -3.5},
        {d1, ldim::second_y, 2.75},   {d1, ldim::half_gap, 0.65},   {d1, ldim::text_pos, 1.9},
        {d1, ldim::offset, 2.25},     {d2, ldim::offset, -1.75},    {d2, obj::ref_x, 4.5},
        {d2, ldim::second_x, 6},      {d2, ldim::half_gap, 0.4},    {d2, ldim::text_pos, 3.1},
        {c, obj::ref_x, 2},           {c, obj::ref_y, -4},          {c, bez::endx, 8.5},
        {c, bez::endy, -0.25},        {c, bez::c1x, 0.5},           {c, bez::c2y, 2},
    };
    // Exact equality holds because every value is written and read back as a double with no
    // arithmetic on it.
    for (const Field& f : fields) EXPECT_EQ(rec_f64(stored_record(f.index), f.offset), f.want) << f.index << "@" << f.offset;
}
