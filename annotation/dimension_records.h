// Which records make up one dimension. A linear or angular dimension is an
// object with its texts stored after it; a radial or datum dimension is
// texts and lines that no object kind ties together. Both are known by
// the kinds and order their command stores, never by how near a text lies.
#pragma once

#include <cstdint>

namespace drav {

struct RecordSpan {
    std::int16_t first = 0, last = -1;
};

// The records of the dimension that record n belongs to, n among them; n
// alone when it belongs to none. Leaves `info` at some record it read.
RecordSpan dimension_records(std::int16_t n);

}  // namespace drav
