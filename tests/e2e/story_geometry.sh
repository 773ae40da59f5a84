# A person draws a line, ends the tool with Q, holds Ctrl and double-clicks
# the line: its geometry dialog opens; Tab to the length, 12, Return; Save
# As stores the line with the new length along its old direction. Sourced
# by e2e.sh, which gives the helpers of lib.sh.

# The one line of a drawing file, when its vector is (12, 0).
saved_length_twelve() {
  drawing_lines "$1" 2>/dev/null | python3 -c '
import sys
rows = [r.split() for r in sys.stdin.read().splitlines() if r.strip()]
sys.exit(0 if len(rows) == 1 and abs(float(rows[0][2]) - 12) < 1e-3 and abs(float(rows[0][3])) < 1e-3 else 1)'
}

# The row of window $1 where column $2 meets the line, between rows $3 and
# $4: the clicks snap to the increment, so the line may lie a few pixels off.
line_row() {
  window_shot "$1" "$work/row.xwd" || return 1
  python3 - "$work/row.xwd" "$2" "$3" "$4" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
x, y0, y1 = (int(v) for v in sys.argv[2:5])
rows = [y for y in range(y0, y1 + 1) if sum(d.rgb(x, y) or (255, 255, 255)) < 3 * 230]
print(rows[len(rows) // 2] if rows else '')
PY
}

story_geometry() {
  local win tools dlg f="$work/geometry.drw" i y
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "geometry: no drawing window or tool palette"; return; }
  move_messages 960 600
  # The line tool, a line from pixel (300, 400) to (700, 400), Q. The three
  # clicks lie far apart: none can make a double click with another.
  xdotool mousemove --window "$tools" 13 39 click 1
  xdotool mousemove --window "$win" 300 400 click 1
  xdotool mousemove --window "$win" 700 400 click 1
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key q
  wait_ink_above "$win" 0 320 390 360 20 || { give_up "geometry: the line was not drawn"; return; }
  # Ctrl and a double click on the line, away from its handle and pivot.
  y=$(line_row "$win" 420 390 410)
  [ -n "$y" ] || { give_up "geometry: no line in column 420"; return; }
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool mousemove --window "$win" 420 "$y"
  xdotool keydown ctrl
  xdotool click --repeat 2 --delay 80 1
  xdotool keyup ctrl
  dlg=$(wait_window '^Line$')
  [ -n "$dlg" ] || { give_up "geometry: Ctrl and a double click showed no line dialog"; return; }
  pass "geometry: Ctrl and a double click on a line open its geometry"
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  # From the start x field (5), seven fields on: the length (19), its text selected.
  for i in 1 2 3 4 5 6 7; do xdotool key Tab; done
  xdotool type --delay 5 "12"
  xdotool key Return
  wait_gone '^Line$' || { give_up "geometry: the line dialog did not close on Return"; return; }
  save_as "$win" "$f" || fail "geometry: the drawing was not saved"
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "geometry: the session ended with $status"
  if saved_length_twelve "$f"; then
    pass "geometry: the typed length reached the saved line"
  else
    fail "geometry: the saved drawing holds: $(drawing_lines "$f" 2>/dev/null | tr '\n' ';')"
  fi
}
