// "Image TS": whether mirroring keeps the originals.
#include "base/tool_options.h"
#include "dialogs/tool_setting_windows.h"

namespace drav {

namespace {

std::uint16_t okSelected = 0;

}  // namespace

int ShowImageToolSettingWindow() {
    // The pop-up counts its entries from 1; the option is 0 to replace the
    // originals and 1 to keep them, so that the first entry never keeps.
    std::int16_t entry = static_cast<std::int16_t>(objopts->mirror_opt ? 2 : 1);
    const int ok = run_popup_tool_window("Image TS", &entry, &okSelected);
    if (ok) objopts->mirror_opt = static_cast<std::int16_t>(entry == 2 ? 1 : 0);
    return ok;
}

}  // namespace drav
