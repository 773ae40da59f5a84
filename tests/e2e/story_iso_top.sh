# A person draws a rectangle, selects it with Select All, double-clicks the
# isometric square of the Construction palette, chooses "Top plane" and OK:
# the rectangle is laid flat, its sides along 30 degrees below and above
# the horizontal (the default angle), their lengths kept. The saved
# drawings before and after are compared.
# Sourced by e2e.sh, which gives the helpers of lib.sh.
story_iso_top() {
  local win tools con dlg f="$work/iso-rect.drw" g="$work/iso-top.drw" rect got
  start_at_tools || { give_up "iso_top: no drawing window or tool palette"; return; }
  # The rectangle tool: corners (300, 420) and (540, 260), then Q.
  xdotool mousemove --window "$tools" 13 65 click 1
  between_clicks
  xdotool mousemove --window "$win" 300 420 click 1
  between_clicks
  xdotool mousemove --window "$win" 540 260 click 1
  between_clicks
  xdotool key q
  between_clicks
  save_as "$win" "$f" || { give_up "iso_top: the rectangle was not saved"; return; }
  win=$(wait_window '^iso-rect\.drw$')
  [ -n "$win" ] || { give_up "iso_top: the window is not titled iso-rect.drw"; return; }
  # Its width and height as saved.
  rect=$(file_records "$f" | python3 -c '
import struct, sys
d = sys.stdin.buffer.read()
for i in range(0, len(d) - 127, 128):
    r = d[i:i + 128]
    if r[1] & 0x3f == 44 and r[78] >> 4 == 2:
        print("%.6f %.6f" % struct.unpack(">dd", r[80:96]))')
  [ -n "$rect" ] || { give_up "iso_top: no rectangle in the saved drawing"; return; }
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+a
  between_clicks
  con=$(window_named '^Construct$')
  [ -n "$con" ] || con=$(menu_window "$win" '^Construct$' Palettes Construction)
  [ -n "$con" ] || { give_up "iso_top: Palettes > Construct showed no palette"; return; }
  xdotool windowmove --sync "$con" 960 300 2>/dev/null
  # The isometric square, last in the bottom row.
  xdotool mousemove --window "$con" 91 39 click --repeat 2 --delay 80 1
  dlg=$(wait_window '^Isometric settings$')
  [ -n "$dlg" ] || { give_up "iso_top: a double click on the square opened no settings"; return; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  # "Top plane", the first choice, then OK.
  xdotool mousemove --window "$dlg" 40 27 click 1
  dialog_ok "$dlg"
  between_clicks
  save_as "$win" "$g" || { give_up "iso_top: the projection was not saved"; return; }
  menu_item "$win" Palettes Construction
  wait_gone '^Construct$'
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "iso_top: quit ended with $status"
  # Worked by hand: the x side of length W goes to W (cos 30, -sin 30), the
  # y side of length H to H (cos 30, sin 30), either way round.
  got=$(python3 - "$rect" "$(drawing_lines "$g")" <<'PY'
import math, sys
w, h = (abs(float(v)) for v in sys.argv[1].split())
lines = [list(map(float, l.split())) for l in sys.argv[2].splitlines() if l.strip()]
c = math.cos(math.pi / 6)
want = [(w * c, -w / 2), (h * c, h / 2)]
def fits(dx, dy, v): return any(abs(dx - s * v[0]) < 2e-3 and abs(dy - s * v[1]) < 2e-3 for s in (1, -1))
sides = [[fits(l[2], l[3], v) for v in want] for l in lines]
ok = len(lines) == 4 and sum(s[0] for s in sides) == 2 and sum(s[1] for s in sides) == 2
print("ok" if ok else "lines %s for a %g x %g rectangle" % (lines, w, h))
PY
)
  if [ "$got" = ok ]; then pass "iso_top: Top plane lays the rectangle flat at 30 degrees either side"
  else fail "iso_top: $got"; fi
}
