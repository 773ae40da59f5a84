/*
 * Keeps a region as a bag of straight edges and turns it into pixel runs by an even-odd row scan.
 * Builders such as add_rect, add_polygon and add_spans only append edges. spans, bounds, contains,
 * meets and frame_spans all go through crossings, which gathers each row's sorted edge crossings
 * before they are paired into runs. Because filling is even-odd, pixels covered by two appended
 * outlines cancel rather than join. RegionRecorder gathers outlines into one region and closes the
 * open one before the region is read; encode_region packs runs into size-prefixed byte pieces of
 * per-row inversion points, and decode_region rebuilds edges from one piece.
 */
#include "platform/core/region.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <span>
#include <utility>

#include "platform/core/region_scan.h"

namespace plat {

namespace {

using Runs = std::vector<std::pair<int, int>>;  // [x0, x1) of one row, ordered

// Walks both ordered run lists at once, keeping each overlap and advancing whichever run ends
// first, since that run can meet nothing further. With a = {[0,5), [8,12)} and b = {[3,10)}, [3,5)
// is kept and a moves on, then [8,10) is kept and b runs out, giving {[3,5), [8,10)}.
Runs intersect(const Runs& a, const Runs& b) {
    Runs out;
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const int lo = std::max(a[i].first, b[j].first);
        const int hi = std::min(a[i].second, b[j].second);
        if (lo < hi) out.push_back({lo, hi});
        if (a[i].second < b[j].second)
            ++i;
        else
            ++j;
    }
    return out;
}

// Cuts each run of a by the runs of b that overlap it, emitting the gap before each one and moving
// lo past it. j only moves forward because both lists are ordered. For a = {[0,10)} and b =
// {[2,4), [6,8)} the result is {[0,2), [4,6), [8,10)}.
Runs subtract(const Runs& a, const Runs& b) {
    Runs out;
    std::size_t j = 0;
    for (auto [lo, hi] : a) {
        while (j < b.size() && b[j].second <= lo) ++j;
        for (std::size_t k = j; k < b.size() && b[k].first < hi; ++k) {
            if (b[k].first > lo) out.push_back({lo, b[k].first});
            lo = std::max(lo, b[k].second);
        }
        if (lo < hi) out.push_back({lo, hi});
    }
    return out;
}

// Big-endian, writing only the low 16 bits of v.
void put16(std::vector<std::uint8_t>& out, int v) {
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

// Reads a big-endian pair as signed, so 0xFFFF gives -1 and end_mark reads back as itself; callers
// recast the size field to unsigned.
int get16(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(d[at] << 8 | d[at + 1]));
}

// Terminator of each row's x list and of the list of rows in encoded region data.
constexpr int end_mark = 0x7FFF;

}  // namespace

// ---- Region ----

void Region::add_rect(const Rect& r) {
    // An empty rectangle adds no edges at all, so it can never cancel pixels of the region.
    if (r.empty()) return;
    const Point p[4] = {{r.top, r.left}, {r.top, r.right}, {r.bottom, r.right}, {r.bottom, r.left}};
    add_polygon(p);
}

void Region::add_polygon(std::span<const Point> points) {
    // A single point makes no edge; with two points, the edge and its return both go in and cancel
    // under even-odd.
    if (points.size() < 2) return;
    for (std::size_t i = 1; i < points.size(); ++i) add_edge(points[i - 1], points[i]);
    add_edge(points.back(), points.front());
}

void Region::add_oval(const Rect& r) {
    add_spans(oval_spans(r, r.top, r.bottom));
}

// Each span becomes two vertical edges one row tall at x0 and x1, so row y is crossed exactly
// there and [x0, x1) fills. Adding 1LL before clamping keeps y + 1 from overflowing. Zero-width or
// reversed spans add nothing.
void Region::add_spans(std::span<const Span> spans) {
    for (const Span& s : spans) {
        if (s.x0 >= s.x1) continue;
        const std::int16_t y0 = clamp16(s.y), y1 = clamp16(s.y + 1LL);
        add_edge({y0, clamp16(s.x0)}, {y1, clamp16(s.x0)});
        add_edge({y1, clamp16(s.x1)}, {y0, clamp16(s.x1)});
    }
}

