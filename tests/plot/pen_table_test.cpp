// The pen table read from the bundle's property list, and pens used in colour
// mode 3 and width mode 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/core/process.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/harness.h"

namespace drav::test {
namespace {

// Each test gets an empty scratch bundle, and DRAVELIN_DATA points the loader at it, so only what
// write() puts there is read.
class PenTableFile : public testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = scratch_dir() / "pen-bundle";
        // Removing the directory first means a pen file left by an earlier test is never read.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        setenv("DRAVELIN_DATA", dir.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("DRAVELIN_DATA");
        // PenTable is global, so it is zeroed here to keep pens from leaking into later tests.
        std::memset(PenTable, 0, sizeof PenTable);
    }
    // Overwrites the file, so each write replaces the whole pen list.
    void write(const std::string& text) { std::ofstream(dir / "DRAVpens.plist", std::ios::trunc) << text; }
    // Wraps the given entries as the array under the Pens key of the top dictionary.
    static std::string pens(const std::string& entries) {
        return "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>Pens</key><array>" + entries +
               "</array></dict></plist>\n";
    }
    static std::string entry(const std::string& body) { return "<dict>" + body + "</dict>"; }
    // Values are always written as strings here; an integer-typed value is written by hand in a
    // later test.
    static std::string kv(const char* key, const char* value) {
        return std::string("<key>") + key + "</key><string>" + value + "</string>";
    }
    // Leaves something in the table, so a load must zero it.
    static void dirty() {
        for (PenRec& p : PenTable) p = {0.25f, 0.5f, 0.75f, 3.5f};
    }
};

TEST_F(PenTableFile, WithoutAFileEveryPenIsBlackOfWidthZero) {
    dirty();
    // Loading with no file present still clears the dirtied table.
    EXPECT_EQ(LoadPenTable(), 0);
    for (const PenRec& p : PenTable) {
        EXPECT_EQ(p.red, 0);
        EXPECT_EQ(p.green, 0);
        EXPECT_EQ(p.blue, 0);
        EXPECT_EQ(p.width, 0);
    }
}

TEST_F(PenTableFile, ValuesOutOfRangeOrUnreadableGiveTheMinimumAndMissingKeysStayZero) {
    // Array slots are, in order: 0 has red 1.5, green 0.3125, blue "x"; 1 has width 250; 2 has
    // only red; 3 is a plain string; 4 has an unknown key and green -0.5; 5 has an integer red and
    // width 200.
    write(pens(entry(kv("Width", "0.01") + kv("Red", "1.5") + kv("Green", "0.3125") + kv("Blue", "x")) +
          entry(kv("Width", "250") + kv("Blue", "1")) + entry(kv("Red", "0.75")) +
          "<string>not a pen</string>" + entry(kv("Width", "0.35") + kv("Extra", "9") + kv("Green", "-0.5")) +
          entry("<key>Red</key><integer>1</integer>" + kv("Width", "200"))));
    dirty();
    LoadPenTable();
    struct Want {
        float r, g, b, w;
    };
    // Out-of-range or unreadable colours become 0 and widths 0.01 and 250 become 0.05, while a
    // missing width stays 0. The plain string still takes slot 3, and the integer red in slot 5 is
    // not read. Slot 6 is not in the file and shows that the load cleared the dirtied table.
    const Want want[] = {{0, 0.3125f, 0, 0.05f}, {0, 0, 1, 0.05f}, {0.75f, 0, 0, 0}, {0, 0, 0, 0},
                         {0, 0, 0, 0.35f},       {0, 0, 0, 200},    {0, 0, 0, 0}};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(PenTable[i].red, want[i].r);
        EXPECT_FLOAT_EQ(PenTable[i].green, want[i].g);
        EXPECT_FLOAT_EQ(PenTable[i].blue, want[i].b);
        EXPECT_FLOAT_EQ(PenTable[i].width, want[i].w);
    }
}

