#include "dialogs/plotting/page_setup_dialog.h"

#include <string>
#include <vector>

#include "dialogs/common/dialog_filters.h"
#include "dialogs/common/dialog_helpers.h"
#include "platform/ui/dialogs.h"

namespace drav {

plat::PageSetupReply page_setup_window(const plat::PageFormat& current) {
    plat::PageSetupReply reply;
    DialogPtr d = open_dialog(603);
    if (!d) return reply;
    plat::set_default_item(d, psetup::ok);
    plat::set_cancel_item(d, psetup::cancel);
    const std::vector<std::string>& names = plat::paper_names();
    int shown = 1;
    // A kept format holds the toolkit's full name of its paper.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == current.paper || plat::named_page_format(names[i]).paper == current.paper)
            shown = static_cast<int>(i) + 1;
    setvalue(d, psetup::paper, shown);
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
    if (hit == psetup::ok) {
        std::int16_t paper = 0;
        if (!GetPopupSelection(d, psetup::paper, &paper) || paper < 1 || paper > static_cast<int>(names.size()))
            paper = static_cast<std::int16_t>(shown);
        reply.accepted = true;
        reply.format = plat::named_page_format(names[static_cast<std::size_t>(paper - 1)],
                                               orientation == psetup::landscape);
    }
    ourdisposdialog1(d);
    return reply;
}

}  // namespace drav
