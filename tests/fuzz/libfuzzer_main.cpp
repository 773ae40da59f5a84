// libFuzzer's entry for one target, chosen at build time (tools/fuzz).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/ui/events.h"
#include "tests/fuzz/data_file_entries.h"
#include "tests/fuzz/fuzz_entries.h"
#include "tests/fuzz/pict_entry.h"

// On the first call only, the immediately invoked lambda that initialises this function-local
// static runs, so the application and the fuzz world are set up once per process, as the targets
// need; later calls skip straight to the chosen target.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        // These variables are set before the application starts, so its initialisation sees them;
        // Qt's offscreen platform needs no display.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("DRAVELIN_SCREEN", "320x240", 1);  // a small screen: more inputs a second
        // They are static so that they outlive the lambda, which returns before the program ends.
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        plat::init_application(argc, argv);
        // The folder name carries the process id, so several fuzzing processes running side by
        // side each get their own world.
        drav::fuzz::setup(std::filesystem::temp_directory_path() / ("dravelin-fuzz-" + std::to_string(::getpid())));
        return true;
    }();
    (void)ready;
#if defined(DRAV_FUZZ_XTWEAK)
    drav::fuzz::convert_record(data, size);
#elif defined(DRAV_FUZZ_SEGS)
    drav::fuzz::paste_block(data, size);
#elif defined(DRAV_FUZZ_PICT)
    drav::fuzz::read_picture_data(data, size);
#elif defined(DRAV_FUZZ_LIBRARY)
    drav::fuzz::read_library(data, size);
#elif defined(DRAV_FUZZ_COMPANION)
    drav::fuzz::read_companion(data, size);
#elif defined(DRAV_FUZZ_LINESTYLES)
    drav::fuzz::read_line_styles(data, size);
#elif defined(DRAV_FUZZ_STROKEFONT)
    drav::fuzz::read_stroke_font(data, size);
#elif defined(DRAV_FUZZ_PREFS)
    drav::fuzz::read_preferences(data, size);
#else
    drav::fuzz::read_drawing(data, size);
#endif
    return 0;
}
