// A drawing for the dimension modules: linear dimensions with their text
// objects placed straight into the workfile, the dimension number format
// written to the settings record, the modules in their slots and the undo
// file in the data folder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/paths.h"
#include "api/api_calls.h"
#include "modules/modules.h"
#include "platform/core/files.h"
#include "store/record_ops.h"
#include "store/settings.h"
#include "tests/api/api_fixture.h"
#include "tests/api/module_session.h"
#include "tests/support/workfile.h"

namespace drav::test {

struct DimSpec {
    double px = 0, py = 0, rho = 0, a = 0, b = 0, o = 0;
    std::uint16_t bits = 0;
    const char* text = nullptr;  // null: no text object after it
    double w = 0.1, h = 0.125, text_rot = 0;
};

inline int place_object(const ObjectRec& rec) { return Api::place(rec); }
inline ObjectRec level_one_object(int kind, double x, double y) { return Drawing::object(kind, x, y); }

inline int place_text(double x, double y, const char* s, double w = 0.1, double h = 0.125, double rot = 0) {
    ObjectRec t = level_one_object(ok_text, x, y);
    set_rec_f32(t, text::char_width, static_cast<float>(w));
    set_rec_f32(t, text::char_height, static_cast<float>(h));
    set_rec_f64(t, obj::rotation, rot);
    const std::size_t n = std::strlen(s);
    set_rec_u16(t, text::info, static_cast<std::uint16_t>(n << 1));
    std::memcpy(t.b + text::chars, s, n);
    return place_object(t);
}

// A linear dimension and, when it has one, its text object after it.
inline int place_dim(const DimSpec& d) {
    ObjectRec r = level_one_object(ok_lindim, d.px, d.py);
    set_rec_f64(r, obj::rotation, d.rho);
    set_rec_f64(r, ldim::second_x, d.a);
    set_rec_f64(r, ldim::second_y, d.b);
    set_rec_f64(r, ldim::offset, d.o);
    set_rec_u16(r, ldim::mode, d.bits);
    const int n = place_object(r);
    if (d.text) place_text(0, 0, d.text, d.w, d.h, d.text_rot);
    return n;
}

inline ObjectRec record_of(int n) {
    ObjectRec r{};
    api_get_objrecord(static_cast<std::int16_t>(n), r.b);
    return r;
}

inline std::string text_of(int n) {
    char s[api_text_size] = {};
    api_gettext_string(static_cast<std::int16_t>(n), s);
    return s;
}

// The number format F and precision p of dimensions, as the settings
// record holds them.
inline void set_dim_format(int format, int precision) {
    users_defs.lindim_format = static_cast<std::int16_t>(format);
    set_fraction_code(users_defs, precision);
    write_sav_rec();
}

// The dimension modules in the slots their menus call.
inline void dim_module_slots() {
    probe::commander() = 0;
    module_table[3] = AssocMain;
    module_table[4] = UndoMain;
    module_table[6] = DualDimMain;
}

// The real program run with the dimension modules in their slots and their
// undo file in the data folder.
class DimModuleSession : public ModuleSession {
protected:
    void SetUp() override {
        ModuleSession::SetUp();
        dim_module_slots();
    }
    UndoInDataFolder undo_folder_;
};

class DimModules : public Api {
public:
    static ObjectRec rec(int n) { return record_of(n); }

protected:
    void SetUp() override {
        Api::SetUp();
        dim_module_slots();
        custom_event(0, 0, 0, 0, "", nullptr);
        users_ = users_defs;
        set_dim_format(0, 2);
    }
    void TearDown() override {
        custom_event(6, 0, 0, 0, "", nullptr);
        users_defs = users_;
        Api::TearDown();
    }
    static int add_dim(const DimSpec& d) { return place_dim(d); }
    static int add_text(double x, double y, const char* s, double w = 0.1, double h = 0.125, double rot = 0) {
        return place_text(x, y, s, w, h, rot);
    }
    static double f64(int n, int off) { return rec_f64(rec(n), off); }
    static std::uint16_t mode_of(int n) { return rec_u16(rec(n), ldim::mode); }

    UndoInDataFolder undo_folder_;
    UsersRec users_{};
};

}  // namespace drav::test
