// The test dialog (layouts.h) open and shown for each test, and the key
// events a filter is handed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "tests/support/layouts.h"

namespace drav::test {

class TestDialogFixture : public testing::Test {
protected:
    void SetUp() override {
        use_test_layouts();
        before_dialog();
        d = plat::new_dialog(test_dialog, nullptr);
        ASSERT_NE(d, nullptr);
        plat::show_dialog(d);
    }
    void TearDown() override {
        plat::dispose_dialog(d);
        plat::flush_events(plat::everyEvent);
        drop_test_layouts();
    }
    // What the test needs once the test layouts are in place.
    virtual void before_dialog() {}
    static plat::EventRecord key(char c, std::uint16_t mods = 0) {
        plat::EventRecord e;
        e.what = plat::keyDown;
        e.message = static_cast<std::uint8_t>(c);
        e.modifiers = mods;
        return e;
    }
    plat::Dialog* d = nullptr;
};

}  // namespace drav::test
