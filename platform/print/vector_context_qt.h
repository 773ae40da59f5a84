// The toolkit's side of the vector context, for the print session only.
#pragma once

#include <memory>

#include "platform/print/print_session.h"
#include "platform/print/vector_context.h"

class QPrinter;

namespace plat {

// Paints onto the printer's page in points from the printable area's lower
// left corner, y upward; begins the document and its page. Null when the
// printer cannot begin.
std::unique_ptr<VectorContext> vector_context_for_printer(QPrinter* printer);

// The reply for the queue a person picked on `printer` in the print dialog:
// the printer is laid out with `format` and kept for the job that follows.
PrintReply queue_reply(std::unique_ptr<QPrinter> printer, const PageFormat& format);

}  // namespace plat
