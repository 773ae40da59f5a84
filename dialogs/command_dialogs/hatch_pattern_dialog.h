// The pattern chooser (dialog 458): the names of the pattern file, the
// pattern scale and rotation and the hatch number.
#pragma once

#include <string>
#include <vector>

namespace drav {

// Non-zero: reads the names of the pattern file for the chooser (start-up);
// 0: forgets them (shut-down).
void sett_hpat(int create);
// The names the chooser lists.
const std::vector<std::string>& hatch_pattern_names();
// Shows dialog 458; 1 when a pattern was chosen and read, else 0.
int get_hpattern();

}  // namespace drav
