// The plot style dialog over the plotting fixture: Letter's printable page,
// the view (0, 100, 0, 50), inches on paper; and the front dialog's items.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dialogs/plotting/plot_style_dialog.h"
#include "platform/ui/dialogs.h"
#include "plot/plot_spec.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/session.h"

namespace drav::test::plot_dialog {

inline plat::DItem* item_of(int n) { return plat::dialog_item(plat::front_dialog(), n); }
inline std::string text_of(int n) { return plat::item_text(item_of(n)); }
inline bool visible(int n) { return plat::item_visible(item_of(n)); }
inline bool enabled(int n) { return plat::item_hilite(item_of(n)) != 255; }

inline void expect_window(const WindowRec& w, const WindowRec& want, const char* what) {
    EXPECT_NEAR(w.xl, want.xl, 1e-9) << what;
    EXPECT_NEAR(w.xr, want.xr, 1e-9) << what;
    EXPECT_NEAR(w.yb, want.yb, 1e-9) << what;
    EXPECT_NEAR(w.yt, want.yt, 1e-9) << what;
}

// The Scale button of the plot style dialog, the ratio form, 1 on paper to
// the drawing length given, OK; or, `cancelled`, the scale taken by
// leaving the drawing length for the number form, then Cancel.
inline void one_to(Session& s, const char* drawing, bool cancelled = false) {
    constexpr int s_ok = 1, s_cancel = 2, s_paper = 3, s_drawing = 6, s_ratio = 8, s_number = 9;
    s.hit(pstl::scale_button);
    s.hit(s_ratio);
    s.type(s_paper, "1");
    s.hit(s_paper);
    s.type(s_drawing, drawing);
    s.hit(s_drawing);
    if (!cancelled) {
        s.hit(s_ok);
        return;
    }
    s.hit(s_number);
    s.hit(s_cancel);
}

class PlotDialog : public Plotting {
protected:
    void SetUp() override {
        Plotting::SetUp();
        output_defs.paper_units = 1;
        output_defs.flags = 0;
        cur_win = {0, 100, 0, 50};
        PlotDefault();
    }
    PlotRec* rec() { return plot_record_if_any(); }
    static void run_dialog(Session& s) {
        s.drive([] { PlStlDialog(plot_record_if_any()); });
    }
};

}  // namespace drav::test::plot_dialog
