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
#include <numbers>
#include <zlib.h>

namespace plat {

// Our own page writer: the toolkit's PDF engine costs microseconds a
// segment, too slow for large drawings. Graphics state changes are held
// until the path that uses them is painted, because PDF allows none inside
// a path.
struct VectorContext::Pdf {
    std::filesystem::path file;
    PdfPage page;
    std::string content;  // the page's operators
    std::string path;     // the path being built
    bool have_point = false;
    double cx = 0, cy = 0;  // its current point
    // Wanted and written state; -1: not written yet.
    double width = 1, width_out = -1;
    double r = 0, g = 0, b = 0, r_out = -1, g_out = -1, b_out = -1;
    std::vector<double> dash, dash_out;
    double phase = 0, phase_out = 0;
    bool dash_written = false;
    double miter = 10, miter_out = 10;
    bool text_used = false;
    // Paths already written whose S is still owed: the paths that follow in
    // the same state join them in one.
    bool stroke_owed = false;
    void settle() {
        if (stroke_owed) content += "S\n";
        stroke_owed = false;
    }
};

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

QColor qcolor(RGBColor c) { return QColor::fromRgb(c.red >> 8, c.green >> 8, c.blue >> 8); }

// Two decimals, trailing zeros dropped; what a non-finite value would
// write is refused by the callers.
void put_num(std::string& s, double v) {
    long long n = std::llround(v * 100.0);
    if (n < 0) {
        s += '-';
        n = -n;
    }
    char buf[24];
    int len = 0;
    long long whole = n / 100;
    do {
        buf[len++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole);
    while (len) s += buf[--len];
    const int frac = static_cast<int>(n % 100);
    if (frac) {
        s += '.';
        s += static_cast<char>('0' + frac / 10);
        if (frac % 10) s += static_cast<char>('0' + frac % 10);
    }
}

void put_op(std::string& s, double a, double b, const char* op) {
    put_num(s, a);
    s += ' ';
    put_num(s, b);
    s += ' ';
    s += op;
    s += '\n';
}

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

double clamp01(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// Text for the standard font's Latin-1 encoding inside ( ).
std::string pdf_string(const std::string& utf8) {
    std::string out;
    const QByteArray latin = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toLatin1();
    for (char c : latin) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

VectorContext::VectorContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

VectorContext::~VectorContext() {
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
    impl->pen = QPen(Qt::black, 0);
    impl->pen.setCapStyle(Qt::FlatCap);
    return std::unique_ptr<VectorContext>(new VectorContext(std::move(impl)));
}

std::unique_ptr<VectorContext> VectorContext::for_pdf(const std::filesystem::path& file, const PdfPage& page) {
    const double sizes[] = {page.paper_width, page.paper_height, page.width, page.height};
    for (double v : sizes)
        if (!std::isfinite(v) || v <= 0 || v > 14400) return nullptr;
    if (!finite(page.left, page.bottom) || file.empty()) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->pdf = std::make_unique<Pdf>();
    impl->pdf->file = file;
    impl->pdf->page = page;
    impl->pdf->content.reserve(1 << 16);
    std::string& c = impl->pdf->content;
    c += "1 0 0 1 ";
    put_num(c, page.left);
    c += ' ';
    put_num(c, page.bottom);
    c += " cm\n";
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
    const QRectF area = printer->pageLayout().paintRectPixels(printer->resolution());
    impl->painter.translate(0, area.height());
    impl->painter.scale(res / 72.0, -res / 72.0);
    impl->pen = QPen(Qt::black, 1);
    impl->pen.setCapStyle(Qt::FlatCap);
    impl->pen.setJoinStyle(Qt::MiterJoin);
    return std::unique_ptr<VectorContext>(new VectorContext(std::move(impl)));
}

void VectorContext::record(const char* op, std::initializer_list<double> args) {
    impl_->calls.push_back(VectorCall{op, std::vector<double>(args), {}});
}

void VectorContext::move_to(double x, double y) {
    if (impl_->recording) return record("move", {x, y});
    if (Pdf* p = impl_->pdf.get()) {
        if (!finite(x, y)) return;
        put_op(p->path, x, y, "m");
        p->have_point = true;
        p->cx = x;
        p->cy = y;
        return;
    }
    impl_->path.moveTo(x, y);
}

void VectorContext::line_to(double x, double y) {
    ++impl_->stats.segments;
    if (impl_->recording) return record("line", {x, y});
    if (Pdf* p = impl_->pdf.get()) {
        if (!finite(x, y)) return;
        if (!p->have_point) {
            put_op(p->path, x, y, "m");
        } else if (std::fabs(x - p->cx) < 0.005 && std::fabs(y - p->cy) < 0.005) {
            // Butt caps paint nothing of a segment without length: a square
            // of the line's width stands for the dot.
            const double h = p->width / 2;
            put_op(p->path, x - h, y, "m");
            put_op(p->path, x + h, y, "l");
            put_op(p->path, x, y, "m");
        } else {
            put_op(p->path, x, y, "l");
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
        if (!finite(c1x, c1y) || !finite(c2x, c2y) || !finite(x, y) || !p->have_point) return;
        put_num(p->path, c1x);
        p->path += ' ';
        put_num(p->path, c1y);
        p->path += ' ';
        put_num(p->path, c2x);
        p->path += ' ';
        put_num(p->path, c2y);
        p->path += ' ';
        put_op(p->path, x, y, "c");
        p->cx = x;
        p->cy = y;
        return;
    }
    impl_->path.cubicTo(c1x, c1y, c2x, c2y, x, y);
}

void VectorContext::add_rect(double x, double y, double w, double h) {
    if (impl_->recording) return record("rect", {x, y, w, h});
    if (impl_->pdf) {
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
        if (!p->path.empty()) p->path += "h\n";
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
        p->have_point = false;
        if (p->path.empty()) return;
        std::string& c = p->content;
        const bool same = p->width == p->width_out && p->r == p->r_out && p->g == p->g_out && p->b == p->b_out &&
                          p->dash == p->dash_out && p->phase == p->phase_out && p->dash_written &&
                          p->miter == p->miter_out;
        if (!same || !p->stroke_owed) {
            p->settle();
            ++impl_->stats.strokes;
        }
        if (p->width != p->width_out) {
            put_num(c, p->width);
            c += " w\n";
            p->width_out = p->width;
        }
        if (p->r != p->r_out || p->g != p->g_out || p->b != p->b_out) {
            put_num(c, p->r);
            c += ' ';
            put_num(c, p->g);
            c += ' ';
            put_num(c, p->b);
            c += " RG\n";
            p->r_out = p->r;
            p->g_out = p->g;
            p->b_out = p->b;
        }
        if (p->dash != p->dash_out || p->phase != p->phase_out || !p->dash_written) {
            if (p->dash_written || !p->dash.empty()) {
                c += '[';
                for (std::size_t i = 0; i < p->dash.size(); ++i) {
                    if (i) c += ' ';
                    put_num(c, p->dash[i]);
                }
                c += "] ";
                put_num(c, p->phase);
                c += " d\n";
            }
            p->dash_out = p->dash;
            p->phase_out = p->phase;
            p->dash_written = true;
        }
        if (p->miter != p->miter_out) {
            put_num(c, p->miter);
            c += " M\n";
            p->miter_out = p->miter;
        }
        c += p->path;
        p->stroke_owed = true;
        p->path.clear();
        return;
    }
    if (!impl_->path.isEmpty()) ++impl_->stats.strokes;
    if (impl_->painter.isActive()) impl_->painter.strokePath(impl_->path, impl_->pen);
    impl_->path = QPainterPath();
}

void VectorContext::fill() {
    if (impl_->recording) return record("fill", {});
    if (Pdf* p = impl_->pdf.get()) {
        // Only strokes are printed; a filled path is dropped.
        p->path.clear();
        p->have_point = false;
        return;
    }
    if (impl_->painter.isActive()) impl_->painter.fillPath(impl_->path, impl_->brush);
    impl_->path = QPainterPath();
}

void VectorContext::set_line_width(double w) {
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
    if (impl_->pdf) return;  // the print back ends take lengths
    if (pattern.empty() || pattern.size() % 2 != 0) {
        impl_->pen.setStyle(Qt::SolidLine);
        return;
    }
    QList<qreal> dashes;
    for (double d : pattern) dashes.push_back(d > 0 ? d : 0.01);
    impl_->pen.setDashPattern(dashes);
}

void VectorContext::set_dash_lengths(const std::vector<double>& lengths, double phase) {
    if (impl_->recording) {
        std::vector<double> args = lengths;
        args.push_back(phase);
        impl_->calls.push_back(VectorCall{"dash", args, {}});
        return;
    }
    if (Pdf* p = impl_->pdf.get()) {
        p->dash.clear();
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
        if (std::isfinite(limit) && limit >= 1) p->miter = limit;
        return;
    }
    impl_->pen.setJoinStyle(Qt::MiterJoin);
    impl_->pen.setMiterLimit(limit);
}

void VectorContext::set_stroke_rgb(double r, double g, double b) {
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
        set_stroke_rgb(c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0);
        return;
    }
    impl_->pen.setColor(qcolor(c));
}

void VectorContext::set_fill_color(RGBColor c) {
    if (impl_->recording) return record("fillrgb", {c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0});
    impl_->brush = QBrush(qcolor(c));
}

void VectorContext::clip_rect(double x, double y, double w, double h) {
    if (impl_->recording) return record("clip", {x, y, w, h});
    if (Pdf* p = impl_->pdf.get()) {
        if (!finite(x, y) || !finite(w, h)) return;
        p->settle();
        std::string& c = p->content;
        put_num(c, x);
        c += ' ';
        put_num(c, y);
        c += ' ';
        put_num(c, w);
        c += ' ';
        put_num(c, h);
        c += " re W n\n";
        return;
    }
    if (impl_->painter.isActive()) impl_->painter.setClipRect(QRectF(x, y, w, h), Qt::IntersectClip);
}

void VectorContext::show_text(double x, double y, double size, double angle, const std::string& utf8) {
    if (impl_->recording) {
        impl_->calls.push_back(VectorCall{"text", {x, y, size, angle}, utf8});
        return;
    }
    if (!finite(x, y) || !finite(size, angle) || size <= 0 || utf8.empty()) return;
    if (Pdf* p = impl_->pdf.get()) {
        p->text_used = true;
        p->settle();
        std::string& c = p->content;
        c += "BT /F1 ";
        put_num(c, size);
        c += " Tf ";
        const double co = std::cos(angle), si = std::sin(angle);
        char m[128];
        std::snprintf(m, sizeof m, "%.4f %.4f %.4f %.4f ", co, si, -si, co);
        c += m;
        put_num(c, x);
        c += ' ';
        put_num(c, y);
        c += " Tm (" + pdf_string(utf8) + ") Tj ET\n";
        return;
    }
    if (!impl_->painter.isActive()) return;
    impl_->painter.save();
    impl_->painter.translate(x, y);
    impl_->painter.rotate(angle * 180.0 / std::numbers::pi);
    impl_->painter.scale(1, -1);
    QFont font("Helvetica");
    font.setPointSizeF(size);
    impl_->painter.setFont(font);
    impl_->painter.setPen(impl_->pen.color());
    impl_->painter.drawText(QPointF(0, 0), QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    impl_->painter.restore();
}

namespace {

bool write_pdf(const std::filesystem::path& file, const PdfPage& page, const std::string& content, bool text) {
    std::string stream;
    bool deflated = false;
    if (page.compression > 0) {
        uLongf size = compressBound(static_cast<uLong>(content.size()));
        stream.resize(size);
        if (compress2(reinterpret_cast<Bytef*>(stream.data()), &size, reinterpret_cast<const Bytef*>(content.data()),
                      static_cast<uLong>(content.size()), std::min(page.compression, 9)) == Z_OK) {
            stream.resize(size);
            deflated = true;
        }
    }
    if (!deflated) stream = content;
    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    auto object = [&](const std::string& body) {
        offsets.push_back(out.size());
        out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    std::string media = "[0 0 ";
    put_num(media, page.paper_width);
    media += ' ';
    put_num(media, page.paper_height);
    media += ']';
    object("<< /Type /Page /Parent 2 0 R /MediaBox " + media + " /Contents 4 0 R /Resources << " +
           (text ? "/Font << /F1 5 0 R >> " : "") + ">> >>");
    offsets.push_back(out.size());
    out += "4 0 obj\n<< /Length " + std::to_string(stream.size()) + (deflated ? " /Filter /FlateDecode" : "") +
           " >>\nstream\n";
    out += stream;
    out += "\nendstream\nendobj\n";
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t off : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    const bool wrote = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    const bool closed = std::fclose(f) == 0;
    if (wrote && closed) return true;
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return false;
}

}  // namespace

bool VectorContext::finish() {
    if (impl_->finished) return false;
    impl_->finished = true;
    if (impl_->recording) {
        record("finish", {});
        return !impl_->fail_finish;
    }
    if (Pdf* p = impl_->pdf.get()) {
        stroke();
        p->settle();
        return write_pdf(p->file, p->page, p->content, p->text_used);
    }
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
    if (impl_->painter.isActive()) impl_->painter.translate(dx, dy);
}

void VectorContext::scale(double sx, double sy) {
    if (impl_->recording) return record("scale", {sx, sy});
    if (impl_->painter.isActive()) impl_->painter.scale(sx, sy);
}

void VectorContext::save() {
    if (impl_->recording) return record("save", {});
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
    if (x < 0 || y < 0 || x >= impl_->image.width() || y >= impl_->image.height()) return 0xFFFFFF;
    return impl_->image.pixel(x, y) & 0xFFFFFF;
}

bool VectorContext::save_png(const char* path) {
    if (impl_->painter.isActive()) impl_->painter.end();
    return path && impl_->image.save(QString::fromUtf8(path), "PNG");
}

}  // namespace plat