// Plain concatenation: where the two regions overlap, even-odd filling leaves those pixels out.
void Region::add_region(const Region& other) {
    edges_.insert(edges_.end(), other.edges_.begin(), other.edges_.end());
}

// Sums are taken in long long and clamped to 16 bits, so a large shift pins points at the edge of
// the plane instead of wrapping.
void Region::offset(int dh, int dv) {
    for (Edge& e : edges_) {
        e.a = {clamp16(e.a.v + static_cast<long long>(dv)),
               clamp16(e.a.h + static_cast<long long>(dh))};
        e.b = {clamp16(e.b.v + static_cast<long long>(dv)),
               clamp16(e.b.h + static_cast<long long>(dh))};
    }
}

std::vector<Span> Region::spans(int y_from, int y_to) const {
    std::vector<Span> out;
    spans(y_from, y_to, out);
    return out;
}

namespace {

// Kept between calls so that a scan allocates only while regions grow.
std::vector<scan::Edge>& scan_edges() {
    thread_local std::vector<scan::Edge> s;
    return s;
}

// Rows from a scan into the lists of a Crossings.
struct ToCrossings {
    // first is the row that out.end[0] describes; pos counts crossings written so far, which is
    // where the next row's crossings start.
    Region::Crossings& out;
    int first;
    int* xs = nullptr;
    std::uint32_t pos = 0;
    // Grows xs to hold every crossing but never shrinks it; the raw pointer is taken after the
    // resize.
    void start(std::uint32_t total) {
        if (out.xs.size() < total) out.xs.resize(total);
        xs = out.xs.data();
    }
    // Rows crossed by exactly two edges: each row's pair is stored low then high, and its end is
    // the running offset, so with pos 6 and k 3 the rows end at 8, 10 and 12.
    void two(int y, int k, const int* x0, const int* x1) {
        std::uint32_t* end = out.end.data() + (y - first);
        int* x = xs + pos;
        for (int i = 0; i < k; ++i) {
            x[2 * i] = std::min(x0[i], x1[i]);
            x[2 * i + 1] = std::max(x0[i], x1[i]);
            end[i] = pos + 2 * static_cast<std::uint32_t>(i + 1);
        }
        pos += 2 * static_cast<std::uint32_t>(k);
    }
    // The scan hands these m crossings over already sorted.
    void row(int y, const int* x, int m) {
        std::copy(x, x + m, xs + pos);
        pos += static_cast<std::uint32_t>(m);
        out.end[static_cast<std::size_t>(y - first)] = pos;
    }
};

}  // namespace

// Leaves out.end with one entry per row from out.first, each the offset in out.xs where that row's
// sorted crossings end. Only rows inside both [y_from, y_to) and the edges' rows are kept; when
// none remain, out.end stays empty.
void Region::crossings(int y_from, int y_to, Crossings& out) const {
    std::vector<std::uint32_t>& at = out.end;
    at.clear();
    std::vector<scan::Edge>& es = scan_edges();
    int lo, hi;
    scan::collect(edges_, es, lo, hi);
    const int first = std::max(y_from, lo), last = std::min(y_to, hi);
    out.first = first;
    if (first >= last) return;
    const int rows = last - first;
    // Up to scan::few_edges crossing edges are scanned a row at a time through ToCrossings; more
    // edges take the counting pass below.
    if (es.size() <= scan::few_edges) {
        at.resize(static_cast<std::size_t>(rows));
        ToCrossings to{out, first};
        scan::scan_few(es, first, last, to);
        return;
    }
    // Each row's crossings get their own stretch of `xs`: counted first (as
    // differences, +1 at an edge's first row and -1 past its last, so that
    // the running sum is a row's count), then written an edge at a time.
    at.assign(static_cast<std::size_t>(rows) + 1, 0);
    // Unsigned decrements wrap, but the running sum modulo 2^32 still gives each row's true count.
    for (const scan::Edge& c : es) {
        const int t = std::max(c.top, first), b = std::min(c.bottom, last);
        if (t >= b) continue;
        ++at[t - first];
        --at[b - first];
    }
    std::uint32_t total = 0, count = 0;
    // Turns counts into starts. With three rows and edges covering rows 0-2, 0-2 and 1, the diffs
    // [2, 1, -1, -2] give counts 2, 3, 2, starts 0, 2, 5 and a total of 7.
    for (int r = 0; r < rows; ++r) {
        count += at[r];
        at[r] = total;
        total += count;
    }
    // The extra slot only held the minus ones past the last row.
    at.pop_back();
    std::vector<int>& xs = out.xs;
    if (xs.size() < total) xs.resize(total);
    for (const scan::Edge& c : es) {
        const int t = std::max(c.top, first), b = std::min(c.bottom, last);
        if (t >= b) continue;
        // Each edge steps down its rows, writing its crossing at each row's cursor and advancing
        // it; afterwards the example's cursors sit at 2, 5 and 7.
        scan::Stepper s = scan::stepper(c, t, b);
        for (int y = t - first; y < b - first; ++y) {
            xs[at[y]++] = s.x();
            s.step();
        }
    }
    // `at` now holds where each row's crossings end, which is where the
    // next row's start.
    std::uint32_t begin = 0;
    for (int row = 0; row < rows; ++row) {
        const std::uint32_t end = at[row];
        // Crossings were written in edge order, so each row's stretch is sorted here before it is
        // paired.
        scan::sort_crossings(xs.data() + begin, static_cast<int>(end - begin));
        begin = end;
    }
}

