// What a module writes into the drawing's header goes out with Save As and
// comes back with Open, inside the real program.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/menu_items.h"
#include "api/api_calls.h"
#include "tests/api/module_session.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/harness.h"
#include "tests/support/session.h"

using namespace drav;
using drav::test::in_module;
using drav::test::Session;

namespace {

class SavedOwner : public drav::test::ModuleSession {};

TEST_F(SavedOwner, TheOwnerStringOfTwelveKeepsTenThroughSaveAndOpen) {
    const auto file = drav::test::scratch_dir() / "owner.drw";
    static std::string got;
    Session s;
    s.then([&file] {
        const unsigned char twelve[] = "\x0c" "ABCDEFGHIJKL";
        in_module([&] { api_set_lint1_cidstg(twelve); });
        drav::test::file_dialogs().expect_save(file);
    });
    s.menu(kMyFileMenu, "svas");
    s.then([] {
        unsigned char out[32] = {};
        in_module([&] { api_get_lint1_cidstg(out); });
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "ABCDEFGHIJ");
    });
    // A new drawing forgets it: what Open brings back came from the file.
    s.menu(kMyFileMenu, "new ");
    s.then([&file] {
        unsigned char out[32] = {};
        in_module([&] { api_get_lint1_cidstg(out); });
        EXPECT_EQ(out[0], 0);
        drav::test::file_dialogs().expect_open(file);
    });
    s.menu(kMyFileMenu, "open");
    s.then([] {
        unsigned char out[32] = {};
        in_module([&] { api_get_lint1_cidstg(out); });
        got.assign(reinterpret_cast<char*>(out + 1), out[0]);
    });
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(got, "ABCDEFGHIJ");
    EXPECT_TRUE(drav::test::file_dialogs().done());
    // The header's string at byte 18: ten characters and the NUL.
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GE(b.size(), 128u);
    EXPECT_EQ(std::string(&b[18], 11), std::string("ABCDEFGHIJ\0", 11));
}

}  // namespace
