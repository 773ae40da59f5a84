/*
 * Records drawing calls as PICT opcodes with big-endian operands, plays a Picture into a Port
 * scaled from its frame to a destination rectangle, and converts Pictures to and from PICT bytes.
 * PictureRecorder remembers the last DrawState it wrote, so each drawing call first emits only the
 * state opcodes that changed, and it appends ops in chunks that finish joins. draw_picture saves
 * the port's pen, colours and clip, replays each op through a Mapping, then restores them.
 * read_picture walks the bytes with a bounds-checked Cursor, sizing each opcode's data with
 * data_length. add_bitmap appends a packed one-bit image sampled from a port.
 */
#include "platform/core/picture.h"

#include <algorithm>
#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <iterator>
#include <type_traits>

#include "platform/core/region.h"

namespace plat {

namespace {

// A polygon's size is a 16-bit word: 10 bytes and 4 a point.
constexpr std::size_t max_poly_points = (0x7FFF - 10) / 4;

// Writes the low 16 bits, high byte first; a negative value goes out in two's complement, so -1 is
// FF FF.
template <class Bytes>
void put16(Bytes& d, int v) {
    d.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    d.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

template <class Bytes>
void put_point(Bytes& d, Point p) {
    // Vertical first, then horizontal: the order get_point reads back.
    put16(d, p.v);
    put16(d, p.h);
}

template <class Bytes>
void put_rect(Bytes& d, const Rect& r) {
    put16(d, r.top);
    put16(d, r.left);
    put16(d, r.bottom);
    put16(d, r.right);
}

// Reads the word at `at` as signed; bytes at and at + 1 must exist, and every caller checks the
// data length first.
std::int16_t get16(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(d[at] << 8 | d[at + 1]));
}

Point get_point(std::span<const std::uint8_t> d, std::size_t at) {
    return {get16(d, at), get16(d, at + 2)};
}

Rect get_rect(std::span<const std::uint8_t> d, std::size_t at) {
    return {get16(d, at), get16(d, at + 2), get16(d, at + 4), get16(d, at + 6)};
}

// The picture's frame onto the destination rectangle. Both sides are
// below 2^17 and the products below 2^33, so a double quotient rounds down
// to the integer one (an inexact quotient lies at least 1 / 2^17 from the
// next integer, its rounding error below 2^-20). The coordinates of the
// frame and a frame's width or height around it, where nearly every point
// of a recorded drawing lies, are looked up instead: a large picture maps
// hundreds of thousands of points.
struct Mapping {
    Rect from, to;
    // Widths and heights of the frame and the destination, held in long long so that products such
    // as (x - from.left) * tw cannot overflow.
    long long fw, fh, tw, th;
    // The frame's sides as doubles: the divisors of map_h and map_v.
    double dfw, dfh;
    long long h0, v0;  // the first coordinate of each table
    // hs[i] is the mapped h of h0 + i, running from one frame width left of the frame to one width
    // right of it, 3 * fw + 1 entries; vs is the same for v.
    std::vector<std::int16_t> hs, vs;
    Mapping(const Rect& f, const Rect& t)
        : from(f),
          to(t),
          fw(f.right - f.left),
          fh(f.bottom - f.top),
          tw(t.right - t.left),
          th(t.bottom - t.top),
          dfw(static_cast<double>(fw)),
          dfh(static_cast<double>(fh)),
          h0(f.left - fw),
          v0(f.top - fh) {
        // A frame too large for tables worth their making maps each point.
        if (fw <= 0 || fh <= 0 || fw > 8192 || fh > 8192) return;
        // Example: a frame from 0 to 100 across gives h0 = -100 and 301 entries, covering h from
        // -100 through 200.
        hs.resize(static_cast<std::size_t>(3 * fw + 1));
        for (std::size_t i = 0; i < hs.size(); ++i) hs[i] = map_h(h0 + static_cast<long long>(i));
        vs.resize(static_cast<std::size_t>(3 * fh + 1));
        for (std::size_t i = 0; i < vs.size(); ++i) vs[i] = map_v(v0 + static_cast<long long>(i));
    }
    // Rounded down without the library's floor, which is a call here.
    static long long down(double q) {
        // Casting truncates toward zero, which for a negative fraction lies above q, so one is
        // taken off: -2.5 truncates to -2 and yields -3.
        const long long t = static_cast<long long>(q);
        return static_cast<double>(t) > q ? t - 1 : t;
    }
    std::int16_t map_h(long long x) const {
        // Example: a frame with left 0, width 100, onto left 10, width 50: x = 3 gives 150 / 100 =
        // 1.5, rounded down to 1, so 11; x = -3 gives -1.5, rounded down to -2, so 8.
        return clamp16(to.left + down(static_cast<double>((x - from.left) * tw) / dfw));
    }
    std::int16_t map_v(long long y) const {
        return clamp16(to.top + down(static_cast<double>((y - from.top) * th) / dfh));
    }
    std::int16_t h(long long x) const {
        // A coordinate below h0 wraps to a huge unsigned index and, like one past the end, falls
        // through to map_h; an empty table sends every coordinate there.
        const auto i = static_cast<std::size_t>(x - h0);
        return i < hs.size() ? hs[i] : map_h(x);
    }
    std::int16_t v(long long y) const {
        const auto i = static_cast<std::size_t>(y - v0);
        return i < vs.size() ? vs[i] : map_v(y);
    }
    // Point holds v before h, so each coordinate goes through its own table.
    Point point(Point p) const { return {v(p.v), h(p.h)}; }
    Rect rect(const Rect& r) const { return {v(r.top), h(r.left), v(r.bottom), h(r.right)}; }
    // Pen sizes scale but never below one pixel; an empty side stays empty.
    Point size(Point s) const {
        const auto one = [](long long n, long long num, long long den) {
            // Example: a pen 3 wide, from a frame 100 wide into 20: 3 * 20 / 100 = 0, raised to 1.
            // A size of 0 or less is kept as it is.
            return n <= 0 ? clamp16(n) : clamp16(std::max<long long>(1, n * num / den));
        };
        return {one(s.v, th, fh), one(s.h, tw, fw)};
    }
    Region region(const Region& r) const {
        Region out;
        // Each edge's two ends are mapped on their own into a new region.
        for (const Region::Edge& e : r.edges()) out.add_edge(point(e.a), point(e.b));
        return out;
    }
};

// kind is the verb from an opcode's low bits; any value other than frame, paint or erase inverts.
void shape_op(Port& port, std::uint16_t kind, bool oval, const Rect& r) {
    switch (kind) {
        case pict::frame: oval ? port.frame_oval(r) : port.frame_rect(r); break;
        case pict::paint: oval ? port.paint_oval(r) : port.paint_rect(r); break;
        case pict::erase: oval ? port.erase_oval(r) : port.erase_rect(r); break;
        default: oval ? port.invert_oval(r) : port.invert_rect(r); break;
    }
}

}  // namespace

// ---- Recording ----

void PictureRecorder::sync(const DrawState& s) {
    DrawState& r = recorded_;
    // Nearly always nothing changed since the last operation.
    static_assert(std::has_unique_object_representations_v<DrawState>);
    // A byte comparison only tells equal states apart because DrawState has no padding bytes,
    // which the static_assert above requires.
    if (std::memcmp(&s, &r, sizeof(DrawState)) == 0) return;
    PictBytes d;
    // emit appends an op holding the bytes built so far and leaves d empty for the next one.
    const auto emit = [&](std::uint16_t op) {
        add({op, std::move(d)});
        d = {};
    };
    if (s.clip != r.clip) {
        // The clip is written as a 10-byte region: its size word, then its bounding box.
        put16(d, 10);
        put_rect(d, s.clip);
        emit(pict::op_clip);
    }
    if (s.pen_size != r.pen_size) {
        put_point(d, s.pen_size);
        emit(pict::op_pen_size);
    }
    if (s.mode != r.mode) {
        put16(d, s.mode);
        emit(pict::op_pen_mode);
    }
    if (s.pattern != r.pattern) {
        d.assign(s.pattern.begin(), s.pattern.end());
        emit(pict::op_pen_pattern);
    }
    if (s.fore != r.fore) {
        put16(d, s.fore.red);
        put16(d, s.fore.green);
        put16(d, s.fore.blue);
        emit(pict::op_fore_color);
    }
    if (s.back != r.back) {
        put16(d, s.back.red);
        put16(d, s.back.green);
        put16(d, s.back.blue);
        emit(pict::op_back_color);
    }
    // recorded_ takes the new state only after the ops are emitted, so the next call compares
    // against what the recording now says.
    r = s;
}

void PictureRecorder::line(const DrawState& s, Point from, Point to) {
    sync(s);
    const auto hi = [](std::int16_t v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); };
    const auto lo = [](std::int16_t v) { return static_cast<std::uint8_t>(v & 0xFF); };
    // Eight bytes: the start point, then the end point, each v before h.
    add({pict::op_line, {hi(from.v), lo(from.v), hi(from.h), lo(from.h), hi(to.v), lo(to.v),
                                            hi(to.h), lo(to.h)}});
}

