// A vector drawing context: paths of lines and curves, stroked or filled,
// with a line width, a dash, colours and a saved-state stack. Back ends: the
// toolkit painting onto a white image (the display's renderer twin; pixels,
// y downward, until translate and scale change them) or onto a printer, our
// own PDF page writer, and a recording of every call for tests. The print
// back ends work in PDF points (72 per inch) from the printable area's
// lower left corner, y upward.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/raster.h"

class QPrinter;

namespace plat {

class VectorContext;
std::unique_ptr<VectorContext> vector_context_for_printer(QPrinter* printer);

// One call made on a recording context: its name and numbers (colours as
// 0..1 components), and the text of show_text.
struct VectorCall {
    std::string op;
    std::vector<double> args;
    std::string text;
};

// A printed page: the paper's size and the printable area on it, in points.
struct PdfPage {
    double paper_width = 612, paper_height = 792;
    double left = 18, bottom = 40;          // the printable area's lower left corner on the paper
    double width = 576, height = 734;       // its size
    int compression = 1;                    // Flate level of the page content; 0: raw
};

struct VectorStats {
    long long segments = 0;  // lines sent
    long long strokes = 0;
};

class VectorContext {
public:
    // A white image of width x height pixels; null for a size outside
    // 1..16384 on either side.
    static std::unique_ptr<VectorContext> for_image(int width, int height, bool antialias = false);
    // Our own PDF writer: one page, written to `file` by finish(); null when
    // the page size is not a positive finite one.
    static std::unique_ptr<VectorContext> for_pdf(const std::filesystem::path& file, const PdfPage& page);
    // Keeps every call for a test to read; `fail_finish`: finish() reports a failure.
    static std::unique_ptr<VectorContext> for_recording(bool fail_finish = false);
    ~VectorContext();
    VectorContext(const VectorContext&) = delete;
    VectorContext& operator=(const VectorContext&) = delete;

    // The path.
    void move_to(double x, double y);
    void line_to(double x, double y);
    void curve_to(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void add_rect(double x, double y, double w, double h);
    void add_ellipse(double x, double y, double w, double h);
    void close_path();
    // Paints the path and starts a new one.
    void stroke();
    void fill();

    void set_line_width(double w);  // 0: one device pixel whatever the scale
    // Alternating on and off lengths in line widths; empty for solid.
    void set_dash(const std::vector<double>& pattern);
    void set_stroke_color(RGBColor c);
    void set_fill_color(RGBColor c);
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void save();
    void restore();
    // Print additions, in the context's own units.
    // Dash lengths as given (on, off, ...) from `phase`; empty for solid.
    void set_dash_lengths(const std::vector<double>& lengths, double phase);
    void set_miter(double limit);  // miter joins with that limit
    void set_stroke_rgb(double r, double g, double b);  // 0..1 each
    // Nothing outside this rectangle is painted from now on.
    void clip_rect(double x, double y, double w, double h);
    // One line of text, left end of its baseline at (x, y), rising at `angle` radians.
    void show_text(double x, double y, double size, double angle, const std::string& utf8);
    // Ends the page and the document; false when the output could not be written.
    bool finish();
    VectorStats stats() const;
    // The calls so far of a recording context; null for the others.
    const std::vector<VectorCall>* recording() const;

    int width() const;
    int height() const;
    // 0xRRGGBB of an image pixel; white outside the image.
    std::uint32_t pixel(int x, int y) const;
    // Ends the painting (further calls do nothing) and writes the image as
    // PNG; false when it could not be written.
    bool save_png(const char* path);

private:
    friend std::unique_ptr<VectorContext> vector_context_for_printer(QPrinter* printer);
    struct Impl;
    struct Pdf;
    void record(const char* op, std::initializer_list<double> args);
    explicit VectorContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
