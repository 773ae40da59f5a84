# A person draws a small circle and a large one, double-clicks the tangent
# square of the construct palette, chooses the Tangent mode in its window,
# clicks the two circles, presses > twice and clicks: the crossing tangent
# that rises from the large circle is drawn. Saved and opened again, the
# drawing holds that one line. Sourced by e2e.sh, which gives start,
# drawing_window, wait_end, pass, fail and drawing_lines.
tangent_check() {
  python3 - "$1" <<'PY'
import math, struct, sys
data = open(sys.argv[1], 'rb').read()
circles, lines = [], []
for i in range(0, len(data) - 127, 128):
    r = data[i:i + 128]
    if not (r[1] & 0x1f == 12 and r[1] & 0x20):
        continue
    x, y = struct.unpack('>dd', r[28:44])
    if r[78] >> 4 == 3:
        circles.append((x, y, struct.unpack('>d', r[80:88])[0]))
    elif r[78] >> 4 == 1:
        dx, dy = struct.unpack('>dd', r[80:96])
        lines.append((x, y, dx, dy))
if len(circles) != 2 or len(lines) != 1:
    print('%d circles, %d lines' % (len(circles), len(lines)))
    sys.exit(1)
small, large = sorted(circles, key=lambda c: c[2])
x, y, dx, dy = lines[0]
length = math.hypot(dx, dy)
def off(c):  # signed distance of a centre from the line
    return ((c[0] - x) * dy - (c[1] - y) * dx) / length
ok = (abs(abs(off(small)) - small[2]) < 1e-6 * large[2] and abs(abs(off(large)) - large[2]) < 1e-6 * large[2]
      and off(small) * off(large) < 0                              # crossing between the circles
      and abs(math.hypot(x - large[0], y - large[1]) - large[2]) < 1e-6 * large[2]  # starts on the large one
      and y > large[1]                                             # above its centre: line 2
      and small[0] < large[0])
print('line %.3f %.3f %.3f %.3f' % lines[0])
sys.exit(0 if ok else 1)
PY
}
story_tangent() {
  local win tools con ts dlg f="$work/tangent.drw" again="$work/tangent-again.drw" got
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "tangent: no drawing window or tool palette"; return; }
  # The circle tool; a circle of 30 pixels about (300, 400), one of 90 about (600, 400), Q.
  xdotool mousemove --window "$tools" 13 91 click 1
  between_clicks
  xdotool mousemove --window "$win" 300 400 click 1
  between_clicks
  xdotool mousemove --window "$win" 330 400 click 1
  between_clicks
  xdotool mousemove --window "$win" 600 400 click 1
  between_clicks
  xdotool mousemove --window "$win" 690 400 click 1
  between_clicks
  xdotool key q
  con=$(window_named '^Construct$')
  [ -n "$con" ] || con=$(menu_window "$win" '^Construct$' Palettes Construction)
  [ -n "$con" ] || { give_up "tangent: Palettes > Construct showed no palette"; return; }
  xdotool windowmove --sync "$con" 960 300 2>/dev/null
  # A double click on the tangent square (item 8, third in the second row) opens its window.
  xdotool mousemove --window "$con" 65 39 click --repeat 2 --delay 40 1
  ts=$(wait_window '^Tangent$')
  [ -n "$ts" ] || { give_up "tangent: the double click showed no Tangent window"; return; }
  # The Tangent mode's button, then OK: the command starts.
  xdotool mousemove --window "$ts" 112 28 click 1
  dialog_ok "$ts"
  between_clicks
  # The small circle at its right, the large one at its left; > twice; a click draws.
  xdotool mousemove --window "$win" 330 400 click 1
  between_clicks
  xdotool mousemove --window "$win" 510 400 click 1
  between_clicks
  xdotool mousemove --window "$win" 450 600
  xdotool key greater
  between_clicks
  xdotool key greater
  between_clicks
  xdotool click 1
  between_clicks
  xdotool key q
  between_clicks
  save_as "$win" "$f"
  [ -s "$f" ] || fail "tangent: the drawing was not saved"
  menu_item "$win" Palettes Construction
  wait_gone '^Construct$'
  quit_program "$win"
  [ "$status" -eq 0 ] || { fail "tangent: quit after saving ended with $status"; kill -9 "$app_pid" 2>/dev/null; app_pid=; }
  if got=$(tangent_check "$f" 2>&1); then pass "tangent: the third common tangent was drawn ($got)"
  else fail "tangent: the saved drawing is wrong: $got"; fi
  # Opened again and saved under another name, it holds the same line.
  start "$f"
  win=$(wait_window '^tangent\.drw$')
  [ -n "$win" ] || { give_up "tangent: tangent.drw did not open"; return; }
  save_as "$win" "$again"
  kill -TERM "$app_pid"
  wait_end
  if [ -s "$again" ] && [ "$(drawing_lines "$again")" = "$(drawing_lines "$f")" ] && tangent_check "$again" >/dev/null
  then pass "tangent: reopened, the one line reads back"
  else fail "tangent: reopened, the drawing saved other lines"; fi
}
