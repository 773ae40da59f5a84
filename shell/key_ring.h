// The keys typed for the running command wait in a 16-entry ring until its
// poll reads them.
#pragma once

#include <cstdint>

namespace drav {

constexpr int ring_size = 16;
extern std::int16_t chars[ring_size];  // the keystroke ring
extern std::int16_t charcount;         // where the next character is written
extern std::int16_t nextchar;          // the next character to read

// Appends a key; refused, with a beep, while 15 are unread.
void ring_put(int ch);
// Appends *ch to the ring for the running command and clears it.
void stuff_macch(char* ch);
int osch_ready();
int get_osch(int flag);
void openkeyboard();

}  // namespace drav
