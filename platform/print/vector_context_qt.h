// The toolkit's side of the vector context, for the print session only.
#pragma once

#include <QPageLayout>
#include <memory>
#include <optional>

#include "platform/print/print_session.h"
#include "platform/print/vector_context.h"

class QPrinter;

namespace plat {

// Paints onto the printer's page in points from the printable area's lower
// left corner, y upward; begins the document and its page. Null when the
// printer cannot begin.
std::unique_ptr<VectorContext> vector_context_for_printer(QPrinter* printer);

// The reply for the queue a person picked on `printer` in the print dialog:
// the job's name and the options the dialog gathered (copies, sides, its
// own choices, and the queue's name for the print's paper: that of
// `chosen`, else `format`); a queue that does not offer the print's paper
// gets no job and the reply names that paper.
PrintReply queue_reply(std::unique_ptr<QPrinter> printer, const PageFormat& format,
                       const std::optional<PageFormat>& chosen = std::nullopt);

// The paper and orientation of the dialog's `chosen` layout with the default
// margins, when they are not those of `asked`.
std::optional<PageFormat> chosen_format(const QPageLayout& chosen, const PageFormat& asked);

// The reply of a print dialog accepted on `printer`, asked `request`: a
// print to the PDF file the printer names, or to its queue. Its paper is
// that of `chosen`, the layout the person chose in the dialog's Properties
// (as they showed it: a queue's engine may have refused it and kept its own
// paper on `printer`); a layout the dialog put in place by itself, such as
// a queue's own default paper, is no choice, and the paper asked for stays.
PrintReply dialog_reply(std::unique_ptr<QPrinter> printer, const PrintRequest& request, PrintTarget target,
                        const std::optional<QPageLayout>& chosen);

}  // namespace plat
