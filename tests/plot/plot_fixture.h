// A drawing in inches, a display, and print dialogs answered by a script
// for the plot tests. The usual set-up is Letter with the printable area
// (0, 0, 576, 734) in points: paper (0, 8, 0, 10) inches and world
// (0, 100, 0, 125), so 5.76 points a drawing unit.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/print/print_session.h"
#include "plot/plot_device.h"
#include "plot/plot_engine.h"
#include "plot/plot_record.h"
#include "store/levels.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/selection_state.h"
#include "store/settings.h"
#include "store/units.h"
#include "store/workfile.h"
#include "tests/display/display_fixture.h"
#include "tests/display/renderer_fixture.h"
#include "tests/support/harness.h"
#include "tests/support/workfile.h"

namespace drav::test {

class PrintScript final : public plat::PrintAnswerer {
public:
    std::deque<plat::PrintReply> prints;
    std::deque<plat::PageSetupReply> setups;
    std::vector<plat::PrintRequest> requests;
    std::vector<plat::PageFormat> setup_requests;
    plat::PageSetupReply page_setup(const plat::PageFormat& current) override {
        setup_requests.push_back(current);
        if (setups.empty()) {
            ADD_FAILURE() << "a page setup nobody expected";
            return {};
        }
        plat::PageSetupReply a = setups.front();
        setups.pop_front();
        return a;
    }
    plat::PrintReply print(const plat::PrintRequest& request) override {
        requests.push_back(request);
        if (prints.empty()) {
            ADD_FAILURE() << "a print dialog nobody expected";
            return {};
        }
        plat::PrintReply a = prints.front();
        prints.pop_front();
        return a;
    }
    void record(int fail_at = 0) {
        plat::PrintReply r;
        r.accepted = true;
        r.target = plat::PrintTarget::recording;
        r.fail_at = fail_at;
        prints.push_back(r);
    }
    void pdf(const std::filesystem::path& file) {
        plat::PrintReply r;
        r.accepted = true;
        r.target = plat::PrintTarget::pdf_file;
        r.file = file;
        prints.push_back(r);
    }
    void cancel() { prints.push_back(plat::PrintReply{}); }
};

class Plotting : public Display {
protected:
    PrintScript script;
    void SetUp() override {
        Display::SetUp();
        use_data_folder();
        start_small_drawing(1);
        ASSERT_EQ(setup_workfile(), 1);
        ASSERT_EQ(init_selection_sets(), 1);
        init_worldunits();
        init_levels();
        swaper = 0;
        plat::set_print_answerer(&script);
        cur_win = {0, 100, 0, 125};
    }
    void TearDown() override {
        EXPECT_TRUE(script.prints.empty()) << "a print dialog that never came";
        EXPECT_TRUE(script.setups.empty()) << "a page setup that never came";
        close_workfile();
        Display::TearDown();
    }
    void store(const std::vector<ObjectRec>& objects) {
        for (const ObjectRec& r : objects) dir_put_info(number_of_objects++, r);
        nomore_info();
    }
    // Paper (0, 8, 0, 10), world (0, 100, 0, 125), wide lines: a width step
    // of 1/72 inch on paper, strokes one pen width apart.
    static PlotRec* setup_0x40() {
        output_defs.flags = of_widths_on_paper;
        output_defs.paper_units = 1;
        output_defs.width_size = 1.0 / 72;
        output_defs.width_factor = 1;
        output_defs.plot_scale = 1;
        PlotDefault();
        PlotRec* r = plot_record_if_any();
        r->paper = {0, 8, 0, 10};
        r->world = {0, 100, 0, 125};
        return r;
    }
    // Prints to a recording; its calls.
    std::vector<plat::VectorCall> print_recorded() {
        script.record();
        plotdoc();
        return plat::last_recording();
    }
};

inline int count_op(const std::vector<plat::VectorCall>& calls, const std::string& op) {
    int n = 0;
    for (const auto& c : calls) n += c.op == op;
    return n;
}

// The calls of the drawing itself: after the set-up's clip.
inline std::vector<plat::VectorCall> after_clip(const std::vector<plat::VectorCall>& calls) {
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].op == "clip") return {calls.begin() + static_cast<std::ptrdiff_t>(i) + 1, calls.end()};
    return calls;
}

// "m x y" / "l x y" / "S": the path operations only, mapped back by scale and shift.
inline std::vector<std::string> path_ops(const std::vector<plat::VectorCall>& calls, double scale = 1, double sx = 0,
                                         double sy = 0) {
    std::vector<std::string> out;
    for (const auto& c : calls) {
        if (c.op == "move" || c.op == "line") {
            char buf[96];
            double x = (c.args[0] - sx) / scale, y = (c.args[1] - sy) / scale;
            if (std::fabs(x) < 5e-7) x = 0;
            if (std::fabs(y) < 5e-7) y = 0;
            std::snprintf(buf, sizeof buf, "%c %.6f %.6f", c.op[0], x, y);
            out.push_back(buf);
        } else if (c.op == "stroke") {
            out.push_back("S");
        }
    }
    return out;
}

// The same without the strokes of empty paths (a reader paints nothing for them).
inline std::vector<std::string> drawn_ops(const std::vector<plat::VectorCall>& calls, double scale, double sx, double sy) {
    std::vector<std::string> out;
    for (std::string& s : path_ops(calls, scale, sx, sy))
        if (s != "S" || (!out.empty() && out.back() != "S")) out.push_back(std::move(s));
    return out;
}

}  // namespace drav::test
