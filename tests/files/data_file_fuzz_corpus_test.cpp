// The seed corpora of the readers of libraries, companions, line styles,
// stroke fonts and preferences (and every input that once found a fault),
// replayed through the entry points their fuzzers drive, with cuts and
// changed bytes that are the same every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include "tests/fuzz/data_file_entries.h"
#include "tests/fuzz/fuzz_entries.h"
#include "tests/support/harness.h"

namespace drav {
namespace {

using Entry = void (*)(const std::uint8_t*, std::size_t);

// Every input of the corpus; each also cut short and with a few bytes
// changed (`variants` of each), the option byte kept. The number of inputs.
int replay(const char* target, Entry entry, int variants) {
    int inputs = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(DRAV_FUZZ_CORPUS_DIR) / target)) {
        std::ifstream f(e.path(), std::ios::binary);
        const std::vector<std::uint8_t> in{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
        entry(in.data(), in.size());
        ++inputs;
        if (in.size() < 2) continue;
        std::uint32_t seed = 977u + static_cast<std::uint32_t>(in.size());
        for (int i = 0; i < variants; ++i) {
            seed = seed * 1103515245u + 12345u;
            std::vector<std::uint8_t> changed(in.begin(), in.begin() + 1 + (seed >> 4) % (in.size() - 1));
            entry(changed.data(), changed.size());
            changed = in;
            for (int k = 0; k < 4; ++k) {
                seed = seed * 1103515245u + 12345u;
                changed[1 + (seed >> 8) % (changed.size() - 1)] = static_cast<std::uint8_t>(seed >> 24);
            }
            entry(changed.data(), changed.size());
        }
    }
    return inputs;
}

struct Target {
    const char* name;
    Entry entry;
    int variants;
    int seeds;  // at least
};

void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

class DataFileCorpus : public testing::TestWithParam<Target> {};

TEST_P(DataFileCorpus, InputsReplay) {
    fuzz::setup(test::scratch_dir() / "fuzz");
    EXPECT_GE(replay(GetParam().name, GetParam().entry, GetParam().variants), GetParam().seeds);
}

INSTANTIATE_TEST_SUITE_P(Readers, DataFileCorpus,
                         testing::Values(Target{"library", fuzz::read_library, 6, 4},
                                         Target{"companion", fuzz::read_companion, 40, 3},
                                         Target{"linestyles", fuzz::read_line_styles, 30, 2},
                                         Target{"strokefont", fuzz::read_stroke_font, 8, 4},
                                         Target{"prefs", fuzz::read_preferences, 20, 2}),
                         [](const testing::TestParamInfo<Target>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace drav
