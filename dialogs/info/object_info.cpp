// The geometry of the current object in a dialog of its kind: shown in
// drawing units and degrees, retyped field by field, and written back on
// OK into exactly the record fields the edits touched.
#include <cfloat>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "base/messages.h"
#include "dialogs/info/info_dialogs.h"
#include "dialogs/info/info_fields.h"
#include "display/graphics_unit.h"
#include "display/grid.h"
#include "display/object_renderer.h"
#include "display/screen.h"
#include "display/selection_display.h"
#include "platform/ui/dialogs.h"
#include "store/geometry.h"
#include "store/object_walk.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/strings.h"
#include "store/symbol_library.h"
#include "store/undo.h"
#include "store/units.h"

namespace drav {

// Set by finish as a form closes: 1 when it closed through item 3, the properties button, and 0
// through OK.
std::uint16_t props_geom_mode = 0;

namespace {

constexpr double pi = 3.14159265358979323846;

// One checked field: its item, the format it is read and shown in, and the inclusive bounds handed
// to read_info_field.
struct Field {
    int item;
    InfoFormat format;
    double min, max;
};

constexpr double any_lo = -info_big, any_hi = info_big;

Field any(int item, InfoFormat f = InfoFormat::length) { return {item, f, any_lo, any_hi}; }
Field positive(int item, InfoFormat f = InfoFormat::length) { return {item, f, info_tiny, info_big}; }
// For a diameter: half of it becomes a radius, so its minimum is twice info_tiny and the radius
// still meets the bound of positive.
Field positive_pair(int item) { return {item, InfoFormat::length, 2 * info_tiny, info_big}; }
// Lengths of any value in every other item from `first` to `last`, then
// the fields `then`.
std::vector<Field> lengths(int first, int last, std::initializer_list<Field> then) {
    std::vector<Field> v;
    for (int i = first; i <= last; i += 2) v.push_back(any(i));
    v.insert(v.end(), then);
    return v;
}

// One dialog of one kind: the working record `w`, whose fields the edits
// change, and the marks of the record fields OK writes.
class ObjectForm : public GeometryForm {
public:
    // Edits change w, and fill reads every shown value back from it.
    ObjectRec w{};
    ObjectRec stored{};        // the record as it stood when the dialog opened
    // Keyed by byte offset into the record, so marking a field twice keeps one entry; the value is
    // how many bytes result copies: 8 for a double, 4 for a float, 2 or 1 for small integers.
    std::map<int, int> marks;  // offset, bytes
    std::vector<Field> fields;

    // A linear search; null for items that are not checked fields, such as buttons or the text of
    // a text object, which check then passes unread.
    const Field* field(int item) const {
        for (const Field& f : fields)
            if (f.item == item) return &f;
        return nullptr;
    }
    void mark(int off, int bytes = 8) { marks[off] = bytes; }
    void put(int item, double v, InfoFormat f = InfoFormat::length) { put_info_field(d, item, v, f); }
    double f64(int off) const { return rec_f64(w, off); }
    void set(int off, double v) { set_rec_f64(w, off, v); }
    double x() const { return f64(obj::ref_x); }
    double y() const { return f64(obj::ref_y); }
    double rot_deg() const { return f64(obj::rotation) * deg_per_rad; }
    // A point kept as an offset (fx, fy) in the object's turned frame, in
    // drawing coordinates; and drawing coordinates back into that offset.
    void turned_point(int fx, int fy, double* px, double* py) const {
        // The offset is turned by the object's rotation before the reference point is added;
        // set_turned_point undoes both steps with the opposite angle, so a point typed and stored
        // shows again where it was typed.
        rotate_cr(f64(fx), f64(fy), px, py, f64(obj::rotation));
        *px += x();
        *py += y();
    }
    void set_turned_point(int fx, int fy, double px, double py) {
        double ox = 0, oy = 0;
        rotate_cr(px - x(), py - y(), &ox, &oy, -f64(obj::rotation));
        set(fx, ox), set(fy, oy);
        mark(fx), mark(fy);
    }
    // Items 5 and 7 hold the reference point, 9 and 11 the point kept at
    // (fx, fy) in the turned frame.
    void put_turned(int fx, int fy) {
        double px = 0, py = 0;
        turned_point(fx, fy, &px, &py);
        put(5, x());
        put(7, y());
        put(9, px);
        put(11, py);
    }
    // Item 9 or 11 retyped: one coordinate of the point at (fx, fy).
    void edit_turned(int item, double v, int fx, int fy) {
        double px = 0, py = 0;
        turned_point(fx, fy, &px, &py);
        (item == 9 ? px : py) = v;
        set_turned_point(fx, fy, px, py);
    }
    // Item 5 or 7 retyped where the reference point moves alone; false for
    // any other item.
    bool edit_ref(int item, double v) {
        if (item != 5 && item != 7) return false;
        // The turned-frame offsets are not touched, so every other point of the object moves with
        // the reference point.
        const int off = item == 5 ? obj::ref_x : obj::ref_y;
        set(off, v), mark(off);
        return true;
    }
    // A round arc, circle or polygon keeps both radii equal.
    void radius(double v) {
        set(ell::radius1, v);
        set(ell::radius2, v);
        mark(ell::radius1);
        mark(ell::radius2);
    }
    // A ratio edit from an old value of 0 has nothing to scale.
    bool ratio_ok(int item, double old) {
        // The new value is scaled by v / old, so old must be positive and finite: a rectangle of
        // width 0 has area 0, and typing an area refuses the field with that field's own bounds
        // and format.
        if (old > 0 && std::isfinite(old)) return true;
        const Field* f = field(item);
        refuse_info_field(d, item, f ? f->min : 0, f ? f->max : info_big, f ? f->format : InfoFormat::length);
        return false;
    }

    virtual void labels() {}
    // Every field from the working values; after an edit of `item`.
    virtual void fill(int item) = 0;
    // The value typed into `item` into the working values and the marks;
    // false when it is refused (reported).
    virtual bool edit(int item, double v) = 0;
    // The record to write on OK: the marked fields of `w` over the stored one.
    virtual ObjectRec result(const ObjectRec& stored) {
        // Only marked bytes come from w; every other byte stays as stored.
        ObjectRec r = stored;
        for (auto [off, bytes] : marks) std::memcpy(r.b + off, w.b + off, bytes);
        return r;
    }

