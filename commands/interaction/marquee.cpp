/*
 * Draws a selection rectangle and animates it by framing it in XOR with one of four 8x8 pen
 * patterns, so drawing the same frame twice removes it. createmarquee tracks a drag while the
 * button is down, and marquee_to sets a rectangle in one step. updatemarquee then steps the
 * pattern, and erasemarquee takes the frame off the screen. All of them share the file-level
 * state: selectionRect, curpattern, aPattern, lastant and ants_alive. Before drawing anew, each
 * routine redraws the frame with the pattern it was drawn in, which wipes it;
 * marquee_after_refresh puts the frame back after a refresh has wiped it.
 */
#include "commands/interaction/marquee.h"

#include <array>
#include <fstream>
#include <sstream>
#include <string>

#include "base/loop_state.h"
#include "display/screen.h"
#include "platform/core/clock.h"
#include "platform/core/process.h"
#include "platform/ui/events.h"
#include "platform/ui/windows.h"

namespace drav {

plat::Rect selectionRect{};
std::uint16_t ants_alive = 0;
std::uint16_t antmode = 0;
std::uint32_t lastant = 0;
std::int16_t curpattern = 0;
plat::Pattern aPattern = plat::black_pattern;

namespace {

constexpr int pattern_count = 4;
// updatemarquee does nothing until at least this many ticks have passed since lastant.
constexpr std::uint32_t step_ticks = 6;

// The patterns file is read once; blank lines and lines starting with '#' are skipped, and each
// other line must give eight hex bytes, each no greater than FF.
struct Patterns {
    std::array<plat::Pattern, pattern_count> p;
    Patterns() {
        p.fill(plat::black_pattern);
        std::ifstream in(plat::bundle_dir() / "patterns" / "marquee.txt");
        std::string line;
        std::array<plat::Pattern, pattern_count> read{};
        int n = 0;
        while (n < pattern_count && std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream s(line);
            int got = 0;
            unsigned v = 0;
            while (got < 8 && s >> std::hex >> v && v <= 0xFF) read[n][got++] = static_cast<std::uint8_t>(v);
            if (got != 8) return;  // a malformed list leaves them all black
            ++n;
        }
        // A file with fewer than four pattern lines leaves n short, so every pattern stays black.
        if (n == pattern_count) p = read;
    }
};

// The function-local static reads the file on the first call only.
const Patterns& patterns() {
    static const Patterns list;
    return list;
}

// The frame in XOR with the given pattern; drawing it twice removes it.
void frame(plat::Port* port, const plat::Pattern& pattern, const plat::Rect& r) {
    // An empty rectangle, such as the all-zero one createmarquee starts with, draws nothing, so
    // the first erase in its loop is harmless.
    if (r.right <= r.left || r.bottom <= r.top) return;
    // The caller's pen is saved and put back, so only this frame uses the XOR mode and pattern.
    const plat::PenState pen = port->pen_state();
    port->pen_normal();
    port->set_pen_mode(plat::patXor);
    port->set_pen_pattern(pattern);
    port->frame_rect(r);
    port->set_pen_state(pen);
}

plat::Point local_mouse(plat::Port* port) {
    plat::Window* w = whichdrawWindow();
    const plat::Point g = plat::mouse_global();
    if (!w || port != drawCWindow) return g;
    const plat::Rect b = plat::window_bounds(w);
    // Global to window-local: a global point (v 150, h 200) in a window with top 40 and left 10
    // becomes (110, 190).
    return plat::Point{static_cast<std::int16_t>(g.v - b.top), static_cast<std::int16_t>(g.h - b.left)};
}

plat::Rect spanned(plat::Point a, plat::Point b) {
    // Either corner may come first: points (10, 50) and (30, 20) give top 10, left 20, bottom 30,
    // right 50.
    return plat::Rect{std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
}

}  // namespace

plat::Pattern marquee_pattern(int n) {
    return n >= 1 && n <= pattern_count ? patterns().p[n - 1] : plat::black_pattern;
}

plat::Point createmarquee(plat::Port* port, plat::Point start) {
    plat::Point last = start;
    if (!port) return last;
    plat::PortSaver saver(port);
    // The draw mode and pattern are restored when tracking ends.
    const std::int16_t mode = gdrawmode, pat = gdrawpat;
    lastant = 0;
    curpattern = 0;
    selectionRect = plat::Rect{0, 0, 0, 0};
    setdrawmode(mode_xor);
    aPattern = marquee_pattern(1);
    gdrawpat = -1;
    while (plat::button()) {
        plat::EventRecord up;
        // The wait lasts at most one tick; on a release, the event's own point replaces the
        // current mouse position, so the returned point is where the button was let go.
        const bool released = plat::wait_next_event(plat::mUpMask, &up, 1);
        plat::Point now = local_mouse(port);
        if (released && port == drawCWindow && whichdrawWindow()) {
            const plat::Rect b = plat::window_bounds(whichdrawWindow());
            now = plat::Point{static_cast<std::int16_t>(up.where.v - b.top), static_cast<std::int16_t>(up.where.h - b.left)};
        }
        // The frame is redrawn only on movement: the old frame is framed again to erase it, then
        // the new one is drawn with the same pattern.
        if (now != last) {
            frame(port, aPattern, selectionRect);
            selectionRect = spanned(now, start);
            frame(port, aPattern, selectionRect);
            last = now;
        }
        // A pending key or a termination request also ends tracking.
        if (released || globalch || plat::termination_requested()) break;
    }
    // This flag is set even if the loop never ran, so a later erase frames whatever selectionRect
    // holds.
    ants_alive = 1;
    setdrawmode(mode);
    gdrawpat = pat;
    return last;
}

void marquee_to(plat::Port* port, plat::Point start, plat::Point end) {
    if (!port) return;
    plat::PortSaver saver(port);
    frame(port, aPattern, selectionRect);
    selectionRect = spanned(start, end);
    frame(port, aPattern, selectionRect);
    ants_alive = 1;
}

void updatemarquee(plat::Port* port) {
    if (!ants_alive || !port) return;
    if (plat::ticks() - lastant < step_ticks) return;
    plat::PortSaver saver(port);
    // The frame is wiped with the current pattern, curpattern advances modulo 4 (3 goes back to
    // 0), and the frame is drawn again with the next pattern.
    frame(port, marquee_pattern(curpattern + 1), selectionRect);
    curpattern = static_cast<std::int16_t>((curpattern + 1) % pattern_count);
    aPattern = marquee_pattern(curpattern + 1);
    frame(port, aPattern, selectionRect);
    lastant = plat::ticks();
}

void marquee_after_refresh(plat::Port* port) {
    if (!ants_alive || !port) return;
    plat::PortSaver saver(port);
    // Framing once with the current pattern restores the frame without touching lastant.
    frame(port, marquee_pattern(curpattern + 1), selectionRect);
}

void erasemarquee(plat::Port* port) {
    if (!ants_alive) return;
    if (port) {
        plat::PortSaver saver(port);
        // Without a port nothing is drawn, but the flags are still cleared.
        frame(port, marquee_pattern(curpattern + 1), selectionRect);
    }
    ants_alive = 0;
    antmode = 0;
}

}  // namespace drav
