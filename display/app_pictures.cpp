/*
 * Supplies monochrome pictures for a fixed set of ids, read from plain PBM files in the bundle's
 * ui/icons folder together with a twin of twice the size. GetPicture loads each known id on first
 * request and keeps the result, failures included. draw_app_picture paints the single-size bitmap
 * pixel by pixel in black on white, then lays the twin over the part that falls inside the port as
 * a detail layer at two pixels per point.
 */
#include "display/app_pictures.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>

#include "platform/core/process.h"

namespace drav {

namespace {

// Truncates to 16 bits, as the port's coordinates require.
std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// A picture id, its file stem, and the size in points the single-size file must declare.
struct Known {
    int id;
    const char* stem;
    int width, height;
};
// 412 and 413 are the closed and the open padlock of the plot style dialog.
constexpr Known known[] = {{408, "strip408", 76, 16},
                           {411, "styles411", 137, 128},
                           {424, "sprop424", 14, 14},
                           {412, "lock412", 14, 18},
                           {413, "lock413", 14, 18}};

}  // namespace

// Sizes outside 1..512 and files over 512 KiB are refused with an empty image, as are a missing
// file and a short read.
MonoImage load_mono_image(const std::string& name, int width, int height) {
    if (width <= 0 || height <= 0 || width > 512 || height > 512) return MonoImage{};
    std::ifstream in(plat::bundle_dir() / "ui" / "icons" / name, std::ios::binary);
    if (!in) return MonoImage{};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > 512 * 1024) return MonoImage{};
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), size)) return MonoImage{};
    return parse_mono_image(text, width, height);
}

MonoImage parse_mono_image(std::string_view text, int width, int height) {
    MonoImage image;
    if (width <= 0 || height <= 0 || width > 512 || height > 512) return image;
    // Plain PBM: "P1", comments from '#' to the line's end, width, height,
    // then one 0/1 per pixel, any of them apart or together.
    std::size_t i = 0;
    const auto skip_blanks = [&] {
        while (i < text.size()) {
            if (text[i] == '#') {
                while (i < text.size() && text[i] != '\n') ++i;
            } else if (std::isspace(static_cast<unsigned char>(text[i]))) {
                ++i;
            } else {
                return;
            }
        }
    };
    const auto number = [&](int* out) {
        skip_blanks();
        const std::size_t first = i;
        long v = 0;
        // Accumulation stops once v passes 512, so long digit runs cannot overflow; "99999" stops
        // at 999, which then fails to match the expected size.
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && v <= 512)
            v = v * 10 + (text[i++] - '0');
        *out = static_cast<int>(v);
        // False when no digit was found at this point.
        return i > first;
    };
    skip_blanks();
    if (text.compare(i, 2, "P1") != 0) return image;
    i += 2;
    // "P1" must be followed by a blank, a comment or the end of the text; "P10" is refused.
    if (i < text.size() && text[i] != '#' && !std::isspace(static_cast<unsigned char>(text[i]))) return image;
    int w = 0, h = 0;
    // The declared size must equal the expected one exactly, otherwise the image stays empty.
    if (!number(&w) || !number(&h) || w != width || h != height) return image;
    const std::size_t count = static_cast<std::size_t>(w) * h;
    std::vector<std::uint8_t> bits;
    bits.reserve(count);
    // Too few pixels, or any character other than 0, 1, a blank or a comment, leaves the image
    // empty; text after the last pixel is ignored.
    while (bits.size() < count) {
        skip_blanks();
        if (i == text.size()) return image;
        const char c = text[i++];
        if (c != '0' && c != '1') return image;
        bits.push_back(c == '1' ? 1 : 0);
    }
    image.width = w;
    image.height = h;
    image.bits = std::move(bits);
    return image;
}

const AppPicture* GetPicture(int id) {
    static std::map<int, AppPicture> loaded;
    const auto it = loaded.find(id);
    // A failed load stays in the cache with width 0, so later calls answer null without opening
    // the file again.
    if (it != loaded.end()) return it->second.one.width ? &it->second : nullptr;
    const Known* k = std::find_if(std::begin(known), std::end(known), [id](const Known& n) { return n.id == id; });
    // Unknown ids are not cached.
    if (k == std::end(known)) return nullptr;
    AppPicture& p = loaded[id];
    const std::string stem = k->stem;
    p.one = load_mono_image(stem + ".pbm", k->width, k->height);
    // A missing or mismatched twin leaves p.two empty; drawing then uses the single-size bitmap
    // alone.
    p.two = load_mono_image(stem + "@2x.pbm", k->width * 2, k->height * 2);
    return p.one.width ? &p : nullptr;
}

void draw_app_picture(plat::Port& port, const AppPicture& picture, plat::Point at) {
    const MonoImage& one = picture.one;
    if (one.width <= 0) return;
    plat::PortSaver saver(&port);
    const plat::PenState pen = port.pen_state();
    const plat::RGBColor fore = port.fore_color(), back = port.back_color();
    // Black on white whatever colours the port uses.
    port.set_fore_color(plat::RGBColor{0, 0, 0});
    port.set_back_color(plat::RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
    port.pen_normal();
    // Rect fields are top, left, bottom, right.
    const plat::Rect area{at.v, at.h, i16(at.v + one.height), i16(at.h + one.width)};
    port.erase_rect(area);
    for (int y = 0; y < one.height; ++y)
        for (int x = 0; x < one.width; ++x)
            if (one.bits[static_cast<std::size_t>(y * one.width + x)]) {
                const int h = at.h + x, v = at.v + y;
                port.paint_rect(plat::Rect{i16(v), i16(h), i16(v + 1), i16(h + 1)});
            }
    port.set_pen_state(pen);
    port.set_fore_color(fore);
    port.set_back_color(back);
    // The sharper twin over the part of the area inside the port.
    const MonoImage& two = picture.two;
    if (two.width != one.width * 2 || two.height != one.height * 2) return;
    const plat::Point o = port.origin();
    // The area is moved into the port's pixel space by subtracting its origin and clipped to the
    // port's width and height.
    const int left = std::max(area.left - o.h, 0), top = std::max(area.top - o.v, 0);
    const int right = std::min(area.right - o.h, port.width()), bottom = std::min(area.bottom - o.v, port.height());
    if (right <= left || bottom <= top) return;
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(right - left) * (bottom - top) * 4);
    for (int y = 2 * top; y < 2 * bottom; ++y)
        for (int x = 2 * left; x < 2 * right; ++x) {
            // Source pixels are counted from the area's own corner; with the area starting 3
            // points left of the port, left is 0 and the first column read is sx 6.
            const int sx = x - 2 * (area.left - o.h), sy = y - 2 * (area.top - o.v);
            pixels.push_back(two.bits[static_cast<std::size_t>(sy * two.width + sx)] ? plat::black_pixel
                                                                                      : plat::white_pixel);
        }
    // The clipped rectangle in points with scale 2, holding four twin pixels per point.
    port.set_detail(plat::Rect{i16(top), i16(left), i16(bottom), i16(right)}, 2, std::move(pixels));
}

}  // namespace drav