    // Only a field whose text is no longer what the program wrote there is
    // read: a value shown rounded is never taken back from its text.
    bool leave() override { return check_typed(); }
    bool finish(int item) override {
        // A form without marks closes without writing; otherwise check_and_show refuses a record
        // that fails validation and the form stays open.
        if (!marks.empty()) {
            if (!check_and_show(result(stored))) return false;
        }
        props_geom_mode = item == 3 ? 1 : 0;
        return true;
    }

    bool check(int item) {
        const Field* f = field(item);
        if (!f) return true;
        double v = 0;
        // On a failed read the alert is already shown and the text selected; edit may refuse too,
        // and in both cases the fields are not rewritten and seen keeps its texts.
        if (!read_info_field(d, item, f->format, f->min, f->max, &v)) return false;
        if (!edit(item, v)) return false;
        // fill rewrites the fields from w so derived values follow the edit, and remember then
        // takes those texts as the new reference for typed_into.
        fill(item);
        remember();
        return true;
    }

    // What the fields hold as the program last left them: keys typed into a
    // field reach it without a hit, so a field reached by Tab and typed into
    // is known only by its text.
    std::map<int, std::string> seen;
    void remember() {
        for (const Field& f : fields) seen[f.item] = plat::item_text(plat::dialog_item(d, f.item));
        // Item 5 is remembered even when it is not a checked field, so TextForm::leave can tell
        // whether the text was typed into.
        if (d) seen[5] = plat::item_text(plat::dialog_item(d, 5));
    }
    bool typed_into(int item) const {
        const auto it = seen.find(item);
        // An item never remembered counts as untouched.
        return it != seen.end() && plat::item_text(plat::dialog_item(d, item)) != it->second;
    }
    // Checks every field typed into unseen; false (it becomes the last field)
    // when one does not pass.
    bool check_typed() {
        // Each check rewrites the fields: the texts typed are taken first.
        std::vector<std::pair<int, std::string>> typed;
        for (const Field& f : fields)
            if (typed_into(f.item)) typed.emplace_back(f.item, plat::item_text(plat::dialog_item(d, f.item)));
        for (const auto& [item, text] : typed) {
            // The typed text is put back because checking an earlier field rewrote this one
            // through fill.
            plat::set_item_text(plat::dialog_item(d, item), text);
            if (!check(item)) {
                // last names the refused field; fields typed after it stay unchecked until the
                // next leave.
                last = item;
                return false;
            }
            last = item;
        }
        return true;
    }
};

// The label that names the drawing's unit of area: "MM" replaced.
void unit_label(DialogPtr d, int item) {
    char text[256];
    GetMyLocalCString(text, 412, 13);
    std::string s = text;
    // A units code outside [0, unit_codes) falls back to the first entry of units.
    const int code = units_defs.units_code >= 0 && units_defs.units_code < unit_codes ? units_defs.units_code : 0;
    // Only the first "MM" is replaced; a label without it is shown as read.
    if (auto at = s.find("MM"); at != std::string::npos) s.replace(at, 2, units[code]);
    set_item(d, item, s.c_str());
}

// ---- Point ----
class PointForm : public ObjectForm {
public:
    PointForm() { fields = {any(5), any(7), any(9, InfoFormat::degrees)}; }
    void fill(int item) override {
        // fill(-1) writes every field; after an edit only the edited coordinate is rewritten, and
        // the rotation field is written only by the first fill.
        if (item == -1 || item == 5) put(5, x());
        if (item == -1 || item == 7) put(7, y());
        if (item == -1) put(9, rot_deg(), InfoFormat::degrees);
    }
    bool edit(int item, double v) override {
        edit_ref(item, v);
        // Rotation is typed in degrees and stored in radians.
        if (item == 9) set(obj::rotation, v / deg_per_rad), mark(obj::rotation);
        return true;
    }
};

// ---- Line ----
class LineForm : public ObjectForm {
public:
    LineForm() {
        // Items 5 to 15 are the start point, the end point and the two components; 17 the angle,
        // 19 the length and 21 a hatch count from 0 to 32767.
        fields = lengths(5, 15, {any(17, InfoFormat::degrees), any(19), {21, InfoFormat::integer, 0, 32767}});
    }
    double dx() const { return f64(line::dx); }
    double dy() const { return f64(line::dy); }
    void fill(int item) override {
        // An edit of the hatch count leaves the geometry fields as they are, and only the first
        // fill or a hatch edit rewrites item 21.
        if (item != 21) {
            put(5, x());
            put(7, y());
            put(9, x() + dx());
            put(11, y() + dy());
            put(13, dx());
            put(15, dy());
            put(17, object_rotation(w, 1), InfoFormat::degrees);
            put(19, std::hypot(dx(), dy()));
        }
        if (item == -1 || item == 21) {
            const int h = rec_i16(w, line::hatch);
            // A count of 0 or less shows as an empty field.
            if (h > 0)
                put(21, h, InfoFormat::integer);
            else
                set_item(d, 21, "");
        }
    }
    void polar(double angle_deg, double length) {
        double nx = 0, ny = 0;
        // calc_sides turns an angle in radians and a length into the two components.
        calc_sides(angle_deg / deg_per_rad, length, &nx, &ny);
        set(line::dx, nx);
        set(line::dy, ny);
        mark(line::dx);
        mark(line::dy);
    }
    bool edit(int item, double v) override {
        const double x2 = x() + dx(), y2 = y() + dy();
        switch (item) {
        // Moving the start keeps the end in place: with x 1 and dx 4 the end is at 5, and typing 2
        // gives dx 3 with the end still at 5. Items 9 and 11 instead move the end alone.
        case 5: set(obj::ref_x, v), set(line::dx, x2 - v), mark(obj::ref_x), mark(line::dx); break;
        case 7: set(obj::ref_y, v), set(line::dy, y2 - v), mark(obj::ref_y), mark(line::dy); break;
        case 9: set(line::dx, v - x()), mark(line::dx); break;
        case 11: set(line::dy, v - y()), mark(line::dy); break;
        case 13: set(line::dx, v), mark(line::dx); break;
        case 15: set(line::dy, v), mark(line::dy); break;
        // A new angle keeps the current length, and a new length keeps the angle object_rotation
        // reports for the line.
        case 17: polar(v, std::hypot(dx(), dy())); break;
        case 19: polar(object_rotation(w, 1), v); break;
        // The field's bounds keep v within int16, and only the count's two bytes are marked.
        case 21: set_rec_i16(w, line::hatch, static_cast<std::int16_t>(v)), mark(line::hatch, 2); break;
        }
        return true;
    }
};

// ---- Rectangle ----
class RectForm : public ObjectForm {
public:
    RectForm() {
        // Items 5 to 11 are the reference corner and the opposite corner through put_turned; 13
        // and 15 are the width and height without sign, from 0 up; 19 is the perimeter and 21 the
        // area, both positive.
        fields = lengths(5, 11,
                         {{13, InfoFormat::length, 0, info_big},
                          {15, InfoFormat::length, 0, info_big},
                          any(17, InfoFormat::degrees),
                          positive(19),
                          positive(21, InfoFormat::number)});
    }
    double wd() const { return f64(rect::width); }
    double ht() const { return f64(rect::height); }
    // Item 20 names the unit of the area.
    void labels() override { unit_label(d, 20); }
    void fill(int) override {
        // The opposite corner sits at (width, height) in the turned frame.
        put_turned(rect::width, rect::height);
        put(13, std::fabs(wd()));
        put(15, std::fabs(ht()));
        put(17, rot_deg(), InfoFormat::degrees);
        put(19, 2 * std::fabs(wd()) + 2 * std::fabs(ht()));
        put(21, std::fabs(wd()) * std::fabs(ht()), InfoFormat::number);
    }
    void size(double nw, double nh) {
        set(rect::width, nw);
        set(rect::height, nh);
        mark(rect::width);
        mark(rect::height);
    }
    bool edit(int item, double v) override {
        switch (item) {
        // The opposite side stays put: with x 0 and width 10, typing 2 gives width 8, so the far
        // edge is still at 10 in the unturned frame.
        case 5: set(rect::width, wd() + (x() - v)), set(obj::ref_x, v), mark(obj::ref_x), mark(rect::width); break;
        case 7: set(rect::height, ht() + (y() - v)), set(obj::ref_y, v), mark(obj::ref_y), mark(rect::height); break;
        case 9:
        case 11: edit_turned(item, v, rect::width, rect::height); break;
        // copysign keeps the side the rectangle extends to: a stored width of −5 and a typed 7
        // give −7.
        case 13: set(rect::width, std::copysign(v, wd())), mark(rect::width); break;
        case 15: set(rect::height, std::copysign(v, ht())), mark(rect::height); break;
        case 17: set(obj::rotation, v / deg_per_rad), mark(obj::rotation); break;
        case 19: {
            const double old = 2 * std::fabs(wd()) + 2 * std::fabs(ht());
            if (!ratio_ok(item, old)) return false;
            // Both sides scale by one factor: width 3 and height 1 give perimeter 8, and typing 16
            // makes them 6 and 2.
            size(wd() * v / old, ht() * v / old);
            break;
        }
        case 21: {
            const double old = std::fabs(wd()) * std::fabs(ht());
            if (!ratio_ok(item, old)) return false;
            // Area goes with the square of the sides: area 3 typed as 12 gives k = 2, so 3 by 1
            // becomes 6 by 2.
            const double k = std::sqrt(v / old);
            size(wd() * k, ht() * k);
            break;
        }
        }
        return true;
    }
};

// ---- Circle ----
class CircleForm : public ObjectForm {
public:
    CircleForm() {
        // Items 9 and 11 are a point on the circle, 13 the diameter, 15 the radius, 19 the
        // circumference and 21 the area.
        fields = {any(5), any(7), any(9), any(11), positive_pair(13), positive(15), any(17, InfoFormat::degrees),
                  positive(19), positive(21, InfoFormat::number)};
    }
    // The point on the circle at the rotation plus the begin angle; it persists between edits so a
    // typed coordinate keeps the other one, and fill(-1) shows it as show_circle set it.
    double px = 0, py = 0;
    double r() const { return f64(ell::radius1); }
    void point() {
        double ox = 0, oy = 0;
        rotate_cr(r(), 0, &ox, &oy, f64(obj::rotation) + f64(ell::begin));
        px = x() + ox;
        py = y() + oy;
    }
    void labels() override { unit_label(d, 20); }
    void fill(int item) override {
        // After an edit the point is recomputed from w, so moving the centre or changing the
        // radius carries it along.
        if (item != -1) point();
        put(5, x());
        put(7, y());
        put(9, px);
        put(11, py);
        put(13, 2 * r());
        put(15, r());
        put(17, rot_deg(), InfoFormat::degrees);
        put(19, 2 * pi * r());
        put(21, pi * r() * r(), InfoFormat::number);
    }
    bool edit(int item, double v) override {
        if (edit_ref(item, v)) return true;
        switch (item) {
        case 9:
        case 11: {
            (item == 9 ? px : py) = v;
            // The typed point sets the radius to its distance from the centre and the rotation to
            // its direction; the begin angle is left as it is.
            radius(std::hypot(px - x(), py - y()));
            set(obj::rotation, get_radangle(px - x(), py - y()));
            mark(obj::rotation);
            break;
        }
        case 13: radius(v / 2); break;
        case 15: radius(v); break;
        case 17: set(obj::rotation, v / deg_per_rad), mark(obj::rotation); break;
        case 19:
            if (!ratio_ok(item, 2 * pi * r())) return false;
            // This leaves a radius of v / (2π): a circle of radius 1 whose circumference is typed
            // as 4π gets radius 2.
            radius(r() * v / (2 * pi * r()));
            break;
        case 21:
            if (!ratio_ok(item, pi * r() * r())) return false;
            radius(r() * std::sqrt(v / (pi * r() * r())));
            break;
        }
        return true;
    }
};

// ---- Arc ----
class ArcForm : public ObjectForm {
public:
    ArcForm() {
        // Items 9 and 11 are the begin point, 13 and 15 the end point, 17 the diameter, 19 the
        // radius, 21 the sweep, 23 the rotation and 25 the arc length.
        fields = {any(5), any(7), any(9), any(11), any(13), any(15), positive_pair(17), positive(19),
                  any(21, InfoFormat::degrees), any(23, InfoFormat::degrees), positive(25)};
    }
    double r() const { return f64(ell::radius1); }
    double b() const { return f64(ell::begin); }
    double e() const { return f64(ell::end); }
    bool clockwise() const { return (rec_u16(w, ell::flags) & ell::clockwise) != 0; }
    // The plain difference is replaced by its complement when the arc runs the other way:
    // anticlockwise from 350° to 10° gives |10 − 350| = 340°, and since begin exceeds end the
    // sweep is 20°.
    double sweep() const {
        double s = std::fabs(e() - b());
        if ((!clockwise() && b() > e()) || (clockwise() && e() > b())) s = 2 * pi - s;
        return s;
    }
    void at(double angle, double* px, double* py) const {
        rotate_cr(r(), 0, px, py, f64(obj::rotation) + angle);
        *px += x();
        *py += y();
    }
    // One coordinate of the end at `angle` (begin or end) retyped: the
    // radius and that angle follow the point.
    void move_end(int angle, bool is_x, double v) {
        double px = 0, py = 0;
        // The point starts from the end as shown, so the coordinate not typed keeps its value.
        at(f64(angle), &px, &py);
        (is_x ? px : py) = v;
        radius(std::hypot(px - x(), py - y()));
        set(angle, adjust_rotation(get_radangle(px - x(), py - y()) - f64(obj::rotation)));
        mark(angle);
    }
    void fill(int) override {
        double bx = 0, by = 0, ex = 0, ey = 0;
        at(b(), &bx, &by);
        at(e(), &ex, &ey);
        put(5, x());
        put(7, y());
        put(9, bx);
        put(11, by);
        put(13, ex);
        put(15, ey);
        put(17, 2 * r());
        put(19, r());
        put(21, sweep() * deg_per_rad, InfoFormat::degrees);
        put(23, rot_deg(), InfoFormat::degrees);
        put(25, sweep() * r());
    }
    bool edit(int item, double v) override {
        if (edit_ref(item, v)) return true;
        switch (item) {
        case 9:
        case 11: move_end(ell::begin, item == 9, v); break;
        case 13:
        case 15: move_end(ell::end, item == 13, v); break;
        case 17: radius(v / 2); break;
        case 19: radius(v); break;
        case 21: {
            const double s = v / deg_per_rad;
            set(ell::end, adjust_rotation(clockwise() ? b() - s : b() + s));
            mark(ell::end);
            break;
        }
        case 23: set(obj::rotation, v / deg_per_rad), mark(obj::rotation); break;
        case 25: {
            const double old = sweep() * r();
            if (!ratio_ok(item, old)) return false;
            // Arc length is sweep times radius, so the radius scales by v / old and the sweep
            // stays.
            radius(r() * v / old);
            break;
        }
        }
        return true;
    }
};

// ---- Ellipse ----
class EllipseForm : public ObjectForm {
public:
    // Offsets of the two radii; order swaps them so fa names the larger, and a swap lasts for the
    // life of the form.
    int fa = ell::radius1, fb = ell::radius2;  // the fields holding A and B
    EllipseForm() {
        fields = {any(5), any(7), positive_pair(9), positive_pair(11), positive(13), positive(15),
                  any(17, InfoFormat::degrees), positive(19), positive(21, InfoFormat::number)};
    }
    void order() {
        // Once an edit makes B larger than A, the next fill shows the values exchanged, items 9
        // and 13 showing the larger radius.
        if (f64(fb) > f64(fa)) std::swap(fa, fb);
    }
    double perimeter() const {
        const double a = f64(fa), b = f64(fb);
        // A sum that is not positive, NaN included, gives 0, which ratio_ok then refuses.
        if (!(a + b > 0)) return 0;
        // k is the square of (a − b)/(a + b), and the bracket holds the first five terms of the
        // series for an ellipse's perimeter in k; for a circle k is 0 and the result is π(a + b) =
        // 2πa.
        const double k = ((a - b) / (a + b)) * ((a - b) / (a + b));
        return pi * (a + b) * (1 + k / 4 + k * k / 64 + k * k * k / 256 + 25 * k * k * k * k / 16384);
    }
    void labels() override { unit_label(d, 20); }
    void fill(int) override {
        order();
        put(5, x());
        put(7, y());
        put(9, 2 * f64(fa));
        put(11, 2 * f64(fb));
        put(13, f64(fa));
        put(15, f64(fb));
        put(17, rot_deg(), InfoFormat::degrees);
        put(19, perimeter());
        put(21, pi * f64(fa) * f64(fb), InfoFormat::number);
    }
    void both() {
        // Both radii are marked because fa and fb may name either field after a swap.
        mark(ell::radius1);
        mark(ell::radius2);
    }
    bool edit(int item, double v) override {
        if (edit_ref(item, v)) return true;
        switch (item) {
        case 9: set(fa, v / 2), both(); break;
        case 11: set(fb, v / 2), both(); break;
        case 13: set(fa, v), both(); break;
        case 15: set(fb, v), both(); break;
        case 17: set(obj::rotation, v / deg_per_rad), mark(obj::rotation); break;
        case 19: {
            const double old = perimeter();
            if (!ratio_ok(item, old)) return false;
            set(fa, f64(fa) * v / old), set(fb, f64(fb) * v / old), both();
            break;
        }
        case 21: {
            const double old = pi * f64(fa) * f64(fb);
            if (!ratio_ok(item, old)) return false;
            const double k = std::sqrt(v / old);
            set(fa, f64(fa) * k), set(fb, f64(fb) * k), both();
            break;
        }
        }
        return true;
    }
};

// ---- Polygon ----
class PolygonForm : public ObjectForm {
public:
    PolygonForm() {
        // Item 9 is the diameter and 11 the radius of the circle through the corners, 13 the
        // number of sides from 3 to 180, 17 the perimeter and 19 the area.
        fields = {any(5), any(7), positive_pair(9), positive(11), {13, InfoFormat::integer, 3, 180},
                  any(15, InfoFormat::degrees), positive(17), positive(19, InfoFormat::number)};
    }
    double r() const { return f64(ell::radius1); }
    int n() const { return rec_i16(w, ell::sides); }
    // With r the distance to each corner, a hexagon of r 1 has perimeter 2·6·1·sin(30°) = 6 and
    // area 0.5·6·1·sin(60°) ≈ 2.6; a count of 0 or less gives 0 for both.
    double perimeter() const { return n() > 0 ? 2 * n() * r() * std::sin(pi / n()) : 0; }
    double area() const { return n() > 0 ? 0.5 * n() * r() * r() * std::sin(2 * pi / n()) : 0; }
    // On this dialog the area unit is item 18.
    void labels() override { unit_label(d, 18); }
    void fill(int) override {
        put(5, x());
        put(7, y());
        put(9, 2 * r());
        put(11, r());
        put(13, n(), InfoFormat::integer);
        put(15, rot_deg(), InfoFormat::degrees);
        put(17, perimeter());
        put(19, area(), InfoFormat::number);
    }
    bool edit(int item, double v) override {
        if (edit_ref(item, v)) return true;
        switch (item) {
        case 9: radius(v / 2); break;
        case 11: radius(v); break;
        // The bounds 3 to 180 keep the cast within int16; only the count's two bytes are marked.
        case 13: set_rec_i16(w, ell::sides, static_cast<std::int16_t>(v)), mark(ell::sides, 2); break;
        case 15: set(obj::rotation, v / deg_per_rad), mark(obj::rotation); break;
        case 17: {
            const double old = perimeter();
            if (!ratio_ok(item, old)) return false;
            radius(r() * v / old);
            break;
        }
        case 19: {
            const double old = area();
            if (!ratio_ok(item, old)) return false;
            // Area goes with r², so the radius scales by the square root of the ratio.
            radius(r() * std::sqrt(v / old));
            break;
        }
        }
        return true;
    }
};

// ---- Bézier curve ----
class BezierForm : public ObjectForm {
public:
    // Items 9 and 11 are the end point, 13 to 19 the two control points, all shown in drawing
    // coordinates; 21 is the direction from start to end and 23 the curve's length.
    BezierForm() { fields = lengths(5, 19, {any(21, InfoFormat::degrees), positive(23)}); }
    void all_vectors() {
        // Every vector from the first control x to the end y, eight bytes apart.
        for (int off = bez::c1x; off <= bez::endy; off += 8) mark(off);
    }
    void fill(int) override {
        put(5, x());
        put(7, y());
        put(9, x() + f64(bez::endx));
        put(11, y() + f64(bez::endy));
        put(13, x() + f64(bez::c1x));
        put(15, y() + f64(bez::c1y));
        put(17, x() + f64(bez::c2x));
        put(19, y() + f64(bez::c2y));
        put(21, get_radangle(f64(bez::endx), f64(bez::endy)) * deg_per_rad, InfoFormat::degrees);
        put(23, bezier_perimeter(w));
    }
    void turn(double a) {
        // Each x lies eight bytes before its y, so a step of 16 visits each stored pair once and
        // turns it about the start point.
        for (int off = bez::c1x; off <= bez::endx; off += 16) {
            double nx = 0, ny = 0;
            rotate_cr(f64(off), f64(off + 8), &nx, &ny, a);
            set(off, nx);
            set(off + 8, ny);
        }
    }
    bool edit(int item, double v) override {
        // The vectors are kept relative to the reference point, so moving it moves the whole
        // curve.
        if (edit_ref(item, v)) return true;
        switch (item) {
        case 9: set(bez::endx, v - x()), mark(bez::endx); break;
        case 11: set(bez::endy, v - y()), mark(bez::endy); break;
        case 13: set(bez::c1x, v - x()), mark(bez::c1x); break;
        case 15: set(bez::c1y, v - y()), mark(bez::c1y); break;
        case 17: set(bez::c2x, v - x()), mark(bez::c2x); break;
        case 19: set(bez::c2y, v - y()), mark(bez::c2y); break;
        case 21:
            // Turning every vector by the difference between the typed angle and the current chord
            // angle puts the end in the typed direction and keeps the curve's shape.
            turn(v / deg_per_rad - get_radangle(f64(bez::endx), f64(bez::endy)));
            all_vectors();
            break;
        case 23: {
            const double old = bezier_perimeter(w);
            if (!ratio_ok(item, old)) return false;
            // Scaling every vector about the start by v / old scales the whole curve, and so its
            // length, by that factor.
            for (int off = bez::c1x; off <= bez::endy; off += 8) set(off, f64(off) * v / old);
            all_vectors();
            break;
        }
        }
        return true;
    }
};

// ---- Linear dimension ----
class LindimForm : public ObjectForm {
public:
    LindimForm() {
        // Items 9 and 11 are the second point, 13 the measured distance, 15 the offset and 17 the
        // rotation.
        fields = {any(5), any(7), any(9), any(11), positive(13), any(15), any(17, InfoFormat::degrees)};
    }
    std::uint16_t mode() const { return rec_u16(w, ldim::mode); }
    // Horizontal and vertical dimensions measure one component of the second point's offset; any
    // other measures its straight distance.
    double measured() const {
        const double dx = f64(ldim::second_x), dy = f64(ldim::second_y);
        if (mode() & ldim::horizontal) return std::fabs(dx);
        if (mode() & ldim::vertical) return std::fabs(dy);
        return std::hypot(dx, dy);
    }
    void fill(int) override {
        put_turned(ldim::second_x, ldim::second_y);
        put(13, measured());
        put(15, f64(ldim::offset));
        put(17, rot_deg(), InfoFormat::degrees);
    }
    bool edit(int item, double v) override {
        if (edit_ref(item, v)) return true;
        switch (item) {
        case 9:
        case 11: edit_turned(item, v, ldim::second_x, ldim::second_y); break;
        case 13:
            if (mode() & ldim::horizontal) {
                set(ldim::second_x, v);
            } else if (mode() & ldim::vertical) {
                set(ldim::second_y, v);
            } else {
                // An aligned dimension keeps its direction and takes the typed length: an offset
                // of (3, 4) typed as 10 becomes (6, 8).
                const double a = get_radangle(f64(ldim::second_x), f64(ldim::second_y));
                set(ldim::second_x, v * std::cos(a)), set(ldim::second_y, v * std::sin(a));
            }
            // Both are marked even when one changed; the other is written back with its own value.
            mark(ldim::second_x), mark(ldim::second_y);
            break;
        case 15: set(ldim::offset, v), mark(ldim::offset); break;
        case 17: set(obj::rotation, v / deg_per_rad), mark(obj::rotation); break;
        }
        return true;
    }
};

// ---- Angular dimension ----
class AngdimForm : public ObjectForm {
public:
    AngdimForm() {
        // Items 9 and 11 are the second point, 13 the angle, 15 the arc's distance and 17 the
        // rotation.
        fields = {any(5), any(7), any(9), any(11), any(13, InfoFormat::degrees), positive(15),
                  any(17, InfoFormat::degrees)};
    }
    // With this flag set the angle shown is 2π − θ rather than the stored θ.
    bool outer() const { return (rec_u16(w, adim::mode) & adim::clockwise) != 0; }
    double theta() const { return rec_f32(w, adim::angle); }
    void fill(int) override {
        put_turned(adim::second_x, adim::second_y);
        const double shown = outer() ? 2 * pi - theta() : theta();
        put(13, adjust_rotation(shown) * deg_per_rad, InfoFormat::degrees);
        put(15, std::fabs(f64(adim::arc_dist)));
        put(17, rot_deg(), InfoFormat::degrees);
    }
    void all() {
        mark(adim::second_x), mark(adim::second_y), mark(adim::angle, 4);
    }
    bool edit(int item, double v) override {
        if (edit_ref(item, v)) return true;
        // The vertex lies at (−l, 0) in the turned frame, so the second point seen from it is (l +
        // second_x, second_y).
        const double l = f64(adim::vertex_dist);
        switch (item) {
        case 9:
        case 11: {
            edit_turned(item, v, adim::second_x, adim::second_y);
            // Moving the second point makes the stored angle its direction from the vertex, kept
            // as a float.
            set_rec_f32(w, adim::angle,
                        static_cast<float>(adjust_rotation(get_radangle(l + f64(adim::second_x), f64(adim::second_y)))));
            all();
            break;
        }
        case 13: {
            double t = v / deg_per_rad;
            // The typed angle is taken back to the stored side before it is stored.
            if (outer()) t = 2 * pi - t;
            t = adjust_rotation(t);
            set_rec_f32(w, adim::angle, static_cast<float>(t));
            double ox = 0, oy = 0;
            // The second point is put on the typed direction at the same distance |l| from the
            // vertex as the first point.
            rotate_cr(std::fabs(l), 0, &ox, &oy, t);
            set(adim::second_x, ox - l), set(adim::second_y, oy);
            all();
            break;
        }
        // The arc stays on its side of the first point.
        case 15: set(adim::arc_dist, std::copysign(v, f64(adim::arc_dist))), mark(adim::arc_dist); break;
        case 17: set(obj::rotation, v / deg_per_rad), mark(obj::rotation); break;
        }
        return true;
    }
};

// ---- Placed symbol ----
class SymbolForm : public ObjectForm {
public:
    SymbolForm() {
        // Items 9 and 11 are the handle point, 13 the rotation, 15 and 17 the two scales.
        fields = {any(5), any(7), any(9), any(11), any(13, InfoFormat::degrees), any(15, InfoFormat::number),
                  any(17, InfoFormat::number)};
    }
    void labels() override {
        char name[64];
        // The library name is not terminated in the record, so at most library_size characters are
        // copied.
        std::snprintf(name, sizeof name, "%.*s", sym::library_size, rec_str(w, sym::library));
        set_item(d, 19, name);
        char symbol[256] = "";
        get_symbol_name(rec_i16(w, sym::ctrl), symbol);
        set_item(d, 21, symbol);
        // The symbol's number is shown counting from 1.
        put(23, sym_number(w) + 1, InfoFormat::integer);
    }
    void fill(int) override {
        put_turned(obj::handle_x, obj::handle_y);
        put(13, rot_deg(), InfoFormat::degrees);
        put(15, f64(sym::scale_x), InfoFormat::number);
        put(17, f64(sym::scale_y), InfoFormat::number);
        reselect_text(d);
    }
    // A stored scale of 0 scales nothing.
    static double ratio(double now, double was) { return was != 0 ? now / was : 1.0; }
    bool edit(int item, double v) override {
        if (edit_ref(item, v)) return true;
        // A scale of 0 is refused with the bounds of a positive number.
        if ((item == 15 || item == 17) && v == 0) {
            refuse_info_field(d, item, info_tiny, info_big, InfoFormat::number);
            return false;
        }
        switch (item) {
        case 9:
        case 11: edit_turned(item, v, obj::handle_x, obj::handle_y); break;
        case 13: set(obj::rotation, v / deg_per_rad), mark(obj::rotation); break;
        case 15:
            // A negative x scale is stored as its positive value with the y scale negated and a
            // half turn added, which draws the same, so the x scale stored here stays positive.
            if (v < 0) {
                set(sym::scale_y, -f64(sym::scale_y));
                set(obj::rotation, adjust_rotation(f64(obj::rotation) + pi));
                mark(sym::scale_y), mark(obj::rotation);
                v = -v;
            }
            set(sym::scale_x, v);
            set(obj::handle_x, f64(obj::handle_x) * ratio(v, rec_f64(stored, sym::scale_x)));
            mark(sym::scale_x), mark(obj::handle_x);
            break;
        case 17:
            set(sym::scale_y, v);
            set(obj::handle_y, f64(obj::handle_y) * ratio(v, rec_f64(stored, sym::scale_y)));
            mark(sym::scale_y), mark(obj::handle_y);
            break;
        }
        return true;
    }
    ObjectRec result(const ObjectRec& stored) override {
        // Width and height follow the same ratios, each only when its scale was edited.
        ObjectRec r = ObjectForm::result(stored);
        if (marks.count(sym::scale_x))
            set_rec_f64(r, sym::width,
                        rec_f64(r, sym::width) * ratio(f64(sym::scale_x), rec_f64(stored, sym::scale_x)));
        if (marks.count(sym::scale_y))
            set_rec_f64(r, sym::height,
                        rec_f64(r, sym::height) * ratio(f64(sym::scale_y), rec_f64(stored, sym::scale_y)));
        return r;
    }
};

// Opens the dialog of the form's kind on the current record and runs it.
void run_form(ObjectForm& form, int dialog_number) {
    form.d = open_info_dialog(dialog_number);
    // A dialog that cannot be opened leaves the record as it was.
    if (!form.d) return;
    // stored and w both start from info; labels and fill(-1) fill the dialog before remember takes
    // the texts shown as the baseline for typed_into.
    form.stored = info;
    form.w = info;
    form.labels();
    form.fill(-1);
    form.remember();
    run_geometry_form(form);
    ourdisposdialog1(form.d);
}

}  // namespace

int check_and_show(const ObjectRec& record) {
    // The drawing target is set to the screen for the redraw and restored on both ways out.
    const std::uint16_t saved_dts = drawtoscreen;
    drawtoscreen = 1;
    if (!xobj_valid(record)) {
        // An invalid record is not written: the alert is shown and 0 answered, with info
        // unchanged.
        modified = 0;
        pr_alert(2, 506);
        drawtoscreen = saved_dts;
        return 0;
    }
    cur_stop();
    // The old picture goes before the record changes.
    show(2, &info);
    // The new record replaces info and is drawn at indx.
    info = record;
    modified = 1;
    macshow(1, indx);
    put_on_screen(indx, clipped);
    cur_go();
    nullohp();
    showonoff(indx, 1);
    drawtoscreen = saved_dts;
    return 1;
}

double bezier_perimeter(const ObjectRec& record) {
    // info is borrowed for the trace and put back afterwards, with modified cleared.
    const ObjectRec saved = info;
    info = record;
    double sum = 0;
    {
        TraceFlags flags;
        clip_it = 0;
        max_resolution = 1;
        // With save_pts set the trace collects its points in endpoints, counted by num_pts.
        save_pts = 1;
        num_pts = 0;
        info.b[obj::width] = 1;
        show(0, &info);
        // Only as many points as endpoints holds are read, two doubles each.
        const int n = std::min<int>(num_pts, endpoints_bytes / 8 / 2);
        // The length is the sum of the straight segments between consecutive traced points.
        for (int i = 0; i + 1 < n; ++i)
            sum += distance(endpoints[2 * (i + 1)] - endpoints[2 * i], endpoints[2 * (i + 1) + 1] - endpoints[2 * i + 1]);
    }
    info = saved;
    modified = 0;
    return sum;
}

void show_point() {
    PointForm f;
    run_form(f, 609);
}
void show_line() {
    LineForm f;
    run_form(f, 610);
}
void show_rect() {
    RectForm f;
    run_form(f, 611);
}
void show_arc() {
    ArcForm f;
    run_form(f, 612);
}
void show_circle(double, double) {
    CircleForm f;
    // fill(-1) does not compute the point on the circle, so it is set here from the current record
    // before the dialog opens; the two arguments are not used.
    f.w = info;
    f.point();
    run_form(f, 613);
}
void show_polygon() {
    PolygonForm f;
    run_form(f, 614);
}
void show_ellipse() {
    EllipseForm f;
    run_form(f, 615);
}
void show_bezier() {
    BezierForm f;
    run_form(f, 617);
}
void show_lindim() {
    LindimForm f;
    run_form(f, 618);
}
void show_angdim() {
    AngdimForm f;
    run_form(f, 619);
}
void show_symbol() {
    SymbolForm f;
    run_form(f, 620);
}

void ellipitical_what() {
    // The order matters: the polygon flag is tested first, then unequal radii mean an ellipse,
    // equal begin and end angles a full circle, and anything else an arc.
    if (rec_u16(info, ell::flags) & ell::polygon) {
        show_polygon();
    } else if (rec_f64(info, ell::radius1) != rec_f64(info, ell::radius2)) {
        show_ellipse();
    } else if (rec_f64(info, ell::begin) == rec_f64(info, ell::end)) {
        double ox = 0, oy = 0;
        rotate_cr(rec_f64(info, ell::radius1), 0, &ox, &oy, rec_f64(info, obj::rotation) + rec_f64(info, ell::begin));
        show_circle(rec_f64(info, obj::ref_x) + ox, rec_f64(info, obj::ref_y) + oy);
    } else {
        show_arc();
    }
}

// ---- Text ----
namespace {

class TextForm : public ObjectForm {
public:
    // Set once the text item was typed into or was the field left, so finish rewrites the
    // characters.
    bool text_marked = false;
    TextForm() {
        // Item 5 holds the text and is not a checked field; 7 and 9 are the position, 11 and 13
        // the character width and height, 15 the rotation and 17 the font from 1 to 255.
        fields = {any(7), any(9), any(11), any(13), any(15, InfoFormat::degrees), {17, InfoFormat::integer, 1, 255}};
    }
    void fill(int item) override {
        // Only the first fill writes the text, so a later edit of another field never overwrites
        // what is being typed.
        if (item == -1) set_item(d, 5, textline);
        if (item == -1 || item == 7) put(7, x());
        if (item == -1 || item == 9) put(9, y());
        if (item == -1 || item == 11) put(11, rec_f32(w, text::char_width));
        if (item == -1 || item == 13) put(13, rec_f32(w, text::char_height));
        if (item == -1 || item == 15) put(15, rot_deg(), InfoFormat::degrees);
        if (item == -1 || item == 17) put(17, text_font(w), InfoFormat::integer);
    }
    bool edit(int item, double v) override {
        // The record holds the sizes in single precision: a size beyond it
        // would become infinite there.
        if ((item == 11 || item == 13) && std::fabs(v) > FLT_MAX) {
            refuse_info_field(d, item, -FLT_MAX, FLT_MAX, InfoFormat::length);
            return false;
        }
        switch (item) {
        case 7: set(obj::ref_x, v), mark(obj::ref_x); break;
        case 9: set(obj::ref_y, v), mark(obj::ref_y); break;
        case 11: set_rec_f32(w, text::char_width, static_cast<float>(v)), mark(text::char_width, 4); break;
        case 13: set_rec_f32(w, text::char_height, static_cast<float>(v)), mark(text::char_height, 4); break;
        case 15: set(obj::rotation, v / deg_per_rad), mark(obj::rotation); break;
        // The font is one byte of the info word, so only that byte is marked.
        case 17: w.b[text::info] = static_cast<std::uint8_t>(v), mark(text::info, 1); break;
        }
        return true;
    }
    bool leave() override {
        // A text item that was the field the user was in counts as changed even if its text reads
        // the same.
        if (typed_into(5) || last == 5) text_marked = true;
        return ObjectForm::leave();
    }
    bool changed() const { return text_marked || !marks.empty(); }
    // The marked fields over the stored record, rotation through set_rotation.
    ObjectRec result(const ObjectRec& from) override {
        ObjectRec r = from;
        for (auto [off, bytes] : marks)
            if (off != obj::rotation) std::memcpy(r.b + off, w.b + off, bytes);
        // The rotation goes through set_rotation instead of a copy of its eight bytes.
        if (marks.count(obj::rotation)) set_rotation(rec_f64(w, obj::rotation), r);
        return r;
    }
    bool finish(int item) override;
};

}  // namespace

void fit_small_text(ObjectRec& record) {
    std::uint16_t word = rec_u16(record, text::info);
    // Bit 0 of the info word is cleared for a text held inline.
    set_rec_u16(record, text::info, static_cast<std::uint16_t>(word & ~1u));
    // The inline characters are zeroed first so a shorter text leaves none of the old behind; at
    // most max_inline are copied, with no terminator when the text fills them.
    std::memset(record.b + text::chars, 0, text::chars_size);
    std::memcpy(record.b + text::chars, textline, std::min<std::size_t>(std::strlen(textline), text::max_inline));
    modified = 1;
}

void txt_no_room(std::int16_t* noroom) {
    show_error(57, 0);
    *noroom = 1;
}

void new_text_rec(std::int16_t* noroom, ObjectRec& record) {
    // Two records are needed, the text and its continuation, with five slots held back.
    if (number_of_objects + 2 > static_cast<int>(worksize) - 5) {
        txt_no_room(noroom);
        return;
    }
    // The old picture goes with the old place.
    stop_show_go(2, &info);
    delete_object(indx, 1);
    get_info(number_of_objects);
    put_on_screen(number_of_objects, 1);
    // Bit 0 marks the text as continued in the record after it.
    set_rec_u16(record, text::info, static_cast<std::uint16_t>(rec_u16(record, text::info) | 1));
    indx = number_of_objects;
    // The text now sits at the end of the list, its head at the old count and its tail just after.
    number_of_objects = static_cast<std::int16_t>(number_of_objects + 2);
    // Undo of the last command would erase records from its old count on,
    // the moved text among them.
    reset_undo();
}

void fit_large_text(std::int16_t* noroom, ObjectRec& record) {
    // A text already continued reuses its tail; otherwise it is moved to the end first, and when
    // there is no room nothing further changes.
    if (!text_continued(record)) {
        new_text_rec(noroom, record);
        if (*noroom) return;
    }
    modified = 1;
    // The record after the text becomes its tail; its characters are zeroed and at most text_size
    // − 1 copied, so the tail ends in a zero byte.
    get_info(static_cast<std::int16_t>(indx + 1));
    set_rec_kind(info, rk_text_tail);
    std::memset(info.b + tail::text, 0, tail::text_size);
    std::memcpy(info.b + tail::text, textline, std::min<std::size_t>(std::strlen(textline), tail::text_size - 1));
    modified = 1;
    // info is left holding the text record again.
    get_info(indx);
}

// The text's OK: the typed text stored inline or in a continuation record.
bool TextForm::finish(int item) {
    // Set first, since it must hold on every way out that closes the form.
    props_geom_mode = item == 3 ? 1 : 0;
    if (!changed()) return true;
    // The text may hold at most 72 characters and must pass check_roman_text before anything is
    // written.
    if (!check_string_length(d, 5, 72)) return false;
    if (!check_roman_text(d, 5)) return false;
    char typed[256];
    get_item(d, 5, typed);
    ObjectRec r = result(stored);
    // Nothing is moved or deleted before the record is known to be sound.
    if (!xobj_valid(r)) {
        pr_alert(2, 506);
        return false;
    }
    // textline changes only after the checks, cut to its size and terminated.
    const std::size_t len = std::min<std::size_t>(std::strlen(typed), textline_size - 1);
    std::memcpy(textline, typed, len);
    textline[len] = '\0';
    // An empty text deletes the object and closes the form, with message 58.
    if (!textline[0]) {
        stop_show_go(2, &info);
        delete_object(indx, 0);
        objdeleted = 1;
        get_info(0);
        show_error(58, 0);
        return true;
    }
    if (text_marked) {
        std::int16_t noroom = 0;
        // A text up to max_inline characters stays inline; a longer one goes to a continuation
        // record.
        if (std::strlen(textline) <= static_cast<std::size_t>(text::max_inline))
            fit_small_text(r);
        else
            fit_large_text(&noroom, r);
        if (!noroom) {
            const std::uint16_t word = rec_u16(r, text::info);
            // Bits 1 to 7 of the info word take chr_len modulo 128 and the rest is kept: a chr_len
            // of 10 makes that part 20.
            set_rec_u16(r, text::info, static_cast<std::uint16_t>((word & ~0xFEu) | ((chr_len(textline) & 0x7F) << 1)));
        }
    }
    return check_and_show(r) != 0;
}

void show_text() {
    TextForm form;
    run_form(form, 616);
}

void show_info() {
    // In group mode the group dialog opens only when the group holds objects.
    if (macgroup) {
        set_group_limits();
        if (objs_in_grp > 0) show_group();
        return;
    }
    set_valid_objects();
    if (!there_are_objects()) return;
    if (!okindx(&indx)) return;
    // The kind of the record in info picks the dialog; kinds not listed open nothing.
    switch (obj_kind(info)) {
    case ok_line: show_line(); break;
    case ok_rect: show_rect(); break;
    case ok_ellipse: ellipitical_what(); break;
    case ok_text: show_text(); break;
    case ok_lindim: show_lindim(); break;
    case ok_bezier: show_bezier(); break;
    case ok_point: show_point(); break;
    case ok_symbol: show_symbol(); break;
    case ok_angdim: show_angdim(); break;
    default: break;
    }
}

}  // namespace drav
