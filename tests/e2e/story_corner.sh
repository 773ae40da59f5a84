# A person draws two open corners, extends the first with the extend square
# and chamfers the second with the chamfer square, saves and opens the
# drawing again: it holds the two lines meeting at their corner and the
# chamfer's three lines joined end to end. Sourced by e2e.sh, which gives
# start, drawing_window, wait_end, pass, fail and drawing_lines.
story_corner() {
  local win tools con dlg f="$work/corner.drw" again="$work/corner-again.drw" got n
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "corner: no drawing window or tool palette"; return; }
  # Four separate lines with the line tool, each ended with Q. Their points
  # lie on the increment lattice of a new drawing's view, so the lines run
  # where the later picks click.
  corner_line() {
    xdotool mousemove --window "$tools" 13 39 click 1
    between_clicks
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
    xdotool mousemove --window "$win" "$3" "$4" click 1
    between_clicks
    xdotool key q
    between_clicks
  }
  corner_line 200 300 350 300
  corner_line 452 150 452 250
  corner_line 200 593 400 593
  corner_line 502 450 502 560
  con=$(window_named '^Construct$')
  [ -n "$con" ] || con=$(menu_window "$win" '^Construct$' Palettes Construction)
  [ -n "$con" ] || { give_up "corner: Palettes > Construct showed no palette"; return; }
  xdotool windowmove --sync "$con" 960 300 2>/dev/null
  # Extend (item 2, first in the top row): the horizontal line, then the vertical one.
  xdotool mousemove --window "$con" 13 13 click 1
  between_clicks
  xdotool mousemove --window "$win" 275 300 click 1
  between_clicks
  xdotool mousemove --window "$win" 452 200 click 1
  between_clicks
  xdotool key q
  between_clicks
  # Chamfer (item 5, last in the top row): the horizontal line, then the vertical one.
  xdotool mousemove --window "$con" 91 13 click 1
  between_clicks
  xdotool mousemove --window "$win" 300 593 click 1
  between_clicks
  xdotool mousemove --window "$win" 502 500 click 1
  between_clicks
  xdotool key q
  between_clicks
  save_as "$win" "$f"
  [ -s "$f" ] || fail "corner: the drawing was not saved"
  menu_item "$win" Palettes Construction
  wait_gone '^Construct$'
  quit_program "$win"
  [ "$status" -eq 0 ] || { fail "corner: quit after saving ended with $status"; kill -9 "$app_pid" 2>/dev/null; app_pid=; }
  # Five lines: a horizontal and a vertical one that end at one point, and a
  # horizontal, a slanted and a vertical one joined end to end.
  got=$(drawing_lines "$f" 2>/dev/null)
  n=$(printf '%s\n' "$got" | grep -c .)
  if [ "$n" -eq 5 ] && printf '%s\n' "$got" | python3 -c '
import sys
rows = [tuple(map(float, l.split())) for l in sys.stdin if l.strip()]
ends = [((x, y), (x + dx, y + dy)) for x, y, dx, dy in rows]
def meet(p, q): return abs(p[0] - q[0]) < 1e-3 and abs(p[1] - q[1]) < 1e-3
pairs = [(i, j) for i in range(5) for j in range(i + 1, 5) if any(meet(p, q) for p in ends[i] for q in ends[j])]
flat = [i for i, r in enumerate(rows) if abs(r[3]) < 1e-9]
upright = [i for i, r in enumerate(rows) if abs(r[2]) < 1e-9]
slanted = [i for i, r in enumerate(rows) if abs(r[2]) > 1e-9 and abs(r[3]) > 1e-9]
ok = len(pairs) == 3 and len(flat) == 2 and len(upright) == 2 and len(slanted) == 1
s = slanted[0] if slanted else -1
ok = ok and sum(1 for p in pairs if s in p) == 2
sys.exit(0 if ok else 1)'; then
    pass "corner: the extended corner meets and the chamfer joins its two lines"
  else
    fail "corner: the saved drawing holds $n lines: $(printf '%s' "$got" | tr '\n' ';')"
  fi
  start "$f"
  win=$(wait_window '^corner\.drw$')
  [ -n "$win" ] || { give_up "corner: corner.drw did not open"; return; }
  save_as "$win" "$again"
  kill -TERM "$app_pid"
  wait_end
  if [ -s "$again" ] && [ "$(drawing_lines "$again")" = "$got" ]; then pass "corner: reopened, the five lines read back"
  else fail "corner: reopened, the drawing saved other lines"; fi
}
