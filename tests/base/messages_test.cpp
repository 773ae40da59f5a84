#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/messages.h"
#include "platform/core/process.h"
#include "platform/core/string_table.h"
#include "store/strings.h"
#include "tests/support/harness.h"

using namespace drav;
using drav::test::answers;

namespace {

// A data folder of the test's own, holding only the given string table.
class Messages : public testing::Test {
protected:
    void use_strings(const std::string& text) {
        const auto dir = drav::test::scratch_dir() / "bundle";
        std::filesystem::create_directories(dir / "strings");
        std::ofstream(dir / "strings" / "strings.txt", std::ios::binary | std::ios::trunc) << text;
        setenv("DRAVELIN_DATA", dir.c_str(), 1);
        plat::reload_strings();
    }
    void TearDown() override {
        unsetenv("DRAVELIN_DATA");
        plat::reload_strings();
        EXPECT_TRUE(answers().done());
    }
};

}  // namespace

TEST_F(Messages, LookupsGiveTheEntryOrTheKeyText) {
    use_strings("410,1\tUntitled\n412,5\tCaf\xC3\xA9 \xC2\xB0\n");
    char c[256];
    EXPECT_STREQ(GetMyLocalCString(c, 410, 1), "Untitled");
    EXPECT_STREQ(GetMyLocalCString(c, 999, 1), "999,1");
    EXPECT_STREQ(GetMyLocalCString(c, 412, 5), "Caf\x8E \xA1");  // Mac Roman bytes
    unsigned char p[256];
    GetMyLocalPascalString(p, 999, 12);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p + 1), p[0]), "999,12");
    EXPECT_EQ(GetMyLocalCFString(412, 5), "Caf\xC3\xA9 \xC2\xB0");
    EXPECT_EQ(GetMyLocalCFString(406, 12), "406,12");
}

TEST_F(Messages, AnEntryThatCannotBeConvertedShowsItsKey) {
    use_strings("412,1\t" + std::string(300, 'a') + "\n412,2\tkanji \xE6\xBC\xA2\n");
    char c[256];
    for (int index : {1, 2}) {
        const std::string key = "412," + std::to_string(index);
        answers().expect(key);
        EXPECT_EQ(std::string(GetMyLocalCString(c, 412, index)), key);
    }
}

TEST_F(Messages, ShowInsertErrorFillsPlaceholdersInOrder) {
    use_strings(
        "406,20\tCannot open ^0 on level ^1.\n"
        "406,21\tNo placeholders here.\n"
        "406,22\t^1 and ^1 and ^0\n"
        "406,23\t^3^2^1^0\n");
    struct Case {
        int n;
        const char* s[4];
        const char* shown;
    };
    const Case cases[] = {
        {20, {"plan.2d", "12", "x", "y"}, "Cannot open plan.2d on level 12."},
        {21, {"a", "b", "c", "d"}, "No placeholders here."},
        {22, {"Z", "one", "", ""}, "one and ^1 and Z"},  // only the first ^1 is filled
        {23, {"a", "b", "c", "d"}, "dcba"},
        {99, {"a", "b", "c", "d"}, "406,99"},
    };
    for (const Case& c : cases) {
        answers().expect(c.shown);
        show_insert_error(c.n, 0, c.s[0], c.s[1], c.s[2], c.s[3]);
        ASSERT_FALSE(answers().shown().empty());
        EXPECT_EQ(answers().shown().back(), c.shown);
    }
}

// A file's name or folder is shown as the file system spells it, letters
// outside the drawing's characters too, in each of the four marks.
TEST_F(Messages, ShowErrorNamingShowsTheNamesAsTheyAre) {
    use_strings(
        "406,40\tKept in \"^0\" in the folder ^1.\n"
        "406,41\t^1 and ^1 and ^0\n"
        "406,42\tIn ^3: ^0=^1, ^2 used.\n");
    struct Case {
        int n;
        const char* s0;
        const char* s1;
        const char* s2;
        const char* s3;
        const char* shown;
    };
    const Case cases[] = {
        {40, "Recovered Plan sytuacyjny \u0142\u00f3d\u017a 2026-03-07 09.05.drw", "/home/zo\u0107ka/.local/share", "",
         "",
         "Kept in \"Recovered Plan sytuacyjny \u0142\u00f3d\u017a 2026-03-07 09.05.drw\" in the folder "
         "/home/zo\u0107ka/.local/share."},
        {40, "\u56f3\u9762 ^1.drw", "/data", "", "", "Kept in \"\u56f3\u9762 ^1.drw\" in the folder /data."},
        {41, "Z", "one", "", "", "one and ^1 and Z"},
        {42, "SymbSize", "12", "200", "/home/\u0436\u0435\u043d\u044f/.config/Dravelin/Dravelin.conf",
         "In /home/\u0436\u0435\u043d\u044f/.config/Dravelin/Dravelin.conf: SymbSize=12, 200 used."},
        {99, "a", "b", "", "", "406,99"},
    };
    for (const Case& c : cases) {
        answers().expect(c.shown);
        show_error_naming(c.n, c.s0, c.s1, c.s2, c.s3);
        ASSERT_FALSE(answers().shown().empty());
        EXPECT_EQ(answers().shown().back(), c.shown);
    }
}