void PictureRecorder::shape(const DrawState& s, std::uint16_t opcode, const Rect& r) {
    sync(s);
    PictBytes d;
    put_rect(d, r);
    add({opcode, std::move(d)});
}

void PictureRecorder::poly(const DrawState& s, std::uint16_t opcode,
                           std::span<const Point> points) {
    // max_poly_points is (32767 - 10) / 4 = 8189, the most points whose size word stays within
    // 0x7FFF.
    if (points.size() > max_poly_points) {
        // A filled, erased or inverted polygon becomes one region. A frame is cut into pieces that
        // each start at the last point of the one before: 20000 points go as pieces starting at 0,
        // 8188 and 16376, so no segment is lost.
        if (opcode != pict::op_poly + pict::frame) {
            // Too long for one polygon: the same pixels as a region.
            Region area;
            area.add_polygon(points);
            // The region opcode keeps the polygon's verb: op_poly + paint becomes op_region +
            // paint.
            region(s, static_cast<std::uint16_t>(pict::op_region + (opcode - pict::op_poly)), area);
            return;
        }
        // A frame goes in pieces that share their end points.
        for (std::size_t i = 0; i + 1 < points.size(); i += max_poly_points - 1)
            poly(s, opcode, points.subspan(i, std::min(max_poly_points, points.size() - i)));
        return;
    }
    sync(s);
    PictBytes d;
    d.reserve(10 + 4 * points.size());
    // The size word counts itself, the 8-byte bounding box and 4 bytes for each point: three
    // points give 22.
    put16(d, static_cast<int>(10 + 4 * points.size()));
    // Starts inverted so the first point sets every side; an empty span leaves it inverted.
    Rect box{32767, 32767, -32768, -32768};
    for (const Point& p : points) {
        box = {std::min(box.top, p.v), std::min(box.left, p.h), std::max(box.bottom, p.v),
               std::max(box.right, p.h)};
    }
    put_rect(d, box);
    for (const Point& p : points) put_point(d, p);
    add({opcode, std::move(d)});
}

