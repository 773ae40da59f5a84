/*
 * Loads palette icons from PBM files and draws palette squares at 1x and 2x density.
 * draw_icon_square draws the item's square into the dialog's port from the 1x icon. Given a usable
 * 2x icon, it then draws the same square into an offscreen port twice the size and hands those
 * pixels to the dialog port as detail for the item's area. draw_tool_square does the drawing in
 * both cases. It places the icon by centring it in palette coordinates and multiplying the offset
 * by the scale.
 */
#include "dialogs/common/palette_icons.h"

#include <string>

#include "display/app_pictures.h"
#include "platform/ui/dialogs.h"

namespace drav {

void draw_tool_square(plat::Port& port, const plat::Rect& square, const plat::Rect& at, int scale,
                      const ToolIcon& icon, bool active, bool inverted) {
    auto i16 = [](int v) { return static_cast<std::int16_t>(v); };
    port.pen_normal();
    // The frame is drawn `scale` pixels thick, so it looks the same at both densities.
    port.set_pen_size(i16(scale), i16(scale));
    port.erase_rect(at);
    port.frame_rect(at);
    port.pen_normal();
    // An icon whose size does not match the scale, such as an empty one from a failed load, leaves
    // just the framed white square.
    if (icon.size == icon_size * scale) {
        // Centred as the 1x icon is, so both densities agree.
        const int left = at.left + ((square.left + square.right - icon_size) / 2 - square.left) * scale;
        const int top = at.top + ((square.top + square.bottom - icon_size) / 2 - square.top) * scale;
        // At scale 2 the icon itself is 32 x 32, so each bit is one device pixel.
        for (int y = 0; y < icon.size; ++y)
            for (int x = 0; x < icon.size; ++x) {
                // An inactive tool shows grey: every other pixel of its icon.
                if (!icon.bits[static_cast<std::size_t>(y * icon.size + x)] || (!active && (x + y) % 2)) continue;
                port.paint_rect(plat::Rect{i16(top + y), i16(left + x), i16(top + y + 1), i16(left + x + 1)});
            }
    }
    // The inversion is inset by one frame width, so the frame stays black.
    if (inverted)
        port.invert_rect(plat::Rect{i16(at.top + scale), i16(at.left + scale), i16(at.bottom - scale),
                                    i16(at.right - scale)});
}

ToolIcon load_palette_icon(const char* stem, int n, int scale) {
    ToolIcon icon;
    // Any scale but 1 or 2 yields an empty icon.
    if (scale != 1 && scale != 2) return icon;
    const std::string name = std::string(stem) + std::to_string(n) + (scale == 2 ? "@2x" : "") + ".pbm";
    MonoImage image = load_mono_image(name, icon_size * scale, icon_size * scale);
    // A width of 0 is taken as a failed load, and the icon stays empty.
    if (image.width == 0) return icon;
    icon.size = image.width;
    icon.bits = std::move(image.bits);
    return icon;
}

void draw_icon_square(plat::Dialog* dialog, int item, const ToolIcon& icon, const ToolIcon* sharp, bool inverted) {
    plat::DItem* it = plat::dialog_item(dialog, item);
    if (!it) return;
    plat::Port* port = plat::dialog_port(dialog);
    // The saver restores the previous port when the function returns.
    plat::PortSaver saver(port);
    const plat::Rect r = plat::item_rect(it);
    // A hilite value of 255 draws the square inactive, in grey.
    const bool active = plat::item_hilite(it) != 255;
    // At 1x the palette square and the target rectangle are the same item rectangle.
    draw_tool_square(*port, r, r, 1, icon, active, inverted);
    // High-density screens show the same square drawn from the 2x icon.
    const int w = r.right - r.left, h = r.bottom - r.top;
    // There is no detail pass without a loaded 2x icon or with an empty item rectangle.
    if (!sharp || sharp->size == 0 || w <= 0 || h <= 0) return;
    plat::Port sharp_port(w * 2, h * 2);
    const plat::Rect at{0, 0, static_cast<std::int16_t>(h * 2), static_cast<std::int16_t>(w * 2)};
    // The item rectangle is still passed as `square`, so the icon is centred exactly as in the 1x
    // drawing.
    draw_tool_square(sharp_port, r, at, 2, *sharp, active, inverted);
    const plat::Point o = port->origin();
    // The item rectangle, shifted by the port's origin, marks where the detail applies.
    const plat::Rect area{static_cast<std::int16_t>(r.top - o.v), static_cast<std::int16_t>(r.left - o.h),
                          static_cast<std::int16_t>(r.bottom - o.v), static_cast<std::int16_t>(r.right - o.h)};
    port->set_detail(area, 2, sharp_port.pixels());
}

}  // namespace drav