TEST_F(Messages, LongInsertedValuesNeverOverflow) {
    use_strings("406,30\t^0^0^1^2^3 end\n");
    const std::string big(250, 'v');
    answers().expect("");
    show_insert_error(30, 0, big.c_str(), big.c_str(), big.c_str(), big.c_str());
    EXPECT_GE(answers().shown().back().size(), 1000u);
}

TEST_F(Messages, AFatalErrorEndsTheProgramAfterItsAlert) {
    use_strings("406,7\tBroken.\n");
    answers().expect("Broken.");
    EXPECT_EQ(drav::test::exit_status_of([] { show_error(7, 1); }), std::optional<int>(-1));
    answers().expect("Broken.");
    EXPECT_EQ(drav::test::exit_status_of([] { show_error(7, 0); }), std::nullopt);
}

TEST_F(Messages, AlertsAndPromptsWithNoPalette) {
    use_strings("405,34\tThat is not a number.\n");
    answers().expect("That is not a number.", 1);
    EXPECT_EQ(pr_alert(34, alert_standard), 1);
    pr_addmsg(3);  // no message palette: nothing shown, nothing fails
    mess_clear();
    EXPECT_EQ(answers().shown().size(), 1u);
}

// The program fills a message by replacing the first ^0, ^1, ^2 and ^3 once
// each (strreplace at the call sites, pr_insert_alert, show_insert_error):
// every message of the shipped tables then shows no bare mark.
TEST(ShippedMessages, EveryMessageFilledOnceLeavesNoMark) {
    unsetenv("DRAVELIN_DATA");
    plat::reload_strings();
    const char* const marks[] = {"^0", "^1", "^2", "^3"};
    const char* const values[] = {"first", "second", "third", "fourth"};
    int with_marks = 0;
    std::string left;
    for (const auto& [key, entry] : plat::strings().entries()) {
        if (entry.find('^') == std::string::npos) continue;
        ++with_marks;
        std::vector<char> text(entry.size() + 64, '\0');
        std::memcpy(text.data(), entry.c_str(), entry.size() + 1);
        for (int i = 0; i < 4; ++i) strreplace(text.data(), marks[i], values[i], static_cast<int>(text.size()) - 1);
        if (std::strchr(text.data(), '^'))
            left += std::to_string(key.first) + "," + std::to_string(key.second) + ": " + text.data() + "\n";
    }
    // The table has some forty messages that take values.
    EXPECT_GE(with_marks, 30);
    EXPECT_TRUE(left.empty()) << left;
}

namespace {

// The text of a property of the widget `name` in a window layout: the first
// `<property name="property">` after the widget's opening, "" without one.
std::string layout_property(const std::string& layout, const std::string& name, const std::string& property) {
    const std::size_t widget = layout.find("name=\"" + name + "\"");
    if (widget == std::string::npos) return {};
    const std::string open = "<property name=\"" + property + "\"";
    const std::size_t at = layout.find(open, widget);
    const std::size_t from = at == std::string::npos ? at : layout.find("<string>", at);
    const std::size_t to = from == std::string::npos ? from : layout.find("</string>", from);
    if (to == std::string::npos) return {};
    return layout.substr(from + 8, to - from - 8);
}

}  // namespace

// Every message that tells the person to raise the object room or the
// hatch boundary's, or that it is at its largest, names the field as the
// Preferences window labels it and the page it is on, read from the
// window's own layout.
TEST(ShippedMessages, TheObjectRoomIsNamedAsThePreferencesWindowLabelsIt) {
    unsetenv("DRAVELIN_DATA");
    plat::reload_strings();
    std::ifstream in(plat::bundle_dir() / "ui" / "pemu" / "Preferences.ui");
    const std::string layout{std::istreambuf_iterator<char>(in), {}};
    const std::string tabs = layout_property(layout, "tabs", "tabs");
    // The second tab shows the pane of the work file sizes.
    const std::size_t bar = tabs.find('|');
    const std::string page = bar == std::string::npos ? "" : tabs.substr(bar + 1, tabs.find('|', bar + 1) - bar - 1);
    ASSERT_FALSE(page.empty());
    const struct {
        const char* label;
        int message[2];
    } messages[] = {{"f5_l", {406, 68}}, {"f5_l", {406, 13}}, {"f5_l", {406, 24}},
                    {"f5_l", {406, 30}}, {"f5_l", {406, 66}}, {"f5_l", {405, 27}},
                    {"f5_l", {410, 18}}, {"f5_l", {406, 72}}, {"f7_l", {406, 76}}};
    for (const auto& m : messages) {
        const std::string field = layout_property(layout, m.label, "text");
        ASSERT_FALSE(field.empty()) << m.label;
        const std::string named = "\"" + field + "\" under Preferences > " + page;
        const std::string text = GetMyLocalCFString(m.message[0], m.message[1]);
        EXPECT_NE(text.find(named), std::string::npos) << m.message[0] << "," << m.message[1] << ": " << text;
    }
}
