// Page Setup: the paper and its orientation for the PDF file and the
// queues, kept for the run by the print session.
#pragma once

#include <vector>

#include "platform/print/print_session.h"

namespace drav {

// Items of dialog 603.
namespace psetup {
constexpr int ok = 1, cancel = 2, paper = 3, portrait = 4, landscape = 5;
}

// The papers Page Setup offers: the sheets of the sheet file, then those
// of the queue the last print went to that no sheet has.
std::vector<plat::Paper> page_setup_papers();

// Opens with the current paper and orientation; the named paper chosen,
// with its default margins, when accepted.
plat::PageSetupReply page_setup_window(const plat::PageFormat& current);

}  // namespace drav
