// Sizes in the preferences file that the Preferences window would never
// store: the program starts all the same, with each held to the window's
// range, says so once, and keeps the held values for the next start.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/preferences.h"
#include "base/tool_options.h"
#include "platform/ui/preferences.h"
#include "store/record_store.h"
#include "store/settings.h"
#include "store/workfile.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::Session;

namespace {

struct HeldSizes {
    const char* file;               // the [General] lines
    std::vector<std::string> said;  // the alerts at start, "key=stored in", in key order
    // worksize, libsize, ctrlsize (records), the hatch capacity, the scrolling range.
    std::array<int, 5> held;
    const char* kept;  // the sizes in the file after the run
};

std::string file_text(const std::filesystem::path& p) {
    std::ostringstream out;
    out << std::ifstream(p).rdbuf();
    return out.str();
}

}  // namespace

class PreferencesAtStart : public testing::TestWithParam<HeldSizes> {};

TEST_P(PreferencesAtStart, SizesOutsideTheWindowsRangeAreHeldToIt) {
    const HeldSizes& c = GetParam();
    plat::close_prefs();
    std::filesystem::create_directories(plat::preferences_file().parent_path());
    std::ofstream(plat::preferences_file()) << "[General]\n" << c.file;
    Session s;
    for (const std::string& said : c.said) drav::test::answers().expect(said);
    s.then([&c] {
        const std::array<int, 5> now{worksize, libsize, ctrlsize, users_defs.boundary_capacity, objopts->scroll_pages};
        EXPECT_EQ(now, c.held);
    });
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(drav::test::answers().done());
    plat::close_prefs();
    const std::string kept = file_text(plat::preferences_file());
    std::istringstream want(c.kept);
    for (std::string line; std::getline(want, line);)
        EXPECT_NE(kept.find(line + "\n"), std::string::npos) << line << " in\n" << kept;
}

// Records: an ObjectSize of 200 gives 200 + 36 rounded up to 12s, 240; a
// library of 200 + 200 + 4 gives 408; ObjectSize 32767 ends at 32004. The
// hatch capacity is (HatchSize + 256) / 256 x 256: 256 for 200, 30464 for
// 30463, 1280 for the default 1024.
INSTANTIATE_TEST_SUITE_P(
    Program, PreferencesAtStart,
    testing::Values(
        HeldSizes{"ObjectSize=0\nSymbolSize=-5\nCtrlSize=0\nHatchSize=-1\nScrollPages=0\n",
                  {"ObjectSize=0 in", "SymbolSize=-5 in", "CtrlSize=0 in", "HatchSize=-1 in", "ScrollPages=0 in"},
                  {240, 408, 200, 256, 3},
                  "ObjectSize=200\nSymbolSize=200\nCtrlSize=200\nHatchSize=200\nScrollPages=3"},
        HeldSizes{"ObjectSize=99999\nSymbolSize=32768\nCtrlSize=-32768\nHatchSize=31000\nScrollPages=1000\n",
                  {"ObjectSize=99999 in", "SymbolSize=32768 in", "CtrlSize=-32768 in", "HatchSize=31000 in",
                   "ScrollPages=1000 in"},
                  {32004, 32004, 200, 30464, 33},
                  "ObjectSize=32767\nSymbolSize=32767\nCtrlSize=200\nHatchSize=30463\nScrollPages=33"},
        // Past 32 bits: held all the same; a number with a letter after it is none.
        HeldSizes{"ObjectSize=99999999999\nSymbolSize=-99999999999\nCtrlSize=200\nHatchSize=99999999999x\n",
                  {"ObjectSize=99999999999 in", "SymbolSize=-99999999999 in"},
                  {32004, 408, 200, 1280, 33},
                  "ObjectSize=32767\nSymbolSize=200\nCtrlSize=200\nHatchSize=1024\nScrollPages=33"},
        // Not numbers: the defaults, said by no one; 199 and 2 just outside.
        HeldSizes{"ObjectSize=lots\nSymbolSize=\nCtrlSize=199\nHatchSize=1,2\nScrollPages=2\n",
                  {"CtrlSize=199 in", "ScrollPages=2 in"},
                  {15036, 10212, 200, 1280, 3},
                  "ObjectSize=15000\nSymbolSize=10000\nCtrlSize=200\nHatchSize=1024\nScrollPages=3"}));