// Pairs each row's sorted crossings left to right, each pair one run under even-odd; a lone last
// crossing starts nothing. Zero-width pairs are dropped, and a run starting where the row's
// previous run ended extends it, so crossings 2, 5, 5, 9 give one span [2, 9). Output is ordered
// by row, then by x.
void Region::spans(int y_from, int y_to, std::vector<Span>& out) const {
    out.clear();
    // Per thread, so its buffers are reused between calls.
    thread_local Crossings c;
    crossings(y_from, y_to, c);
    std::uint32_t begin = 0;
    for (int row = 0; row < c.rows(); ++row) {
        const std::uint32_t end = c.end[row];
        const int* x = c.xs.data() + begin;
        const int m = static_cast<int>(end - begin);
        begin = end;
        const int y = c.first + row;
        // Merging never reaches back past this row's first span, so runs of adjacent rows are
        // never joined.
        const std::size_t row_start = out.size();
        for (int i = 0; i + 1 < m; i += 2) {
            if (x[i] == x[i + 1]) continue;
            if (out.size() > row_start && out.back().x1 == x[i])
                out.back().x1 = x[i + 1];
            else
                out.push_back({y, x[i], x[i + 1]});
        }
    }
}

// Edge endpoints only bound the rows to scan; the box comes from the runs actually filled, so
// cancelled edges add nothing, and bottom is the last run's row plus one. Each call scans every
// row.
Rect Region::bounds() const {
    int lo = INT_MAX, hi = INT_MIN;
    for (const Edge& e : edges_) {
        lo = std::min<int>({lo, e.a.v, e.b.v});
        hi = std::max<int>({hi, e.a.v, e.b.v});
    }
    // No edge spans a row: there are no edges, or all of them are horizontal.
    if (lo >= hi) return {};
    const std::vector<Span> s = spans(lo, hi);
    if (s.empty()) return {};
    int left = INT_MAX, right = INT_MIN;
    for (const Span& sp : s) {
        left = std::min(left, sp.x0);
        right = std::max(right, sp.x1);
    }
    return {clamp16(s.front().y), clamp16(left), clamp16(s.back().y + 1LL), clamp16(right)};
}

// Runs a full scan through bounds; true when no pixel is filled.
bool Region::empty() const {
    return bounds().empty();
}

// v + 1 is computed in int, so it cannot overflow at INT16_MAX; spans are half-open, so h equal to
// x1 lies outside.
bool Region::contains(std::int16_t h, std::int16_t v) const {
    for (const Span& s : spans(v, v + 1))
        if (s.x0 <= h && h < s.x1) return true;
    return false;
}

// True when any filled pixel lies inside r, both ranges half-open.
bool Region::meets(const Rect& r) const {
    if (r.empty()) return false;
    for (const Span& s : spans(r.top, r.bottom))
        if (s.x0 < r.right && r.left < s.x1) return true;
    return false;
}

