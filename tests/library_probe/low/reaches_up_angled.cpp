// A file of the lower floor that reaches the floor above with angle brackets.
#include <tests/library_probe/high/high.h>
