# A person draws two open corners, extends the first with the extend square
# and chamfers the second with the chamfer square, saves and opens the
# drawing again: it holds the two lines meeting at their corner and the
# chamfer's three lines joined end to end. Sourced by e2e.sh, which gives
# start, drawing_window, wait_end, pass, fail and drawing_lines.
story_corner() {
  local win tools con dlg f="$work/corner.drw" again="$work/corner-again.drw" got n
  start
  win=$(drawing_window)
  tools=$(timeout 10 xdotool search --sync --onlyvisible --name '^Tools$' 2>/dev/null | head -n 1)
  [ -n "$win" ] && [ -n "$tools" ] || { fail "corner: no drawing window or tool palette"; kill -TERM "$app_pid"; wait_end; return; }
  # Four separate lines with the line tool, each ended with Q. Their points
  # lie on the increment lattice of a new drawing's view, so the lines run
  # where the later picks click.
  corner_line() {
    xdotool mousemove --window "$tools" 13 39 click 1
    sleep 0.3
    xdotool mousemove --window "$win" "$1" "$2" click 1
    sleep 0.2
    xdotool mousemove --window "$win" "$3" "$4" click 1
    sleep 0.2
    xdotool key q
    sleep 0.2
  }
  corner_line 200 300 350 300
  corner_line 452 150 452 250
  corner_line 200 593 400 593
  corner_line 502 450 502 560
  con=$(xdotool search --onlyvisible --name '^Construct$' 2>/dev/null | head -n 1)
  if [ -z "$con" ]; then
    xdotool mousemove --window "$win" 157 8 click 1
    sleep 0.5
    xdotool key Down Down Down Down Return
    con=$(timeout 10 xdotool search --sync --onlyvisible --name '^Construct$' 2>/dev/null | head -n 1)
  fi
  [ -n "$con" ] || { fail "corner: Palettes > Construct showed no palette"; kill -TERM "$app_pid"; wait_end; return; }
  xdotool windowmove --sync "$con" 960 300 2>/dev/null
  # Extend (item 2, first in the top row): the horizontal line, then the vertical one.
  xdotool mousemove --window "$con" 13 13 click 1
  sleep 0.3
  xdotool mousemove --window "$win" 275 300 click 1
  sleep 0.2
  xdotool mousemove --window "$win" 452 200 click 1
  sleep 0.2
  xdotool key q
  sleep 0.3
  # Chamfer (item 5, last in the top row): the horizontal line, then the vertical one.
  xdotool mousemove --window "$con" 91 13 click 1
  sleep 0.3
  xdotool mousemove --window "$win" 300 593 click 1
  sleep 0.2
  xdotool mousemove --window "$win" 502 500 click 1
  sleep 0.2
  xdotool key q
  sleep 0.2
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+shift+s
  dlg=$(timeout 10 xdotool search --sync --onlyvisible --name '^Save Drawing$' 2>/dev/null | head -n 1)
  if [ -n "$dlg" ]; then
    xdotool windowfocus --sync "$dlg" 2>/dev/null
    xdotool type --delay 5 "$f"
    xdotool key alt+s
    for _ in $(seq 100); do [ -s "$f" ] && break; sleep 0.1; done
  fi
  [ -s "$f" ] || fail "corner: the drawing was not saved"
  xdotool mousemove --window "$win" 157 8 click 1
  sleep 0.5
  xdotool key Down Down Down Down Return
  for _ in $(seq 50); do xdotool search --onlyvisible --name '^Construct$' >/dev/null 2>&1 || break; sleep 0.1; done
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+q
  wait_end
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
  win=$(timeout 10 xdotool search --sync --onlyvisible --name '^corner\.drw$' 2>/dev/null | head -n 1)
  [ -n "$win" ] || { fail "corner: corner.drw did not open"; kill -TERM "$app_pid"; wait_end; return; }
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+shift+s
  dlg=$(timeout 10 xdotool search --sync --onlyvisible --name '^Save Drawing$' 2>/dev/null | head -n 1)
  if [ -n "$dlg" ]; then
    xdotool windowfocus --sync "$dlg" 2>/dev/null
    xdotool type --delay 5 "$again"
    xdotool key alt+s
    for _ in $(seq 100); do [ -s "$again" ] && break; sleep 0.1; done
  fi
  kill -TERM "$app_pid"
  wait_end
  if [ -s "$again" ] && [ "$(drawing_lines "$again")" = "$got" ]; then pass "corner: reopened, the five lines read back"
  else fail "corner: reopened, the drawing saved other lines"; fi
}