void PictureRecorder::region(const DrawState& s, std::uint16_t opcode, const Region& rgn) {
    // Each piece the encoder returns becomes its own op with the same opcode; an empty result
    // records nothing, not even the state.
    std::vector<std::vector<std::uint8_t>> pieces = encode_region(rgn);
    if (pieces.empty()) return;
    sync(s);
    for (auto& piece : pieces) add({opcode, std::move(piece)});
}

int PictureRecorder::comment(std::int16_t kind, std::span<const std::uint8_t> data) {
    // Data longer than a signed 16-bit count can state is refused: 0, and nothing recorded.
    if (data.size() > 0x7FFF) return 0;
    PictBytes d;
    put16(d, kind);
    // Without data only the kind is kept, as a short comment; otherwise the kind, the length and
    // the bytes form a long comment.
    if (data.empty()) {
        add({pict::op_short_comment, std::move(d)});
        return 1;
    }
    put16(d, static_cast<int>(data.size()));
    d.insert(d.end(), data.begin(), data.end());
    add({pict::op_long_comment, std::move(d)});
    return 1;
}

void PictureRecorder::add(PictOp&& op) {
    // A new chunk is started and reserved once the last one holds chunk_ops, so a long recording
    // grows by adding chunks instead of reallocating one ever larger vector.
    if (chunks_.empty() || chunks_.back().size() == chunk_ops) {
        chunks_.emplace_back();
        chunks_.back().reserve(chunk_ops);
    }
    chunks_.back().push_back(std::move(op));
}

Picture PictureRecorder::finish() {
    Picture p;
    p.frame = frame_;
    std::size_t n = 0;
    for (const auto& c : chunks_) n += c.size();
    p.ops.reserve(n);
    // The ops are moved, not copied, into one vector in recording order.
    for (auto& c : chunks_) p.ops.insert(p.ops.end(), std::make_move_iterator(c.begin()), std::make_move_iterator(c.end()));
    chunks_.clear();
    // With recorded_ reset, the next recording starts by emitting every state that differs from
    // the default.
    recorded_ = {};
    return p;
}

// ---- Playback ----