// Gives the pixels of rows [y_from, y_to) that a pw by ph pen inside the region would not
// surround: each row minus its interior, the intersection of rows y - ph to y + ph each shrunk by
// pw at both ends. With pw = ph = 1 and a square [0,10) on rows 0 to 9, row 5 keeps [0,1) and
// [9,10), while rows 0 and 9 stay whole.
std::vector<Span> Region::frame_spans(int pw, int ph, int y_from, int y_to) const {
    std::vector<Span> out;
    if (pw < 1 || ph < 1 || y_from >= y_to) return out;
    // Rows ph beyond the asked range are scanned because the interior test reads them; long long
    // keeps the widening from overflowing before the clamp.
    const long long from = static_cast<long long>(y_from) - ph;
    const long long to = static_cast<long long>(y_to) + ph;
    const std::vector<Span> all = spans(static_cast<int>(std::max<long long>(from, INT_MIN)),
                                        static_cast<int>(std::min<long long>(to, INT_MAX)));
    if (all.empty()) return out;
    // Rows by number, eroded by the pen's width.
    const int top = all.front().y, bottom = all.back().y + 1;
    std::vector<Runs> rows(static_cast<std::size_t>(bottom - top));
    std::vector<Runs> narrowed(rows.size());
    for (const Span& s : all) {
        rows[s.y - top].push_back({s.x0, s.x1});
        // Runs no wider than 2 * pw have no interior and stay out of narrowed; a row without spans
        // stays empty and so empties any intersection it joins.
        if (s.x1 - s.x0 > 2 * pw) narrowed[s.y - top].push_back({s.x0 + pw, s.x1 - pw});
    }
    for (int y = std::max(y_from, top); y < std::min(y_to, bottom); ++y) {
        const Runs& here = rows[y - top];
        if (here.empty()) continue;
        Runs inside;
        // Near the scanned top or bottom a neighbour row is unknown, so inside stays empty and the
        // whole row counts as frame.
        if (static_cast<long long>(y) - ph >= top && static_cast<long long>(y) + ph < bottom) {
            inside = narrowed[y - ph - top];
            for (int k = y - ph + 1; k <= y + ph && !inside.empty(); ++k)
                inside = intersect(inside, narrowed[k - top]);
        }
        for (auto [x0, x1] : subtract(here, inside)) out.push_back({y, x0, x1});
    }
    return out;
}

// ---- Recording ----

void RegionRecorder::start_outline(Point from) {
    // Opening a new outline first closes the current one, so two outlines never join.
    close_outline();
    open_ = true;
    start_ = from;
}

void RegionRecorder::add_closed(const Region& outline) {
    region_.add_region(outline);
}

void RegionRecorder::close_outline() {
    // The closing edge runs from the last point back to the start; with no open outline nothing is
    // added, so repeated calls are harmless.
    if (open_) region_.add_edge(end_, start_);
    open_ = false;
}

// region_ is moved out; clear prepares the recorder for reuse.
Region RegionRecorder::finish() {
    close_outline();
    return std::move(region_);
}

// Closes any open outline first, so the returned region holds only closed outlines.
const Region& RegionRecorder::region() {
    close_outline();
    return region_;
}

void RegionRecorder::clear() {
    region_.clear();
    open_ = false;
}

// ---- Region data ----

