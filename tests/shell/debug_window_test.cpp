// The debug window's lines: written top to bottom, wrapping to the top with
// the next line kept empty, emptied when it is shown again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/dialogs.h"
#include "shell/debug_window.h"
#include "shell/palette_places.h"
#include "tests/support/session.h"

using namespace drav;

namespace {

constexpr int line_count = 10;
// With the command key, the character that shows the debug window.
constexpr unsigned char debug_key = 0xEB;

std::vector<std::string> lines() {
    std::vector<std::string> v;
    for (int i = 1; i <= line_count; ++i) v.push_back(plat::item_text(plat::dialog_item(debugDPtr, i)));
    return v;
}

class DebugWindow : public ::testing::Test {
protected:
    void TearDown() override {
        if (debugDPtr) plat::dispose_dialog(debugDPtr);
        debugDPtr = nullptr;
        whichline = 1;
    }
};

}  // namespace

TEST_F(DebugWindow, TheEleventhLineGoesToTheTopAndEmptiesTheSecond) {
    new_debug_window();
    ASSERT_NE(debugDPtr, nullptr);
    sett_debug(1);
    ASSERT_TRUE(plat::dialog_visible(debugDPtr));
    for (int i = 1; i <= line_count; ++i) debugstuff(("out " + std::to_string(i)).c_str(), 0);
    EXPECT_EQ(whichline, 1);
    EXPECT_EQ(lines()[9], "out 10");
    EXPECT_EQ(lines()[1], "out 2");
    debugstuff("out 11", 0);
    std::vector<std::string> want = {"out 11", "", "out 3", "out 4", "out 5", "out 6", "out 7", "out 8", "out 9", "out 10"};
    EXPECT_EQ(lines(), want);
    EXPECT_EQ(whichline, 2);
    // Written in the middle, the line below is emptied as the place of the next.
    debugstuff("out 12", 0);
    want[1] = "out 12";
    want[2] = "";
    EXPECT_EQ(lines(), want);
}

TEST_F(DebugWindow, ShowingItAgainEmptiesEveryLineAndClosingHidesIt) {
    new_debug_window();
    ASSERT_NE(debugDPtr, nullptr);
    sett_debug(1);
    for (const char* t : {"a", "b", "c"}) debugstuff(t, 0);
    ASSERT_EQ(whichline, 4);
    sett_debug(1);
    EXPECT_EQ(lines(), std::vector<std::string>(line_count, ""));
    EXPECT_EQ(whichline, 1);
    debugstuff("again", 0);
    EXPECT_EQ(lines()[0], "again");
    sett_debug(0);
    EXPECT_FALSE(plat::dialog_visible(debugDPtr));
    EXPECT_TRUE(plat::dialog_alive(debugDPtr));
    // Shown after hiding, it keeps what it held.
    sett_debug(1);
    EXPECT_TRUE(plat::dialog_visible(debugDPtr));
    EXPECT_EQ(lines()[0], "again");
}

TEST_F(DebugWindow, WithoutTheWindowNothingHappens) {
    ASSERT_EQ(debugDPtr, nullptr);
    const std::size_t dialogs = plat::dialog_list().size();
    sett_debug(1);
    debugstuff("lost", 0);
    sett_debug(0);
    EXPECT_EQ(whichline, 1);
    EXPECT_EQ(plat::dialog_list().size(), dialogs);
}

TEST_F(DebugWindow, ItsPlaceIsStoredOnlyWhenItExists) {
    PrefsRec prefs{};
    prefs.debug_window = plat::Point{25, 400};
    store_window_places(&prefs);
    EXPECT_EQ(prefs.debug_window.v, 25);
    EXPECT_EQ(prefs.debug_window.h, 400);
    new_debug_window();
    ASSERT_NE(debugDPtr, nullptr);
    plat::move_dialog(debugDPtr, 137, 211);
    store_window_places(&prefs);
    EXPECT_EQ(prefs.debug_window.v, 211);
    EXPECT_EQ(prefs.debug_window.h, 137);
}

// In the running program: its key shows it, the key again empties it, and
// its close box hides it.
TEST_F(DebugWindow, ItsKeyShowsAndEmptiesItAndItsCloseBoxHidesIt) {
    drav::test::Session s;
    s.then([] {
        new_debug_window();
        ASSERT_NE(debugDPtr, nullptr);
        EXPECT_FALSE(plat::dialog_visible(debugDPtr));
        drav::test::post_key(static_cast<char>(debug_key), plat::cmdKey);
    });
    s.then([] {
        EXPECT_TRUE(plat::dialog_visible(debugDPtr));
        debugstuff("one", 0);
        debugstuff("two", 0);
        drav::test::post_key(static_cast<char>(debug_key), plat::cmdKey);
    });
    s.then([] {
        EXPECT_TRUE(plat::dialog_visible(debugDPtr));
        EXPECT_EQ(lines(), std::vector<std::string>(line_count, ""));
        EXPECT_EQ(whichline, 1);
        plat::post_item_hit(debugDPtr, plat::close_box_item);
    });
    s.then([] {
        EXPECT_TRUE(plat::dialog_alive(debugDPtr));
        EXPECT_FALSE(plat::dialog_visible(debugDPtr));
    });
    EXPECT_EQ(s.run(), 0);
}
