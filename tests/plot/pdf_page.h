// A PDF page as a reader paints it: pdftoppm without smoothing, cropped.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace drav::test {

struct Image {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    // 0xRRGGBB of a page pixel; white outside the crop.
    std::uint32_t at(int x, int y) const {
        x -= x0;
        y -= y0;
        if (x < 0 || y < 0 || x >= w || y >= h) return 0xFFFFFF;
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * w + x);
        return static_cast<std::uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    }
};

// The page's pixels from (x, y), w by h, at `dpi` pixels an inch.
inline Image render(const std::filesystem::path& pdf, int x, int y, int w, int h, int dpi = 720) {
    Image img{x, y, w, h, {}};
    const std::filesystem::path out = pdf.parent_path() / "page";
    const std::string cmd = "pdftoppm -r " + std::to_string(dpi) + " -aa no -aaVector no -singlefile -x " + std::to_string(x) + " -y " +
                            std::to_string(y) + " -W " + std::to_string(w) + " -H " + std::to_string(h) + " '" +
                            pdf.string() + "' '" + out.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(out.string() + ".ppm", std::ios::binary);
    std::string magic;
    int pw = 0, ph = 0, maxval = 0;
    in >> magic >> pw >> ph >> maxval;
    in.get();
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(pw, w);
    EXPECT_EQ(ph, h);
    img.rgb.resize(static_cast<std::size_t>(3 * w * h));
    in.read(reinterpret_cast<char*>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
    return img;
}

}  // namespace drav::test
