# A person sets the rotation step to 15 degrees, draws a line, turns it with
# the rotate tool under the stepped restraint, chooses Edit > Rotate >
# Rotate Left, sets the mirror tool to keep the originals and mirrors the
# line about a clicked axis; saved and opened again, the drawing holds the
# line turned by whole steps and its mirror image about an axis at 15
# degrees. Sourced by e2e.sh, which gives start, drawing_window, wait_end,
# pass, fail and drawing_lines.
story_turn() {
  local win tools res dlg f="$work/turn.drw" again="$work/turn-again.drw" got
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "turn: no drawing window or tool palette"; return; }
  # Palettes > Restraints.
  res=$(window_named '^Restraints$')
  [ -n "$res" ] || res=$(menu_window "$win" '^Restraints$' Palettes Restraints)
  [ -n "$res" ] || { give_up "turn: Palettes > Restraints showed no palette"; return; }
  xdotool windowmove --sync "$res" 960 300 2>/dev/null
  between_clicks
  # A double click on the stepped lock (item 5) chooses it and asks for the step.
  xdotool mousemove --window "$res" 97 16 click --repeat 2 --delay 60 1
  dlg=$(wait_window '^Rotation step$')
  [ -n "$dlg" ] || { give_up "turn: the stepped lock asked for no rotation step"; return; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool key End
  xdotool key --repeat 20 BackSpace
  xdotool type --delay 5 "15"
  xdotool key Return
  wait_gone '^Rotation step$'
  # The line tool, a line from pixel (350, 400) to (550, 400), Q.
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  xdotool mousemove --window "$win" 350 400 click 1
  between_clicks
  xdotool mousemove --window "$win" 550 400 click 1
  between_clicks
  xdotool key q
  between_clicks
  # The select tool picks the line; the rotate tool (item 16) turns it
  # towards a point up and to the left of its pivot, the right end, and a
  # click keeps it.
  xdotool mousemove --window "$tools" 13 13 click 1
  between_clicks
  xdotool mousemove --window "$win" 450 400 click 1
  between_clicks
  xdotool mousemove --window "$tools" 13 195 click 1
  between_clicks
  xdotool mousemove --window "$win" 480 300
  between_clicks
  xdotool mousemove --window "$win" 460 280 click 1
  between_clicks
  # Edit > Rotate > Rotate Left.
  menu_item "$win" Edit Rotate "Rotate Left"
  between_clicks
  # The mirror tool's settings (a double click): originals kept.
  xdotool mousemove --window "$tools" 13 221 click --repeat 2 --delay 60 1
  dlg=$(wait_window '^Mirror$')
  if [ -n "$dlg" ]; then
    xdotool windowfocus --sync "$dlg" 2>/dev/null
    # The originals kept beside their images, picked in the pop-up; OK.
    popup_pick "$dlg" 250 28 "Kept" || fail "turn: the mirror settings' pop-up showed no list"
    dialog_ok "$dlg"
  else
    fail "turn: the mirror tool showed no settings"
  fi
  # The mirror tool; the axis, at the 15-degree step, through a click.
  xdotool mousemove --window "$tools" 13 221 click 1
  between_clicks
  xdotool mousemove --window "$win" 600 300
  between_clicks
  xdotool mousemove --window "$win" 620 320 click 1
  between_clicks
  save_as "$win" "$f"
  [ -s "$f" ] || fail "turn: the drawing was not saved"
  # The palette closed again, so that later starts do not find it open.
  menu_item "$win" Palettes Restraints
  wait_gone '^Restraints$'
  quit_program "$win"
  [ "$status" -eq 0 ] || { fail "turn: quit after saving ended with $status"; kill -9 "$app_pid" 2>/dev/null; app_pid=; }
  # Two lines of one length: the first at a whole number of 15-degree steps
  # and turned from the horizontal, the second its image about a line at 15
  # degrees through the middle of their middles.
  got=$(drawing_lines "$f" 2>/dev/null)
  if printf '%s\n' "$got" | python3 -c '
import math, sys
rows = [tuple(map(float, l.split())) for l in sys.stdin if l.strip()]
if len(rows) != 2: sys.exit(1)
(x1, y1, dx1, dy1), (x2, y2, dx2, dy2) = rows
a = math.degrees(math.atan2(dy1, dx1)) % 360
steps = a / 15
# The file rounds to 1/1000: the angle is good to a few hundredths of a degree.
if abs(steps - round(steps)) > 0.01 or round(steps) % 24 == 0: sys.exit(2)
if abs(math.hypot(dx1, dy1) - math.hypot(dx2, dy2)) > 5e-3: sys.exit(3)
mx = (x1 + dx1 / 2 + x2 + dx2 / 2) / 2; my = (y1 + dy1 / 2 + y2 + dy2 / 2) / 2
c, s = math.cos(math.radians(30)), math.sin(math.radians(30))
def image(px, py):
    px, py = px - mx, py - my
    return (mx + c * px + s * py, my + s * px - c * py)
p = sorted([image(x1, y1), image(x1 + dx1, y1 + dy1)])
q = sorted([(x2, y2), (x2 + dx2, y2 + dy2)])
ok = all(abs(u - v) < 1e-2 for a, b in zip(p, q) for u, v in zip(a, b))
sys.exit(0 if ok else 4)'; then
    pass "turn: the line turned by whole 15-degree steps and its kept mirror image"
  else
    fail "turn: the saved drawing holds: $(printf '%s' "$got" | tr '\n' ';')"
  fi
  # Opened again and saved under another name, it holds the same two lines.
  start "$f"
  win=$(wait_window '^turn\.drw$')
  [ -n "$win" ] || { give_up "turn: turn.drw did not open"; return; }
  save_as "$win" "$again"
  kill -TERM "$app_pid"
  wait_end
  if [ -s "$again" ] && [ "$(drawing_lines "$again")" = "$got" ]; then pass "turn: reopened, the two lines read back"
  else fail "turn: reopened, the drawing saved other lines"; fi
}
