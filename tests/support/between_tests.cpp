#include "tests/support/between_tests.h"

#include "annotation/hatch_picks.h"
#include "annotation/hatch_scratch.h"
#include "base/idle.h"
#include "display/screen.h"
#include "shell/startup.h"
#include "store/fences.h"
#include "store/files.h"
#include "store/record_store.h"
#include "store/selection_state.h"
#include "store/symbol_library.h"
#include "store/workfile.h"

namespace drav::test {

void release_earlier_test() {
    // An earlier test's workfile is no one's: what it left unwritten is dropped.
    modified = 0;
    block_modified = 0;
    FSRef_CloseMyFile(&workfileRefNum);
    FSRef_CloseMyFile(&worklibRefNum);
    if (currentlibRefNum > 0) FSRef_CloseMyFile(&currentlibRefNum);
    currentlibRefNum = 0;
    free_record_store();
    free_selection_sets();
    // A group built by window keeps its fences until the next group.
    free_fences();
    // The screen's offscreen copies: drawing code takes them as a sign the display is open.
    closegraphics();
    // A run that ended before its shut-down still holds the data folder.
    release_data_folder();
    // A session ends idle; a redraw in the next test would then mark its
    // current object in the highlight colour, as the program does only
    // once its loop has started.
    idle = 0;
    // A run that ended before its shut-down leaves its hatch workspace open.
    if (hatch_open) close_hatch();
    hatchscratchfileRefNum = 0;
    free_picks();
    pick_number = coor_number = 1;
}

}  // namespace drav::test
