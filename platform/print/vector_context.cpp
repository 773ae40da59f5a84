/*
 * Implements VectorContext behind four back ends, chosen by the factory that builds its Impl: a
 * recording that appends every call to `calls`, a QPainter on a white image, a QPainter on a
 * printer, and a PDF page writer. In the PDF back end, path calls build bytes in `Pdf::path`.
 * stroke() then writes only the state operators whose values changed, followed by the path, into a
 * ContentStream, which deflates full buffers on a worker thread into 1 MiB pieces. finish() must
 * come last: it strokes what is left, ends the stream and has write_pdf put the header, the pieces
 * and the cross-reference table into the file.
 */
#include "platform/print/vector_context.h"
#include "platform/print/vector_context_qt.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <thread>
#include <zlib.h>

#include "platform/core/numbers.h"

namespace plat {

// Our own page writer: the toolkit's PDF engine costs microseconds a
// segment, too slow for large drawings. Graphics state changes are held
// until the path that uses them is painted, because PDF allows none inside
// a path. The page's operators pass through one reused buffer into the
// deflater as it fills, so a large page is never held whole and
// uncompressed, nor copied as it grows.
namespace {

// Bytes written straight into a growing array: numbers are formatted in
// place instead of through many small appends.
class Bytes {
public:
    std::size_t size() const { return len_; }
    bool empty() const { return len_ == 0; }
    const char* data() const { return data_.get(); }
    void clear() { len_ = 0; }
    // Room for `n` more bytes; the pointer to write them at.
    char* room(std::size_t n) {
        // The pointer returned stays valid only until the next room() or reserve(); advance() then
        // sets the length from the end the caller wrote up to, so writes must stay within the `n`
        // asked for.
        if (cap_ - len_ < n) grow(n);
        return data_.get() + len_;
    }
    void advance(char* end) { len_ = static_cast<std::size_t>(end - data_.get()); }
    void reserve(std::size_t n) {
        // grow(n - len_) makes the capacity at least `n`; a reserved buffer then takes `n` bytes
        // in total without growing again.
        if (n > cap_) grow(n - len_);
    }

private:
    void grow(std::size_t n) {
        // Capacity doubles, or starts at 256, unless the request needs more: with capacity 256,
        // 200 used and 100 asked for, it becomes max(512, 300) = 512.
        std::size_t cap = std::max<std::size_t>(cap_ ? cap_ * 2 : 256, len_ + n);
        // The new bytes are left uninitialised; only the `len_` bytes in use are copied over.
        auto bigger = std::make_unique_for_overwrite<char[]>(cap);
        if (len_) std::memcpy(bigger.get(), data_.get(), len_);
        data_ = std::move(bigger);
        cap_ = cap;
    }
    std::unique_ptr<char[]> data_;
    std::size_t len_ = 0, cap_ = 0;
};

// The longest number put_num writes: a sign, 14 digits, a point and two.
constexpr std::size_t num_room = 20;

// Two decimals, trailing zeros dropped; what a non-finite value would
// write is refused by the callers. Beyond 1e12 points nothing is on any
// paper: such values are held there rather than overflow the integer.
char* put_num(char* s, double v) {
    // 1e12 times 100 is 1e14, well inside a long long.
    v = std::clamp(v, -1e12, 1e12);
    // Halves away from zero, as llround, without its library call: the
    // fraction of a value this small is exact.
    const double hundredths = v * 100.0;
    // The cast truncates toward zero, so `rest` keeps the sign of the value: 0.125 gives 12.5, so
    // n = 12 and rest = 0.5, which makes 13 and writes "0.13"; -0.125 likewise writes "-0.13".
    long long n = static_cast<long long>(hundredths);
    const double rest = hundredths - static_cast<double>(n);
    if (rest >= 0.5)
        ++n;
    else if (rest <= -0.5)
        --n;
    if (n < 0) {
        *s++ = '-';
        n = -n;
    }
    // Points on a page have at most four whole digits: those are written
    // two at a time, the rest (far off the page) a digit at a time.
    static constexpr char pairs[] =
        "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
        "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
    // After the sign is written, `n` is non-negative and `whole` is the integer part: 12.5 gives n
    // = 1250, whole = 12 and frac = 50, so "12.5" is written.
    const long long whole = n / 100;
    if (whole < 10) {
        *s++ = static_cast<char>('0' + whole);
    } else if (whole < 100) {
        // `pairs` holds "00".."99" in order, so the two characters at 2 * whole are the digits of
        // whole: 47 reads "47".
        std::memcpy(s, pairs + 2 * whole, 2);
        s += 2;
    } else if (whole < 1000) {
        *s++ = static_cast<char>('0' + whole / 100);
        std::memcpy(s, pairs + 2 * (whole % 100), 2);
        s += 2;
    } else if (whole < 10000) {
        // 1234 is written as pairs[24..25] "12", then pairs[68..69] "34".
        std::memcpy(s, pairs + 2 * (whole / 100), 2);
        std::memcpy(s + 2, pairs + 2 * (whole % 100), 2);
        s += 4;
    } else {
        // Digits are collected lowest first and then copied out in reverse.
        char buf[24];
        int len = 0;
        long long rest = whole;
        do {
            buf[len++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest);
        while (len) *s++ = buf[--len];
    }
    // frac is 0..99: 5 writes ".05", 50 writes ".5", 0 writes no point at all.
    const int frac = static_cast<int>(n % 100);
    if (frac) {
        *s++ = '.';
        *s++ = static_cast<char>('0' + frac / 10);
        if (frac % 10) *s++ = static_cast<char>('0' + frac % 10);
    }
    return s;
}

// Writes no terminator and checks no bound; the caller's room must cover the text.
char* put_str(char* s, const char* text) {
    while (*text) *s++ = *text++;
    return s;
}

// "a b op\n"
void put_op(Bytes& s, double a, double b, const char* op) {
    // Room for two numbers, two spaces, the newline and a short operator such as "m" or "l".
    char* o = s.room(2 * num_room + 8);
    o = put_num(o, a);
    *o++ = ' ';
    o = put_num(o, b);
    *o++ = ' ';
    o = put_str(o, op);
    *o++ = '\n';
    s.advance(o);
}

void put_text(Bytes& s, const std::string& text) {
    char* o = s.room(text.size());
    std::memcpy(o, text.data(), text.size());
    s.advance(o + text.size());
}

void put_nums(Bytes& s, std::initializer_list<double> values, const char* op) {
    // Each value takes at most num_room plus a space; the 8 extra bytes cover the operator and the
    // newline, e.g. "re W n" is 6 bytes.
    char* o = s.room(values.size() * (num_room + 1) + 8);
    for (double v : values) {
        o = put_num(o, v);
        *o++ = ' ';
    }
    o = put_str(o, op);
    *o++ = '\n';
    s.advance(o);
}

// The page's content stream: bytes collect in `pending` and go on, deflated
// or not, into pieces of the stream kept for the file.
class ContentStream {
public:
    // `pending` is sized up front, so it does not grow while a normal page is written.
    explicit ContentStream(int level) {
        pending_.reserve(pending_size);
        // A level above 9 is written at 9. When the level is 0 or deflateInit fails, the stream
        // stays raw, and write_pdf then leaves out the filter because deflated() is false.
        if (level > 0 && deflateInit(&z_, std::min(level, 9)) == Z_OK) deflating_ = true;
    }
    ~ContentStream() {
        // The worker may still be using `z_` and `pieces_`, so it is joined before deflateEnd.
        join();
        if (deflating_) deflateEnd(&z_);
    }
    ContentStream(const ContentStream&) = delete;
    ContentStream& operator=(const ContentStream&) = delete;
    // Where the operators are written; pass() after each.
    Bytes& pending() { return pending_; }
    void pass() {
        // Nothing moves until 256 KiB have collected, so most calls return here.
        if (pending_.size() < pending_size) return;
        if (!deflating_) {
            drain(pending_, false);
            return;
        }
        // Deflating costs more than writing the operators: it goes on
        // beside the writing, a buffer behind it.
        join();
        // After join() the previous handed buffer has been drained and cleared, so the swap gives
        // the worker the full buffer and the writer an empty one that keeps its capacity. While
        // the thread runs, only it touches `handed_`, `z_`, `pieces_` and `ok_`.
        std::swap(pending_, handed_);
        deflater_ = std::thread([this] { drain(handed_, false); });
    }
    // The stream's end; false when the deflater failed.
    bool end() {
        // The last handed buffer must be drained first, so its bytes come before the final
        // Z_FINISH output; `ended_` keeps a second end() from finishing again.
        join();
        if (!ended_) drain(pending_, true);
        ended_ = true;
        return ok_;
    }
    bool deflated() const { return deflating_; }
    const std::vector<Bytes>& pieces() const { return pieces_; }
    // The stream's byte count once end() has run, which write_pdf puts in /Length.
    std::size_t length() const {
        std::size_t n = 0;
        for (const Bytes& p : pieces_) n += p.size();
        return n;
    }

private:
    static constexpr std::size_t pending_size = 1 << 18;
    static constexpr std::size_t piece_size = 1 << 20;
    // The free room of the last piece, a new one when it is full.
    char* piece_room(std::size_t* n) {
        // Pieces have a fixed size of 1 MiB; only the last one is written to. Reserving up front
        // means room() never moves a piece's buffer.
        if (pieces_.empty() || pieces_.back().size() == piece_size) {
            pieces_.emplace_back();
            pieces_.back().reserve(piece_size);
        }
        Bytes& p = pieces_.back();
        *n = piece_size - p.size();
        return p.room(*n);
    }
    void join() {
        if (deflater_.joinable()) deflater_.join();
    }
    // The bytes of `from` into the pieces, deflated or not; `from` is left empty.
    void drain(Bytes& from, bool last) {
        if (!deflating_) {
            // Raw bytes are copied in chunks that fill each piece: 256 KiB arriving when the last
            // piece holds 900 KiB puts 124 KiB there and 132 KiB in a new piece.
            std::size_t at = 0;
            while (at < from.size()) {
                std::size_t n = 0;
                char* o = piece_room(&n);
                n = std::min(n, from.size() - at);
                std::memcpy(o, from.data() + at, n);
                pieces_.back().advance(o + n);
                at += n;
            }
            from.clear();
            return;
        }
        // zlib's input pointer is not const; deflate only reads through it.
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(from.data()));
        z_.avail_in = static_cast<uInt>(from.size());
        // Z_FINISH is used only on the last buffer, so the stream is complete only once end() has
        // run.
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        for (;;) {
            std::size_t n = 0;
            char* o = piece_room(&n);
            z_.next_out = reinterpret_cast<Bytef*>(o);
            z_.avail_out = static_cast<uInt>(n);
            const int rc = deflate(&z_, flush);
            // The piece grows by what deflate produced, its offered room less what is left.
            pieces_.back().advance(o + (n - z_.avail_out));
            // Z_STREAM_END comes only under Z_FINISH, once all output has been given.
            if (rc == Z_STREAM_END) break;
            // Z_BUF_ERROR only means no progress was possible with this room; the next pass gets a
            // fresh piece. Any other code marks the stream failed, which end() reports.
            if (rc != Z_OK && rc != Z_BUF_ERROR) {
                ok_ = false;
                break;
            }
            // Without a finish, the buffer is done once all input is taken and output still had
            // room, so nothing more is pending in zlib. A last buffer leaves the loop only at the
            // stream's end or on an error.
            if (!last && z_.avail_in == 0 && z_.avail_out != 0) break;
        }
        from.clear();
    }
    Bytes pending_;
    Bytes handed_;  // being deflated by `deflater_`
    std::thread deflater_;
    std::vector<Bytes> pieces_;
    z_stream z_{};
    bool deflating_ = false;
    bool ended_ = false;
    bool ok_ = true;
};

}  // namespace

// State of the PDF back end. The path is kept apart from the content stream so that the state
// operators it needs can be written ahead of it when it is stroked.
struct VectorContext::Pdf {
    std::filesystem::path file;
    PdfPage page;
    std::unique_ptr<ContentStream> content;
    Bytes path;  // the path being built
    bool have_point = false;
    double cx = 0, cy = 0;  // its current point
    // The current point was reached by a move not written yet: a move
    // followed by another paints nothing, so only the last is written, by
    // the line or curve that starts from it.
    bool move_owed = false;
    // The current point ends a line: another line to the same place adds
    // nothing to the page.
    bool after_line = false;
    // Writes the owed move at the current point; lines and curves call it before their own
    // operator.
    void pay_move() {
        if (!move_owed) return;
        put_op(path, cx, cy, "m");
        move_owed = false;
    }
    // Wanted and written state; -1: not written yet.
    double width = 1, width_out = -1;
    // -1 never equals a set value, because widths are made non-negative and colours are clamped to
    // 0..1; so the first stroke always writes "w" and "RG".
    double r = 0, g = 0, b = 0, r_out = -1, g_out = -1, b_out = -1;
    std::vector<double> dash, dash_out;
    // `phase_out` starting at 0 counts for nothing until `dash_written` is set; stroke() compares
    // both.
    double phase = 0, phase_out = 0;
    bool dash_written = false;
    // Both start at 10, so "M" is written only after set_miter changes the limit.
    double miter = 10, miter_out = 10;
    // Set by show_text; write_pdf then lists the font in the page's resources.
    bool text_used = false;
    // Paths already written whose S is still owed: the paths that follow in
    // the same state join them in one.
    bool stroke_owed = false;
    Bytes& out() { return content->pending(); }
    // Must run before anything other than a path goes into the content: state operators, a clip or
    // text. These cannot stand between a path and its S.
    void settle() {
        if (stroke_owed) {
            char* o = out().room(2);
            *o++ = 'S';
            *o++ = '\n';
            out().advance(o);
        }
        stroke_owed = false;
    }
};

// The image and printer back ends draw through `painter` with `path`, `pen` and `brush`. `saved`
// is the stack used by save and restore, `calls` holds what a recording context keeps, and `stats`
// is shared by all back ends.
struct VectorContext::Impl {
    QImage image;
    QPrinter* printer = nullptr;
    QPainter painter;
    QPainterPath path;
    QPen pen;
    QBrush brush{Qt::black};
    std::vector<std::pair<QPen, QBrush>> saved;
    std::unique_ptr<Pdf> pdf;
    bool recording = false;
    bool fail_finish = false;
    bool finished = false;
    std::vector<VectorCall> calls;
    VectorStats stats;
};

namespace {

// The 16-bit components keep their high byte: 65535 becomes 255 and 0x80FF becomes 0x80.
QColor qcolor(RGBColor c) { return QColor::fromRgb(c.red >> 8, c.green >> 8, c.blue >> 8); }

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// 1.7 becomes 1, -0.2 becomes 0, and NaN or an infinity becomes 0.
double clamp01(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// Text for the standard font's Latin-1 encoding inside ( ).
std::string pdf_string(const std::string& utf8) {
    std::string out;
    // The UTF-8 text is converted to Latin-1 bytes for the standard font.
    const QByteArray latin = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toLatin1();
    for (char c : latin) {
        // A backslash before each parenthesis and backslash keeps the string literal from ending
        // early or taking an escape.
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

VectorContext::VectorContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

VectorContext::~VectorContext() {
    // Ends painting that is still active, as when neither finish nor save_png was called.
    if (impl_->painter.isActive()) impl_->painter.end();
}

std::unique_ptr<VectorContext> VectorContext::for_image(int width, int height, bool antialias) {
    constexpr int largest = 16384;
    if (width < 1 || height < 1 || width > largest || height > largest) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->image = QImage(width, height, QImage::Format_RGB32);
    if (impl->image.isNull()) return nullptr;
    impl->image.fill(Qt::white);
    impl->painter.begin(&impl->image);
    impl->painter.setRenderHint(QPainter::Antialiasing, antialias);
    // Width 0 is the one-pixel line whatever the scale.
    impl->pen = QPen(Qt::black, 0);
    impl->pen.setCapStyle(Qt::FlatCap);
    return std::unique_ptr<VectorContext>(new VectorContext(std::move(impl)));
}

std::unique_ptr<VectorContext> VectorContext::for_pdf(const std::filesystem::path& file, const PdfPage& page) {
    const double sizes[] = {page.paper_width, page.paper_height, page.width, page.height};
    // Each of the four sizes must be finite and in (0, 14400].
    for (double v : sizes)
        if (!std::isfinite(v) || v <= 0 || v > 14400) return nullptr;
    if (!finite(page.left, page.bottom) || file.empty()) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->pdf = std::make_unique<Pdf>();
    impl->pdf->file = file;
    impl->pdf->page = page;
    impl->pdf->content = std::make_unique<ContentStream>(page.compression);
    Bytes& c = impl->pdf->out();
    // The stream starts by moving the origin to the printable area's corner: left 18 and bottom 40
    // write "1 0 0 1 18 40 cm".
    put_text(c, "1 0 0 1 ");
    put_nums(c, {page.left, page.bottom}, "cm");
    return std::unique_ptr<VectorContext>(new VectorContext(std::move(impl)));
}

std::unique_ptr<VectorContext> VectorContext::for_recording(bool fail_finish) {
    auto impl = std::make_unique<Impl>();
    impl->recording = true;
    impl->fail_finish = fail_finish;
    return std::unique_ptr<VectorContext>(new VectorContext(std::move(impl)));
}

std::unique_ptr<VectorContext> vector_context_for_printer(QPrinter* printer) {
    if (!printer) return nullptr;
    auto impl = std::make_unique<VectorContext::Impl>();
    impl->printer = printer;
    if (!impl->painter.begin(printer)) return nullptr;
    // Points from the printable area's lower left corner, y upward.
    const double res = printer->resolution();
    // Device y = area height - y * res / 72: at 600 dpi the point (72, 0) lands at device (600,
    // area height), so y runs upward from the area's lower edge.
    const QRectF area = printer->pageLayout().paintRectPixels(printer->resolution());
    impl->painter.translate(0, area.height());
    impl->painter.scale(res / 72.0, -res / 72.0);
    // A width of 1, like the PDF back end's starting width.
    impl->pen = QPen(Qt::black, 1);
    impl->pen.setCapStyle(Qt::FlatCap);
    impl->pen.setJoinStyle(Qt::MiterJoin);
    return std::unique_ptr<VectorContext>(new VectorContext(std::move(impl)));
}

void VectorContext::record(const char* op, std::initializer_list<double> args) {
    // Calls with no text leave `text` empty; show_text and both dash setters push their own
    // entries.
    impl_->calls.push_back(VectorCall{op, std::vector<double>(args), {}});
}

void VectorContext::move_to(double x, double y) {
    if (impl_->recording) return record("move", {x, y});
    if (Pdf* p = impl_->pdf.get()) {
        // A non-finite point is dropped and keeps the previous point. Otherwise nothing is written
        // yet: a later move just replaces cx and cy.
        if (!finite(x, y)) return;
        p->move_owed = true;
        p->after_line = false;
        p->have_point = true;
        p->cx = x;
        p->cy = y;
        return;
    }
    impl_->path.moveTo(x, y);
}

void VectorContext::line_to(double x, double y) {
    // Counted on every back end, including lines that are dropped or merged below.
    ++impl_->stats.segments;
    if (impl_->recording) return record("line", {x, y});
    if (Pdf* p = impl_->pdf.get()) {
        if (!finite(x, y)) return;
        // With no current point, the line only sets one, as a move would; nothing is drawn.
        if (!p->have_point) {
            // A line without a point begins there.
            p->move_owed = true;
            p->after_line = false;
        } else if (std::fabs(x - p->cx) < 0.005 && std::fabs(y - p->cy) < 0.005) {
            // Where a line already ends, one of no length adds nothing.
            if (p->after_line) return;
            // Butt caps paint nothing of a segment without length: a square
            // of the line's width stands for the dot.
            const double h = p->width / 2;
            // A zero-length line of width 2 at (10, 10) writes "9 10 m 11 10 l", a 2 by 2 square
            // under butt caps. The point then becomes an owed move at (10, 10), and after_line
            // keeps further zero lines there from writing another square.
            put_op(p->path, x - h, y, "m");
            put_op(p->path, x + h, y, "l");
            p->move_owed = true;
            p->after_line = true;
        } else {
            p->pay_move();
            put_op(p->path, x, y, "l");
            p->after_line = true;
        }
        p->have_point = true;
        p->cx = x;
        p->cy = y;
        return;
    }
    impl_->path.lineTo(x, y);
}

void VectorContext::curve_to(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    if (impl_->recording) return record("curve", {c1x, c1y, c2x, c2y, x, y});
    if (Pdf* p = impl_->pdf.get()) {
        // Unlike line_to, a curve with no current point is dropped rather than starting one.
        if (!finite(c1x, c1y) || !finite(c2x, c2y) || !finite(x, y) || !p->have_point) return;
        p->pay_move();
        put_nums(p->path, {c1x, c1y, c2x, c2y, x, y}, "c");
        p->after_line = false;
        p->cx = x;
        p->cy = y;
        return;
    }
    impl_->path.cubicTo(c1x, c1y, c2x, c2y, x, y);
}

void VectorContext::add_rect(double x, double y, double w, double h) {
    if (impl_->recording) return record("rect", {x, y, w, h});
    if (impl_->pdf) {
        // Goes through move_to and line_to, so it has their checks and merging; close_path draws
        // the fourth side.
        move_to(x, y);
        line_to(x + w, y);
        line_to(x + w, y + h);
        line_to(x, y + h);
        close_path();
        return;
    }
    impl_->path.addRect(x, y, w, h);
}

void VectorContext::add_ellipse(double x, double y, double w, double h) {
    if (impl_->recording) return record("ellipse", {x, y, w, h});
    if (impl_->pdf) {
        // Four quarter arcs of cubic curves.
        const double k = 0.5522847498307936, rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
        move_to(cx + rx, cy);
        curve_to(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
        curve_to(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
        curve_to(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
        curve_to(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
        close_path();
        return;
    }
    impl_->path.addEllipse(x, y, w, h);
}

void VectorContext::close_path() {
    if (impl_->recording) return record("close", {});
    if (Pdf* p = impl_->pdf.get()) {
        // A subpath of a lone move has nothing to close.
        if (!p->path.empty() && !p->move_owed) {
            put_text(p->path, "h\n");
            p->after_line = false;
        }
        return;
    }
    impl_->path.closeSubpath();
}

void VectorContext::stroke() {
    if (impl_->recording) {
        ++impl_->stats.strokes;
        return record("stroke", {});
    }
    if (Pdf* p = impl_->pdf.get()) {
        // The current point ends with every stroke, even one that writes nothing.
        p->have_point = p->move_owed = p->after_line = false;
        // An empty path writes nothing and counts no stroke.
        if (p->path.empty()) return;
        Bytes& c = p->out();
        // `dash_written` is part of the test because the empty `dash_out` matches a solid dash
        // before any dash operator has been settled.
        const bool same = p->width == p->width_out && p->r == p->r_out && p->g == p->g_out && p->b == p->b_out &&
                          p->dash == p->dash_out && p->phase == p->phase_out && p->dash_written &&
                          p->miter == p->miter_out;
        // A path joins the group waiting for its S only when every state value is already written.
        // Otherwise settle() ends the group and a new stroke is counted: two paths in a row in the
        // same width and colour write "w", "RG", both paths and one S, counted as one stroke.
        if (!same || !p->stroke_owed) {
            p->settle();
            ++impl_->stats.strokes;
        }
        if (p->width != p->width_out) {
            put_nums(c, {p->width}, "w");
            p->width_out = p->width;
        }
        if (p->r != p->r_out || p->g != p->g_out || p->b != p->b_out) {
            put_nums(c, {p->r, p->g, p->b}, "RG");
            p->r_out = p->r;
            p->g_out = p->g;
            p->b_out = p->b;
        }
        if (p->dash != p->dash_out || p->phase != p->phase_out || !p->dash_written) {
            // The first solid dash writes nothing, since PDF pages start solid; a later return to
            // solid writes "[] 0 d".
            if (p->dash_written || !p->dash.empty()) {
                // Room for each dash number with a space, the brackets and their spaces.
                char* o = c.room((p->dash.size() + 1) * (num_room + 1) + 8);
                *o++ = '[';
                for (std::size_t i = 0; i < p->dash.size(); ++i) {
                    if (i) *o++ = ' ';
                    o = put_num(o, p->dash[i]);
                }
                *o++ = ']';
                *o++ = ' ';
                c.advance(o);
                put_nums(c, {p->phase}, "d");
            }
            p->dash_out = p->dash;
            p->phase_out = p->phase;
            p->dash_written = true;
        }
        if (p->miter != p->miter_out) {
            put_nums(c, {p->miter}, "M");
            p->miter_out = p->miter;
        }
        // The path goes after the state operators it needs, and `path` is cleared for the next
        // one.
        char* o = c.room(p->path.size());
        std::memcpy(o, p->path.data(), p->path.size());
        c.advance(o + p->path.size());
        // Called only after whole operators, so a buffer handed to the worker never ends in the
        // middle of one.
        p->content->pass();
        p->stroke_owed = true;
        p->path.clear();
        return;
    }
    // Only a non-empty path counts. After save_png or finish has ended painting, the path is still
    // discarded but nothing is drawn.
    if (!impl_->path.isEmpty()) ++impl_->stats.strokes;
    if (impl_->painter.isActive()) impl_->painter.strokePath(impl_->path, impl_->pen);
    impl_->path = QPainterPath();
}

void VectorContext::fill() {
    if (impl_->recording) return record("fill", {});
    if (Pdf* p = impl_->pdf.get()) {
        // Only strokes are printed; a filled path is dropped.
        p->path.clear();
        p->have_point = p->move_owed = p->after_line = false;
        return;
    }
    if (impl_->painter.isActive()) impl_->painter.fillPath(impl_->path, impl_->brush);
    impl_->path = QPainterPath();
}

void VectorContext::set_line_width(double w) {
    // A negative or non-finite width becomes 0 on every back end, including a recording.
    if (!std::isfinite(w) || w < 0) w = 0;
    if (impl_->recording) return record("width", {w});
    if (Pdf* p = impl_->pdf.get()) {
        p->width = w;
        return;
    }
    impl_->pen.setWidthF(w);
}

void VectorContext::set_dash(const std::vector<double>& pattern) {
    if (impl_->recording) {
        impl_->calls.push_back(VectorCall{"dash", pattern, {}});
        return;
    }
    // The PDF back end takes only set_dash_lengths; this call changes nothing there.
    if (impl_->pdf) return;  // the print back ends take lengths
    // An odd-length or empty pattern gives a solid pen.
    if (pattern.empty() || pattern.size() % 2 != 0) {
        impl_->pen.setStyle(Qt::SolidLine);
        return;
    }
    QList<qreal> dashes;
    // Entries that are not positive become 0.01.
    for (double d : pattern) dashes.push_back(d > 0 ? d : 0.01);
    impl_->pen.setDashPattern(dashes);
}

void VectorContext::set_dash_lengths(const std::vector<double>& lengths, double phase) {
    if (impl_->recording) {
        // The phase is stored after the lengths, under the same name "dash" that set_dash uses.
        std::vector<double> args = lengths;
        args.push_back(phase);
        impl_->calls.push_back(VectorCall{"dash", args, {}});
        return;
    }
    if (Pdf* p = impl_->pdf.get()) {
        p->dash.clear();
        // In PDF, non-positive or non-finite lengths become 0 and a non-finite phase becomes 0. An
        // odd count is kept as given.
        for (double d : lengths) p->dash.push_back(std::isfinite(d) && d > 0 ? d : 0);
        p->phase = std::isfinite(phase) ? phase : 0;
        return;
    }
    if (lengths.empty() || lengths.size() % 2 != 0) {
        impl_->pen.setStyle(Qt::SolidLine);
        return;
    }
    // The toolkit counts dashes in line widths.
    const double w = impl_->pen.widthF() > 0 ? impl_->pen.widthF() : 1.0;
    QList<qreal> dashes;
    for (double d : lengths) dashes.push_back(d > 0 ? d / w : 0.01);
    impl_->pen.setDashPattern(dashes);
    impl_->pen.setDashOffset(phase / w);
}

void VectorContext::set_miter(double limit) {
    if (impl_->recording) return record("miter", {limit});
    if (Pdf* p = impl_->pdf.get()) {
        // A limit below 1 or non-finite keeps the previous one in PDF; the painter takes it as
        // given.
        if (std::isfinite(limit) && limit >= 1) p->miter = limit;
        return;
    }
    impl_->pen.setJoinStyle(Qt::MiterJoin);
    impl_->pen.setMiterLimit(limit);
}

void VectorContext::set_stroke_rgb(double r, double g, double b) {
    // Clamped before any back end, so a recording also holds the clamped values.
    r = clamp01(r);
    g = clamp01(g);
    b = clamp01(b);
    if (impl_->recording) return record("rgb", {r, g, b});
    if (Pdf* p = impl_->pdf.get()) {
        p->r = r;
        p->g = g;
        p->b = b;
        return;
    }
    impl_->pen.setColor(QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)));
}

void VectorContext::set_stroke_color(RGBColor c) {
    if (impl_->recording || impl_->pdf) {
        // 16-bit components become 0..1: 65535 is 1.0 and 0 is 0.0. The painter path instead keeps
        // 8 bits through qcolor.
        set_stroke_rgb(c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0);
        return;
    }
    impl_->pen.setColor(qcolor(c));
}

void VectorContext::set_fill_color(RGBColor c) {
    if (impl_->recording) return record("fillrgb", {c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0});
    // Only the painter back ends use the brush; the PDF back end drops fills.
    impl_->brush = QBrush(qcolor(c));
}

void VectorContext::clip_rect(double x, double y, double w, double h) {
    if (impl_->recording) return record("clip", {x, y, w, h});
    if (Pdf* p = impl_->pdf.get()) {
        if (!finite(x, y) || !finite(w, h)) return;
        // The owed S must come first so the clip is not in the middle of a path. "re W n" clips to
        // the rectangle without painting it, and the clip stays for the rest of the page, since
        // save and restore write nothing into the stream.
        p->settle();
        put_nums(p->out(), {x, y, w, h}, "re W n");
        p->content->pass();
        return;
    }
    if (impl_->painter.isActive()) impl_->painter.setClipRect(QRectF(x, y, w, h), Qt::IntersectClip);
}

void VectorContext::show_text(double x, double y, double size, double angle, const std::string& utf8) {
    if (impl_->recording) {
        impl_->calls.push_back(VectorCall{"text", {x, y, size, angle}, utf8});
        return;
    }
    // These checks apply to both the PDF and the painter back ends; a recording keeps any call.
    if (!finite(x, y) || !finite(size, angle) || size <= 0 || utf8.empty()) return;
    if (Pdf* p = impl_->pdf.get()) {
        p->text_used = true;
        p->settle();
        Bytes& c = p->out();
        // Room for "BT /F1 ", the size and " Tf ".
        char* f = c.room(num_room + 16);
        f = put_str(f, "BT /F1 ");
        f = put_num(f, size);
        f = put_str(f, " Tf ");
        c.advance(f);
        // The text matrix [cos sin -sin cos x y] turns the baseline by `angle`: at π/2 the text
        // runs straight up. Tm sets it outright, in the space moved by the initial cm.
        const double co = std::cos(angle), si = std::sin(angle);
        std::string m;
        // These terms go through fixed_number with a precision argument of 4, not put_num's two
        // decimals.
        for (double v : {co, si, -si, co}) m += plat::fixed_number(v, 4) + ' ';
        put_text(c, m);
        char* o = c.room(2 * num_room + 2);
        o = put_num(o, x);
        *o++ = ' ';
        o = put_num(o, y);
        c.advance(o);
        put_text(c, " Tm (" + pdf_string(utf8) + ") Tj ET\n");
        p->content->pass();
        return;
    }
    if (!impl_->painter.isActive()) return;
    // save and restore keep the translate and rotate from reaching later paths. scale(1, -1) sets
    // glyphs upright in the y-up printer space.
    impl_->painter.save();
    impl_->painter.translate(x, y);
    impl_->painter.rotate(angle * 180.0 / std::numbers::pi);
    impl_->painter.scale(1, -1);
    QFont font("Helvetica");
    font.setPointSizeF(size);
    impl_->painter.setFont(font);
    // Text takes the stroke colour, through a pen built from that colour alone.
    impl_->painter.setPen(impl_->pen.color());
    impl_->painter.drawText(QPointF(0, 0), QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    impl_->painter.restore();
}

namespace {

// The file around the finished content stream, which is written from its
// pieces as they are; false when the stream or the file failed.
bool write_pdf(const std::filesystem::path& file, const PdfPage& page, ContentStream& content, bool text) {
    // Ending the stream first fixes its length; on failure no file is created.
    if (!content.end()) return false;
    const bool deflated = content.deflated();
    const std::size_t length = content.length();
    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    // Objects are numbered in the order they are added, from 1: catalog, pages, page, content
    // stream and font, which the fixed references 2, 3, 4 and 5 depend on.
    auto object = [&](const std::string& body) {
        offsets.push_back(out.size());
        out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // Room for "[0 0 ", two numbers, the space, the bracket and the terminator.
    char media[2 * num_room + 16];
    {
        char* o = put_str(media, "[0 0 ");
        o = put_num(o, page.paper_width);
        *o++ = ' ';
        o = put_num(o, page.paper_height);
        *o++ = ']';
        *o = 0;
    }
    object(std::string("<< /Type /Page /Parent 2 0 R /MediaBox ") + media + " /Contents 4 0 R /Resources << " +
           (text ? "/Font << /F1 5 0 R >> " : "") + ">> >>");
    // The stream object is opened by hand, because its bytes go to the file from the pieces and
    // never into `out`.
    offsets.push_back(out.size());
    out += "4 0 obj\n<< /Length " + std::to_string(length) + (deflated ? " /Filter /FlateDecode" : "") +
           " >>\nstream\n";
    // The stream itself goes from its pieces to the file: only the text
    // before and after it is gathered here.
    const std::size_t head = out.size();
    std::string tail = "\nendstream\nendobj\n";
    // A file offset past `out`, the stream and the tail so far; since `tail` grows, each call
    // gives the position of what is appended next.
    auto offset = [&] { return head + length + tail.size(); };
    // The font object is written even when no text was shown; the table then lists five objects.
    offsets.push_back(offset());
    tail += std::to_string(offsets.size()) +
            " 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\nendobj\n";
    const std::size_t xref = offset();
    // The count includes the free entry for object 0.
    tail += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t off : offsets) {
        char line[24];
        // Each entry is exactly 20 bytes, as the table's fixed layout needs.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        tail += line;
    }
    tail += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    bool wrote = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    for (const Bytes& piece : content.pieces())
        wrote = wrote && std::fwrite(piece.data(), 1, piece.size(), f) == piece.size();
    wrote = wrote && std::fwrite(tail.data(), 1, tail.size(), f) == tail.size();
    const bool closed = std::fclose(f) == 0;
    if (wrote && closed) return true;
    std::error_code ec;
    // A file that was only partly written is removed.
    std::filesystem::remove(file, ec);
    return false;
}

}  // namespace

bool VectorContext::finish() {
    // A second call returns false and writes nothing.
    if (impl_->finished) return false;
    impl_->finished = true;
    if (impl_->recording) {
        record("finish", {});
        return !impl_->fail_finish;
    }
    if (Pdf* p = impl_->pdf.get()) {
        // A path left unstroked is painted, and the owed S is written, before the stream ends.
        stroke();
        p->settle();
        return write_pdf(p->file, p->page, *p->content, p->text_used);
    }
    // Ending the painter completes the printer's job; its state then tells whether that failed.
    if (impl_->painter.isActive()) impl_->painter.end();
    if (impl_->printer) return impl_->printer->printerState() != QPrinter::Error;
    return true;
}

VectorStats VectorContext::stats() const { return impl_->stats; }

const std::vector<VectorCall>* VectorContext::recording() const {
    return impl_->recording ? &impl_->calls : nullptr;
}

void VectorContext::translate(double dx, double dy) {
    if (impl_->recording) return record("translate", {dx, dy});
    // The PDF back end ignores this call, since its painter is never begun.
    if (impl_->painter.isActive()) impl_->painter.translate(dx, dy);
}

void VectorContext::scale(double sx, double sy) {
    if (impl_->recording) return record("scale", {sx, sy});
    if (impl_->painter.isActive()) impl_->painter.scale(sx, sy);
}

void VectorContext::save() {
    if (impl_->recording) return record("save", {});
    // Pen and brush are stacked on every back end except a recording; the painter's own state only
    // while it is active.
    impl_->saved.emplace_back(impl_->pen, impl_->brush);
    if (impl_->painter.isActive()) impl_->painter.save();
}

void VectorContext::restore() {
    if (impl_->recording) return record("restore", {});
    // A restore without its save changes nothing.
    if (impl_->saved.empty()) return;
    impl_->pen = impl_->saved.back().first;
    impl_->brush = impl_->saved.back().second;
    impl_->saved.pop_back();
    if (impl_->painter.isActive()) impl_->painter.restore();
}

int VectorContext::width() const { return impl_->image.width(); }
int VectorContext::height() const { return impl_->image.height(); }

std::uint32_t VectorContext::pixel(int x, int y) const {
    // Any alpha bits are dropped. Back ends without an image have width 0, so every pixel reads
    // white.
    if (x < 0 || y < 0 || x >= impl_->image.width() || y >= impl_->image.height()) return 0xFFFFFF;
    return impl_->image.pixel(x, y) & 0xFFFFFF;
}

bool VectorContext::save_png(const char* path) {
    // Painting ends first, so later drawing calls do nothing. A null path, or an image that cannot
    // be saved, gives false.
    if (impl_->painter.isActive()) impl_->painter.end();
    return path && impl_->image.save(QString::fromUtf8(path), "PNG");
}

}  // namespace plat
