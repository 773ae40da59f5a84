// The toolkit's side of the vector context, for the print session only.
#pragma once

#include <memory>

#include "platform/print/vector_context.h"

class QPrinter;

namespace plat {

// Paints onto the printer's page in points from the printable area's lower
// left corner, y upward; begins the document and its page. Null when the
// printer cannot begin.
std::unique_ptr<VectorContext> vector_context_for_printer(QPrinter* printer);

}  // namespace plat
