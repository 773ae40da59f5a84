# A person draws a closed outline of four lines, double-clicks the parallel
# square of the construct palette, sets distance 2 and connected objects,
# clicks an edge and a point inside, and presses Q; saved and opened again,
# the drawing holds four more lines 2 inside the outline, meeting at its
# corners. Sourced by e2e.sh, which gives start, drawing_window, wait_end,
# pass, fail and drawing_lines.
story_parallel() {
  local win tools con dlg set f="$work/parallel.drw" again="$work/parallel-again.drw" got
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "parallel: no drawing window or tool palette"; return; }
  # The line tool, a chain round the square of pixels (300, 300) to (500, 500), Q.
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  for p in "300 300" "500 300" "500 500" "300 500" "300 300"; do
    xdotool mousemove --window "$win" $p click 1
    between_clicks
  done
  xdotool key q
  # Palettes > Construction.
  con=$(window_named '^Construct$')
  [ -n "$con" ] || con=$(menu_window "$win" '^Construct$' Palettes Construction)
  [ -n "$con" ] || { give_up "parallel: Palettes > Construct showed no palette"; return; }
  xdotool windowmove --sync "$con" 960 300 2>/dev/null
  # A double click on the parallel square (item 7, second in the bottom row) opens its settings.
  xdotool mousemove --window "$con" 39 39 click --repeat 2 --delay 60 1
  set=$(wait_window '^Parallel settings$')
  [ -n "$set" ] || { give_up "parallel: the double click opened no settings"; return; }
  xdotool windowfocus --sync "$set" 2>/dev/null
  xdotool mousemove --window "$set" 210 28 click --repeat 3 1
  xdotool key ctrl+a
  xdotool type --delay 5 "2"
  xdotool mousemove --window "$set" 30 63 click 1
  dialog_ok "$set"
  # The top edge, then a point inside; Q ends the command.
  xdotool mousemove --window "$win" 400 300 click 1
  between_clicks
  xdotool mousemove --window "$win" 400 400 click 1
  between_clicks
  xdotool key q
  between_clicks
  save_as "$win" "$f"
  [ -s "$f" ] || fail "parallel: the drawing was not saved"
  # The palette closed again, so that later starts do not find it open.
  menu_item "$win" Palettes Construction
  wait_gone '^Construct$'
  quit_program "$win"
  [ "$status" -eq 0 ] || { fail "parallel: quit after saving ended with $status"; kill -9 "$app_pid" 2>/dev/null; app_pid=; }
  # The outline's four lines, then four lines 2 inside it whose ends are the inner corners.
  got=$(drawing_lines "$f" 2>/dev/null)
  if printf '%s\n' "$got" | python3 -c '
import sys
rows = [tuple(map(float, l.split())) for l in sys.stdin if l.strip()]
if len(rows) != 8: sys.exit(1)
def ends(r): return {(round(r[0], 6), round(r[1], 6)), (round(r[0] + r[2], 6), round(r[1] + r[3], 6))}
outer = set().union(*(ends(r) for r in rows[:4]))
xs = sorted({p[0] for p in outer}); ys = sorted({p[1] for p in outer})
if len(xs) != 2 or len(ys) != 2: sys.exit(1)
inner = {(round(x, 6), round(y, 6)) for x in (xs[0] + 2, xs[1] - 2) for y in (ys[0] + 2, ys[1] - 2)}
pieces = [ends(r) for r in rows[4:]]
ok = all(len(p) == 2 and p <= inner for p in pieces) and set().union(*pieces) == inner
ok = ok and all(sum(1 for p in pieces if c in p) == 2 for c in inner)
sys.exit(0 if ok else 1)'; then
    pass "parallel: four lines 2 inside the outline, meeting at its corners"
  else
    fail "parallel: the saved drawing holds other lines: $(printf '%s' "$got" | tr '\n' ';')"
  fi
  # Opened again and saved under another name, it holds the same lines.
  start "$f"
  win=$(wait_window '^parallel\.drw$')
  [ -n "$win" ] || { give_up "parallel: parallel.drw did not open"; return; }
  save_as "$win" "$again"
  kill -TERM "$app_pid"
  wait_end
  if [ -s "$again" ] && [ "$(drawing_lines "$again")" = "$got" ]; then pass "parallel: reopened, the eight lines read back"
  else fail "parallel: reopened, the drawing saved other lines"; fi
}
