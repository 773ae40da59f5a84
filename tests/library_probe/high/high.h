// A header of the floor above.
#pragma once

inline int high_floor() { return 1; }
