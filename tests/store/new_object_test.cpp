// Every way a new object is made takes the current properties the person
// set: level, colour, line style, width, pen, density, name and both z
// values, but for the few departures each maker is known for.
#include <gtest/gtest.h>

#include <functional>

#include "annotation/hatch_engine.h"
#include "commands/draw/draw_frame.h"
#include "commands/draw/symbol.h"
#include "commands/draw/text.h"
#include "commands/draw/wall.h"
#include "commands/edit/construct.h"
#include "commands/edit/fillet.h"
#include "commands/edit/parallel.h"
#include "files/picture_import.h"
#include "api/api_calls.h"
#include "tests/store/drawing_fixture.h"

namespace drav::test {
namespace {

// SetUp runs the Drawing setup, then set_unusual_props, then makes levels 7 and 12 visible and
// unlocked. 12 is the level the palette-change cases switch to.
class NewObject : public Drawing {
protected:
    void SetUp() override {
        Drawing::SetUp();
        set_unusual_props();
        for (int level : {7, 12}) {
            set_LevelVisible(level, 1);
            set_LevelLocked(level, 0);
        }
    }
};

// The free slot, emptied, in `info`.
void fresh() {
    // get_info loads the first unused slot into info before zero_info clears it. Each maker that
    // fills info calls this first, so nothing from an earlier case reaches the new record.
    get_info(number_of_objects);
    zero_info(info);
}

// `info` stored as the commands store it; the stored record.
ObjectRec kept() {
    // The count is read before obj_save, so get_info(n) reloads the slot that was free when saving
    // began, giving back the record as stored.
    const std::int16_t n = number_of_objects;
    EXPECT_EQ(obj_save(), 1);
    get_info(n);
    return info;
}

// Each case starts an object of the given kind through begin_object, then stores it through kept.
// The default options set no arrow, template or marker.
ObjectRec drawn(int kind, const ObjOptsRec& opts = {}) {
    fresh();
    begin_object(kind, opts, true);
    return kept();
}

// what labels the trace of a failing case, and make builds the record to check. want holds the
// expected departures from the current properties; {} means none, and no_props means the record
// takes none of them.
struct Creator {
    const char* what;
    std::function<ObjectRec()> make;
    NewProps want;
};

TEST_F(NewObject, EveryCreatorStampsTheCurrentProperties) {
    // An arrow together with a template flag is what the dotted cases use; their records expect
    // style 8 and density_marks 0x64.
    ObjOptsRec marked;
    marked.new_arrow = 1;
    marked.new_template = 1;
    const Creator creators[] = {
        {"line", [] { return drawn(ok_line); }, {}},
        {"template line with an arrow, dotted", [&] { return drawn(ok_line, marked); },
         {.style = 8, .density_marks = 0x64}},
        {"rectangle", [] { return drawn(ok_rect); }, {}},
        {"circle, arc and ellipse", [] { return drawn(ok_ellipse); }, {}},
        {"curve", [] { return drawn(ok_bezier); }, {}},
        {"template point, solid all the same", [&] { return drawn(ok_point, marked); },
         {.style = 1, .density_marks = 0x64}},
        {"next point, taken from the last", [&] {
             // The template point is stored first, then keep_as_template runs and info is stored
             // again as the next point, which must carry the same style and marks.
             drawn(ok_point, marked);
             keep_as_template();
             return kept();
         },
         {.style = 1, .density_marks = 0x64}},
        {"text, solid",
         [] {
             fresh();
             text_properties();
             return kept();
         },
         {.style = 1}},
        {"symbol taking the properties",
         [this] {
             // sym_opt4 decides the outcome: at 1 the symbol takes the current properties, at 0 it
             // keeps its pieces' own, and its expectation is no_props.
             opts_.sym_opt4 = 1;
             fresh();
             set_obj_kind_colour(info, ok_symbol, 0);
             setsymprops(1);
             return kept();
         },
         {}},
        {"symbol keeping its pieces' own",
         [this] {
             opts_.sym_opt4 = 0;
             fresh();
             set_obj_kind_colour(info, ok_symbol, 0);
             setsymprops(1);
             return kept();
         },
         no_props},
        {"wall line",
         [this] {
             // object reads wall options through the wallopts pointer, so it is pointed at the
             // fixture's options before the wall line is built.
             wallopts = &opts_;
             ObjectRec r = object(ok_line, 3.2, 1.7);
             stamp_template(r);
             return r;
         },
         {}},
        {"template wall line with markers, dotted",
         [this] {
             ObjOptsRec walls;
             walls.new_template = 1;
             walls.new_arrow = 1;
             walls.new_marker = 2;
             wallopts = &walls;
             ObjectRec r = object(ok_line, 3.2, 1.7);
             stamp_template(r);
             // walls is local to this lambda, so wallopts is pointed back at opts_ before
             // returning, leaving no pointer to a dead object.
             wallopts = &opts_;
             return r;
         },
         {.style = 8, .density_marks = 0x66}},
        {"fillet arc",
         [this] {
             // Between two lines the arc is stored at once.
             const double radius = users_defs.fillet_radius;
             // The user's fillet radius is saved and put back around the call. n is read first
             // because setup_fillet stores the arc at once, in slot n.
             users_defs.fillet_radius = 0.75;
             const std::int16_t n = number_of_objects;
             fillet::setup_fillet(opts_, 1.5, 0.25, 2.25, 1.0, 1.5, 1.0, 0);
             users_defs.fillet_radius = radius;
             return record(n);
         },
         {}},
        {"chamfer and construction line",
         [] {
             con_next_line();
             return kept();
         },
         {}},
        {"parallel",
         [] {
             par::par_next_obj(ok_line);
             return kept();
         },
         {}},
        {"hatch line, appended as it is made: no z",
         [] {
             // setup_line leaves the hatch line in info; it is read from there, not from a stored
             // slot.
             setup_line();
             return info;
         },
         {.z_top = 0, .z_bottom = 0}},
        {"pattern line, whose dashes are its pieces",
         [] {
             // The pattern piece is stored, so the last slot holds it.
             store_pattern_piece(0.5, 0.25, 2.75, 1.5);
             return record(number_of_objects - 1);
         },
         {.style = 1}},
        {"object of an imported picture: level, colour and line style only, the rest at storing",
         [] {
             // The picture's line is read from info before any storing, which is why only level,
             // colour and style are expected.
             startobj(0.5, 0.25);
             makeline(1.5, -0.75);
             return info;
         },
         {.width = 0, .pen = 0, .density_marks = 0, .name = "", .z_top = 0, .z_bottom = 0}},
        {"module-added line", [] { return record(api_addline1(0.5, 0.75, 3.25, -1.5)); }, {}},
        {"module-added point, in the current style", [] { return record(api_addpoint1(-2.5, 1.25)); }, {}},
        {"module-added text, solid", [] { return record(api_addtext1(1.5, -0.5, 0.25, 0.375, 3, "Kerb 1")); },
         {.style = 1}},
        {"tangent line",
         [] {
             // The tangent operation stores its line last, so it is read from the final slot.
             do_operation(op_tangent, 0.5, 0.75, 2.5, 1.25, 0, 0);
             return record(number_of_objects - 1);
         },
         {}},
        {"line in hand when the palette changes",
         [this] {
             // The other properties are current only while begin_object runs. props_defs is
             // restored before update_object runs, with new_marker at 1. The stored line is
             // expected to carry the restored properties, with only density_marks differing, as
             // 0x61.
             const PropsRec was = props_defs;
             props_defs.level = 12;
             props_defs.colour = 40;
             props_defs.style = 2;
             props_defs.width = 1;
             props_defs.pen = 2;
             props_defs.density = 1;
             props_defs.z_top = 1;
             fresh();
             begin_object(ok_line, opts_, true);
             props_defs = was;
             opts_.new_marker = 1;
             update_object();
             opts_.new_marker = 0;
             set_rec_f64(info, line::dx, 1.5);
             return kept();
         },
         {.density_marks = 0x61}},
        {"line undone and redone under other properties",
         [] {
             // The line is added and saved at slot n, then undone. A second do_undo runs while
             // other properties are current. The record read back from n must still hold the
             // properties that were current when it was drawn.
             fresh();
             ObjOptsRec none;
             begin_object(ok_line, none, true);
             set_rec_f64(info, line::dx, 1.5);
             do_operation(op_add, 0, 0, 0, 0, 0, 0);
             const std::int16_t n = number_of_objects;
             EXPECT_EQ(save_object(), 1);
             do_undo();
             const PropsRec was = props_defs;
             props_defs.level = 12;
             props_defs.colour = 40;
             props_defs.style = 2;
             props_defs.width = 1;
             do_undo();
             props_defs = was;
             return record(n);
         },
         {}},
    };
    // expect_new_props compares each record with the current properties and the case's departures;
    // SCOPED_TRACE names the case in any failure.
    for (const Creator& c : creators) {
        SCOPED_TRACE(c.what);
        expect_new_props(c.make(), c.want);
    }
}

}  // namespace
}  // namespace drav::test
