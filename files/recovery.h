// A drawing ended by the session (log-out, a closed terminal, Ctrl-C) with
// unsaved changes is kept as a recovery copy in the data folder; the next
// start says where it is.
#pragma once

namespace drav {

// Writes the whole drawing, native, to "Recovered <title> <date>.drw" in the
// data folder when it has objects and was changed since it was last opened,
// made or saved; asks nothing. 1 when a copy was written. When it cannot
// be written, a line on standard error says why and the session stays
// marked as a killed one is, so the next start recovers the workfile.
int write_recovery_copy();

// A session that ended without its shut-down (killed, a crash, the power
// went) leaves its workfile behind. At start-up, before the workfile is made
// anew, the last session's is set aside when that session never ended and
// had marked unsaved work, or left a mark that says neither (damaged, its
// work then recovered as damaged): as a set of its own, beside the older
// sets no start could recover yet.
void set_aside_crashed_session();
// Marks this session as running, and its drawing as just opened, saved or
// made: nothing in the workfile needs recovering yet. A mark that cannot be
// written is said once, until one can; the program goes on. `flushed`: the
// mark and its folder reach the disk before it returns, so that a power cut
// after an open or a save cannot bring back an emptied mark over the work
// file, which the next start would take for damaged work.
void note_session_running(bool flushed = false);
// Marks whether the session holds unsaved work, so that a kill from here on
// leaves its workfile to recover or not. Writes only when that changes, and
// only in a session marked running.
void note_unsaved_work(bool unsaved);
// An opening starts replacing the workfile's drawing (true) or has judged
// the drawing it read (false). What it has read by a wait between the two
// is its file's, not unsaved work: the session stays marked running, at
// once when it was marked otherwise.
void note_opening(bool opening);
// Marks the session as ended normally, unless its work is left for the
// next start to recover.
void note_session_ended();
// As a new process finds it: no mark written or kept, none failed, no copy
// of its own to name.
void forget_session_mark();
// Writes each set that was set aside as a recovery copy, oldest first
// ("Recovered <title> <date>.drw" after the file name of the drawing the
// session was changing, named by the next announce_recovery), whole with its
// own companion or not at all; the number of copies written. Only then is a
// set removed: otherwise the person is told why and where the work stays,
// and the next start tries again. What a stop left of a set being removed
// (no workfile) goes.
int recover_crashed_session();

// At start-up: one alert naming the copies the last runs wrote, if any,
// after a word for each that was damaged; the copies and their words stay
// to be said until that alert has been seen, a word only while its copy is
// there.
void announce_recovery();

}  // namespace drav
