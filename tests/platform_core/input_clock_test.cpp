// Input keeps the time the person acted at, however late the program takes it.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/clock.h"

namespace {

struct Taken {
    std::uint32_t stamp_ms;   // the window system's time of the input
    std::uint32_t now_ticks;  // when the program took it
    std::uint32_t when;       // the time it keeps
};

void run(const char* name, std::initializer_list<Taken> steps) {
    plat::InputClock clock;
    int n = 0;
    for (const Taken& t : steps) {
        EXPECT_EQ(clock.when(t.stamp_ms, t.now_ticks), t.when) << name << ", input " << n;
        ++n;
    }
}

TEST(InputClock, ReadLateKeepsItsOwnTime) {
    // 600 ticks = 10000 ms on our clock. The press is taken at once; the
    // release (80 ms later) and the second press (160 ms) are taken together
    // 1.5 s later by a busy program: they keep 80 and 160 ms after it, to the
    // tick below (a lag of 85.2 ticks counts 85).
    run("busy", {{5000, 600, 600}, {5080, 690, 605}, {5160, 690, 610}});
    // Taken in step with the stamps, nothing moves.
    run("prompt", {{1000, 60, 60}, {2000, 120, 120}, {2500, 150, 150}});
    // The first input was itself late: a later one taken sooner sets the measure.
    run("first late", {{1000, 120, 120}, {2000, 120, 120}, {2100, 126, 126}, {2100, 180, 126}});
}

TEST(InputClock, BothClocksWrap) {
    // The window system's milliseconds pass 2^32 between two inputs 100 ms apart.
    run("stamps", {{0xFFFFFFC0u, 600, 600}, {0x00000024u, 606, 606}, {0x00000024u, 660, 606}});
    // Ours as well: 2^32 / 1000 * 60 ticks from the start the milliseconds wrap.
    run("ticks", {{100, 257698037u, 257698037u}, {200, 257698043u + 60, 257698043u}});
}

TEST(InputClock, AnotherClockStartsAfresh) {
    // A gap that moved by more than ten minutes is a new clock, not a lag.
    run("restart", {{500000, 600, 600}, {500, 60000, 60000}, {600, 60066, 60006}});
}

}  // namespace