int draw_picture(Port& port, const Picture& picture, const Rect& dst) {
    // An empty frame or destination plays nothing and returns 0.
    if (picture.frame.empty() || dst.empty()) return 0;
    const Mapping map(picture.frame, dst);
    const PenState saved_pen = port.pen_state();
    const RGBColor saved_fore = port.fore_color(), saved_back = port.back_color();
    const Rect saved_clip = port.clip();
    // Playback starts from a normal pen, black on white, whatever the port held, so only the
    // picture's own state opcodes apply; all of it is restored at the end.
    port.pen_normal();
    port.set_fore_color({0, 0, 0});
    port.set_back_color({0xFFFF, 0xFFFF, 0xFFFF});

    // Drops to 0 when any op is malformed or not played, but playback goes on to the end.
    int all_played = 1;
    // The pen is kept in picture coordinates, so relative line ops add their offsets before
    // mapping rather than to rounded port positions.
    Point at;  // the pen in the picture's own coordinates
    Rect last_rect, last_oval;
    // A scaled-down drawing maps many strokes in a row onto the same pixels
    // (a small text's become dots): a line the same as the one just drawn,
    // with nothing between them, paints nothing new unless it flips pixels
    // or a recording is to keep it.
    bool repeat_known = false;
    Point last_from, last_to;
    // Skipping is allowed only when the port is recording neither a picture nor a region, either
    // of which would lose the stroke.
    const bool may_skip = !port.recording_picture() && !port.recording_region();
    const auto line = [&](Point from, Point to) {
        const Point f{map.v(from.v), map.h(from.h)}, t{map.v(to.v), map.h(to.h)};
        at = to;
        // at has already moved, so a line_from after a skipped line still starts from the right
        // point.
        if (repeat_known && f == last_from && t == last_to) return;
        port.move_to(f.h, f.v);
        port.line_to(t.h, t.v);
        // A repeat is skipped only when the mode's low two bits differ from patXor's, because
        // drawing the same line twice in that mode would undo it.
        repeat_known = may_skip && (port.pen_state().mode & 3) != (patXor & 3);
        last_from = f;
        last_to = t;
    };
    for (const PictOp& op : picture.ops) {
        const std::span<const std::uint8_t> d = op.data;
        const std::size_t n = d.size();
        const std::uint16_t code = op.opcode;
        // Any opcode outside the line opcodes ends a run of repeats, since a state change or a
        // shape between two lines can make the second one show.
        if (code < pict::op_line || code > pict::op_short_line_from) repeat_known = false;
        bool ok = true;
        if (code == pict::op_end) break;
        // A rectangle op carries its verb in the low bits; the form with the 8 bit has no data and
        // reuses last_rect, so op_rect + 8 + paint paints the previous rectangle again.
        if (code >= pict::op_rect && code <= pict::op_rect + pict::invert + 8 &&
            (code & 7) <= pict::invert) {
            const bool same = (code & 8) != 0;
            if (same ? n != 0 : n != 8) {
                ok = false;
            } else {
                if (!same) last_rect = get_rect(d, 0);
                shape_op(port, code & 3, false, map.rect(last_rect));
            }
        } else if (code >= pict::op_oval && code <= pict::op_oval + pict::invert + 8 &&
                   (code & 7) <= pict::invert) {
            const bool same = (code & 8) != 0;
            if (same ? n != 0 : n != 8) {
                ok = false;
            } else {
                if (!same) last_oval = get_rect(d, 0);
                shape_op(port, code & 3, true, map.rect(last_oval));
            }
        } else if (code >= pict::op_poly && code <= pict::op_poly + pict::invert) {
            // The size word must equal the data length and leave whole 4-byte points after the
            // 10-byte header; the stored bounding box is not used, and each point is mapped
            // separately.
            if (n < 10 || static_cast<std::uint16_t>(get16(d, 0)) != n || (n - 10) % 4 != 0) {
                ok = false;
            } else {
                std::vector<Point> pts;
                for (std::size_t at_byte = 10; at_byte < n; at_byte += 4)
                    pts.push_back(map.point(get_point(d, at_byte)));
                switch (code - pict::op_poly) {
                    case pict::frame: port.frame_poly(pts); break;
                    case pict::paint: port.paint_poly(pts); break;
                    case pict::erase: port.erase_poly(pts); break;
                    default: port.invert_poly(pts); break;
                }
            }
        } else if (code >= pict::op_region && code <= pict::op_region + pict::invert) {
            Region rgn;
            // Region bytes that do not decode are passed over, and the result drops to 0.
            if (!decode_region(d, rgn)) {
                ok = false;
            } else {
                const Region mapped = map.region(rgn);
                switch (code - pict::op_region) {
                    case pict::frame: port.frame_region(mapped); break;
                    case pict::paint: port.paint_region(mapped); break;
                    case pict::erase: port.erase_region(mapped); break;
                    default: port.invert_region(mapped); break;
                }
            }
        } else {
            switch (code) {
                case pict::op_nop:
                // These ops carry nothing to draw; only their lengths are checked.
                case pict::op_default_hilite: ok = n == 0; break;
                case pict::op_version: ok = n == 2; break;
                // The 24 bytes match the extended header that picture_bytes writes.
                case pict::op_header: ok = n == 24; break;
                case pict::op_clip:
                    // Only the clip's bounding box is kept: ports clip to rectangles.
                    ok = n >= 10 && static_cast<std::uint16_t>(get16(d, 0)) == n;
                    // The picture's clip is intersected with the port's clip from before playback,
                    // so a picture never draws outside it.
                    if (ok) port.set_clip(sect_rect(saved_clip, map.rect(get_rect(d, 2))));
                    break;
                case pict::op_pen_size:
                    ok = n == 4;
                    if (ok) {
                        // Pen sizes scale with the mapping, but never below one pixel.
                        const Point s = map.size(get_point(d, 0));
                        port.set_pen_size(s.h, s.v);
                    }
                    break;
                case pict::op_pen_mode:
                    // A mode outside 0 to notPatBic is refused.
                    ok = n == 2 && get16(d, 0) >= 0 && get16(d, 0) <= notPatBic;
                    if (ok) port.set_pen_mode(get16(d, 0));
                    break;
                case pict::op_pen_pattern:
                    ok = n == 8;
                    if (ok) {
                        Pattern p;
                        std::copy(d.begin(), d.end(), p.begin());
                        port.set_pen_pattern(p);
                    }
                    break;
                case pict::op_fore_color:
                case pict::op_back_color:
                    ok = n == 6;
                    if (ok) {
                        // Each component is an unsigned 16-bit value, read through get16 and cast
                        // back.
                        const RGBColor c{static_cast<std::uint16_t>(get16(d, 0)),
                                         static_cast<std::uint16_t>(get16(d, 2)),
                                         static_cast<std::uint16_t>(get16(d, 4))};
                        code == pict::op_fore_color ? port.set_fore_color(c)
                                                    : port.set_back_color(c);
                    }
                    break;
                case pict::op_line:
                    ok = n == 8;
                    if (ok) line(get_point(d, 0), get_point(d, 4));
                    break;
                case pict::op_line_from:
                    ok = n == 4;
                    if (ok) line(at, get_point(d, 0));
                    break;
                case pict::op_short_line:
                    ok = n == 6;
                    if (ok) {
                        const Point from = get_point(d, 0);
                        // A full start point, then signed byte offsets, horizontal in d[4] and
                        // vertical in d[5]: from v 10, h 10 with FF 02 ends at v 12, h 9.
                        line(from, {clamp16(from.v + static_cast<std::int8_t>(d[5])),
                                    clamp16(from.h + static_cast<std::int8_t>(d[4]))});
                    }
                    break;
                case pict::op_short_line_from:
                    ok = n == 2;
                    // The same offsets from the current pen: horizontal in d[0], vertical in d[1].
                    if (ok)
                        line(at, {clamp16(at.v + static_cast<std::int8_t>(d[1])),
                                  clamp16(at.h + static_cast<std::int8_t>(d[0]))});
                    break;
                case pict::op_short_comment: ok = n == 2; break;
                case pict::op_long_comment:
                    // The kind, a 16-bit length, then exactly that many bytes.
                    ok = n >= 4 && static_cast<std::uint16_t>(get16(d, 2)) + 4u == n;
                    break;
                // Any other opcode is passed over and clears the result.
                default: ok = false; break;
            }
        }
        if (!ok) all_played = 0;
    }

    // Pen, colours and clip return to what the port had before playback.
    port.set_pen_state(saved_pen);
    port.set_fore_color(saved_fore);
    port.set_back_color(saved_back);
    port.set_clip(saved_clip);
    return all_played;
}

