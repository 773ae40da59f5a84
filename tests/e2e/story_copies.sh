# A person draws a line and duplicates it with Ctrl+D, sets the copy tool to
# an array of 3 columns and 2 rows by double-clicking it, drags the column
# and then the row spacing, draws a circle and explodes it with the explode
# tool; saved and opened again, the drawing holds the line, its duplicate,
# five copies at the dragged spacings and the circle's two half arcs.
# Sourced by e2e.sh, which gives start, drawing_window, wait_end, pass and fail.
story_copies() {
  local win tools dlg f="$work/copies.drw" again="$work/copies-again.drw" got
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "copies: no drawing window or tool palette"; return; }
  # The line tool, a line from pixel (300, 400) to (420, 400), Q.
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  xdotool mousemove --window "$win" 300 400 click 1
  between_clicks
  xdotool mousemove --window "$win" 420 400 click 1
  between_clicks
  xdotool key q
  between_clicks
  # Edit > Duplicate: the copy, now the current object, lies 8 pixels right and down.
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+d
  between_clicks
  # A double click on the copy tool opens its settings: an array of 3 x 2.
  xdotool mousemove --window "$tools" 39 169 click --repeat 2 --delay 80 1
  dlg=$(wait_window '^Copy settings$')
  [ -n "$dlg" ] || { give_up "copies: a double click on the copy tool showed no settings"; return; }
  # Keys go where the window manager put the focus, which a loaded machine
  # gives the new dialog late.
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool mousemove --window "$dlg" 30 99 click 1
  # The array's Rows label and field show once the program has taken the
  # choice; a click sent sooner lands where no field is yet.
  wait_ink_above "$dlg" 0 240 72 230 26 || { give_up "copies: choosing An array showed no Rows field"; return; }
  xdotool mousemove --window "$dlg" 435 50 click --repeat 3 1
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 3
  xdotool mousemove --window "$dlg" 435 84 click --repeat 3 1
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 2
  dialog_ok "$dlg"
  between_clicks
  # The column spacing dragged 150 pixels right, the row spacing 100 up.
  xdotool mousemove --window "$win" 400 408
  between_clicks
  xdotool mousemove --window "$win" 458 408 click 1
  between_clicks
  xdotool mousemove --window "$win" 308 358
  between_clicks
  xdotool mousemove --window "$win" 308 308 click 1
  between_clicks
  # The circle tool: centre (700, 500), radius 60 pixels; then the explode tool.
  xdotool mousemove --window "$tools" 13 91 click 1
  between_clicks
  xdotool mousemove --window "$win" 700 500 click 1
  between_clicks
  xdotool mousemove --window "$win" 760 500 click 1
  between_clicks
  xdotool key q
  between_clicks
  xdotool mousemove --window "$tools" 39 221 click 1
  between_clicks
  save_as "$win" "$f"
  [ -s "$f" ] || fail "copies: the drawing was not saved"
  quit_program "$win"
  [ "$status" -eq 0 ] || { fail "copies: quit after saving ended with $status"; kill -9 "$app_pid" 2>/dev/null; app_pid=; }
  got=$(copies_check "$f")
  if [ "$got" = ok ]; then pass "copies: the line, its duplicate, the 3 x 2 array and the exploded circle were saved"
  else fail "copies: $got"; fi
  # Opened again and saved under another name, it holds the same records.
  start "$f"
  win=$(wait_window '^copies\.drw$')
  [ -n "$win" ] || { give_up "copies: copies.drw did not open"; return; }
  save_as "$win" "$again"
  kill -TERM "$app_pid"
  wait_end
  if [ -s "$again" ] && [ "$(copies_check "$again")" = ok ]; then pass "copies: reopened, the same records read back"
  else fail "copies: reopened, the drawing saved other records"; fi
}

# ok, or what the saved drawing holds instead: seven lines of one vector
# (the line, its duplicate 8 pixels right and down, five copies at column
# spacing c and row spacing r) and two live half arcs of one circle.
copies_check() {
  python3 - "$1" <<'PY'
import math, struct, sys
data = open(sys.argv[1], 'rb').read()
lines, arcs = [], []
for i in range(0, len(data) - 127, 128):
    r = data[i:i + 128]
    if not (r[1] & 0x1f == 12 and r[1] & 0x20):
        continue
    x, y = struct.unpack('>dd', r[28:44])
    if r[78] >> 4 == 1:
        lines.append((x, y) + struct.unpack('>dd', r[80:96]))
    elif r[78] >> 4 == 3:
        arcs.append(struct.unpack('>dd', r[96:112]))
def bad(what):
    print(what + ': lines %s arcs %s' % (lines, arcs)); sys.exit(0)
if len(lines) != 7 or len(arcs) != 2:
    bad('%d lines and %d arcs' % (len(lines), len(arcs)))
if any(abs(l[2] - lines[0][2]) > 1e-6 or abs(l[3] - lines[0][3]) > 1e-6 for l in lines):
    bad('the lines differ in length or direction')
(x0, y0), (x1, y1) = lines[0][:2], lines[1][:2]
if not (x1 > x0 and y1 < y0 and abs((x1 - x0) + (y1 - y0)) < 1e-6):
    bad('the duplicate is not equally right and down')
rest = sorted((round(l[0] - x1, 6), round(l[1] - y1, 6)) for l in lines[2:])
c = max(p[0] for p in rest); c /= 2
r = max(p[1] for p in rest)
want = sorted((round(a, 6), round(b, 6)) for a, b in [(c, 0), (2 * c, 0), (0, r), (c, r), (2 * c, r)])
if c <= 0 or r <= 0 or any(abs(p[0] - q[0]) > 1e-5 or abs(p[1] - q[1]) > 1e-5 for p, q in zip(rest, want)):
    bad('the copies are not the array')
(b1, e1), (b2, e2) = arcs
if not (abs(b1) < 1e-9 and abs(e1 - math.pi) < 1e-9 and abs(b2 - math.pi) < 1e-9 and abs(e2) < 1e-9):
    bad('the circle did not become two half arcs')
print('ok')
PY
}
