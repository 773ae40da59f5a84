// Steps shared by the session tests that drive the hatch palette.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/dialogs.h"
#include "shell/hatch_palette.h"
#include "tests/support/session.h"

namespace drav::hatch_test {

// A click on item `item` of the hatch palette, as the person gives it.
inline void press(drav::test::Session& s, int item) {
    s.then([item] {
        ASSERT_NE(windHatch, nullptr);
        plat::post_item_hit(windHatch, item);
    });
}

}  // namespace drav::hatch_test