// ---- PICT data ----

namespace {

// Two big-endian words, the high half first.
void put32(std::vector<std::uint8_t>& d, std::uint32_t v) {
    put16(d, static_cast<int>(v >> 16));
    put16(d, static_cast<int>(v & 0xFFFF));
}

// A cursor over untrusted bytes: every read is checked first.
class Cursor {
public:
    // peek and take do not check bounds themselves; each caller confirms the size with has first.
    explicit Cursor(std::span<const std::uint8_t> b) : b_(b) {}
    std::size_t pos() const { return pos_; }
    std::size_t left() const { return b_.size() - pos_; }
    bool has(std::size_t n) const { return n <= left(); }
    // The byte n ahead (caller checked has(n + 1)).
    std::uint8_t peek8(std::size_t n) const { return b_[pos_ + n]; }
    std::uint16_t peek16(std::size_t n) const {
        return static_cast<std::uint16_t>(b_[pos_ + n] << 8 | b_[pos_ + n + 1]);
    }
    std::uint32_t peek32(std::size_t n) const {
        return static_cast<std::uint32_t>(peek16(n)) << 16 | peek16(n + 2);
    }
    void skip(std::size_t n) { pos_ += n; }
    std::span<const std::uint8_t> take(std::size_t n) {
        auto s = b_.subspan(pos_, n);
        pos_ += n;
        return s;
    }

private:
    std::span<const std::uint8_t> b_;
    std::size_t pos_ = 0;
};

constexpr long unknown = -1;

// Bytes of a count-prefixed field at `at` of the data: the prefix of
// `width` bytes holds the count of what follows; -1 when the prefix is not there.
long counted(const Cursor& c, std::size_t at, int width) {
    if (!c.has(at + static_cast<std::size_t>(width))) return unknown;
    // Example: a one-byte count at offset 4 holding 5 gives 4 + 1 + 5 = 10 data bytes.
    const std::uint32_t n = width == 1 ? c.peek8(at) : width == 2 ? c.peek16(at) : c.peek32(at);
    // Counts above 2^31 - 1 are refused, so the sum stays within long.
    if (n > 0x7FFFFFFF) return unknown;
    return static_cast<long>(at) + width + static_cast<long>(n);
}

// A region or polygon: its first word counts itself.
long self_sized(const Cursor& c) {
    if (!c.has(2)) return unknown;
    // The word counts its own two bytes, so a value under 2 cannot be a size.
    const long n = c.peek16(0);
    return n >= 2 ? n : unknown;
}

// A bitmap or pixel map operation (0x90, 0x91, 0x98, 0x99, 0x9A, 0x9B):
// its header, colour table, rectangles, mode, mask region and rows.
long bitmap_length(std::uint16_t op, const Cursor& c) {
    // Opcodes from 0x9A skip 4 leading bytes and always hold a pixel map, those from 0x98 may pack
    // their rows, and odd opcodes carry a mask region.
    const bool direct = op >= 0x9A, packed = op >= 0x98, masked = (op & 1) != 0;
    std::size_t at = direct ? 4 : 0;
    if (!c.has(at + 10)) return unknown;
    // The top bit of the row word marks a pixel map and the low 14 bits give the bytes per row;
    // the bounds follow, with top at +2 and bottom at +6.
    const std::uint16_t row_word = c.peek16(at);
    const bool pixmap = direct || (row_word & 0x8000) != 0;
    const std::size_t row_bytes = row_word & 0x3FFF;
    const long height = static_cast<std::int16_t>(c.peek16(at + 6)) - static_cast<std::int16_t>(c.peek16(at + 2));
    if (height < 0) return unknown;
    at += 10;
    std::uint16_t pack_type = 0;
    if (pixmap) {
        // A pixel map adds 36 bytes of header, with the pack type in its second word.
        if (!c.has(at + 36)) return unknown;
        pack_type = c.peek16(at + 2);
        at += 36;
        if (!direct) {
            if (!c.has(at + 8)) return unknown;
            // An indexed colour table is an 8-byte header whose last word is the entry count minus
            // one, then 8 bytes for each entry: a count word of 255 means 256 entries and 2056
            // bytes.
            const std::size_t entries = static_cast<std::size_t>(c.peek16(at + 6)) + 1;
            at += 8 + entries * 8;
        }
    }
    at += 8 + 8 + 2;  // source, destination, mode
    if (masked) {
        if (!c.has(at + 2)) return unknown;
        const std::size_t rgn = c.peek16(at);
        // A mask region is at least its size word and bounding box, 10 bytes.
        if (rgn < 10) return unknown;
        at += rgn;
    }
    // Rows are stored unpacked when fewer than 8 bytes or with pack type 1 or 2, and then every
    // row has the same length.
    const bool rows_packed = packed && row_bytes >= 8 && pack_type != 1 && pack_type != 2;
    if (!rows_packed) {
        std::size_t row = row_bytes;
        // Pack type 2 drops the pad byte of each 32-bit pixel.
        if (packed && pack_type == 2) row = row_bytes / 4 * 3;
        return static_cast<long>(at + row * static_cast<std::size_t>(height));
    }
    // Each packed row starts with its own length: two bytes when rows are over 250 bytes,
    // otherwise one, as add_bitmap writes them.
    const int count_bytes = row_bytes > 250 ? 2 : 1;
    for (long r = 0; r < height; ++r) {
        if (!c.has(at + count_bytes)) return unknown;
        at += count_bytes + (count_bytes == 2 ? c.peek16(at) : c.peek8(at));
        // The cap keeps the running offset within the long that is returned.
        if (at > 0x7FFFFFFF) return unknown;
    }
    return static_cast<long>(at);
}

// How many data bytes follow the opcode; -1 when that cannot be known.
long data_length(std::uint16_t op, const Cursor& c, bool v2) {
    // Data lengths of opcodes below 0x24; a negative entry is a length this reader cannot work
    // out, which makes read_picture refuse the whole picture.
    static constexpr std::int8_t fixed[0x24] = {
        0,  -1, 8, 2, 1, 2, 4, 4, 2, 8, 8, 4, 4, 2, 4, 4,   // 0x00-0x0F
        8,  -2, -1, -1, -1, 2, 2, 0, 0, 0, 6, 6, 0, 6, 0, 6,  // 0x10-0x1F
        8,  4,  6, 2,                                        // 0x20-0x23
    };
    if (op < 0x24) {
        if (op == pict::op_clip) return self_sized(c);
        if (op == pict::op_version) return v2 ? 2 : 1;
        return fixed[op] >= 0 ? fixed[op] : unknown;  // pixel patterns are not read
    }
    if (op < 0x28) return counted(c, 0, 2);
    switch (op) {
        case pict::op_long_text: return counted(c, 4, 1);
        case pict::op_dh_text:
        case pict::op_dv_text: return counted(c, 1, 1);
        case pict::op_dhdv_text: return counted(c, 2, 1);
        default: break;
    }
    if (op < 0x30) return counted(c, 0, 2);
    // From 0x30 to 0x5F, an opcode with the 8 bit set has no data and the others carry an 8-byte
    // rectangle.
    if (op < 0x60) return (op & 8) ? 0 : 8;
    // From 0x60 to 0x6F: 12 bytes, or 4 in the form with the 8 bit set.
    if (op < 0x70) return (op & 8) ? 4 : 12;
    // From 0x70 to 0x8F: no data with the 8 bit set, otherwise a self-sized block.
    if (op < 0x90) return (op & 8) ? 0 : self_sized(c);
    if (op < 0xA0) {
        if ((op >= 0x92 && op <= 0x97) || op >= 0x9C) return counted(c, 0, 2);
        return bitmap_length(op, c);
    }
    if (op == pict::op_short_comment) return 2;
    if (op == pict::op_long_comment) return counted(c, 2, 2);
    // The opcodes past this point are known only in version 2, so a version-1 picture that uses
    // one is refused.
    if (!v2) return unknown;
    if (op < 0xB0) return counted(c, 0, 2);
    if (op < 0xD0) return 0;
    if (op < 0x100) return counted(c, 0, 4);
    // Example: 0x0200 has (0x0200 >> 8) * 2 = 4 data bytes.
    if (op < 0x8000) return static_cast<long>(op >> 8) * 2;
    if (op < 0x8100) return 0;
    return counted(c, 0, 4);
}

}  // namespace

