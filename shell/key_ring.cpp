#include "shell/key_ring.h"

#include "platform/ui/events.h"

namespace drav {

std::int16_t chars[ring_size];
std::int16_t charcount = 0;
std::int16_t nextchar = 0;

// The ring takes a character unless 15 are unread: writing on would
// overtake the reader and lose them all, so the new key is refused.
void ring_put(int ch) {
    const std::int16_t next = static_cast<std::int16_t>((charcount + 1) % ring_size);
    if (next == nextchar) {
        plat::sys_beep();
        return;
    }
    chars[charcount] = static_cast<std::int16_t>(ch);
    charcount = next;
}

void stuff_macch(char* ch) {
    if (!ch) return;
    ring_put(static_cast<unsigned char>(*ch));
    *ch = 0;
}

int osch_ready() { return charcount != nextchar ? 1 : 0; }

int get_osch(int flag) {
    const int ch = chars[nextchar & (ring_size - 1)];
    ++nextchar;
    if (flag) nextchar = static_cast<std::int16_t>(nextchar % ring_size);
    return ch;
}

void openkeyboard() {
    charcount = 0;
    nextchar = 0;
    for (auto& c : chars) c = 0;
}

}  // namespace drav
