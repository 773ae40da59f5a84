// Lines and rectangles written straight into the running program's drawing
// for the dimension commands to pick.
#pragma once

#include <gtest/gtest.h>

#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"

namespace drav::dim_test {

inline std::int16_t add_object(const ObjectRec& r) {
    get_info(number_of_objects);
    info = r;
    modified = 1;
    EXPECT_EQ(save_object(), 1);
    return indx;
}

inline std::int16_t add_segment(double x1, double y1, double x2, double y2) {
    ObjectRec r{};
    set_obj_kind_colour(r, ok_line, 3);
    r.b[obj::level] = 1;
    set_rec_f64(r, obj::ref_x, x1);
    set_rec_f64(r, obj::ref_y, y1);
    set_rec_f64(r, line::dx, x2 - x1);
    set_rec_f64(r, line::dy, y2 - y1);
    return add_object(r);
}

// w by h from its corner (x, y), turned by `turn` about it.
inline std::int16_t add_box(double x, double y, double w, double h, double turn) {
    ObjectRec r{};
    set_obj_kind_colour(r, ok_rect, 3);
    r.b[obj::level] = 1;
    set_rec_f64(r, obj::ref_x, x);
    set_rec_f64(r, obj::ref_y, y);
    set_rec_f64(r, obj::rotation, turn);
    set_rec_f64(r, rect::width, w);
    set_rec_f64(r, rect::height, h);
    return add_object(r);
}

}  // namespace drav::dim_test