std::vector<std::uint8_t> picture_bytes(const Picture& picture) {
    std::vector<std::uint8_t> d;
    // Patched at the end with the low 16 bits of the total length.
    put16(d, 0);  // the size, below
    put_rect(d, picture.frame);
    put16(d, pict::op_version);
    // 0x02FF after op_version is what read_picture requires before it reads two-byte opcodes.
    put16(d, 0x02FF);
    put16(d, pict::op_header);
    put16(d, 0xFFFE);  // the extended form: resolution and source rectangle
    put16(d, 0);
    put32(d, 0x00480000);
    put32(d, 0x00480000);
    put_rect(d, picture.frame);
    put32(d, 0);
    for (const PictOp& op : picture.ops) {
        // Ops after an op_end are dropped, and exactly one op_end is written last.
        if (op.opcode == pict::op_end) break;
        put16(d, op.opcode);
        d.insert(d.end(), op.data.begin(), op.data.end());
        // Odd-length data is padded so the next opcode starts on an even offset, as read_picture
        // expects in version 2.
        if (d.size() % 2) d.push_back(0);
    }
    put16(d, pict::op_end);
    d[0] = static_cast<std::uint8_t>((d.size() >> 8) & 0xFF);
    d[1] = static_cast<std::uint8_t>(d.size() & 0xFF);
    return d;
}

