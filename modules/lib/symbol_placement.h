// A library symbol put into the drawing by dragging: added at a provisional
// point at the text height's scale, it follows the cursor with its handle
// under it while it blinks, and stays where the user clicks. Escape or a
// quit takes it away again.
#pragma once

#include <cstdint>

#include "platform/core/files.h"

namespace drav {

// The tracking record of one module, in a block its start-up allocates.
struct SymbolTrackRec {
    std::int16_t index = 0;              // the symbol being placed
    double last_x = 0, last_y = 0;       // the last cursor point
    double offset_x = 0, offset_y = 0;   // the handle point minus the reference point
};

// A module's own means of placing symbols.
struct SymbolModule {
    std::int32_t ourMemory = 0;   // the handle of its tracking record; 0 for none
    plat::FileRef mechlibFSRef;   // the library file; invalid when missing
    char myLibrary[256] = {};     // the library's name
    std::int16_t alert_table = 0; // entry 6: the symbol cannot be placed
};

// A module's placing state at start-up: the library's name (5500,7), its
// tracking record and the library file in the user's data folder (left
// invalid when missing: each placement then says so).
void open_symbol_module(SymbolModule* m, std::int16_t alert_table);

// A tracking record: its handle, 0 when it cannot be had.
std::int32_t new_track_block();
SymbolTrackRec* track_of(std::int32_t handle);
// Frees the block and sets the handle to 0.
void dispose_track_block(std::int32_t* handle);

// A length in the drawing's units turned into inches, in place.
void adjustScale(double* length);
// Where a symbol first appears: half the window's width and half its
// height, measured from the drawing origin.
void provisional_point(double* x, double* y);
// The same for the window with these sides.
void provisional_point_of(double xl, double xr, double yb, double yt, double* x, double* y);
// 1 when the user dropped it, the handle point's place in x, y, the symbol
// the last object and the selection; 0 when it cannot be added (after the
// module's alert) or was given up (nothing of it stays).
std::int16_t placeSymbol(const SymbolModule& m, std::int16_t number, const char* libname, double* x, double* y);
// Drags the last object; 1 when a click placed it, x, y then written.
std::int16_t doTrack(std::int32_t track, double* x, double* y);
// The step of the tracking loop: Escape gives up, anything else moves the
// object's handle under the cursor.
int actionProc(double* x, double* y, unsigned char key, std::int32_t track);

}  // namespace drav
