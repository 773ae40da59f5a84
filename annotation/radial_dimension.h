// The radial and diameter dimension command: a circle or an arc picked, its
// radius (or a full circle's diameter) written as a horizontal text at the
// end of a leader with a short shoulder, stored as plain text and line
// records counted as one dimension.
#pragma once

namespace drav {

void dim_rad();

}  // namespace drav
