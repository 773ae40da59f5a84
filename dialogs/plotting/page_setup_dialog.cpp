/*
 * Builds the Page Setup dialog's paper list and turns the user's choice into a page format.
 * page_setup_papers gathers the sheet file's papers, falls back to the toolkit's own papers, and
 * adds the chosen queue's papers of new sizes. page_setup_window selects the current paper by
 * name, else by size, and otherwise appends an entry for it described by kept_paper_entry. It then
 * runs the modal loop and builds the reply from the chosen entry and orientation.
 */
#include "dialogs/plotting/page_setup_dialog.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dialogs/common/dialog_filters.h"
#include "dialogs/common/dialog_helpers.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "plot/plot_sheets.h"
#include "store/settings.h"
#include "store/units.h"

namespace drav {

std::vector<plat::Paper> page_setup_papers() {
    std::vector<plat::Paper> papers;
    for (const NamedSheet& s : named_sheets())
        papers.push_back(plat::Paper{plat::macroman_to_utf8(s.name), (s.sheet.xr - s.sheet.xl) * 72,
                                     (s.sheet.yt - s.sheet.yb) * 72});
    // Without a sheet file the toolkit's few papers still print.
    if (papers.empty())
        for (const std::string& name : plat::paper_names()) {
            const plat::PageFormat f = plat::named_page_format(name);
            papers.push_back(plat::Paper{name, f.paper_width, f.paper_height});
        }
    for (const plat::Paper& q : plat::queue_papers(plat::chosen_queue())) {
        bool known = false;
        // A queue paper is added only when no listed paper has the same size by plat::same_paper,
        // so duplicates under other names are left out.
        for (const plat::Paper& p : papers) known = known || plat::same_paper(p.width, p.height, q.width, q.height);
        if (!known) papers.push_back(q);
    }
    return papers;
}

namespace {

// For a landscape format, width and height are exchanged, giving the paper as it stands upright.
plat::Paper upright(const plat::PageFormat& f) {
    return f.landscape ? plat::Paper{f.paper, f.paper_height, f.paper_width}
                       : plat::Paper{f.paper, f.paper_width, f.paper_height};
}

// "A6 (105 x 148 mm)": the paper's name and its upright size in paper
// units, whole millimetres, else to a hundredth.
std::string kept_paper_entry(const plat::PageFormat& f) {
    const plat::Paper p = upright(f);
    const int unit = output_defs.paper_units;
    const double to_unit = conv_factor(uc_inch_fraction, unit) / 72;
    auto number = [unit](double v) {
        const int digits = unit == uc_millimetre ? 0 : 2;
        const double step = digits ? 100 : 1;
        char text[32];
        // Millimetres round to whole numbers and other units to hundredths, with trailing zeros
        // then stripped, so 8.50 shows as "8.5" and 11.00 as "11".
        std::snprintf(text, sizeof text, "%.*f", digits, std::round(v * step) / step);
        std::string t = text;
        if (t.find('.') != std::string::npos) {
            t.erase(t.find_last_not_of('0') + 1);
            if (t.back() == '.') t.pop_back();
        }
        return t;
    };
    std::string size = number(p.width * to_unit) + " x " + number(p.height * to_unit);
    // An out-of-range unit gives no abbreviation, and the size is shown without a unit.
    const std::string abbreviation = unit >= 0 && unit < unit_codes ? plat::macroman_to_utf8(units[unit]) : "";
    if (!abbreviation.empty()) size += " " + abbreviation;
    return p.name.empty() ? size : p.name + " (" + size + ")";
}

}  // namespace

plat::PageSetupReply page_setup_window(const plat::PageFormat& current) {
    plat::PageSetupReply reply;
    DialogPtr d = open_dialog(603);
    // Without the dialog, the reply is returned as default-constructed.
    if (!d) return reply;
    plat::set_default_item(d, psetup::ok);
    plat::set_cancel_item(d, psetup::cancel);
    const std::vector<plat::Paper> papers = page_setup_papers();
    std::vector<std::string> names;
    // A 1-based popup index; 0 means the current paper has not been found yet.
    int shown = 0;
    // The kept paper by its name, else by its size: a kept format may hold
    // the toolkit's full name of its paper.
    for (const plat::Paper& p : papers) {
        names.push_back(p.name);
        if (!shown && p.name == current.paper) shown = static_cast<int>(names.size());
    }
    for (std::size_t i = 0; i < papers.size() && !shown; ++i)
        if (plat::same_paper(papers[i].width, papers[i].height, current.paper_width, current.paper_height))
            shown = static_cast<int>(i) + 1;
    // A paper picked in the print dialog that the list lacks is still the
    // paper in force: shown as the choice, so OK keeps it rather than
    // putting the first entry in its place.
    const int kept_entry = shown ? 0 : static_cast<int>(names.size()) + 1;
    if (kept_entry) {
        names.push_back(kept_paper_entry(current));
        shown = kept_entry;
    }
    plat::set_entries(plat::dialog_item(d, psetup::paper), names);
    setvalue(d, psetup::paper, shown);
    int orientation = current.landscape ? psetup::landscape : psetup::portrait;
    markbutton(d, psetup::portrait, psetup::landscape, orientation);
    setup_dialog(d);
    plat::show_dialog(d);
    std::int16_t hit = 0;
    // Radio buttons are tracked until OK or Cancel ends the loop.
    while (hit != psetup::ok && hit != psetup::cancel) {
        hit = ModalDialog(d, dlgFilter);
        if (hit == psetup::portrait || hit == psetup::landscape) {
            orientation = hit;
            markbutton(d, psetup::portrait, psetup::landscape, orientation);
        }
    }
    if (hit == psetup::ok) {
        std::int16_t paper = 0;
        // A failed or out-of-range popup reading falls back to the entry shown at opening.
        if (!GetPopupSelection(d, psetup::paper, &paper) || paper < 1 || paper > static_cast<int>(names.size()))
            paper = static_cast<std::int16_t>(shown);
        const bool landscape = orientation == psetup::landscape;
        reply.accepted = true;
        // The kept paper with its orientation unchanged returns the current format as is. With the
        // orientation changed, the format is rebuilt from the paper's upright size.
        if (paper == kept_entry && landscape == current.landscape)
            reply.format = current;
        else if (paper == kept_entry)
            reply.format = plat::paper_page_format(upright(current), landscape);
        else
            reply.format = plat::paper_page_format(papers[static_cast<std::size_t>(paper - 1)], landscape);
    }
    // Disposed on both OK and Cancel before the reply is returned.
    ourdisposdialog1(d);
    return reply;
}

}  // namespace drav
