// Thin lines in the modes and patterns that are not one solid colour (xor
// for rubber bands, or, bic, grey patterns) are walked straight into the
// buffer; wide pens keep the row runs. Either way the pixels and the changed
// area must be those of the row by row path.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "platform/core/raster.h"
#include "tests/support/pixels.h"

namespace {

using drav::test::pixel_rows;
using drav::test::rows;
using drav::test::set_pixel_rows;

TEST(ThinLine, XorFlipsTheWalksPixelsWhateverTheyHeld) {
    plat::Port p(8, 4);
    set_pixel_rows(p, {"..##....", "........", "......##", "#......."});
    p.set_pen_mode(plat::patXor);
    drav::test::draw_line(p, 0, 0, 7, 3);
    EXPECT_EQ(pixel_rows(p), rows({"####....", "..##....", "....####", "#.....##"}));
    // Drawn the other way round: the same pixels, so the buffer is back.
    drav::test::draw_line(p, 7, 3, 0, 0);
    EXPECT_EQ(pixel_rows(p), rows({"..##....", "........", "......##", "#......."}));
}

TEST(ThinLine, APatternIsTakenAtTheBuffersRowAndColumn) {
    plat::Port p(8, 6);
    set_pixel_rows(p, {"rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr"});
    p.set_pen_mode(plat::patOr);
    p.set_pen_pattern(plat::gray_pattern);
    drav::test::draw_line(p, 0, 1, 7, 1);  // pattern row 0x55: the odd columns
    drav::test::draw_line(p, 2, 2, 2, 5);  // column 2: rows 2 and 4 (0xAA)
    // Under an origin of (1, 1) the pattern goes by the port's own
    // coordinates: local column 5 of rows 2-4 is buffer column 4 of rows
    // 1-3, and only local row 3 (0x55) has column 5 on.
    p.set_origin(1, 1);
    drav::test::draw_line(p, 5, 2, 5, 4);
    EXPECT_EQ(pixel_rows(p), rows({"rrrrrrrr", "r#r#r#r#", "rr#r#rrr", "rrrrrrrr", "rr#rrrrr", "rrrrrrrr"}));
}

// A scene of slanted, steep, flat and single-pixel lines, partly beyond the
// clip and the buffer, over an irregular picture, under an origin, in every
// pattern mode and three patterns, with thin and wide pens: the same pixels
// and the same changed area line by line as the row by row path.
TEST(ThinLine, EveryModeDrawsWhatTheRowByRowPathDraws) {
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> any(-60, 220), near(10, 90), len(-9, 9);
    std::vector<std::array<std::int16_t, 4>> lines;
    for (int i = 0; i < 300; ++i) {
        const int x = i % 3 ? near(rng) : any(rng), y = i % 3 ? near(rng) : any(rng);
        const int dx = i % 5 == 0 ? len(rng) : any(rng) - 80, dy = i % 7 == 0 ? 0 : any(rng) - 80;
        lines.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(x + dx),
                         static_cast<std::int16_t>(y + dy)});
    }
    lines.push_back({40, 40, 40, 40});
    const plat::Pattern odd{0x81, 0x3C, 0x00, 0xFF, 0x5A, 0x11, 0xE7, 0x02};
    const plat::Pattern patterns[] = {plat::black_pattern, plat::gray_pattern, odd};
    const auto scene = [](plat::Port& p) {
        p.set_fore_color({0x1234, 0xABCD, 0x7777});
        p.paint_rect({7, 9, 71, 133});
        p.set_fore_color({0xFFFF, 0, 0x4000});
        p.paint_oval({30, 60, 110, 150});
        p.set_clip({4, -3, 96, 141});
        p.set_origin(-3, 5);
        p.set_fore_color({0, 0x8000, 0xFFFF});
        p.set_back_color({0xF000, 0xE000, 0x1000});
    };
    int drawn = 0;
    for (std::int16_t mode = plat::patCopy; mode <= plat::notPatBic; ++mode)
        for (const plat::Pattern& pat : patterns)
            for (const std::int16_t size : {1, 3}) {
                plat::Port a(150, 100), b(150, 100);
                std::vector<plat::Rect> changed_a, changed_b;
                for (bool fast : {false, true}) {
                    plat::Port& p = fast ? b : a;
                    std::vector<plat::Rect>& changed = fast ? changed_b : changed_a;
                    plat::set_fast_lines(fast);
                    scene(p);
                    p.set_pen_mode(mode);
                    p.set_pen_pattern(pat);
                    p.set_pen_size(size, size == 1 ? 1 : 2);
                    plat::Rect r{};
                    p.take_changed(&r);
                    for (const auto& l : lines) {
                        p.move_to(l[0], l[1]);
                        p.line_to(l[2], l[3]);
                        changed.push_back(p.take_changed(&r) ? r : plat::Rect{});
                    }
                }
                plat::set_fast_lines(true);
                EXPECT_EQ(a.pixels(), b.pixels()) << mode << " " << size << " " << int{pat[1]};
                EXPECT_EQ(changed_a, changed_b) << mode << " " << size << " " << int{pat[1]};
                plat::Port untouched(150, 100);
                scene(untouched);
                if (a.pixels() != untouched.pixels()) ++drawn;
            }
    // Every combination but the pattern modes that leave pixels alone changed something.
    EXPECT_GE(drawn, 40);
}

TEST(ThinLine, XorTwiceRestoresTheBufferBitForBit) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> u(-30, 130);
    plat::Port p(100, 80);
    p.set_fore_color({0x4321, 0x8765, 0xCBA9});
    p.paint_rect({3, 4, 77, 61});
    p.set_clip({2, 1, 70, 95});
    const std::vector<std::uint32_t> before = p.pixels();
    p.set_pen_mode(plat::patXor);
    p.set_pen_pattern(plat::gray_pattern);
    std::vector<std::array<std::int16_t, 4>> lines;
    for (int i = 0; i < 200; ++i)
        lines.push_back({static_cast<std::int16_t>(u(rng)), static_cast<std::int16_t>(u(rng)),
                         static_cast<std::int16_t>(u(rng)), static_cast<std::int16_t>(u(rng))});
    for (const auto& l : lines) drav::test::draw_line(p, l[0], l[1], l[2], l[3]);
    EXPECT_NE(p.pixels(), before);
    for (const auto& l : lines) drav::test::draw_line(p, l[0], l[1], l[2], l[3]);
    EXPECT_EQ(p.pixels(), before);
}

}  // namespace
