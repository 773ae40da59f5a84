#include "display/chunked_recording.h"

namespace drav {

namespace {
int pretended_recorders = 0;
int forced_chunk = 0;
}  // namespace

void pretend_record_workers(int n) { pretended_recorders = n; }
void force_record_chunk(int objects) { forced_chunk = objects; }

}  // namespace drav
