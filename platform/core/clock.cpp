/*
 * Supplies the program's time: ticks at 60 per second from a steady clock, local civil time, and
 * seconds since 1904. While the fake clock is on, each of these is computed from one fake tick
 * counter instead. That counter moves only through advance_fake_clock and busy_wait_step.
 * InputClock turns input stamps into ticks by measuring each event's gap against the least gap
 * seen so far.
 */
#include "platform/core/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace plat {

namespace {
bool g_fake = false;
std::uint64_t g_fake_ticks = 0;
// 1 June 2026, 09:00:00 local: a quiet, fixed moment for tests.
constexpr LocalTime fake_start{2026, 6, 1, 9, 0, 0, 0};

std::chrono::steady_clock::time_point start_point() {
    // Fixed on the first call, so ticks count from the first time ticks runs.
    static const auto t = std::chrono::steady_clock::now();
    return t;
}

// Days from 1 January 1904 to the given civil date (proleptic Gregorian).
std::int64_t days_since_1904(int y, int m, int d) {
    // Years are counted from March, so a leap day falls at a year's end.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days_since_1970 = era * 146097 + doe - 719468;
    // 24107 is 66 years of 365 days plus the 17 leap days from 1904 to 1968.
    return days_since_1970 + 24107;  // 1904-01-01 to 1970-01-01
}
}  // namespace

std::uint32_t ticks() {
    if (g_fake) return static_cast<std::uint32_t>(g_fake_ticks);
    auto d = std::chrono::steady_clock::now() - start_point();
    // 1,000,000 microseconds make 60 ticks, and the cast wraps the count modulo 2^32.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(d).count() * 60 / 1000000);
}

LocalTime local_time() {
    if (g_fake) {
        LocalTime t = fake_start;
        // For example, 90 ticks become 150 hundredths, which is 1.5 seconds.
        std::uint64_t hs = g_fake_ticks * 100 / 60;  // hundredths since the start
        std::uint64_t total = static_cast<std::uint64_t>(t.hour) * 360000 + hs;
        t.day += static_cast<int>(total / 8640000);  // good enough for test runs
        total %= 8640000;
        t.hour = static_cast<int>(total / 360000);
        t.minute = static_cast<int>(total / 6000 % 60);
        t.second = static_cast<int>(total / 100 % 60);
        t.hundredths = static_cast<int>(total % 100);
        return t;
    }
    auto now = std::chrono::system_clock::now();
    std::time_t tt = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&tt, &tm);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // The milliseconds within the second become hundredths, so 567 ms gives 56.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                     tm.tm_sec, static_cast<int>(ms % 1000 / 10)};
}

std::uint32_t seconds_since_1904() {
    LocalTime t = local_time();
    std::int64_t s = days_since_1904(t.year, t.month, t.day) * 86400 + t.hour * 3600 +
                     t.minute * 60 + t.second;
    return static_cast<std::uint32_t>(s);
}

void use_fake_clock(bool on) {
    g_fake = on;
    // Either way the fake counter restarts at zero, which is fake_start.
    g_fake_ticks = 0;
}

bool fake_clock() { return g_fake; }

void advance_fake_clock(std::uint32_t n) { g_fake_ticks += n; }

std::uint32_t InputClock::when(std::uint32_t stamp_ms, std::uint32_t now_ticks) {
    // Both clocks wrap: differences are taken modulo 2^32.
    const auto now_ms = static_cast<std::uint32_t>(static_cast<std::uint64_t>(now_ticks) * 1000 / 60);
    const std::uint32_t gap = now_ms - stamp_ms;
    // A lag beyond ten minutes is no program's: the other clock started again.
    constexpr std::int32_t longest_lag_ms = 10 * 60 * 1000;
    // This is how far the current gap exceeds the least one. A negative lag means a smaller gap,
    // which becomes the new baseline.
    const auto lag = static_cast<std::int32_t>(gap - gap_ms_);
    if (!known_ || lag < 0 || lag > longest_lag_ms) {
        gap_ms_ = gap;
        known_ = true;
        return now_ticks;
    }
    // If the least gap was 500 ms and this one is 530 ms, the lag is 30 ms: 30 * 60 / 1000 gives
    // 1, so the event is dated one tick back.
    return now_ticks - static_cast<std::uint32_t>(static_cast<std::int64_t>(lag) * 60 / 1000);
}

void busy_wait_step() {
    if (g_fake)
        ++g_fake_ticks;
    else
        std::this_thread::yield();
}

}  // namespace plat
