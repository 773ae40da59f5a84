# A person draws two lines, clicks the first, shift-clicks the second and
# presses Delete: both go. Edit > Undo brings both back; the drawing is
# saved with Ctrl+S, and Edit > Undo, chosen again, still deletes them once
# more (a save takes nothing from Undo). The saved drawings are read back.
# Sourced by e2e.sh, which gives the helpers of lib.sh.

# The row of window $1 where column $2 first shows ink between rows $3 and
# $4: a drawn line lies a pixel or two from where it was clicked, the points
# snapping to the drawing's increment. Empty when there is none.
shift_pick_ink_row() {
  window_shot "$1" "$work/shift-row.xwd" || return
  python3 - "$work/shift-row.xwd" "$2" "$3" "$4" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
x, y0, y1 = map(int, sys.argv[2:])
for y in range(y0, y1 + 1):
    c = d.rgb(x, y)
    if c is not None and c != (255, 255, 255):
        print(y)
        break
PY
}

story_shift_pick() {
  local win tools f="$work/shift-pick.drw" got
  start_at_tools || { give_up "shift_pick: no drawing window or tool palette"; return; }
  # Two level lines, each drawn with the line tool and ended with Q.
  local p y1 y2
  for p in "300 300 460 300" "320 480 520 480"; do
    line_tool_line "$win" "$tools" $p
    between_clicks
  done
  save_as "$win" "$f" || { give_up "shift_pick: the drawing was not saved"; return; }
  win=$(wait_window '^shift-pick\.drw$')
  [ -n "$win" ] || { give_up "shift_pick: the window is not titled shift-pick.drw"; return; }
  got=$(drawing_lines "$f" | grep -c .)
  [ "$got" -eq 2 ] || { give_up "shift_pick: $got lines drawn, not 2"; return; }
  # A click on the first line, a shift-click on the second, Delete; the
  # pointer off the drawing while the lines are looked for.
  xdotool mousemove --window "$tools" 13 13
  y1=$(shift_pick_ink_row "$win" 380 290 310)
  y2=$(shift_pick_ink_row "$win" 420 470 490)
  [ -n "$y1" ] && [ -n "$y2" ] || { give_up "shift_pick: the lines are not where they were drawn"; return; }
  xdotool mousemove --window "$win" 380 "$y1" click 1
  between_clicks
  xdotool keydown shift
  xdotool mousemove --window "$win" 420 "$y2" click 1
  xdotool keyup shift
  between_clicks
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key Delete
  between_clicks
  save_as "$win" "$work/shift-deleted.drw" || { give_up "shift_pick: the drawing was not saved after Delete"; return; }
  got=$(drawing_lines "$work/shift-deleted.drw" | grep -c .)
  if [ "$got" -eq 0 ]; then pass "shift_pick: a click and a shift-click select both lines and Delete takes both"
  else fail "shift_pick: after Delete $got of the 2 lines are left"; fi
  # Undo brings them back; Ctrl+S saves; Undo again (now Redo) deletes them.
  win=$(wait_window '^shift-deleted\.drw$')
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+z
  between_clicks
  xdotool key --clearmodifiers ctrl+s
  between_clicks
  taken "$win"
  got=$(drawing_lines "$work/shift-deleted.drw" | grep -c .)
  [ "$got" -eq 2 ] || fail "shift_pick: Undo and Ctrl+S saved $got lines, not the 2 brought back"
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+z
  between_clicks
  save_as "$win" "$work/shift-redone.drw" || { give_up "shift_pick: the drawing was not saved after the second Undo"; return; }
  got=$(drawing_lines "$work/shift-redone.drw" | grep -c .)
  if [ "$got" -eq 0 ]; then pass "shift_pick: after a save Edit > Undo still redoes the deletion"
  else fail "shift_pick: after Ctrl+S the second Undo left $got lines, not 0"; fi
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "shift_pick: quit ended with $status"
}
