// The datum dimension command: an origin clicked, then points whose
// horizontal and vertical distances from it are written beside leaders,
// each text dragged along its leader and stored as plain text and line
// records counted as one dimension.
#pragma once

namespace drav {

void dim_datum();

}  // namespace drav
