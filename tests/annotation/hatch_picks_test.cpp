// Picking the objects that bound a hatch: the question for an object picked
// again, the full table, the group's picks, and the pick loop driven through
// the hatch palette's pick face with clicks and keys.
#include <gtest/gtest.h>

#include "annotation/hatch_boundary.h"
#include "annotation/hatch_picks.h"
#include "base/messages.h"
#include "files/file_commands.h"
#include "platform/ui/dialogs.h"
#include "shell/hatch_palette.h"
#include "shell/message_palette.h"
#include "store/selection_state.h"
#include "tests/annotation/hatch_steps.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using namespace drav::hatch_test;
using drav::test::answers;
using drav::test::Session;

namespace {

std::string question(int n) { return GetMyLocalCFString(405, n); }

void run(const std::function<void()>& body) {
    Session s;
    s.then(body);
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

void press(Session& s, int item) {
    s.then([item] {
        ASSERT_NE(windHatch, nullptr);
        plat::post_item_hit(windHatch, item);
    });
}

}  // namespace

TEST(HatchPicks, AnObjectPickedAgainAsksOnceForEveryEarlierPick) {
    run([] {
        pic_cnt = pick_number = 1;
        tindx = add_line(1, 2, 3, 5);
        EXPECT_EQ(get_picked(tindx, 0, 0), 1);  // not picked yet: no question
        stuff_picks(0, 0, 0, 0, 0, 0, 0);
        answers().expect(question(52), 1);
        ASSERT_EQ(get_picked(tindx, 0, 0), 1);
        EXPECT_TRUE(answers().done());
        stuff_picks(0, 0, 0, 0, 0, 0, 0);
        // Twice in the table: asked twice; the last answer counts.
        answers().expect(question(52), 1);
        answers().expect(question(52), 2);
        EXPECT_EQ(get_picked(tindx, 0, 0), 0);
        EXPECT_TRUE(answers().done());
        // Partial picks are taken without a question; a refusing search says no.
        EXPECT_EQ(get_picked(tindx, 0, 1), 1);
        EXPECT_EQ(get_picked(tindx, 1, 0), 0);
    });
}

TEST(HatchPicks, TheHundredAndFiftiethEntryIsRefused) {
    run([] {
        tindx = add_line(-4, 1, 2.5, 3);
        pic_cnt = 149;
        stuff_picks(1, 1, 2, 3, 4, 5, 6);
        EXPECT_EQ(pic_cnt, 150);
        const PickRec last = pick_at(149);
        EXPECT_EQ(last.index, tindx);
        EXPECT_TRUE(last.partial);
        EXPECT_EQ(last.kx, 1);
        EXPECT_EQ(last.s1x, 3);
        EXPECT_EQ(last.s2y, 6);
        aborted = 0;
        answers().expect(
            "A hatch boundary is built from 149 picked objects at most: the picking stops. Pick fewer objects, "
            "building a large boundary in parts and hatching each part.");
        stuff_picks(0, 0, 0, 0, 0, 0, 0);
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(pic_cnt, 150);
        EXPECT_EQ(aborted, 1);
        aborted = 0;
    });
}

TEST(HatchPicks, AllInGroupModeTakesOnlyMembersAndSkipsPickedOnesSilently) {
    run([] {
        const std::int16_t a = add_line(0, 0, 3, 1);
        const std::int16_t b = add_line(5, 5, 6, 9);
        const std::int16_t c = add_rectangle(2, -3, 1.5, 2.5);
        const std::int16_t d = add_line(-2, 4, -1, 7);
        put_in_group(a, 1);
        put_in_group(c, 1);
        put_in_group(d, 1);
        macgroup = 1;
        PickRec p;
        p.index = c;
        put_pick(1, p);
        pick_number = 2;
        pick_group();
        macgroup = 0;
        ASSERT_EQ(pick_number, 4);
        EXPECT_EQ(pick_at(1).index, c);
        EXPECT_EQ(pick_at(2).index, a);
        EXPECT_EQ(pick_at(3).index, d);
        (void)b;
        EXPECT_TRUE(answers().done());
    });
}

// Dimensions, linear or angular, are no boundary: the group's picks pass them by.
TEST(HatchPicks, AllInGroupModeLeavesDimensionsOut) {
    run([] {
        const std::int16_t a = add_line(1.5, -2, 4, 3.5);
        ObjectRec lin = blank_object(ok_lindim);
        set_rec_f64(lin, obj::ref_x, 2);
        set_rec_f64(lin, obj::ref_y, 1);
        set_rec_f64(lin, ldim::second_x, -3);
        set_rec_f64(lin, ldim::second_y, 1.5);
        set_rec_f64(lin, ldim::offset, 2);
        const std::int16_t l = add_record(lin);
        ObjectRec ang = blank_object(ok_angdim);
        set_rec_f64(ang, obj::ref_x, -1);
        set_rec_f64(ang, obj::ref_y, 2.5);
        set_rec_f64(ang, adim::second_x, 1);
        set_rec_f64(ang, adim::second_y, 2);
        set_rec_f64(ang, adim::vertex_dist, 1.5);
        set_rec_f64(ang, adim::arc_dist, 2);
        const std::int16_t g = add_record(ang);
        const std::int16_t b = add_line(-3, 0.5, -1, -4);
        for (std::int16_t n : {a, l, g, b}) put_in_group(n, 1);
        macgroup = 1;
        pick_number = 1;
        pick_group();
        macgroup = 0;
        ASSERT_EQ(pick_number, 3);
        EXPECT_EQ(pick_at(1).index, a);
        EXPECT_EQ(pick_at(2).index, b);
    });
}

TEST(HatchPickLoop, ClicksAndKeysOnThePickFaceFillTheTableAndDoneCommitsThem) {
    static std::int16_t first, second, third;
    Session s;
    s.then([] {
        first = add_line(-6, 2, -2, 2.5);
        second = add_rectangle(3, 1, 4, 2);
        third = add_line(1, -3, 4, -2);
        ASSERT_EQ(sett_htch(), 0);
    });
    press(s, 2);  // Pick
    s.then([] {
        EXPECT_EQ(modelessActive, 13);
        test::post_click(local_of(5, 1));  // the rectangle's bottom side
    });
    s.then([] {
        EXPECT_EQ(tindx, second);
        // The loop says what to click and which keys pick.
        char shown[256] = {};
        RetrieveCStringMessage(shown);
        const std::string prompt = GetMyLocalCFString(409, 4);
        EXPECT_FALSE(prompt.empty());
        EXPECT_EQ(std::string(shown), prompt);
    });
    s.key('A');
    s.then([] {
        EXPECT_EQ(pic_cnt, 2);
        EXPECT_EQ(tindx, third);  // the candidate moved on
    });
    s.key(',');  // back to the rectangle, then on to the first line
    s.key(',');
    s.then([] { EXPECT_EQ(tindx, first); });
    press(s, 8);  // Whole, on the pick face
    s.then([] { EXPECT_EQ(pick_number, 1); });  // not committed yet
    press(s, 10);  // Done
    s.then([] {
        EXPECT_EQ(modelessActive, 0);
        ASSERT_EQ(pick_number, 3);
        EXPECT_EQ(pick_at(1).index, second);
        EXPECT_EQ(pick_at(2).index, first);
        EXPECT_FALSE(pick_at(1).partial);
    });
    // A second loop dropped by ESC keeps the committed picks only.
    press(s, 2);
    s.key('A');
    s.then([] { EXPECT_EQ(pic_cnt, 4); });
    s.key(27);
    s.then([] {
        EXPECT_EQ(pick_number, 3);
        EXPECT_EQ(modelessActive, 0);
    });
    s.then(refuse_saving);
    EXPECT_EQ(s.run(), 0);
}

TEST(HatchPicks, ANewDrawingForgetsThePicksAndTheBoundary) {
    run([] {
        PickRec p;
        p.index = add_line(2, 2, 5, 3);
        p.partial = true;
        p.kx = 3;
        put_pick(1, p);
        pick_number = 2;
        coor_number = 7;
        users_defs.hatch_number = 4;
        zeroworkfile();
        EXPECT_EQ(pick_number, 1);
        EXPECT_EQ(coor_number, 1);
        EXPECT_EQ(users_defs.hatch_number, 1);
        EXPECT_EQ(pick_at(1).index, 0);
        EXPECT_EQ(pick_at(1).kx, 0);
    });
}
