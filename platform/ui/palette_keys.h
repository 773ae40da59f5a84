// Palettes the program brings up of itself, beside a command, rather than
// at the person's asking.
#pragma once

namespace plat {

// While one lives, a palette (a modeless dialog) shown comes up in front
// without the keys: what the person types next goes on where it went.
class PalettesLeaveKeys {
public:
    PalettesLeaveKeys();
    ~PalettesLeaveKeys();
    PalettesLeaveKeys(const PalettesLeaveKeys&) = delete;
    PalettesLeaveKeys& operator=(const PalettesLeaveKeys&) = delete;
};

}  // namespace plat
