// A display list over a small workfile, for tests that record drawings of
// many objects: the program's line styles, units in which wide lines are
// filled outlines, and the program's stroke fonts where a test asks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "display/display_list.h"
#include "display/line_styles.h"
#include "display/stroke_text.h"
#include "platform/core/files.h"
#include "platform/core/process.h"
#include "store/selection_state.h"
#include "store/units.h"
#include "store/workfile.h"
#include "tests/display/renderer_fixture.h"
#include "tests/support/workfile.h"

namespace drav::test {

class RecordedList : public Renderer {
protected:
    void SetUp() override {
        const auto folder = use_data_folder();
        start_small_drawing(3);
        set_work_sizes(31000, 50, 20);
        ASSERT_EQ(setup_workfile(), 1);
        ASSERT_EQ(init_selection_sets(), 1);
        Renderer::SetUp();
        std::filesystem::copy_file(plat::bundle_dir() / line_styles_file, folder / line_styles_file,
                                   std::filesystem::copy_options::overwrite_existing);
        openlinstk();
        ASSERT_EQ(patopen, 1);
        vmlistinit();
        swaper = sw_wide_strokes | sw_midmarks | sw_templates;
        init_worldunits();
        units_defs.units_code = 1;
        output_defs.plot_scale = 1;
        output_defs.width_size = 0.1;
        output_defs.width_factor = 1;
        initlist();
    }
    void TearDown() override {
        termlist();
        Renderer::TearDown();
    }
};

// The program's data (its stroke fonts among it) in the data folder, the
// font list named; the fonts are forgotten at the end of the scope.
struct ProgramFonts {
    ProgramFonts() {
        for (const auto& entry : std::filesystem::directory_iterator(plat::bundle_dir()))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), plat::user_data_dir() / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        openfontlist("DRAVfonts.txt", 0, 0);
    }
    ~ProgramFonts() { closestk(); }
};

// Font `font` takes font `from`'s strokes: its file becomes a copy of the
// other's, and the font list is read anew.
inline void give_font_strokes_of(std::int16_t font, std::int16_t from) {
    char name[stk_name_size], source[stk_name_size], plot[stk_name_size];
    ASSERT_EQ(getfontnames(font, name, plot), 1);
    ASSERT_EQ(getfontnames(from, source, plot), 1);
    std::filesystem::copy_file(plat::user_data_dir() / source, plat::user_data_dir() / name,
                               std::filesystem::copy_options::overwrite_existing);
    openfontlist("DRAVfonts.txt", 0, 0);
}

}  // namespace drav::test
