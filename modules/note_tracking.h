// The drags of a text note: the leader's knee, the bubble with its leader
// re-attached to the outline at every step, a bubble alone, and the bend of
// a curved leader. Each is a blinking-object loop with its own step.
#pragma once

#include <cstdint>

namespace drav::notes {

// The tracking record of the text notes module, in a block its start-up
// allocates.
struct NoteTrackRec {
    std::int16_t index = 0;              // the object being dragged
    double last_x = 0, last_y = 0;       // the last cursor point: the drop point
    double prev_x = 0, prev_y = 0;       // what a bubble step last saw
    double offset_x = 0, offset_y = 0;   // the handle point minus the bubble's reference point
    std::int16_t attach = 0;             // 1 at vertices and corners, 0 at sides
};

// A tracking record: its handle, 0 when it cannot be had.
std::int32_t new_note_block();
NoteTrackRec* note_of(std::int32_t handle);
void dispose_note_block(std::int32_t* handle);

// The cursor held by the drawing's lock mode relative to a leader segment
// ending at E and now starting at S.
void restrain(double ex, double ey, double sx, double sy, double* x, double* y);
// Where a leader ending at E meets the bubble `bubble` anchored at A;
// (cx, cy) is the cursor, on which a rectangle is centred.
void attach_point(std::int16_t bubble, std::int16_t attach, double ax, double ay, double cx, double cy, double ex,
                  double ey, double* tx, double* ty);

// Each gives 1 when a click placed the object, x, y then the drop point,
// and 0 when it was given up (x, y untouched).
std::int16_t doTrack(std::int16_t bubble, std::int16_t attach, std::int32_t track, double* x, double* y);
std::int16_t doTrack1(std::int32_t track, double* x, double* y);
std::int16_t trackLine(std::int32_t track, double* x, double* y);
std::int16_t trackBezier(std::int32_t track, double* x, double* y);

// The steps: Escape (27) gives up with 2, anything else 0.
int actionProc(double* x, double* y, unsigned char key, std::int32_t track);
int actionProc1(double* x, double* y, unsigned char key, std::int32_t track);
int lineAction(double* x, double* y, unsigned char key, std::int32_t track);
int bezierAction(double* x, double* y, unsigned char key, std::int32_t track);

}  // namespace drav::notes
