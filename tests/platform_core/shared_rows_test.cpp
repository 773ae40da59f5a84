// Ports that share rows of one buffer, drawn on the band pool's threads: the
// same pixels as one port drawing everything, whatever crosses the seams.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <random>
#include <vector>

#include "platform/core/band_pool.h"
#include "platform/core/raster.h"
#include "platform/core/region.h"

namespace {

constexpr int W = 97, H = 83;

void prepare(plat::Port& p) {
    p.set_origin(-13, 21);
    p.set_clip({19, -15, 110, 90});  // the last column and row of the buffer lie inside
    p.set_back_color({0x1111, 0x2222, 0x3333});
    p.erase_rect(p.port_rect());
    p.set_fore_color({0xFFFF, 0x8080, 0});
}

// A scene whose pieces cross the seams between bands: slanted XOR lines
// drawn twice over in part, lines along the last column and row, wide-pen
// lines, frames, ovals and a slanted filled outline, in two colours.
void scene(plat::Port& p) {
    std::mt19937 rng(41);
    std::uniform_int_distribution<int> x(-30, 100), y(0, 120);
    p.set_pen_mode(plat::patXor);
    plat::LineRun run(p);
    for (int i = 0; i < 120; ++i) {
        const auto h0 = static_cast<std::int16_t>(x(rng)), v0 = static_cast<std::int16_t>(y(rng));
        const auto h1 = static_cast<std::int16_t>(x(rng)), v1 = static_cast<std::int16_t>(y(rng));
        run.line(h0, v0, h1, v1);
        if (i % 3 == 0) run.line(h0, v0, static_cast<std::int16_t>((h0 + h1) / 2), v1);
    }
    p.set_pen_mode(plat::patCopy);
    p.set_fore_color({0, 0x4444, 0xFFFF});
    run.colour_changed();
    run.line(83, 21, 83, 103);  // the last column, top to bottom
    run.line(-13, 103, 83, 103);  // the last row
    p.set_pen_size(3, 2);
    p.move_to(-9, 30);
    p.line_to(70, 97);
    p.pen_normal();
    p.frame_rect({33, -4, 77, 61});
    p.frame_oval({25, 5, 99, 44});
    p.set_pen_mode(plat::patXor);
    p.paint_oval({40, 20, 90, 75});
    plat::Region area;
    const std::array<plat::Point, 5> pts{{{22, -11}, {60, 70}, {101, 12}, {47, 30}, {22, -11}}};
    area.add_polygon(pts);
    p.paint_region(area);
}

TEST(SharedRows, BandsOnThreadsDrawWhatOnePortDraws) {
    plat::Port whole(W, H);
    prepare(whole);
    scene(whole);

    plat::Port shared(W, H);
    prepare(shared);
    // Seams at uneven rows, one band a single row high.
    const std::vector<int> seams{0, 9, 10, 31, 32, 50, 71, H};
    const int n = static_cast<int>(seams.size()) - 1;
    std::vector<plat::Port> bands(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) bands[static_cast<std::size_t>(k)].share_rows(shared, seams[k], seams[k + 1]);
    std::atomic<int> drawn{0};
    auto draw = [&](int k) {
        scene(bands[static_cast<std::size_t>(k)]);
        ++drawn;
    };
    plat::run_bands(n, draw);
    EXPECT_EQ(drawn.load(), n);

    int differ = 0;
    for (int yy = 0; yy < H; ++yy)
        for (int xx = 0; xx < W; ++xx)
            if (whole.pixel(xx, yy) != shared.pixel(xx, yy)) ++differ;
    EXPECT_EQ(differ, 0);
    // The last column's line reaches the top row, where nothing drawn later does.
    EXPECT_EQ(shared.pixel(W - 1, 0), plat::pixel_of({0, 0x4444, 0xFFFF}));
    EXPECT_EQ(bands[2].pen_location(), whole.pen_location());
}

TEST(SharedRows, ChangedAreaIsTheBandsOwnInItsRows) {
    plat::Port whole(40, 30);
    whole.set_origin(5, -7);
    plat::Rect r{};
    whole.take_changed(&r);
    plat::Port band;
    band.share_rows(whole, 12, 20);
    EXPECT_EQ(band.height(), 8);
    EXPECT_EQ(band.port_rect(), (plat::Rect{5, 5, 13, 45}));
    band.move_to(10, 3);
    band.line_to(20, 30);  // crosses the band's rows and leaves them
    ASSERT_TRUE(band.take_changed(&r));
    // Buffer (5, 10) to (15, 37); rows 12..19 are the band's 0..7, where the
    // line runs from x 5 + 10 * 2 / 27 (6) to 5 + 10 * 9 / 27 (8).
    EXPECT_EQ(r, (plat::Rect{0, 6, 8, 9}));
    EXPECT_FALSE(whole.take_changed(&r));
    EXPECT_EQ(whole.pixel(6, 12), plat::black_pixel);
    EXPECT_EQ(whole.pixel(8, 19), plat::black_pixel);
    // Row 11 is not the band's: the line's pixel there is not drawn.
    EXPECT_EQ(whole.pixel(5, 11), plat::white_pixel);
    EXPECT_EQ(whole.pixel(8, 20), plat::white_pixel);
}

}  // namespace
