# File > Open Symbol Library the first time starts where the shipped libraries
# are: the bare name Archlib1 opens it. Its window shows the catalog: a door in
# the first cell, slots 6 and 7 (no symbols) blank where the numbered grid
# would write their numbers.
story_library_catalog() {
  start
  local win msg ldlg lib
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "catalog: no drawing window"; return; }
  move_messages 400 300
  ldlg=$(menu_window "$win" '^Choose a Library$' File "Open Symbol Library") ||
    { give_up "catalog: File > Open Symbol Library showed no dialog"; return; }
  xdotool windowfocus --sync "$ldlg" 2>/dev/null
  xdotool type --delay 5 Archlib1
  xdotool key Return
  lib=$(wait_window '^Archlib1$')
  if [ -n "$lib" ]; then pass "the library dialog starts in the folder of the shipped libraries"
  else fail "catalog: the bare name Archlib1 opened no library"; xdotool key Escape; end_program; return; fi
  local cells door six seven
  # The dark pixels of cells 1, 6 and 7, once the door has been drawn.
  catalog_cells() {
    # What the screen shows where the window lies: the window's own dump
    # may be blank where its content is a child window of its own.
    local X= Y= WIDTH= HEIGHT= SCREEN= WINDOW=
    eval "$(xdotool getwindowgeometry --shell "$lib" 2>/dev/null)"
    [ -n "$X" ] || return 1
    screen_shot "$work/lib.xwd" || return 1
    cells=$(python3 - "$work/lib.xwd" "$X" "$Y" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
ox, oy = int(sys.argv[2]), int(sys.argv[3])
def dark(x, y):
    c = d.rgb(ox + x, oy + y)
    return c is not None and sum(c) < 300
print(*[sum(dark(col * 23 + i, j) for i in range(2, 22) for j in range(2, 22)) for col in (0, 5, 6)])
PY
)
    read -r door six seven <<<"$cells"
    # A window not painted yet is black all over: wait for the blank cells too.
    [ "${door:-0}" -gt 10 ] && [ "$six" = 0 ] && [ "$seven" = 0 ]
  }
  poll "$e2e_wait" catalog_cells
  if [ "${door:-0}" -gt 10 ] && [ "$six" = 0 ] && [ "$seven" = 0 ]; then
    pass "the library window shows the catalog's symbols"
  else fail "catalog: dark pixels in cells 1, 6 and 7: '$cells'"; fi
  end_program
}
