// Writing the drawing (or the selection group only) from the workfile and the
// work library into a drawing file, native or PC. A save never harms the
// file it replaces: everything goes into a temporary file beside it, every
// write is checked and flushed to disk, and only then is it renamed over
// the target. A native file's companion carries a stamp of the data file's
// bytes, so that a stop between the two renames is seen on reading.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "store/files.h"

namespace drav {

extern std::uint16_t savegroup;  // only the selection group is saved
// The counts of the file written last: settings, objects, controls, pieces.
extern std::uint16_t validsavs, validobjects, validctrls, validsymbols;
extern std::uint16_t firstobj, firstctrl, firstsymbol;

// What a save writes: the whole drawing or the selection group only, native
// or PC.
struct SaveForm {
    bool group = false;
    bool pc = false;
};

// Writes `name` (Mac Roman) in `folder` with the current `savegroup` and
// `dosfile`; on success the file's reference goes to *file and 1 is
// answered, and a save of the whole drawing clears `needtosave` and
// `didsomething` (the group only leaves both). On failure the user was told
// once (alert 29 or 30 with the reason), the file and its companion are as
// they were (unless they failed after the new file was renamed into place:
// alert 95 without its companion, 96 when the folder's sync failed),
// `keep_workfile` is set and the flags unchanged; 0. Either way
// the current drawing's file is held open again (read-only when it may not
// be written).
int save(const FSRef& folder, const char* name, FSRef* file);
// The same for the file `named` (its folder and its own file-system name,
// whatever characters it holds). `moving`: the drawing moves to the saved
// file (Save As of the whole drawing); after a save that succeeds the
// caller holds that file, and the one it leaves is not opened again.
int save_file(const FSRef& named, FSRef* file, bool moving = false);
// The same in the form given, whatever `savegroup` and `dosfile` say.
int save_file(const FSRef& named, FSRef* file, bool moving, SaveForm form);

// The drawing file as this program last read or wrote it (the file a link
// leads to): a later save over it first asks when the file on disk is no
// longer that one (another program, or another Dravelin, wrote it).
// The session's mark saying that nothing is unsaved reaches the disk before
// this returns: a power cut soon after an open or a save must not bring back
// an emptied or stale mark over the drawing's work.
void note_drawing_file(const plat::FileRef& file);
// A new drawing has no file on disk yet.
void forget_drawing_file();

// Counts and lays out the file in memory; 0 when the symbol-users table
// could not be had, or when a definition's control record or first piece
// would be numbered past 32767, the last record number a file holds
// (nothing is laid out then). Used by `save`; the records are in file
// order, already converted for a PC file.
int makefile(std::string* bytes);

// A work library as a file is laid out from it: the open file, where its
// pieces begin (its control records end there) and the records read.
struct WorkLibLayout {
    std::int16_t fork = 0;
    long pieces_first = 0;
    long lastctrl = 0, lastsymb = 0;
};
// This run's work library: its header within this run's sizes.
WorkLibLayout this_runs_library();

// What laying out a crashed run's work left out or mended: placed symbols
// without a definition, definitions without their first piece, definitions
// dropped as not whole in the library, definitions left out as their first
// piece would be numbered past what a file holds (`left_out` names them,
// UTF-8), and user counts mended.
struct LayoutLosses {
    int lost_ctrls = 0, lost_pieces = 0, not_whole = 0, over = 0, mended = 0;
    std::string left_out;
    bool any() const { return lost_ctrls || lost_pieces || not_whole || over; }
};
// A work file as a file is laid out from it: the open file and the count of
// its drawing's records (settings and objects).
struct WorkFileLayout {
    std::int16_t fork = 0;
    long count = 0;
};
// Lays out the whole drawing of the work file `work`, native, from the
// library `lib`, as a crashed run left them, whatever this run's drawing,
// sizes or save: its pieces are read where its own layout put them, a
// definition is written whole or not at all, and nothing is said: what was
// left out or mended goes to *losses.
int makefile_recovered(std::string* bytes, const WorkFileLayout& work, const WorkLibLayout& lib, LayoutLosses* losses);

// Removes the temporary files a save of `target` writes beside it (the data
// file `.name.saving`, its companion and the companion's own temporary),
// as a stopped save may have left them.
void remove_save_leftovers(const plat::FileRef& target);

// A save stopped between its two renames left the new records beside the
// old companion (or none) and the new companion waiting beside them: it is
// put in place when its stamp names the records now there.
void finish_stopped_save(const plat::FileRef& target);

// While set, a failed save tells no one (the session is ending and nothing
// may be asked): the caller says it, from `last_save_error`.
extern bool save_untold;

// Called after the temporary files are complete and flushed, before they
// are renamed over the target: tests stop a save there, or make the renames
// of a new drawing (`write_new_drawing`) fail.
extern void (*save_before_rename)();
// Called after each of the two renames (1 the data file, 2 its companion,
// or for a PC file the old companion's removal): tests stop a save there.
extern void (*save_after_rename)(int renamed);

// The reason shown when a save failed with the platform error `err`, as
// UTF-8 text that names the companion as it is named on disk.
std::string save_reason(std::int16_t err);
// Writes the bytes as a new file (replacing one of that name), flushed to
// disk; the platform error.
std::int16_t write_file_flushed(const plat::FileRef& ref, const std::string& bytes);
// Writes the native records `bytes` as the drawing file `target`, a name no
// file has yet, as a save writes one: into a temporary beside it with a
// companion of the drawing's type, what `complete` adds to it and the stamp
// of the bytes, all flushed, then both renamed into place, the companion
// first. On failure nothing of it is left under `target`'s name; the
// platform error.
std::int16_t write_new_drawing(const plat::FileRef& target, const std::string& bytes,
                               const std::function<std::int16_t(const plat::FileRef& temp)>& complete);

// What the last save reported, for tests: 0 after a success, else the
// platform error that stopped it (1 when a test stopped it, 2 when the
// person chose not to replace a file changed on disk, 3 when something not a
// file had the companion's name, 4 when the records could not be laid out,
// 5 when a definition would begin past the last record a file numbers).
extern std::int16_t last_save_error;

}  // namespace drav
