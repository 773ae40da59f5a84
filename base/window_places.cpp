#include "base/window_places.h"

namespace drav {

plat::Point lastpnt[lastpnt_count];

}  // namespace drav
