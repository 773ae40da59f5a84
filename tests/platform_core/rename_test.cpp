// The error a failed rename gives: what was missing, the file or its folder,
// since a save tells a person which one in words.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/file_checks.h"
#include "platform/core/files.h"
#include "tests/support/harness.h"

namespace {

TEST(Rename, SaysWhetherTheFileOrItsFolderWasMissing) {
    const auto dir = drav::test::scratch_dir() / "Rename";
    // Removing any earlier run's folder makes the first case start with only the written temporary
    // file and no plan.drw.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "here");
    std::ofstream(dir / "here" / ".plan.drw.saving") << "written";
    const struct {
        const char* what;
        std::filesystem::path from, to;
        std::int16_t err;
    } cases[] = {
        {"there", dir / "here" / ".plan.drw.saving", dir / "here" / "plan.drw", plat::noErr},
        {"the file taken away, its folder there", dir / "here" / ".plan.drw.saving", dir / "here" / "plan.drw",
         plat::goneErr},
        {"the file's folder gone", dir / "gone" / ".plan.drw.saving", dir / "gone" / "plan.drw", plat::fnfErr},
        {"the target's folder gone", dir / "here" / "plan.drw", dir / "gone" / "plan.drw", plat::fnfErr},
    };
    // The cases run in order and build on one another: the first rename moves the file, so the
    // second finds its source gone while its folder stays, and the fourth fails on the target's
    // folder, leaving plan.drw in place for the final check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plat::rename_file(plat::FileRef{c.from}, plat::FileRef{c.to}), c.err);
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "here" / "plan.drw"));
}

}  // namespace
