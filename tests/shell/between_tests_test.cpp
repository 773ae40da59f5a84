// A test that follows a whole program run starts as it would in a fresh
// process: the run's view is gone, so what the test draws lies nowhere on
// screen and no object it adds is taken for one a person could see.
#include <gtest/gtest.h>

#include <filesystem>

#include "dialogs/command_dialogs/hatch_dialog.h"
#include "platform/core/files.h"
#include "store/hooks.h"
#include "store/record_ops.h"
#include "store/records.h"
#include "store/settings.h"
#include "store/undo.h"
#include "tests/support/between_tests.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

namespace drav::test {
namespace {

TEST(BetweenTests, NothingIsOnScreenAfterAWholeRunEnds) {
    Session s;
    ASSERT_EQ(s.run(), 0);
    // A slanted line across the middle of the view the run left, on level 1.
    const WindowRec w = cur_win;
    ASSERT_GT(w.xr, w.xl);
    ASSERT_GT(w.yt, w.yb);
    ObjectRec line{};
    set_rec_u16(line, o_word0, rk_object);
    set_obj_kind_colour(line, ok_line, 7);
    line.b[obj::level] = 1;
    set_init(w.xl + (w.xr - w.xl) / 4, w.yb + (w.yt - w.yb) / 3, line);
    set_rec_f64(line, line::dx, (w.xr - w.xl) / 2);
    set_rec_f64(line, line::dy, (w.yt - w.yb) / 5);
    ASSERT_EQ(show_record(0, &line), 1) << "the run's view shows the line";
    release_earlier_test();
    EXPECT_EQ(show_record(0, &line), 0);
}

// A run that quit with its work unsaved had marked it so; the next test, a
// dialog alone with no program run of its own, writes no mark into the data
// folder the run's was in, which is gone, and so says nothing of it.
TEST(BetweenTests, ADialogAfterARunThatLeftUnsavedWorkWritesNoSessionMark) {
    Session run;
    run.then([] { make_a_change(); });
    run.then([] { EXPECT_TRUE(std::filesystem::exists(plat::user_data_dir() / ".running")); });
    quit_without_saving(run);
    ASSERT_EQ(run.run(), 0);
    // As between two tests.
    clear_scratch_dir();
    start_clean();
    answers().reset();
    Session alone;
    alone.hit(2).ends();
    alone.drive([] { EXPECT_EQ(define_hatch(), 0); });
    EXPECT_TRUE(answers().shown().empty());
    EXPECT_FALSE(std::filesystem::exists(plat::user_data_dir()));
}

}  // namespace
}  // namespace drav::test