TEST_F(PenTableFile, FortyEntriesLoadThirtyTwo) {
    std::string e;
    // Entry i has width i + 1, so the width tells which entry landed in a pen.
    for (int i = 0; i < 40; ++i) e += entry(kv("Width", std::to_string(1 + i).c_str()));
    write(pens(e));
    LoadPenTable();
    EXPECT_FLOAT_EQ(PenTable[0].width, 1);
    EXPECT_FLOAT_EQ(PenTable[17].width, 18);
    // Pen 31 holds the 32nd entry.
    EXPECT_FLOAT_EQ(PenTable[31].width, 32);
}

TEST_F(PenTableFile, AWrongShapeIsSilentAndABrokenFilePrintsOneLine) {
    // The root is an array, Pens is a string, or there is no Pens key; all three are well-formed
    // files of the wrong shape.
    const char* silent[] = {
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>1</string></array></plist>",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Pens</key><string>1</string></dict></plist>",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Other</key><array/></dict></plist>",
    };
    for (const char* text : silent) {
        write(text);
        dirty();
        testing::internal::CaptureStdout();
        LoadPenTable();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << text;
        EXPECT_EQ(PenTable[0].width, 0) << text;
    }
    // Cutting a valid file at 90 characters leaves XML that does not parse.
    write(pens(entry(kv("Width", "1"))).substr(0, 90));
    dirty();
    testing::internal::CaptureStdout();
    LoadPenTable();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(out.empty());
    // The only newline is the last character, so exactly one line is printed.
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    EXPECT_EQ(PenTable[0].width, 0);
}

TEST_F(PenTableFile, TheShippedFileLoadsThirtyTwoPens) {
    // With no override the loader reads the file shipped in the bundle.
    unsetenv("DRAVELIN_DATA");
    LoadPenTable();
    for (int i = 0; i < pen_count; ++i) EXPECT_GE(PenTable[i].width, 0.05f) << i;
    EXPECT_FLOAT_EQ(PenTable[1].width, 0.13f);
    EXPECT_FLOAT_EQ(PenTable[9].width, 2.0f);
    EXPECT_FLOAT_EQ(PenTable[10].red, 1.0f);
    EXPECT_FLOAT_EQ(PenTable[10].green, 0.0f);
}

TEST(PenSelection, WidthAndColourModesTakeThePensEntry) {
    auto ctx = plat::VectorContext::for_recording();
    PlotRec* r = theHPlotRec();
    ASSERT_NE(r, nullptr);
    PlValidate();
    // Widths are compared at 72 units an inch.
    r->hRes = r->vRes = 72;
    set_plot_context(ctx.get());
    PenTable[3] = {0.25f, 0.5f, 0.75f, 0.5f};
    PenTable[4] = {1, 0, 0, 0.35f};
    plot_width_mode = 2;
    plot_color_mode = 3;
    // Width mode 2 and colour mode 3 make the two pen selections record widths and colours from
    // pens 3 and 4.
    pltpennumber(3, 7);
    pltpennumber(4, 7);
    std::vector<std::vector<double>> widths, colours;
    for (const auto& c : *ctx->recording()) {
        if (c.op == "width" && c.args[0] > 0.5) widths.push_back(c.args);
        if (c.op == "rgb") colours.push_back(c.args);
    }
    // Cleanup runs before the ASSERTs below, because a failed ASSERT returns early and would
    // otherwise leave the context and table set.
    set_plot_context(nullptr);
    std::memset(PenTable, 0, sizeof PenTable);
    ASSERT_GE(widths.size(), 2u);
    // 0.5 mm and 0.35 mm at 72 per inch.
    EXPECT_NEAR(widths[0][0], 1.417323, 1e-6);
    EXPECT_NEAR(widths.back()[0], 0.992126, 1e-6);
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0], (std::vector<double>{0.25, 0.5, 0.75}));
    EXPECT_EQ(colours[1], (std::vector<double>{1, 0, 0}));
}

}  // namespace
}  // namespace drav::test
