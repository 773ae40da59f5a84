/*
 * Moves text-note objects and their leaders while the cursor tracks them. A single tracking block,
 * always named by handle 1, holds the tracked index, the offset from the cursor to the object's
 * origin, the attachment mode and the last and previous points. drag_bubble and drag_last fill
 * that block, then api_blink_obj calls a step routine on each cursor step; every step returns 2 on
 * Escape or a missing block and 0 to go on. The steps edit the object's raw record through Record,
 * and actionProc also moves the leader segment just before the bubble so its start stays on the
 * outline given by attach_point. new_note_block must succeed before any drag, and
 * dispose_note_block releases the block.
 */
#include "modules/note_tracking.h"

#include <cmath>
#include <limits>
#include <new>
#include <numbers>

#include "api/api_calls.h"
#include "modules/lib/line_foot.h"
#include "modules/lib/object_drag.h"
#include "modules/lib/record_fields.h"
#include "platform/core/memory.h"

namespace drav::notes {

namespace {

constexpr unsigned char key_escape = 27;
constexpr double pi = std::numbers::pi;
constexpr double degree = pi / 180;

// At most one block exists at a time, and handle 1 names it.
NoteTrackRec* g_block = nullptr;

// A copy of the object's whole record: edits go to the copy and take effect only when write stores
// it back.
struct Record {
    unsigned char b[module_record_bytes] = {};
    bool read(std::int16_t index) { return api_get_objrecord(index, b) != 0; }
    void write(std::int16_t index) const { api_set_objrecord(index, b); }
    double f(int off) const { return get_f64(b, off); }
    void set(int off, double v) { put_f64(b, off, v); }
};

// The nearest of the candidate directions, the first strictly nearer one
// replacing the choice so far.
struct Nearest {
    // a is the target angle; each candidate is measured by its plain absolute difference from a.
    double a, best = 0, distance = std::numeric_limits<double>::infinity();
    void offer(double c) {
        if (std::fabs(a - c) < distance) {
            distance = std::fabs(a - c);
            best = c;
        }
    }
};

// A leader segment from (sx, sy) to its end E, which stays.
void set_line_start(Record& r, double sx, double sy, double ex, double ey) {
    r.set(mrec::ref_x, sx);
    r.set(mrec::ref_y, sy);
    r.set(mrec::line_dx, ex - sx);
    r.set(mrec::line_dy, ey - sy);
}

// The rectangle's reference point sits half its width and height below and left of the given
// point. For example, w = 4 centred at x = 10 gives ref_x = 8.
void centre_rect(std::int16_t index, double x, double y) {
    Record r;
    if (!r.read(index)) return;
    r.set(mrec::ref_x, x - r.f(mrec::rect_w) / 2);
    r.set(mrec::ref_y, y - r.f(mrec::rect_h) / 2);
    r.write(index);
}

void record_point(NoteTrackRec* t, double x, double y) {
    t->last_x = x;
    t->last_y = y;
}

// One step of a drag that edits the tracked object's record where it stands.
template <class Edit>
int edit_step(double* x, double* y, unsigned char key, std::int32_t track, Edit edit) {
    // A step at the same point as the last recorded one returns without reading or writing the
    // record.
    if (key == key_escape) return 2;
    NoteTrackRec* t = note_of(track);
    if (!t) return 2;
    if (*x == t->last_x && *y == t->last_y) return 0;
    Record r;
    if (r.read(t->index)) {
        edit(r);
        r.write(t->index);
    }
    record_point(t, *x, *y);
    return 0;
}

}  // namespace

std::int32_t new_note_block() {
    // A second call while a block exists returns 0 and leaves that block as it is.
    if (g_block) return 0;
    void* raw = plat::raw_alloc(sizeof(NoteTrackRec));
    if (!raw) return 0;
    // Built with placement new in raw memory, so dispose_note_block must run the destructor before
    // it frees the memory.
    g_block = new (raw) NoteTrackRec{};
    return 1;
}

// Any handle other than 1 gives null, which makes every step routine return 2.
NoteTrackRec* note_of(std::int32_t handle) { return handle == 1 ? g_block : nullptr; }

void dispose_note_block(std::int32_t* handle) {
    if (NoteTrackRec* t = note_of(*handle)) {
        t->~NoteTrackRec();
        plat::raw_free(t);
        g_block = nullptr;
    }
    *handle = 0;
}

// Lock mode 1 keeps the cursor's y at the end's y, and mode 2 keeps its x at the end's x. Mode 3
// snaps the angle of (end - cursor) to a multiple of the rotation increment. With inc = 15° and a
// = 40°, s climbs 7.5, 22.5, 37.5, 52.5, and s - 7.5 gives 45°. The cursor is then replaced
// through calcIntersectXY with the line through the end at that angle.
void restrain(double ex, double ey, double sx, double sy, double* x, double* y) {
    std::int16_t mode = 0;
    api_get_lock(&mode);
    if (mode == 1) *y = ey;
    if (mode == 2) *x = ex;
    if (mode != 3) return;
    double inc = 0;
    api_get_incrotation(&inc);
    const double d = api_dist(sx, sy, ex, ey);
    // With no increment or a zero-length segment, the cursor is left as it is.
    if (inc == 0 || d == 0) return;
    const double a = api_getangle(ex - *x, ey - *y);
    double s = inc / 2;
    if (a > inc / 2)
        while (a > s) s += inc;
    s = api_adjrot(s - inc / 2);
    double qx = 0, qy = 0, t = 0;
    api_rotcoor(d, 0, s, &qx, &qy);
    calcIntersectXY(ex + qx, ey + qy, ex, ey, *x, *y, x, y, &t);
}

void attach_point(std::int16_t bubble, std::int16_t attach, double ax, double ay, double cx, double cy, double ex,
                  double ey, double* tx, double* ty) {
    std::int16_t type = 0;
    api_getobj_type(bubble, &type);
    Record r;
    r.read(bubble);
    const double a = api_getangle(ex - ax, ey - ay);
    double c = a, distance = 0;
    if (type == api_type_circle) {
        distance = r.f(mrec::radius);
        if (attach == 1) {
            Nearest n{a};
            // Attach mode 1 snaps a circle's direction to the nearest multiple of 45°, from -45°
            // to 315°; any other mode aims straight toward E.
            for (int k = -1; k <= 7; ++k) n.offer(k * 45 * degree);
            c = n.best;
        }
    } else if (type == api_type_polygon) {
        const int sides = static_cast<std::int16_t>(get_u16(r.b, mrec::sides));
        // A polygon with no sides returns the centre, which avoids dividing 2π by zero.
        if (sides < 1) {
            *tx = ax;
            *ty = ay;
            return;
        }
        const double rho = r.f(mrec::rotation), step = 2 * pi / sides;
        // Vertices, or the middles of the sides half a step further.
        const double half = attach == 1 ? 0 : step / 2;
        Nearest n{a};
        n.offer(rho - step + half);
        for (int k = 0; k < sides; ++k) n.offer(api_adjrot(rho + k * step + half));
        c = n.best;
        // Vertices lie at the radius and side middles at radius × cos(step/2). For example, a
        // hexagon of radius 2 has side middles at 2 × cos 30° ≈ 1.732.
        distance = attach == 1 ? r.f(mrec::radius) : r.f(mrec::radius) * std::cos(step / 2);
    } else if (type == api_type_rect) {
        const double w = std::fabs(r.f(mrec::rect_w)), h = std::fabs(r.f(mrec::rect_h));
        // The rectangle is measured around (cx, cy), the cursor point, not (ax, ay). Its corners
        // and side middles are absolute points, so this branch returns before the rotation below.
        const double L = cx - w / 2, R = cx + w / 2, B = cy - h / 2, U = cy + h / 2;
        const double deg = a / degree;
        auto in = [deg](double lo, double hi) { return deg >= lo && deg <= hi; };
        *tx = cx;
        *ty = cy;
        if (attach == 1) {
            // Boundary angles match two ranges, and the later test wins; exactly 90° ends with the
            // upper-left corner.
            if (in(180, 270)) *tx = L, *ty = B;
            if (in(270, 360)) *tx = R, *ty = B;
            if (in(0, 90)) *tx = R, *ty = U;
            if (in(90, 180)) *tx = L, *ty = U;
        } else {
            if (in(135, 225)) *tx = L, *ty = cy;
            if (in(0, 45) || in(315, 360)) *tx = R, *ty = cy;
            if (in(45, 135)) *tx = cx, *ty = U;
            if (in(225, 315)) *tx = cx, *ty = B;
        }
        return;
    }
    double ox = 0, oy = 0;
    api_rotcoor(distance, 0, c, &ox, &oy);
    *tx = ax + ox;
    *ty = ay + oy;
}

// Moves the segment's start to the restrained cursor while its end E keeps its place.
int lineAction(double* x, double* y, unsigned char key, std::int32_t track) {
    return edit_step(x, y, key, track, [x, y](Record& r) {
        const double sx = r.f(mrec::ref_x), sy = r.f(mrec::ref_y);
        const double ex = sx + r.f(mrec::line_dx), ey = sy + r.f(mrec::line_dy);
        restrain(ex, ey, sx, sy, x, y);
        set_line_start(r, *x, *y, ex, ey);
    });
}

// Puts both control points on the cursor, stored relative to the curve's reference point.
int bezierAction(double* x, double* y, unsigned char key, std::int32_t track) {
    return edit_step(x, y, key, track, [x, y](Record& r) {
        const double cx = *x - r.f(mrec::ref_x), cy = *y - r.f(mrec::ref_y);
        r.set(mrec::bez_c1x, cx);
        r.set(mrec::bez_c1y, cy);
        r.set(mrec::bez_c2x, cx);
        r.set(mrec::bez_c2y, cy);
    });
}

// Unlike the other steps, this one has no same-point skip. A rectangle is centred on the cursor,
// and any other object keeps its origin at the stored offset from the cursor.
int actionProc1(double* x, double* y, unsigned char key, std::int32_t track) {
    if (key == key_escape) return 2;
    NoteTrackRec* t = note_of(track);
    if (!t) return 2;
    std::int16_t type = 0;
    api_getobj_type(t->index, &type);
    if (type == api_type_rect) {
        centre_rect(t->index, *x, *y);
    } else {
        api_setobj_initx(t->index, *x - t->offset_x);
        api_setobj_inity(t->index, *y - t->offset_y);
    }
    record_point(t, *x, *y);
    return 0;
}

int actionProc(double* x, double* y, unsigned char key, std::int32_t track) {
    if (key == key_escape) return 2;
    NoteTrackRec* t = note_of(track);
    if (!t) return 2;
    // prev starts as NaN, which compares unequal to every point, so the first step is never
    // skipped.
    if (*x == t->prev_x && *y == t->prev_y) return 0;
    t->prev_x = *x;
    t->prev_y = *y;
    // The leader is the object just before the bubble. When its record cannot be read, only the
    // point is recorded and nothing moves.
    const std::int16_t leader = static_cast<std::int16_t>(t->index - 1);
    Record seg;
    if (!seg.read(leader)) {
        record_point(t, *x, *y);
        return 0;
    }
    const double sx = seg.f(mrec::ref_x), sy = seg.f(mrec::ref_y);
    const double ex = sx + seg.f(mrec::line_dx), ey = sy + seg.f(mrec::line_dy);
    restrain(ex, ey, sx, sy, x, y);
    std::int16_t type = 0;
    api_getobj_type(t->index, &type);
    if (type == api_type_circle || type == api_type_polygon) {
        api_setobj_initx(t->index, *x - t->offset_x);
        api_setobj_inity(t->index, *y - t->offset_y);
    } else if (type == api_type_rect) {
        centre_rect(t->index, *x, *y);
    } else {
        record_point(t, *x, *y);
        return 0;
    }
    api_show_object(3, leader);
    double tx = 0, ty = 0;
    // The new leader start is aimed from the bubble's origin toward the leader's fixed end.
    attach_point(t->index, t->attach, *x - t->offset_x, *y - t->offset_y, *x, *y, ex, ey, &tx, &ty);
    set_line_start(seg, tx, ty, ex, ey);
    seg.write(leader);
    api_show_object(3, leader);
    record_point(t, *x, *y);
    return 0;
}

namespace {

void hide_marks() {
    api_showobj_pivotpoint(2);
    api_showobj_handlepoint(2);
}

// After a drag: the marks and the object shown, the object selected.
void end_drag(std::int16_t index) {
    api_showobj_pivotpoint(1);
    api_showobj_handlepoint(1);
    api_show_object(1, index);
    api_set_selobj(index);
}

// The drag of a bubble, with its leader segment (the object before it) or
// without one.
std::int16_t drag_bubble(std::int16_t bubble, bool with_leader, std::int32_t track, double* x, double* y) {
    NoteTrackRec* t = note_of(track);
    if (!t) return 0;
    api_set_selobj(bubble);
    t->index = bubble;
    const DragStart start = drag_start(bubble);
    // The offset from the object's origin to its handle, so the object keeps its place relative to
    // the cursor during the drag.
    t->offset_x = start.hx - start.ix;
    t->offset_y = start.hy - start.iy;
    // A click before the cursor ever moved drops the bubble where it is.
    record_point(t, start.hx, start.hy);
    t->prev_x = t->prev_y = std::numeric_limits<double>::quiet_NaN();
    const std::int16_t leader = static_cast<std::int16_t>(bubble - 1);
    api_show_object(2, bubble);
    if (with_leader) {
        api_show_object(2, leader);
        api_show_object(3, leader);
    }
    hide_marks();
    const std::int16_t r = api_blink_obj(bubble, 1, with_leader ? actionProc : actionProc1, track);
    apply_drag(bubble, start, r, t->last_x, t->last_y, x, y);
    if (with_leader) api_show_object(1, leader);
    end_drag(bubble);
    // Returns 1 only when the blink ended with result 0.
    return r == 0 ? 1 : 0;
}

// The drag of the last object's shape by step.
std::int16_t drag_last(std::int32_t track, ApiStepRoutine step, double* x, double* y) {
    NoteTrackRec* t = note_of(track);
    std::int16_t index = 0;
    if (!t || !api_get_lastobj(&index)) return 0;
    api_set_selobj(index);
    t->index = index;
    // Its start is where a click before any step leaves it.
    double sx = 0, sy = 0;
    api_getobj_initx(index, &sx);
    api_getobj_inity(index, &sy);
    record_point(t, sx, sy);
    api_show_object(2, index);
    hide_marks();
    const std::int16_t r = api_blink_obj(index, 1, step, track);
    // The last point is passed back only when the drag ended with result 0; on Escape, *x and *y
    // stay unchanged.
    if (r == 0) {
        *x = t->last_x;
        *y = t->last_y;
    }
    end_drag(index);
    return r == 0 ? 1 : 0;
}

}  // namespace

std::int16_t doTrack(std::int16_t bubble, std::int16_t attach, std::int32_t track, double* x, double* y) {
    NoteTrackRec* t = note_of(track);
    if (!t) return 0;
    // The attachment mode is stored before the drag, because actionProc reads it on every step.
    t->attach = attach;
    return drag_bubble(bubble, true, track, x, y);
}

std::int16_t doTrack1(std::int32_t track, double* x, double* y) {
    std::int16_t index = 0;
    // Drags the drawing's last object without a leader.
    if (!api_get_lastobj(&index)) return 0;
    return drag_bubble(index, false, track, x, y);
}

std::int16_t trackLine(std::int32_t track, double* x, double* y) { return drag_last(track, lineAction, x, y); }

std::int16_t trackBezier(std::int32_t track, double* x, double* y) { return drag_last(track, bezierAction, x, y); }

}  // namespace drav::notes
