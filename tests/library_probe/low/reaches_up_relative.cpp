// A file of the lower floor that reaches the floor above by a relative path.
#include "../high/high.h"
