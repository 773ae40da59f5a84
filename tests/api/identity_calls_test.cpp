// Exchanging a placed symbol for another in place, checked on the stored
// records and the work library's user counts; which drawing is open and
// which version runs.
#include <cstring>
#include <filesystem>
#include <string>

#include "base/messages.h"
#include "platform/core/files.h"
#include "platform/core/process.h"
#include "store/current_drawing.h"
#include "store/symbol_library.h"
#include "tests/api/api_fixture.h"
#include "tests/support/harness.h"

using namespace drav;
using drav::test::Api;
using probe::Command;

namespace {

// Runs f from inside a probe-menu broadcast, as in the other API tests, and f's results are read
// right after.
void in_module(std::function<void()> f) {
    probe::job() = std::move(f);
    custom_event(1, probe::probe_menu, Command::call_job, 0, "", nullptr);
}

// Releases the info buffer and resets tbuf_num before copying object n, so checks made after a
// replace read the record as stored.
ObjectRec fresh(int n) {
    ObjectRec r;
    nomore_info();
    tbuf_num = -1;
    get_copy_info(static_cast<std::int16_t>(n), r);
    return r;
}

// Returns a control record's user count, and fails the test if the record can't be read.
std::int16_t users_of(std::int16_t ctrl) {
    ObjectRec c;
    EXPECT_EQ(get_ctrlrec(ctrl, c), 1);
    return rec_i16(c, sctl::users);
}

class SymbolReplace : public Api {
protected:
    void SetUp() override {
        Api::SetUp();
        const auto folder = std::filesystem::path(drav::test::use_data_folder());
        lib_ = folder / "Geolib";
        // Copies the bundled Geolib into the test data folder so replacements change only the
        // copy; overwriting gives each test a fresh start.
        std::filesystem::copy_file(plat::bundle_dir() / "Geolib", lib_,
                                   std::filesystem::copy_options::overwrite_existing);
        library_ = plat::FileRef{lib_};
        probe::library() = library_;
        // Scale 1, so placed sizes depend only on the values each test passes.
        units_defs.symbol_scale_x = units_defs.symbol_scale_y = 1;
    }
    std::int16_t replace(int index, int number, const char* libname = "Geolib") {
        return replace_from(library_, index, number, libname);
    }
    static std::int16_t replace_from(const plat::FileRef& library, int index, int number, const char* libname) {
        std::int16_t r = -1;
        in_module([&] { r = api_replace_symbol(static_cast<std::int16_t>(index), library, libname,
                                               static_cast<std::int16_t>(number)); });
        return r;
    }
    // Control record of symbol number (from 1) in the work library, copied there first.
    std::int16_t ctrl_of(int number) {
        std::int16_t ctrl = 0;
        // The tests number symbols from 1 and find_symb_indx counts from 0, hence number - 1.
        EXPECT_EQ(find_symb_indx("Geolib", static_cast<std::int16_t>(number - 1), &ctrl), 1) << number;
        return ctrl;
    }
    std::filesystem::path lib_;
    plat::FileRef library_;
};

}  // namespace

TEST_F(SymbolReplace, TheVerySameSymbolKeepsItsUserCount) {
    // Symbol 3 placed at (2.5, -1) becomes object 36. Replacing it with itself keeps the same
    // control record and one user.
    ASSERT_EQ(run1(Command::add_symbol, {2.5, -1, 3, 1, 1, 0}), 36);
    const std::int16_t ctrl = rec_i16(fresh(36), sym::ctrl);
    ASSERT_EQ(users_of(ctrl), 1);
    EXPECT_EQ(replace(36, 3), 1);
    EXPECT_EQ(users_of(ctrl), 1);
    ObjectRec c;
    ASSERT_EQ(get_ctrlrec(ctrl, c), 1);
    EXPECT_NE(rec_u16(c, sctl::valid), 0);
    const ObjectRec r = fresh(36);
    EXPECT_EQ(rec_i16(r, sym::ctrl), ctrl);
    EXPECT_EQ(rec_f64(r, obj::ref_x), 2.5);
    EXPECT_EQ(rec_f64(r, obj::ref_y), -1);
}

