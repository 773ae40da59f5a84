// A file of the lower floor that includes the floor above, calling nothing of it.
#include "tests/library_probe/high/high.h"
