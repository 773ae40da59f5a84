#include "display/record_context.h"

namespace drav {

bool prepare_parallel_recording() { return false; }

bool ready_for_recording(const ObjectRec&, const char*) { return false; }

void begin_worker_recording() {}

std::int16_t record_object(int, const ObjectRec&, const char*) { return 0; }

std::uint32_t take_worker_question_marks() { return 0; }

void end_parallel_recording() {}

bool recording_missed_cache() { return false; }

}  // namespace drav
