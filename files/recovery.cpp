#include "files/recovery.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

#include "base/messages.h"
#include "base/paths.h"
#include "files/drawing_writer.h"
#include "platform/core/clock.h"
#include "platform/core/text.h"
#include "store/current_drawing.h"
#include "store/pc_convert.h"
#include "store/record_store.h"
#include "store/records.h"
#include "store/undo.h"

namespace drav {

namespace {

constexpr int err_recovered = 200;  // table 406
// The name of the last copy, until a start has named it.
const char* const notice_name = ".recovered";

std::filesystem::path notice_path() { return UserAppSupportFSRef.path / notice_name; }

// The drawing's title without the extension it was saved with.
std::string title_stem() {
    std::string t(current_drawing.name, strnlen(current_drawing.name, sizeof current_drawing.name));
    for (const char* ext : {".drw", ".2d"}) {
        const std::string e(ext);
        if (t.size() > e.size() && t.compare(t.size() - e.size(), e.size(), e) == 0) {
            t.resize(t.size() - e.size());
            break;
        }
    }
    // A name made of separators only would make no file name.
    for (char& c : t)
        if (c == '/' || c == '\0') c = '-';
    return t;
}

}  // namespace

int write_recovery_copy() {
    if (number_of_objects == first_object_slot || !didsomething) return 0;
    const plat::LocalTime now = plat::local_time();
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d.%02d", now.year, now.month, now.day, now.hour,
                  now.minute);
    const std::string stem = "Recovered " + title_stem() + " " + date;
    // Two ends in one minute keep both copies.
    std::string name = stem + ".drw";
    for (int n = 2; std::filesystem::exists(UserAppSupportFSRef.path / plat::macroman_to_utf8(name)); ++n)
        name = stem + " " + std::to_string(n) + ".drw";

    const std::uint16_t was_group = savegroup, was_pc = dosfile;
    savegroup = 0;
    dosfile = 0;
    FSRef file;
    const int ok = save(UserAppSupportFSRef, name.c_str(), &file);
    savegroup = was_group;
    dosfile = was_pc;
    if (!ok) return 0;

    // The notice is written after the copy, so it never names a missing file.
    const std::filesystem::path tmp = notice_path().string() + ".new";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << file.path.filename().string();
        if (!out.flush()) return 1;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, notice_path(), ec);
    return 1;
}

std::filesystem::path take_recovery_notice() {
    std::ifstream in(notice_path(), std::ios::binary);
    if (!in) return {};
    std::string name;
    std::getline(in, name);
    in.close();
    std::error_code ec;
    std::filesystem::remove(notice_path(), ec);
    // Only a plain name of a file still there is named.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return {};
    const std::filesystem::path copy = UserAppSupportFSRef.path / name;
    if (!std::filesystem::is_regular_file(copy, ec)) return {};
    return copy;
}

void announce_recovery() {
    const std::filesystem::path copy = take_recovery_notice();
    if (copy.empty()) return;
    std::string name, folder;
    plat::utf8_to_macroman(copy.filename().string(), name);
    plat::utf8_to_macroman(copy.parent_path().string(), folder);
    show_insert_error(err_recovered, 0, name.c_str(), folder.c_str(), "", "");
}

}  // namespace drav
