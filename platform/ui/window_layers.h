// Windows that keep their place in front of others: a document window that
// floats over the documents as palettes do, and the pop-ups that belong to
// one window (a dialog's chooser).
#pragma once

#include "platform/ui/dialogs.h"
#include "platform/ui/windows.h"

namespace plat {

// From now on w stays in front of the documents, as palettes do, while it
// remains a document for the program. Before it is first shown.
void float_over_documents(Window* w);
bool floats_over_documents(const Window* w);

// A window without frame or title in front of every other window, the
// dialog `owner` included (null: of the program's windows), which takes no
// keyboard focus; its content area in global pixels.
Window* new_popup_window(Dialog* owner, const Rect& bounds);
// While grabbed, every click and key goes to the pop-up (as records for
// its window), wherever the pointer is.
void grab_input(Window* popup, bool on);
// Drops the queued records of a window going away (a pop-up's late key-up).
void forget_window_events(const Window* w);

}  // namespace plat