std::vector<std::vector<std::uint8_t>> encode_region(const Region& rgn, std::size_t limit) {
    // Packs rgn into pieces, each a 16-bit byte size, a box (top, left, bottom, right) and, unless
    // the region is one rectangle, rows of y, inversion points and end_mark, closed by a final
    // end_mark. An empty region gives no pieces.
    std::vector<std::vector<std::uint8_t>> out;
    // The runs once, the box from them (as bounds() finds it).
    int lo = INT_MAX, hi = INT_MIN;
    for (const Region::Edge& e : rgn.edges()) {
        lo = std::min<int>({lo, e.a.v, e.b.v});
        hi = std::max<int>({hi, e.a.v, e.b.v});
    }
    if (lo >= hi) return out;
    // Reused: a recorded drawing encodes a region for every filled piece.
    thread_local std::vector<Span> spans;
    rgn.spans(lo, hi, spans);
    if (spans.empty()) return out;
    // The same box that bounds() would return, found without a second scan.
    Rect bb{clamp16(spans.front().y), INT16_MAX, clamp16(spans.back().y + 1LL), INT16_MIN};
    for (const Span& sp : spans) {
        bb.left = clamp16(std::min<int>(bb.left, sp.x0));
        bb.right = clamp16(std::max<int>(bb.right, sp.x1));
    }
    // 0x7FFF ends a list, so no coordinate may take that value: the last
    // row and column of the 16-bit plane are left out.
    const int bottom = std::min<int>(bb.bottom, end_mark - 1);
    if (bb.empty() || bottom <= bb.top) return out;
    const auto rows = static_cast<std::size_t>(bottom - bb.top);
    // Each row's run edges in one array: row i's from start[i] to start[i + 1];
    // the row past the last is empty.
    thread_local std::vector<int> xs;
    thread_local std::vector<std::size_t> start;
    xs.clear();
    // rows + 2 starts: row i ends at start[i + 1], and row number rows is the empty row past the
    // last, which closes every run.
    start.assign(rows + 2, 0);
    std::size_t next_row = 0;
    for (const Span& sp : spans) {
        if (sp.y >= bottom) break;
        // Rows with no spans get zero-length stretches through the while loop.
        const auto r = static_cast<std::size_t>(sp.y - bb.top);
        while (next_row <= r) start[next_row++] = xs.size();
        // Merging touching runs keeps each row's edges strictly increasing, which the set
        // operations below rely on.
        const int x0 = std::min(sp.x0, end_mark - 1), x1 = std::min(sp.x1, end_mark - 1);
        if (x0 >= x1) continue;
        if (xs.size() > start[r] && xs.back() == x0) {
            xs.back() = x1;
        } else {
            xs.push_back(x0);
            xs.push_back(x1);
        }
    }
    while (next_row < start.size()) start[next_row++] = xs.size();
    const auto row = [&](std::size_t i) {
        return std::span<const int>(xs.data() + start[i], start[i + 1] - start[i]);
    };
    const auto piece = [&](int top, int left, int bottom, int right,
                           const std::vector<std::uint8_t>& body) {
        std::vector<std::uint8_t> d;
        d.reserve(12 + body.size());
        // The size counts the whole piece: ten header bytes, the body and its closing end_mark; a
        // body of one row with two points (8 bytes) gives 20.
        put16(d, static_cast<int>(10 + body.size() + (body.empty() ? 0 : 2)));
        put16(d, top);
        put16(d, left);
        put16(d, bottom);
        put16(d, right);
        d.insert(d.end(), body.begin(), body.end());
        if (!body.empty()) put16(d, end_mark);
        out.push_back(std::move(d));
    };
    const std::span<const int> first = row(0);
    // A piece with no body stands for its box alone, which decode_region reads as a rectangle, so
    // every clipped row must hold the same single run.
    bool rectangle = first.size() == 2;
    for (std::size_t i = 1; rectangle && i < rows; ++i) {
        const std::span<const int> r = row(i);
        rectangle = r.size() == 2 && r[0] == first[0] && r[1] == first[1];
    }
    if (rectangle) {
        piece(bb.top, first[0], bottom, first[1], {});
        return out;
    }
    // Bytes for a row of n points: its y, the points and end_mark; a row with no points is not
    // written.
    const auto row_bytes = [](std::size_t n) -> std::size_t { return n ? 4 + 2 * n : 0; };
    std::vector<std::uint8_t> body;
    int top = 0, left = INT_MAX, right = INT_MIN;
    std::span<const int> prev;
    thread_local std::vector<int> inv;
    const auto add_row = [&](int y, std::span<const int> points) {
        if (body.empty()) top = y;
        put16(body, y);
        for (int x : points) {
            put16(body, x);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        put16(body, end_mark);
    };
    // i runs through rows inclusive, so the empty row past the last closes every run and ends the
    // final piece.
    for (std::size_t i = 0; i <= rows; ++i) {
        const int y = bb.top + static_cast<int>(i);
        const std::span<const int> cur = row(i);
        // The inversion points: where this row's runs differ from the last's.
        inv.clear();
        // Both edge lists are strictly increasing, so the result is sorted. With row [2,5) after
        // none, then [2,7), then the empty row, the points are 2 5, then 5 7, then 2 7.
        std::set_symmetric_difference(cur.begin(), cur.end(), prev.begin(), prev.end(), std::back_inserter(inv));
        // Rows equal to the last are left out; decoding keeps their runs going.
        if (inv.empty()) continue;
        // Reserves room for this row, a later row closing all of cur's edges and the final
        // end_mark, so the piece can always be closed. A band is never split before its first row,
        // so one row longer than limit still goes in whole.
        if (!cur.empty() && !body.empty() &&
            10 + body.size() + row_bytes(inv.size()) + row_bytes(cur.size()) + 2 > limit) {
            // End this band here (every run closes) and start the next one.
            add_row(y, prev);
            piece(top, left, y, right, body);
            body.clear();
            left = INT_MAX;
            right = INT_MIN;
            inv.assign(cur.begin(), cur.end());
        }
        add_row(y, inv);
        prev = cur;
        if (cur.empty()) {
            // Every run closed: the band may end here.
            if (i == rows) piece(top, left, y, right, body);
        }
    }
    return out;
}

// Returns 1 with the region of one encoded piece, or 0 with out left empty when the size field
// disagrees with data, a y or x is out of order or outside the box, a list runs past the end, or
// bytes follow the final end_mark.
int decode_region(std::span<const std::uint8_t> data, Region& out) {
    out = Region{};
    if (data.size() < 10) return 0;
    // Read back unsigned, so sizes up to 65535 compare correctly.
    const std::size_t size = static_cast<std::uint16_t>(get16(data, 0));
    if (size != data.size()) return 0;
    const Rect bb{
        static_cast<std::int16_t>(get16(data, 2)), static_cast<std::int16_t>(get16(data, 4)),
        static_cast<std::int16_t>(get16(data, 6)), static_cast<std::int16_t>(get16(data, 8))};
    // A bare header is a rectangle; add_rect adds nothing for an empty box.
    if (size == 10) {
        out.add_rect(bb);
        return 1;
    }
    if (bb.empty()) return 0;
    // Inversion point (x, y) flips every pixel at or right of x, at or
    // below y: the edge from it down to the bottom of the box. Two such
    // edges of one column cancel below the lower one (even-odd), so each
    // column's points pair into edges from one to the next, a lone last one
    // running to the bottom: the same pixels, scaled or not, without a
    // crossing in every row below for every point above.
    // Per column of the box, the top of its open edge; none: INT_MIN.
    thread_local std::vector<int> open;
    // One slot per column from left to right inclusive, since points may lie on bb.right.
    open.assign(static_cast<std::size_t>(bb.right - bb.left) + 1, INT_MIN);
    Region r;
    std::size_t at = 10;
    int last_y = INT_MIN;
    for (;;) {
        if (at + 2 > size) return 0;
        const int y = get16(data, at);
        at += 2;
        if (y == end_mark) break;
        if (y <= last_y || y < bb.top || y > bb.bottom) return 0;
        last_y = y;
        int last_x = INT_MIN;
        for (;;) {
            if (at + 2 > size) return 0;
            const int x = get16(data, at);
            at += 2;
            if (x == end_mark) break;
            if (x <= last_x || x < bb.left || x > bb.right) return 0;
            last_x = x;
            int& top = open[static_cast<std::size_t>(x - bb.left)];
            // A column's first point opens an edge and its next closes it: points at x 2 on rows 0
            // and 2 give one edge down x = 2 from 0 to 2, crossing rows 0 and 1.
            if (top == INT_MIN) {
                top = y;
            } else {
                r.add_edge({static_cast<std::int16_t>(top), static_cast<std::int16_t>(x)},
                           {static_cast<std::int16_t>(y), static_cast<std::int16_t>(x)});
                top = INT_MIN;
            }
        }
    }
    if (at != size) return 0;
    // Columns still open run down to the box's bottom.
    for (std::size_t i = 0; i < open.size(); ++i) {
        if (open[i] == INT_MIN) continue;
        const auto x = static_cast<std::int16_t>(bb.left + static_cast<int>(i));
        r.add_edge({static_cast<std::int16_t>(open[i]), x}, {bb.bottom, x});
    }
    // Only a fully valid piece replaces the empty out.
    out = std::move(r);
    return 1;
}

}  // namespace plat
