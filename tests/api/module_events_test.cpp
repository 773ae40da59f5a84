// The broadcast as the running program sends it.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/menu_items.h"
#include "api/custom_event.h"
#include "platform/ui/events.h"
#include "platform/ui/windows.h"
#include "tests/api/probe_module.h"
#include "tests/support/drawing_file.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::Session;

namespace {

// Holds the extension palette that the first test opens in one step and closes in a later one;
// TearDown disposes of it if a failing step left it open.
plat::Window* g_palette = nullptr;

// Where each code was first and last heard, by position.
int first_of(std::int16_t code) {
    // Gives the index of the first entry in the probe's record with this code, or -1 when no slot
    // heard it.
    const auto& h = probe::heard();
    for (std::size_t i = 0; i < h.size(); ++i)
        if (h[i].code == code) return static_cast<int>(i);
    return -1;
}

// The ten slots heard `code` one after another, in slot order, from `from`.
void ten_in_order(int from, std::int16_t code) {
    const auto& h = probe::heard();
    // These ASSERTs end only this helper, not the calling test; the second makes sure module_count
    // entries follow from.
    ASSERT_GE(from, 0);
    ASSERT_LE(static_cast<std::size_t>(from) + module_count, h.size());
    for (int i = 0; i < module_count; ++i) {
        EXPECT_EQ(h[from + i].slot, i) << code;
        EXPECT_EQ(h[from + i].code, code);
    }
}

void press_box(std::int16_t part) {
    plat::EventRecord down;
    down.what = plat::mouseDown;
    down.window = g_palette;
    down.part = part;
    // Point is vertical then horizontal, so (110, 650) falls inside the palette bounds of 100..140
    // by 500..700 given below.
    down.where = plat::Point{110, 650};
    plat::post_event(down);
}

class ModuleEvents : public testing::Test {
protected:
    void SetUp() override {
        probe::clear();
        // Every slot of module_table holds the probe's entry for its own index, so each broadcast
        // is recorded once per slot together with the slot number.
        for (int i = 0; i < module_count; ++i) module_table[i] = probe::entry(i);
    }
    void TearDown() override {
        for (ModuleEntry& m : module_table) m = nullptr;
        probe::clear();
        if (g_palette) plat::dispose_window(g_palette);
        g_palette = nullptr;
    }
};

}  // namespace

TEST_F(ModuleEvents, StartUpFirstQuitLastAndTheExtensionPalettesBoxes) {
    Session s;
    s.then([] {
        // Start-up, code 0, is the first thing every slot hears, and idle code 11 is first heard
        // only after all of those entries.
        ten_in_order(0, 0);
        const int idle = first_of(11);
        ASSERT_GE(idle, module_count);
        plat::WindowSpec spec;
        spec.kind = plat::WindowKind::extension_palette;
        spec.bounds = plat::Rect{100, 500, 140, 700};
        spec.title = "Probe";
        g_palette = plat::new_window(spec);
        plat::show_window(g_palette);
        // The record is cleared before the press so the next step sees only what the grow-box
        // click caused.
        probe::heard().clear();
        press_box(plat::inGrow);
    });
    s.then([] {
        const int at = first_of(14);
        ten_in_order(at, 14);
        const auto ref = reinterpret_cast<std::uintptr_t>(g_palette);
        // The window pointer travels split in two: its high 16 bits in a and its low 16 bits in b.
        EXPECT_EQ(probe::heard()[at].a, static_cast<std::int16_t>(ref >> 16));
        EXPECT_EQ(probe::heard()[at].b, static_cast<std::int16_t>(ref));
        EXPECT_EQ(first_of(15), -1);
        probe::heard().clear();
        press_box(plat::inZoomIn);
    });
    s.then([] {
        // The zoom box gives code 15 where the grow box gave 14, and neither click sends the
        // other's code.
        ten_in_order(first_of(15), 15);
        EXPECT_EQ(first_of(14), -1);
        plat::dispose_window(g_palette);
        g_palette = nullptr;
        probe::heard().clear();
    });
    s.menu(kMyFileMenu, "new ");
    s.then([] {
        // Choosing new from the File menu is bracketed in every slot by 16 before and 17 after.
        const int start = first_of(16), end = first_of(17);
        ten_in_order(start, 16);
        ten_in_order(end, 17);
        EXPECT_LT(start, end);
        probe::heard().clear();
    });
    EXPECT_EQ(s.run(), 0);
    // Nothing after the quit's event 6.
    const auto& h = probe::heard();
    ASSERT_GE(h.size(), static_cast<std::size_t>(module_count));
    // Once run returns, the last module_count entries are the quit's code 6, and the next check
    // shows no slot heard code 6 any earlier.
    ten_in_order(static_cast<int>(h.size()) - module_count, 6);
    EXPECT_EQ(first_of(6), static_cast<int>(h.size()) - module_count);
}

TEST_F(ModuleEvents, OpeningADrawingIsAnnouncedBeforeAndAfterItsRecordsAreRead) {
    drav::test::DrawingFile f;
    f.default_settings(3);
    f.objects.push_back(drav::test::line_record(1.5, -2, 3, 4));
    const auto path = drav::test::scratch_dir() / "opened.drw";
    f.write(path);
    Session s;
    s.then([] {
        // Codes 9 and 10 bracket the reading of the drawing named on the command line.
        const int before = first_of(9), after = first_of(10);
        ten_in_order(before, 9);
        ten_in_order(after, 10);
        EXPECT_LT(before, after);
        // Every module heard 9 before any heard 10.
        EXPECT_LE(before + module_count, after);
        for (int at : {before, after}) {
            EXPECT_EQ(probe::heard()[at].b, 0);  // opened, not merged
            EXPECT_EQ(probe::heard()[at].a, 0);
            EXPECT_NE(probe::heard()[at].text.find("opened.drw"), std::string::npos) << probe::heard()[at].text;
        }
        EXPECT_EQ(first_of(2), -1);  // reading adds no objects as a command would
    });
    EXPECT_EQ(s.run({path.string()}), 0);
}
