// A fresh drawing in a real workfile, with the current properties set to
// recognisable values and a recorder in the first module slot.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "base/command_loop.h"
#include "base/paths.h"
#include "base/tool_options.h"
#include "api/custom_event.h"
#include "store/levels.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/undo.h"
#include "store/workfile.h"
#include "tests/support/harness.h"
#include "tests/support/workfile.h"

namespace drav::test {

// Broadcasts the modules saw: (code, a).
struct SeenEvent {
    int code;
    int a;
    bool operator==(const SeenEvent&) const = default;
};
inline std::vector<SeenEvent>& seen_events() {
    static std::vector<SeenEvent> events;
    return events;
}
inline void record_event(CustomEventRec* e) { seen_events().push_back({e->code, e->a}); }

// Current properties no start value shares: level 7, colour 113, width 3,
// style 5, pen 5, density 6, name "Kerb", z top 4.75 and bottom -0.625.
inline void set_unusual_props() {
    props_defs.level = 7;
    props_defs.colour = 113;
    props_defs.width = 3;
    props_defs.style = 5;
    props_defs.pen = 5;
    props_defs.density = 6;
    std::memcpy(props_defs.name, "Kerb\0\0\0", sizeof props_defs.name);
    props_defs.z_top = 4.75f;
    props_defs.z_bottom = -0.625f;
}

// What a new record must hold: those unusual properties unless a case
// says else.
struct NewProps {
    int level = 7, colour = 113, width = 3, style = 5, pen = 5;
    int density_marks = 0x60;  // density 6 in the high four bits, no markers
    const char* name = "Kerb";
    float z_top = 4.75f, z_bottom = -0.625f;
};

// None of them: a symbol whose pieces keep their own; z is stored all the same.
constexpr NewProps no_props{.level = 0, .colour = 0, .width = 0, .style = 0, .pen = 0, .density_marks = 0, .name = ""};

inline void expect_new_props(const ObjectRec& r, const NewProps& w) {
    EXPECT_EQ(r.b[obj::level], w.level);
    EXPECT_EQ(obj_colour(r), w.colour);
    EXPECT_EQ(r.b[obj::style], w.style);
    EXPECT_EQ(r.b[obj::width], w.width);
    EXPECT_EQ(r.b[obj::pen], w.pen);
    EXPECT_EQ(r.b[obj::density_marks], w.density_marks);
    EXPECT_STREQ(reinterpret_cast<const char*>(r.b + obj::name), w.name);
    EXPECT_EQ(rec_f32(r, obj::ztop), w.z_top);
    EXPECT_EQ(rec_f32(r, obj::zbottom), w.z_bottom);
}

class Drawing : public testing::Test {
protected:
    void SetUp() override {
        use_data_folder();
        start_small_drawing(3);
        ASSERT_EQ(setup_workfile(), 1);
        ASSERT_EQ(init_selection_sets(), 1);
        init_levels();  // level 1 visible and unlocked
        objopts = &opts_;
        props_defs.z_top = 2.5f;
        props_defs.z_bottom = -1.5f;
        std::strcpy(props_defs.name, "PROPS");
        props_defs.pen = 3;
        props_defs.density = 5;
        props_defs.level = 1;
        props_defs.colour = 9;
        props_defs.width = 2;
        props_defs.style = 4;
        indx = first_object_slot;
        textline[0] = '\0';
        objdeleted = 0;
        fremove = 0;
        quit = aborted = 0;
        macgroup = grpdelok = 0;
        objs_in_grp = 0;
        seen_events().clear();
        module_table[0] = record_event;
        reset_undo();
    }
    void TearDown() override {
        module_table[0] = nullptr;
        objopts = nullptr;
        close_workfile();
        free_selection_sets();
        term_levels();
        EXPECT_TRUE(answers().done());
    }

public:
    // An object of the given kind on level 1, its reference point at (x, y).
    static ObjectRec object(int kind, double x = 0, double y = 0) {
        ObjectRec r{};
        set_rec_u16(r, o_word0, rk_object);
        set_obj_kind_colour(r, kind, 7);
        r.b[obj::level] = 1;
        set_init(x, y, r);
        return r;
    }
    static ObjectRec line(double x, double y, double dx, double dy) {
        ObjectRec r = object(ok_line, x, y);
        set_rec_f64(r, line::dx, dx);
        set_rec_f64(r, line::dy, dy);
        return r;
    }

protected:
    // A text of the given string, char width 1 and height 2.
    static ObjectRec text_object(double x, double y) {
        ObjectRec r = object(ok_text, x, y);
        set_rec_f32(r, text::char_width, 1);
        set_rec_f32(r, text::char_height, 2);
        return r;
    }
    // Stores rec as a new object the way a command does; its index, or -1.
    static int store(const ObjectRec& rec, const char* text = nullptr) {
        const int n = number_of_objects;
        get_info(number_of_objects);
        info = rec;
        if (text) std::snprintf(textline, sizeof textline, "%s", text);
        return save_object() ? n : -1;
    }
    static ObjectRec record(int n) {
        get_info(static_cast<std::int16_t>(n));
        return info;
    }
    static bool same(const ObjectRec& a, const ObjectRec& b) { return std::memcmp(a.b, b.b, 128) == 0; }

    ObjOptsRec opts_;
};

}  // namespace drav::test
