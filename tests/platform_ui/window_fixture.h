// A running application with one shown window, for tests that send it
// events.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/events.h"
#include "platform/ui/windows.h"

namespace plat::test {

class WindowFixture : public testing::Test {
protected:
    void SetUp() override {
        int argc = 0;
        ASSERT_TRUE(init_application(argc, nullptr));
        WindowSpec s;
        s.bounds = Rect{100, 50, 300, 350};
        s.visible = true;
        window_ = new_window(s);
    }
    void TearDown() override {
        dispose_window(window_);
        close_application();
    }
    Window* window_ = nullptr;
};

}  // namespace plat::test