int read_picture(std::span<const std::uint8_t> bytes, Picture* out) {
    if (!out) return 0;
    *out = {};
    Cursor c(bytes);
    // 12 bytes cover the size word, the frame and the first version word.
    if (!c.has(12)) return 0;
    Picture p;
    // The leading size word is not read; the opcodes themselves decide where the picture ends.
    p.frame = {static_cast<std::int16_t>(c.peek16(2)), static_cast<std::int16_t>(c.peek16(4)),
               static_cast<std::int16_t>(c.peek16(6)), static_cast<std::int16_t>(c.peek16(8))};
    c.skip(10);
    bool v2 = false;
    // This word selects one-byte opcodes; op_version followed by 0x02FF selects two-byte ones, and
    // anything else is refused.
    if (c.peek16(0) == 0x1101) {
        c.skip(2);
    } else if (c.has(4) && c.peek16(0) == pict::op_version && c.peek16(2) == 0x02FF) {
        v2 = true;
        c.skip(4);
    } else {
        return 0;
    }
    for (;;) {
        // In version 2 each opcode starts on an even offset, so the pad byte left by odd-length
        // data is skipped.
        if (v2 && c.pos() % 2) {
            if (!c.has(1)) return 0;
            c.skip(1);
        }
        const std::size_t opsize = v2 ? 2 : 1;
        if (!c.has(opsize)) return 0;
        const std::uint16_t op = v2 ? c.peek16(0) : c.peek8(0);
        c.skip(opsize);
        if (op == pict::op_end) break;
        const long n = data_length(op, c, v2);
        // An opcode whose length is unknown or runs past the end rejects the whole picture, and
        // out stays empty.
        if (n < 0 || !c.has(static_cast<std::size_t>(n))) return 0;
        const auto data = c.take(static_cast<std::size_t>(n));
        // Version and header ops are read but not kept; picture_bytes writes its own.
        if (op == pict::op_version || op == pict::op_header) continue;
        p.ops.push_back({op, PictBytes(data)});
    }
    *out = std::move(p);
    return 1;
}

namespace {

// PackBits: runs of 2 to 128 equal bytes as (1 - n, byte), the rest literally.
void pack_row(const std::vector<std::uint8_t>& row, std::vector<std::uint8_t>& out) {
    // Example: 5 5 5 7 8 becomes FE 05 (a run of 3, since 257 - 3 = 254), then 01 07 08 (two
    // literal bytes).
    std::size_t i = 0;
    while (i < row.size()) {
        std::size_t run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
        if (run >= 2) {
            out.push_back(static_cast<std::uint8_t>(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        std::size_t lit = 1;
        // A literal stops before a pair of equal bytes, so that pair can start a run.
        while (i + lit < row.size() && lit < 128 &&
               !(i + lit + 1 < row.size() && row[i + lit] == row[i + lit + 1]))
            ++lit;
        out.push_back(static_cast<std::uint8_t>(lit - 1));
        out.insert(out.end(), row.begin() + static_cast<long>(i), row.begin() + static_cast<long>(i + lit));
        i += lit;
    }
}

}  // namespace

namespace {

// Sets the bit (leftmost pixel the byte's top bit) of each of the n pixels
// from p that is not white.
void or_dark_bits(const std::uint32_t* p, int n, std::uint8_t* bits) {
    int x = 0;
#if defined(__SSE2__)
    // OR-ing the top byte with all ones leaves it out of the comparison, so a white pixel becomes
    // exactly 0xFFFFFFFF.
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i white = _mm_set1_epi32(-1);
    for (; x + 8 <= n; x += 8) {
        const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x)), alpha);
        const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x + 4)), alpha);
        // Bit i: pixel x + i is white.
        const int lit = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, white))) |
                        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(b, white))) << 4;
        // The dark pixels' bits, the first pixel's the top one.
        static constexpr auto reversed = [] {
            std::array<std::uint8_t, 256> t{};
            for (int v = 0; v < 256; ++v)
                for (int i = 0; i < 8; ++i)
                    if (v & (1 << i)) t[static_cast<std::size_t>(v)] |= static_cast<std::uint8_t>(0x80 >> i);
            return t;
        }();
        // ~lit sets a bit for each dark pixel, and the table reverses their order so the first
        // pixel lands in the top bit: only the first pixel dark gives lit 0xFE, ~lit 0x01, then
        // 0x80. x steps by 8, so each step fills one whole byte.
        bits[x / 8] |= reversed[static_cast<std::size_t>(~lit & 0xFF)];
    }
#endif
    // The remaining pixels, or all of them without SSE2, one at a time.
    for (; x < n; ++x)
        if ((p[x] | 0xFF000000u) != 0xFFFFFFFFu) bits[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
}

}  // namespace

