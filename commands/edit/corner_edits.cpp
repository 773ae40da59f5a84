/*
 * Fills one CornerLinks with the extend, crossing-break and chamfer workers and their undo and
 * release routines, and hands it to the store in a single set_corner_links call.
 */
#include "commands/edit/corner_edits.h"

#include "commands/edit/chamfer.h"
#include "commands/edit/crossing_break.h"
#include "commands/edit/extend.h"
#include "store/corner_links.h"

namespace drav {

void install_corner_edits() {
    CornerLinks links;
    links.extendit = extendit;
    links.erase_extend = erase_extend;
    links.extend_release = extend_release;
    links.init_extend = init_extend;
    links.intr_breakit = intr_breakit;
    links.grind_out_chamfer = grind_out_chamfer;
    links.one_chamfer_erase = one_chamfer_erase;
    set_corner_links(links);
}

}  // namespace drav
