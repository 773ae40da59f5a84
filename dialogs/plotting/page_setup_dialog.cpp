#include "dialogs/plotting/page_setup_dialog.h"

#include <string>
#include <vector>

#include "dialogs/common/dialog_filters.h"
#include "dialogs/common/dialog_helpers.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "plot/plot_sheets.h"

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
        for (const plat::Paper& p : papers) known = known || plat::same_paper(p.width, p.height, q.width, q.height);
        if (!known) papers.push_back(q);
    }
    return papers;
}

plat::PageSetupReply page_setup_window(const plat::PageFormat& current) {
    plat::PageSetupReply reply;
    DialogPtr d = open_dialog(603);
    if (!d) return reply;
    plat::set_default_item(d, psetup::ok);
    plat::set_cancel_item(d, psetup::cancel);
    const std::vector<plat::Paper> papers = page_setup_papers();
    std::vector<std::string> names;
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
    plat::set_entries(plat::dialog_item(d, psetup::paper), names);
    setvalue(d, psetup::paper, shown ? shown : 1);
    int orientation = current.landscape ? psetup::landscape : psetup::portrait;
    markbutton(d, psetup::portrait, psetup::landscape, orientation);
    setup_dialog(d);
    plat::show_dialog(d);
    std::int16_t hit = 0;
    while (hit != psetup::ok && hit != psetup::cancel) {
        hit = ModalDialog(d, dlgFilter);
        if (hit == psetup::portrait || hit == psetup::landscape) {
            orientation = hit;
            markbutton(d, psetup::portrait, psetup::landscape, orientation);
        }
    }
    if (hit == psetup::ok && !papers.empty()) {
        std::int16_t paper = 0;
        if (!GetPopupSelection(d, psetup::paper, &paper) || paper < 1 || paper > static_cast<int>(papers.size()))
            paper = static_cast<std::int16_t>(shown ? shown : 1);
        reply.accepted = true;
        reply.format =
            plat::paper_page_format(papers[static_cast<std::size_t>(paper - 1)], orientation == psetup::landscape);
    }
    ourdisposdialog1(d);
    return reply;
}

}  // namespace drav