void add_bitmap(Picture& picture, const Port& port, const Rect& src, const Rect& dst) {
    if (src.empty() || dst.empty()) return;
    const int w = dst.right - dst.left, h = dst.bottom - dst.top;
    const int sw = src.right - src.left, sh = src.bottom - src.top;
    // Rows are padded to an even byte count: a width of 20 needs 3 bytes and is stored as 4.
    const std::size_t row_bytes = static_cast<std::size_t>((w + 15) / 16 * 2);
    std::vector<std::uint8_t> d;
    // Row bytes, the bounds twice (as bounds and as source rectangle), the destination and the
    // mode: the layout bitmap_length reads for an unmasked bitmap.
    put16(d, static_cast<int>(row_bytes));
    put_rect(d, {0, 0, static_cast<std::int16_t>(h), static_cast<std::int16_t>(w)});
    put_rect(d, {0, 0, static_cast<std::int16_t>(h), static_cast<std::int16_t>(w)});
    put_rect(d, dst);
    put16(d, srcCopy);
    std::vector<std::uint8_t> row(row_bytes);
    // Each destination pixel is black when any pixel of its block of the
    // source is not white. Rows are read whole, a row nothing drew in is
    // passed over, and a block already known black is not looked at again:
    // the block's pixels ANDed together keep every colour bit set only when
    // all are white.
    std::vector<int> xs0(static_cast<std::size_t>(w)), xs1(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
        // Source columns x0 to x1, at least one wide: 100 source columns onto 40 give x = 1 the
        // columns 2 to 5 from the left.
        const int x0 = src.left + static_cast<int>(static_cast<long long>(x) * sw / w);
        const int x1 = std::max(x0 + 1, src.left + static_cast<int>(static_cast<long long>(x + 1) * sw / w));
        // Outside the port counts as white.
        xs0[static_cast<std::size_t>(x)] = std::clamp(x0, 0, port.width());
        xs1[static_cast<std::size_t>(x)] = std::clamp(x1, 0, port.width());
    }
    constexpr std::uint32_t colour_bits = 0x00FFFFFFu;
    // A row the port never drew in reads as its blank pixel, and when that is white such a row
    // adds nothing.
    const bool blank_white = (port.blank_pixel() & colour_bits) == colour_bits;
    std::vector<std::uint8_t> black(static_cast<std::size_t>(w));
    // With equal widths and the source inside the port, each block is one pixel, so whole rows can
    // go through or_dark_bits.
    const bool one_column = sw == w && src.left >= 0 && src.right <= port.width();
    for (int y = 0; y < h; ++y) {
        std::fill(row.begin(), row.end(), 0);
        std::fill(black.begin(), black.end(), 0);
        const int y0 = src.top + static_cast<int>(static_cast<long long>(y) * sh / h);
        const int y1 = std::max(y0 + 1, src.top + static_cast<int>(static_cast<long long>(y + 1) * sh / h));
        int left = w;  // blocks not known black yet
        // The scan of the block's rows stops once every block in the row is black.
        for (int yy = std::max(y0, 0); yy < std::min(y1, port.height()) && left > 0; ++yy) {
            const std::uint32_t* line = port.drawn_row(yy);
            // drawn_row gives null for a row nothing drew in.
            if (!line && blank_white) continue;
            if (line && one_column) {
                // A pixel a block across: eight at a time straight into the row's bits.
                or_dark_bits(line + src.left, w, row.data());
                continue;
            }
            for (int x = 0; x < w; ++x) {
                const auto xi = static_cast<std::size_t>(x);
                // A block already black, or one clamped empty because it lies outside the port, is
                // not looked at.
                if (black[xi] || xs0[xi] >= xs1[xi]) continue;
                std::uint32_t a = ~0u;
                if (line) {
                    const std::uint32_t* p = line + xs0[xi];
                    const std::uint32_t* const end = line + xs1[xi];
                    // The AND keeps a colour bit only when every pixel of the block has it, so one
                    // dark pixel clears the block's white.
                    for (; p < end; ++p) a &= *p;
                } else {
                    a = port.blank_pixel();
                }
                if ((a & colour_bits) != colour_bits) {
                    black[xi] = 1;
                    --left;
                }
            }
        }
        // left < w only when some block was found black; on the one-column path left stays w, and
        // the bits or_dark_bits set are kept.
        for (int x = 0; x < w && left < w; ++x)
            if (black[static_cast<std::size_t>(x)])
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        // Rows under 8 bytes are stored unpacked, the rule bitmap_length applies when reading.
        if (row_bytes < 8) {
            d.insert(d.end(), row.begin(), row.end());
            continue;
        }
        std::vector<std::uint8_t> packed;
        pack_row(row, packed);
        // The packed length takes two bytes for rows over 250 bytes and one otherwise.
        if (row_bytes > 250) put16(d, static_cast<int>(packed.size()));
        else d.push_back(static_cast<std::uint8_t>(packed.size()));
        d.insert(d.end(), packed.begin(), packed.end());
    }
    // The op goes straight onto picture.ops, after whatever ops it already holds.
    picture.ops.push_back({pict::op_pack_bits_rect, std::move(d)});
}

}  // namespace plat
