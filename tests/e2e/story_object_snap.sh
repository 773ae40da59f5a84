# Object snap during the line command (the pick is the next point)
# The person draws a slanted line, starts the line tool again, clicks a first
# point, clicks the restraints palette's object-points square and then near
# the line's upper end, clicks twice more and ends with Q. The saved file
# holds three new lines: to the line's end exactly, then to each click.
story_object_snap() {
  start
  local win tools msg res f verdict
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "object snap: no drawing window or tool palette"; return; }
  move_messages 60 700
  # Palettes > Restraints.
  res=$(menu_window "$win" '^Restraints$' Palettes Restraints)
  [ -n "$res" ] || { give_up "object snap: Palettes > Restraints showed no palette"; return; }
  xdotool windowmove --sync "$res" 960 300 2>/dev/null
  # The slanted line: pixels (500, 500) to (700, 300) are (12.5, 5.5) to (17.5, 10.5).
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  local p
  for p in "500 500" "700 300"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  xdotool key q
  # The line tool again: a first point, the object-points square (item 10),
  # a pick on the line near its end, then two clicks of its own.
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  xdotool mousemove --window "$win" 201 152 click 1
  between_clicks
  xdotool mousemove --window "$res" 124 45 click 1
  between_clicks
  xdotool mousemove --window "$win" 692 316 click 1
  between_clicks
  for p in "302 605" "201 645"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  xdotool key q
  # Saved through Save As; the file is what tells.
  f="$work/object-snap.drw"
  save_as "$win" "$f"
  end_program
  [ "$status" -eq 0 ] || fail "object snap: the session ended with $status"
  [ -s "$f" ] || { fail "object snap: the drawing was not saved"; return; }
  # A click at pixel (h, v) is (h / 40.27, (726 - v) / 40.27) on the 0.25 increment.
  verdict=$(python3 - "$f" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
S, O = struct.unpack('>HH', d[4:8])
lines = []
for i in range(O):
    r = d[(S + i) * 128:(S + i + 1) * 128]
    if len(r) < 128 or struct.unpack('>H', r[0:2])[0] & 63 != 44 or r[78] >> 4 != 1: continue
    x, y, dx, dy = struct.unpack('>dd', r[28:44]) + struct.unpack('>dd', r[80:96])
    lines.append((x, y, x + dx, y + dy))
if len(lines) != 4:
    print('%d lines, not 4: %s' % (len(lines), lines)); sys.exit()
world = lambda h, v: (round(h / 40.27 * 4) / 4, round((726 - v) / 40.27 * 4) / 4)
near = lambda p, q: abs(p[0] - q[0]) < 1e-9 and abs(p[1] - q[1]) < 1e-9
target, a, b, c = lines
want = [(world(201, 152), target[2:]), (target[2:], world(302, 605)), (world(302, 605), world(201, 645))]
for n, ((s, e), l) in enumerate(zip(want, (a, b, c))):
    if not (near(l[:2], s) and near(l[2:], e)):
        print('line %d runs %s, not %s to %s' % (n + 1, l, s, e)); sys.exit()
print('ok')
PY
)
  if [ "$verdict" = ok ]; then pass "object snap: the pick ends a line on the line's end and the next clicks are their own"
  else fail "object snap: $verdict"; fi
}
