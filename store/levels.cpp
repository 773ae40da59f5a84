/*
 * Keeps the level state. Visibility and lock are bits in the settings' sets `levels_visible` and
 * `levels_locked`, read and written through get_boolean and put_boolean. Names live in the handle
 * `thelevls`, one 16-byte slot per level. Until init_levels allocates that handle, get_LevelName
 * builds default names and set_LevelName stores nothing. put_levelinfo copies the whole table into
 * a resource of a file's fork and FSRef_get_levelinfo copies it back, falling back to default
 * names for levels 1 and up. The all-levels fix-ups carry an expanded visible-level set between
 * reading and writing through `savelevels`.
 */
#include "store/levels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/messages.h"
#include "platform/core/forks.h"
#include "store/settings.h"
#include "store/workfile.h"

namespace drav {

Handle thelevls = nullptr;
char deflevelname[256] = "";
std::uint8_t menu_to_level_map[level_count];
std::uint8_t level_to_menu_map[level_count];
std::uint16_t savelevels[level_set_words];

namespace {

constexpr int str_default_level_name = 17;  // of table 413
constexpr int err_level_names = 141;        // of table 406
constexpr int err_names_not_kept = 262;     // of table 406
constexpr OSType drawing_type = four_cc("2D  ");
constexpr OSType drawing_creator = four_cc("DRAV");
const char levels_resource_name[] = "levels";

bool valid_level(int n) { return n >= 0 && n < level_count; }

// Slot n begins n * 16 bytes into the handle's block; every caller checks `thelevls` for null
// first.
char* level_entry(int n) { return *thelevls + n * level_name_bytes; }

// A long prefix from a translation is cut so that the number still fits.
void default_name(int n, char* out) {
    char number[8];
    const int digits = std::snprintf(number, sizeof number, "%d", n);
    // With a 20-character prefix and n = 250, digits is 3 and keep is 15 - 3 = 12, so 12 prefix
    // characters, "250" and its NUL fill exactly 16 bytes.
    const std::size_t keep = std::min(std::strlen(deflevelname), std::size_t(level_name_bytes - 1 - digits));
    std::memcpy(out, deflevelname, keep);
    // digits + 1 also copies the NUL that snprintf wrote.
    std::memcpy(out + keep, number, std::size_t(digits) + 1);
}

// A `first` of 1 leaves level 0's name as it was.
void give_default_names(int first) {
    if (!thelevls) return;
    for (int n = first; n < level_count; ++n) {
        // Zeroing the slot first leaves every byte after the NUL zero, and those bytes are written
        // to the file with the name.
        std::memset(level_entry(n), 0, level_name_bytes);
        default_name(n, level_entry(n));
    }
}

}  // namespace

void init_levels() {
    std::memset(levels_visible, 0, sizeof levels_visible);
    std::memset(levels_locked, 0, sizeof levels_locked);
    std::memset(menu_to_level_map, 0, sizeof menu_to_level_map);
    std::memset(level_to_menu_map, 0, sizeof level_to_menu_map);
    // The handle is allocated only once; a second init reuses it and overwrites its names.
    if (!thelevls) thelevls = hmalloc(level_table_bytes);
    // The prefix must be read before the names are built from it.
    GetMyLocalCString(deflevelname, tbl_startup, str_default_level_name);
    give_default_names(0);
    // Level 1 is the only visible level; level 0 ("all") stays off.
    put_boolean(levels_visible, 1, 1);
}

// After this, get_LevelName falls back to building default names.
void term_levels() { hfree(&thelevls); }

std::int16_t get_LevelVisible(int n) { return valid_level(n) ? get_boolean(levels_visible, n) : 0; }

void set_LevelVisible(int n, int on) {
    if (valid_level(n)) put_boolean(levels_visible, n, on);
}

std::int16_t get_LevelLocked(int n) { return valid_level(n) ? get_boolean(levels_locked, n) : 1; }

void set_LevelLocked(int n, int on) {
    if (valid_level(n)) put_boolean(levels_locked, n, on);
}

char* get_LevelName(int n, char* buf) {
    if (!buf) return buf;
    buf[0] = '\0';
    if (!valid_level(n)) return buf;
    if (!thelevls) {
        default_name(n, buf);
        return buf;
    }
    // Copies 15 bytes and forces the 16th to NUL, so a slot with no terminator still gives a
    // string that ends.
    std::memcpy(buf, level_entry(n), level_name_bytes - 1);
    buf[level_name_bytes - 1] = '\0';
    return buf;
}

void set_LevelName(int n, char* name) {
    if (!valid_level(n) || !name) return;
    // The caller's string is cut even when there is no table to store it in.
    if (std::strlen(name) > level_name_bytes - 1) name[level_name_bytes - 1] = '\0';
    if (!thelevls) return;
    std::memset(level_entry(n), 0, level_name_bytes);
    std::memcpy(level_entry(n), name, std::strlen(name));
}

std::int16_t LevelShowable(int n) {
    if (!valid_level(n)) return 0;
    // A visible level 0 makes every valid level showable, whatever its own bit says.
    return get_LevelVisible(0) || get_LevelVisible(n) ? 1 : 0;
}

std::int16_t LevelEditable(int n) { return LevelShowable(n) && !get_LevelLocked(n) ? 1 : 0; }

std::int16_t put_levelinfo(const FSRef& ref) {
    if (!thelevls) return plat::paramErr;
    if (!plat::file_exists(ref)) return plat::fnfErr;
    // The type and creator are set only when reading them fails; a file that already has some
    // keeps them.
    if (plat::get_type_creator(ref, nullptr, nullptr) != plat::noErr) {
        const std::int16_t err = plat::set_type_creator(ref, drawing_type, drawing_creator);
        if (err != plat::noErr) return err;
    }
    plat::ResourceFork fork;
    // A fork that cannot be read holds nothing worth keeping: it is rewritten.
    if (fork.load(ref) != plat::noErr) fork.clear();
    // The resource data is the whole 4016-byte table, including the zero bytes after each name.
    std::vector<std::uint8_t> names(*thelevls, *thelevls + level_table_bytes);
    if (!fork.put(levels_resource_type, levels_resource_id, levels_resource_name, std::move(names)))
        return plat::paramErr;
    return fork.save(ref);
}

std::int16_t FSRef_put_levelinfo(const FSRef& ref) { return put_levelinfo(ref) == plat::noErr ? 1 : 0; }

std::int16_t keep_level_names() {
    // Said once until a write works again: a full disk would otherwise
    // raise the same alert at every name typed.
    static bool told = false;
    if (FSRef_put_levelinfo(workfileFSRef)) {
        told = false;
        return 1;
    }
    // `told` is set even when the table is missing, so that case stays silent as well.
    if (!told && thelevls) show_error(err_names_not_kept, 0);
    told = true;
    return 0;
}

std::int16_t FSRef_get_levelinfo(const FSRef& ref) {
    // A companion written with other bytes (a save stopped between its two
    // renames) names the levels of another drawing.
    if (plat::companion_pairing(ref) == plat::Pairing::differs) {
        // Level 0's name is left as it was.
        give_default_names(1);
        return 0;
    }
    plat::ResourceFork fork;
    const std::int16_t err = fork.load(ref);
    const plat::Resource* r = err == plat::noErr ? fork.find(levels_resource_type, levels_resource_id) : nullptr;
    // Only a resource of exactly the table's size is taken; any other size counts as damage.
    if (r && r->data.size() == static_cast<std::size_t>(level_table_bytes)) {
        // Without a handle the names cannot be kept, so 0 is returned even though the file has
        // them.
        if (!thelevls) return 0;
        std::memcpy(*thelevls, r->data.data(), level_table_bytes);
        // Names from a file end within their 16 bytes whatever the file says.
        for (int n = 0; n < level_count; ++n) level_entry(n)[level_name_bytes - 1] = '\0';
        return 1;
    }
    // No companion or no names: the defaults, silently. Anything else is damage.
    if (r || (err != plat::noErr && err != plat::fnfErr)) show_error(err_level_names, 0);
    give_default_names(1);
    return 0;
}

void fix_AllLevels_In(std::uint16_t* set) {
    // Only a set whose bit 0 is on is changed.
    if (!set || !get_boolean(set, 0)) return;
    for (int i = 0; i < level_set_words; ++i) set[i] = 0xFFFF;
    put_boolean(set, 0, 0);
    // `savelevels` holds the expanded set, with bit 0 off.
    std::memcpy(savelevels, set, sizeof savelevels);
}

void fix_AllLevels_Out(std::uint16_t* set) {
    if (!set || !get_boolean(set, 0)) return;
    // The set written becomes whatever the last fix_AllLevels_In kept, with bit 0 off.
    std::memcpy(set, savelevels, sizeof savelevels);
    put_boolean(set, 0, 0);
}

}  // namespace drav
