// Steps of tests that drive the drawing: the pixel that shows a world point,
// and a record as stored.
#pragma once

#include <cmath>
#include <cstdint>

#include "display/graphics_unit.h"
#include "platform/core/qd_types.h"
#include "store/record_ops.h"
#include "store/record_store.h"
#include "store/records.h"

namespace drav::test {

// The nearest pixel.
inline plat::Point local_of(double x, double y) {
    world_screen(&x, &y);
    return plat::Point{static_cast<std::int16_t>(std::lround(viewport.yt - y)),
                       static_cast<std::int16_t>(std::lround(x - viewport.xl))};
}

// The pixel the point falls in.
inline plat::Point local_under(double x, double y) {
    world_screen(&x, &y);
    return plat::Point{static_cast<std::int16_t>(std::trunc(viewport.yt - y)),
                       static_cast<std::int16_t>(std::trunc(x - viewport.xl))};
}

// Record n as stored, whatever its state; the record in hand is put back.
inline ObjectRec stored(int n) {
    const ObjectRec keep = info;
    const std::int16_t was = prev_index;
    get_info(static_cast<std::int16_t>(n));
    const ObjectRec r = info;
    if (was >= 0) get_info(was);
    info = keep;
    modified = 1;
    return r;
}

}  // namespace drav::test
