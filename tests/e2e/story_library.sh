# Symbol libraries (open Archlib1 from the File menu, place a door)
# The File menu's Open Symbol Library…, the shipped Archlib1
# chosen by typing its path, a click on slot 4 (the 36-inch door) of the
# library window, a click in the drawing places it, Q ends; saved, the
# file holds the placed door and its symbol, and it opens again.

story_library() {
  start
  local win lib dlg
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "library: no drawing window"; return; }
  [ -f "$XDG_DATA_HOME/Dravelin/Archlib1" ] || fail "library: the data folder lacks Archlib1"
  open_archlib1 "$win" library || return
  pass "Open Symbol Library shows the library window"
  # The library window lies at (100, 100): the door goes well to its right.
  xdotool mousemove --window "$lib" 80 11 click 1
  between_clicks
  # The door follows the pointer into the drawing; a click drops it.
  xdotool mousemove --window "$win" 800 500
  xdotool mousemove --window "$win" 802 502
  wait_ink_above "$win" 20 742 442 120 120 || fail "library: the door does not follow the pointer"
  xdotool click 1
  between_clicks
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key q
  save_as "$win" "$work/door" native
  wait_window '^door.drw$' >/dev/null
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+q
  wait_end
  [ "$status" -eq 0 ] || { fail "library: quit after saving ended with $status"; }
  local found
  found=$(file_records "$work/door.drw" 2>/dev/null | python3 -c '
import sys
d = sys.stdin.buffer.read()
recs = [d[i:i + 128] for i in range(0, len(d) - 127, 128)]
refs = [r for r in recs if r[1] & 31 == 12 and r[78] >> 4 == 8 and r[80:88].rstrip(b"\0") == b"Archlib1"]
ctrls = [r for r in recs if r[1] & 31 == 11 and r[11:17] == b"Door36"]
print(len(refs), len(ctrls))' 2>/dev/null)
  if [ "$found" = "1 1" ]; then pass "the saved drawing holds the placed door and its symbol"
  else fail "library: the saved drawing's door records: '$found'"; fi
  reopens "$work/door.drw" "the drawing with the door opens again" library
}
