# A person double-clicks the fillet square and types radius 2, draws two
# lines meeting at a corner, picks both with the fillet, presses Q, saves,
# and opens the drawing again: two trimmed lines and the arc between them.
# Sourced by e2e.sh, which gives start, drawing_window, wait_end, pass, fail
# and drawn_objects.
story_fillet() {
  local win tools con f="$work/fillet.drw" again="$work/fillet-again.drw" got
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "fillet: no drawing window or tool palette"; return; }
  # The line tool: a corner from (700, 400) over (300, 400) up to (300, 100), Q.
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  xdotool mousemove --window "$win" 700 400 click 1
  between_clicks
  xdotool mousemove --window "$win" 300 400 click 1
  between_clicks
  xdotool mousemove --window "$win" 300 100 click 1
  between_clicks
  xdotool key q
  con=$(window_named '^Construct$')
  [ -n "$con" ] || con=$(menu_window "$win" '^Construct$' Palettes Construction)
  [ -n "$con" ] || { give_up "fillet: Palettes > Construct showed no palette"; return; }
  xdotool windowmove --sync "$con" 960 300 2>/dev/null
  # A double click on the fillet square (item 4, third in the top row): its settings.
  set_fillet_radius "$con" 2 || { give_up "fillet: a double click on the square opened no settings"; return; }
  # If the double click left the square's command waiting, a single click starts it.
  xdotool mousemove --window "$con" 65 13 click 1
  between_clicks
  # The picks do not snap: they go where the snapped lines lie, a few
  # pixels from where they were clicked (the 0.25 increment).
  xdotool mousemove --window "$win" 500 404 click 1
  between_clicks
  xdotool mousemove --window "$win" 302 250 click 1
  between_clicks
  xdotool key q
  between_clicks
  save_as "$win" "$f"
  [ -s "$f" ] || fail "fillet: the drawing was not saved"
  menu_item "$win" Palettes Construction
  wait_gone '^Construct$'
  quit_program "$win"
  [ "$status" -eq 0 ] || { fail "fillet: quit after saving ended with $status"; kill -9 "$app_pid" 2>/dev/null; app_pid=; }
  # Two lines and one arc of radius 2 whose ends are the lines' ends.
  got=$(drawn_objects "$f" 2>/dev/null)
  if printf '%s\n' "$got" | python3 -c '
import math, sys
rows = [l.split() for l in sys.stdin if l.strip()]
lines = [list(map(float, r[1:5])) for r in rows if r[0] == "line"]
arcs = [list(map(float, r[1:9])) for r in rows if r[0] == "ellipse"]
ok = len(lines) == 2 and len(arcs) == 1 and len(rows) == 3
if ok:
    cx, cy, rot, r1, r2, b, e, flags = arcs[0]
    ok = abs(r1 - 2) < 1e-4 and abs(r2 - 2) < 1e-4
    ends = [(cx + 2 * math.cos(b), cy + 2 * math.sin(b)), (cx + 2 * math.cos(e), cy + 2 * math.sin(e))]
    for x, y, dx, dy in lines:
        pts = [(x, y), (x + dx, y + dy)]
        ok = ok and any(math.hypot(p[0] - q[0], p[1] - q[1]) < 1e-3 for p in pts for q in ends)
sys.exit(0 if ok else 1)'; then
    pass "fillet: the corner became an arc of radius 2 and the lines meet it"
  else
    fail "fillet: the saved drawing holds: $(printf '%s' "$got" | tr '\n' ';')"
  fi
  start "$f"
  win=$(wait_window '^fillet\.drw$')
  [ -n "$win" ] || { give_up "fillet: fillet.drw did not open"; return; }
  save_as "$win" "$again"
  kill -TERM "$app_pid"
  wait_end
  if [ -s "$again" ] && [ "$(drawn_objects "$again")" = "$got" ]; then pass "fillet: reopened, the lines and the arc read back"
  else fail "fillet: reopened, the drawing saved other objects"; fi
}