TEST_F(SymbolReplace, ScalesStayWhateverTheNewSymbolsFlagSays) {
    // Symbol 3 may be scaled unproportionally: the reference keeps (2, 3).
    ASSERT_EQ(run1(Command::add_symbol, {4, 1.5, 3, 2, 3, 0}), 36);
    const std::int16_t old_ctrl = rec_i16(fresh(36), sym::ctrl);
    // The high bit of the number byte is the scaling flag, which is set for symbol 3.
    ASSERT_EQ(fresh(36).b[sym::number_hi] & 0x80, 0x80);
    // Symbol 1 in the work library, made proportional only, its handle at (1, 0.5).
    ASSERT_EQ(run1(Command::add_symbol, {20, 20, 1, 1, 1, 0}), 37);
    const std::int16_t ctrl = ctrl_of(1);
    ObjectRec c;
    ASSERT_EQ(get_ctrlrec(ctrl, c), 1);
    // Clears the scaling flag and moves the handle in the work library's control record, then
    // writes it back.
    set_rec_u16(c, sctl::scaling, 0);
    set_rec_f64(c, sctl::handle_x, 1);
    set_rec_f64(c, sctl::handle_y, 0.5);
    ASSERT_EQ(put_ctrlrec(ctrl, c), 1);
    const double width = rec_f64(c, sctl::width), height = rec_f64(c, sctl::height);
    ASSERT_EQ(width, 3);
    ASSERT_EQ(height, 2);
    ASSERT_EQ(users_of(ctrl), 1);

    EXPECT_EQ(replace(36, 1), 1);
    const ObjectRec r = fresh(36);
    EXPECT_EQ(rec_i16(r, sym::ctrl), ctrl);
    EXPECT_EQ(sym_number(r), 0);
    EXPECT_STREQ(rec_str(r, sym::library), "Geolib");
    EXPECT_EQ(rec_f64(r, sym::scale_x), 2);
    EXPECT_EQ(rec_f64(r, sym::scale_y), 3);
    EXPECT_EQ(r.b[sym::number_hi] & 0x80, 0);  // the new symbol's flag
    // Widths and heights scale by the kept factors: 3 x 2 = 6 and 2 x 3 = 6.
    EXPECT_EQ(rec_f64(r, sym::width), 6);
    EXPECT_EQ(rec_f64(r, sym::height), 6);
    // New handle offset (1 x 2, 0.5 x 3) = (2, 1.5); the old one was (0, 0):
    // the reference point moves by (-2, -1.5), so the handle stays on (4, 1.5).
    EXPECT_EQ(rec_f64(r, obj::handle_x), 2);
    EXPECT_EQ(rec_f64(r, obj::handle_y), 1.5);
    EXPECT_EQ(rec_f64(r, obj::ref_x), 2);
    EXPECT_EQ(rec_f64(r, obj::ref_y), 0);
    // Objects 36 and 37 now both use the new control record, and the old one has no users left.
    EXPECT_EQ(users_of(ctrl), 2);
    EXPECT_EQ(users_of(old_ctrl), 0);
}

TEST_F(SymbolReplace, ATurnedReferenceKeepsItsHandleOnItsPoint) {
    ASSERT_EQ(run1(Command::add_symbol, {0, 0, 3, 1, 1, 0}), 36);
    // Turned a quarter, its handle offset (1, 0): the handle lies on (0, 1).
    get_info(36);
    // The rotation and handle are written through the info buffer and marked modified before
    // release.
    set_rec_f64(info, obj::rotation, 1.5707963267948966);
    set_rec_f64(info, obj::handle_x, 1);
    set_rec_f64(info, obj::handle_y, 0);
    modified = 1;
    nomore_info();
    // Symbol 2's handle is its lower-left corner, (0, 0).
    EXPECT_EQ(replace(36, 2), 1);
    const ObjectRec r = fresh(36);
    EXPECT_EQ(rec_f64(r, obj::handle_x), 0);
    EXPECT_EQ(rec_f64(r, obj::handle_y), 0);
    EXPECT_NEAR(rec_f64(r, obj::ref_x), 0, 1e-15);
    // The handle stays on (0, 1) and the new offset is (0, 0), so the reference point moves onto
    // it.
    EXPECT_NEAR(rec_f64(r, obj::ref_y), 1, 1e-15);
    EXPECT_EQ(rec_f64(r, obj::rotation), 1.5707963267948966);
}

TEST_F(SymbolReplace, ALineOrAMissingSymbolIsLeftAlone) {
    ASSERT_EQ(run1(Command::add_line, {1, 2, 3, 4}), 36);
    ASSERT_EQ(run1(Command::add_symbol, {2.5, -1, 3, 1, 1, 0}), 37);
    const ObjectRec line = fresh(36), symbol = fresh(37);
    const std::int16_t ctrl = rec_i16(symbol, sym::ctrl);
    EXPECT_EQ(replace(36, 3), 0);
    EXPECT_EQ(replace(37, 50), 0);  // an empty slot of the library
    // Number 0 is below the range, which counts from 1.
    EXPECT_EQ(replace(37, 0), 0);
    // A library that is not in the work library and whose file is missing.
    drav::test::answers().expect("could not be opened");
    EXPECT_EQ(replace_from(plat::FileRef{lib_.parent_path() / "Archlib9"}, 37, 3, "Archlib9"), 0);
    // Index 35 lies below object 36, the first one placed here.
    EXPECT_EQ(replace(35, 3), 0);
    // Every failed replace must leave both records' first 128 bytes and the old user count
    // unchanged.
    EXPECT_EQ(std::memcmp(fresh(36).b, line.b, 128), 0);
    EXPECT_EQ(std::memcmp(fresh(37).b, symbol.b, 128), 0);
    EXPECT_EQ(users_of(ctrl), 1);
}

TEST_F(SymbolReplace, OpeningTheLibraryDoesNothing) {
    // Only read and write counts are compared; the call returns 1 with neither changing.
    const plat::IoStats before = plat::io_stats();
    std::int16_t r = -1;
    in_module([&] { r = api_openlibrary(); });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(plat::io_stats().reads, before.reads);
    EXPECT_EQ(plat::io_stats().writes, before.writes);
}

TEST_F(SymbolReplace, DrawingNameAndVersion) {
    const FileRefRec keep = current_drawing;
    current_drawing.vref = -3;
    current_drawing.dirid = 70123;
    std::strcpy(current_drawing.name, "Floor plan 2");
    std::int16_t volume = 0;
    std::int32_t folder = 0;
    unsigned char name[40] = {};
    char text[256] = {};
    char* back = nullptr;
    in_module([&] {
        api_get_dwgname(&volume, &folder, name);
        back = api_get_version(text);
    });
    // Restored before the checks, so a failing expectation cannot leave current_drawing changed.
    current_drawing = keep;
    EXPECT_EQ(volume, -3);
    EXPECT_EQ(folder, 70123);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Floor plan 2");
    // The version call returns the buffer it was given, filled with the version text.
    EXPECT_EQ(back, text);
    EXPECT_STREQ(text, "Dravelin 0.1");
}
