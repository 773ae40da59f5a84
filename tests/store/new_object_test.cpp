// Every way a new object is made takes the current properties the person
// set: level, colour, line style, width and both z values.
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
#include "api/api_calls.h"
#include "tests/store/drawing_fixture.h"

namespace drav::test {
namespace {

class NewObject : public Drawing {
protected:
    void SetUp() override {
        Drawing::SetUp();
        props_defs.level = 37;
        props_defs.colour = 113;
        props_defs.style = 5;
        props_defs.width = 3;
        props_defs.z_top = 4.75f;
        props_defs.z_bottom = -0.625f;
        for (int level : {37, 12}) {
            set_LevelVisible(level, 1);
            set_LevelLocked(level, 0);
        }
    }
};

// The free slot, emptied, in `info`.
void fresh() {
    get_info(number_of_objects);
    zero_info(info);
}

// `info` stored as the commands store it; the stored record.
ObjectRec kept() {
    const std::int16_t n = number_of_objects;
    EXPECT_EQ(obj_save(), 1);
    get_info(n);
    return info;
}

ObjectRec drawn(int kind) {
    fresh();
    ObjOptsRec none;
    begin_object(kind, none, true);
    return kept();
}

struct Creator {
    const char* what;
    std::function<ObjectRec()> make;
    int style;  // the style it is stored in; 0: the current one
};

TEST_F(NewObject, EveryCreatorStampsTheCurrentProperties) {
    const Creator creators[] = {
        {"line", [] { return drawn(ok_line); }, 0},
        {"rectangle", [] { return drawn(ok_rect); }, 0},
        {"circle, arc and ellipse", [] { return drawn(ok_ellipse); }, 0},
        {"curve", [] { return drawn(ok_bezier); }, 0},
        {"text, which has no style",
         [] {
             fresh();
             text_properties();
             return kept();
         },
         1},
        {"symbol taking the properties",
         [this] {
             opts_.sym_opt4 = 1;
             fresh();
             setsymprops(1);
             return kept();
         },
         0},
        {"wall line",
         [this] {
             wallopts = &opts_;
             ObjectRec r = object(ok_line, 3.2, 1.7);
             stamp_template(r);
             return r;
         },
         0},
        {"fillet arc",
         [this] {
             // Between two lines the arc is stored at once.
             const double radius = users_defs.fillet_radius;
             users_defs.fillet_radius = 0.75;
             const std::int16_t n = number_of_objects;
             fillet::setup_fillet(opts_, 1.5, 0.25, 2.25, 1.0, 1.5, 1.0, 0);
             users_defs.fillet_radius = radius;
             return record(n);
         },
         0},
        {"chamfer and construction line",
         [] {
             con_next_line();
             return kept();
         },
         0},
        {"parallel",
         [] {
             par::par_next_obj(ok_line);
             return kept();
         },
         0},
        {"hatch line",
         [] {
             setup_line();
             return kept();
         },
         0},
        {"pattern line, whose dashes are its pieces",
         [] {
             store_pattern_piece(0.5, 0.25, 2.75, 1.5);
             return record(number_of_objects - 1);
         },
         1},
        {"module-added line", [] { return record(api_addline1(0.5, 0.75, 3.25, -1.5)); }, 0},
        {"tangent line",
         [] {
             do_operation(op_tangent, 0.5, 0.75, 2.5, 1.25, 0, 0);
             return record(number_of_objects - 1);
         },
         0},
        {"line undone and redone under other properties",
         [] {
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
         0},
    };
    for (const Creator& c : creators) {
        SCOPED_TRACE(c.what);
        const ObjectRec r = c.make();
        EXPECT_EQ(r.b[obj::level], 37) << c.what;
        EXPECT_EQ(obj_colour(r), 113) << c.what;
        EXPECT_EQ(r.b[obj::style], c.style ? c.style : 5) << c.what;
        EXPECT_EQ(r.b[obj::width], 3) << c.what;
        EXPECT_EQ(rec_f32(r, obj::ztop), 4.75f) << c.what;
        EXPECT_EQ(rec_f32(r, obj::zbottom), -0.625f) << c.what;
    }
}

}  // namespace
}  // namespace drav::test
