#include <filesystem>

#include "platform/core/files.h"
#include "platform/core/process.h"
#include "store/symbol_library.h"
#include "tests/api/api_fixture.h"
#include "tests/support/harness.h"

using namespace drav;
using drav::test::Api;
using probe::Command;

namespace {

ObjectRec fresh(int n) {
    ObjectRec r;
    tbuf_num = -1;
    get_copy_info(static_cast<std::int16_t>(n), r);
    return r;
}

class SymbolAdd : public Api {
protected:
    void SetUp() override {
        Api::SetUp();
        const auto folder = std::filesystem::path(drav::test::use_data_folder());
        lib_ = folder / "Geolib";
        std::filesystem::copy_file(plat::bundle_dir() / "Geolib", lib_,
                                   std::filesystem::copy_options::overwrite_existing);
        probe::library() = plat::FileRef{lib_};
        units_defs.symbol_scale_x = 1.5;
        units_defs.symbol_scale_y = 2.5;
    }
    std::filesystem::path lib_;
};

}  // namespace

TEST_F(SymbolAdd, ScalesFollowTheDefaultsAndTheSymbolsScalingFlag) {
    // Symbol 3 of the library: no turned pieces, so it may be scaled unproportionally.
    const double n = run1(Command::add_symbol, {2.5, -1, 3, 0, 0, 0});
    ASSERT_EQ(n, 36);
    std::vector<double> g = run(Command::symbol_geometry, {n});
    ASSERT_EQ(g.size(), 6u);
    EXPECT_EQ(std::vector<double>(g.begin(), g.begin() + 4), (std::vector<double>{1, 3, 1.5, 2.5}));
    const ObjectRec r = fresh(36);
    EXPECT_EQ(obj_kind(r), ok_symbol);
    EXPECT_STREQ(rec_str(r, sym::library), "Geolib");
    EXPECT_EQ(r.b[obj::level], 0);  // flag 0: the pieces keep their own properties
    const std::int16_t ctrl = rec_i16(r, sym::ctrl);
    ObjectRec c;
    ASSERT_EQ(get_ctrlrec(ctrl, c), 1);
    EXPECT_EQ(rec_i16(c, sctl::users), 1);
    // The definition now scales proportionally only, its handle at (1, 0.5).
    set_rec_u16(c, sctl::scaling, 0);
    set_rec_f64(c, sctl::handle_x, 1);
    set_rec_f64(c, sctl::handle_y, 0.5);
    ASSERT_EQ(put_ctrlrec(ctrl, c), 1);
    // A second reference needs no library file: it is gone now.
    std::filesystem::remove(lib_);
    const auto reads = plat::io_stats().reads;
    const double m = run1(Command::add_symbol, {-3, 4, 3, 2, 3, 1});
    ASSERT_EQ(m, 37);
    g = run(Command::symbol_geometry, {m});
    EXPECT_EQ(g[2], 2);
    EXPECT_EQ(g[3], 2);
    EXPECT_EQ(fresh(37).b[obj::level], 1);  // flag 1: the current properties
    const double k = run1(Command::add_symbol, {10, 5, 3, 2, 2, 0});
    ASSERT_EQ(k, 38);
    g = run(Command::symbol_geometry, {k});
    EXPECT_EQ(g[4], 8);
    EXPECT_EQ(g[5], 4);
    EXPECT_LT(plat::io_stats().reads - reads, 10u);  // the work library's records at most
    ASSERT_EQ(get_ctrlrec(ctrl, c), 1);
    EXPECT_EQ(rec_i16(c, sctl::users), 3);
}

TEST_F(SymbolAdd, ACopiedReferenceKeepsTheDefinitionWhenTheOriginalGoes) {
    ASSERT_EQ(run1(Command::add_symbol, {2.5, -1, 5, 1, 1, 0}), 36);
    ASSERT_EQ(run1(Command::copy, {36}), 37);
    ASSERT_EQ(run1(Command::del, {36}), 1);
    ObjectRec c;
    ASSERT_EQ(get_ctrlrec(rec_i16(fresh(37), sym::ctrl), c), 1);
    EXPECT_EQ(rec_i16(c, sctl::users), 1);
    EXPECT_NE(rec_u16(c, sctl::valid), 0);
}

TEST_F(SymbolAdd, AMissingSymbolIsRefused) {
    EXPECT_EQ(run1(Command::add_symbol, {2.5, -1, 0, 1, 1, 0}), 0);
    EXPECT_EQ(run1(Command::add_symbol, {2.5, -1, 50, 1, 1, 0}), 0);  // an empty slot
    EXPECT_EQ(number_of_objects, 36);
}

// The property flag gives a reference every current property, z too, or
// none but z, so that the pieces keep their own.
TEST_F(SymbolAdd, TheFlagGivesEveryCurrentPropertyOrNone) {
    drav::test::set_unusual_props();
    struct Case {
        double flag;
        drav::test::NewProps want;
    };
    const Case cases[] = {
        {1, {}},
        {0, drav::test::no_props},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        const double n = run1(Command::add_symbol, {-2.5, 1.25, 3, 1, 1, c.flag});
        ASSERT_GE(n, 36);
        const ObjectRec r = fresh(static_cast<int>(n));
        EXPECT_EQ(obj_kind(r), ok_symbol);
        drav::test::expect_new_props(r, c.want);
    }
}
