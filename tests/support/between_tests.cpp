#include "tests/support/between_tests.h"

#include "shell/startup.h"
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
    // A run that ended before its shut-down still holds the data folder.
    release_data_folder();
}

}  // namespace drav::test
