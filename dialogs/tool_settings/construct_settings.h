// The option dialogs of the construct palette's commands: each answers 1
// after OK (the values stored) and 0 after Cancel.
#pragma once

#include <cstdint>

namespace drav {

extern std::uint16_t inconbreak;  // 1 while the break command started from the palette runs

int extsetup();
int breaksetup();
int fillsetup();
int chamsetup();
int normalsetup();
int parallelsetup();
int isosetup();

}  // namespace drav
