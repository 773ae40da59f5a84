# A person draws a rectangle and dimensions its top edge, then chooses
# Architectural > Associative Stretch, fences only the rectangle's right
# edge (and so the dimension's second point) and stretches it 50 pixels to
# the right: the saved rectangle is wider by as much as the saved dimension
# grew, and the dimension's text reads its new length. Sourced by e2e.sh,
# which gives the helpers of lib.sh (and story_assoc.sh).

# "width length text" of the saved drawing $1: the one rectangle's width,
# the one linear dimension's measured length and its text.
assoc_fence_sizes() {
  python3 - "$1" <<'PY'
import math, struct, sys
d = open(sys.argv[1], 'rb').read()
S, O = struct.unpack('>2H', d[4:8])
recs = [d[i:i + 128] for i in range(S * 128, min(len(d), (S + O) * 128) - 127, 128)]
width = length = text = None
for i, r in enumerate(recs):
    if not (r[1] & 0x1f == 12 and r[1] & 0x20):
        continue
    kind = r[78] >> 4
    if kind == 2:
        width = abs(struct.unpack('>d', r[80:88])[0])
    elif kind == 5 and i + 1 < len(recs):
        dx, dy = struct.unpack('>dd', r[80:96])
        mode = struct.unpack('>H', r[120:122])[0]
        length = abs(dx) if mode & 1 else abs(dy) if mode & 2 else math.hypot(dx, dy)
        text = recs[i + 1][98:128].split(b'\0')[0].decode('mac_roman')
print('%s %s %s' % ('%.4f' % width if width is not None else '-', '%.4f' % length if length is not None else '-', text))
PY
}

story_assoc_fence() {
  local win tools before after p
  start_at_tools || { give_up "assoc fence: no drawing window or tool palette"; return; }
  # The rectangle tool, under the line tool: corners (300, 450) and (600, 350).
  xdotool mousemove --window "$tools" 13 65 click 1
  between_clicks
  for p in "300 450" "600 350"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  xdotool key q
  between_clicks
  # Its top edge dimensioned, the line and text above it at y 300.
  assoc_draw_dimension "$win" "300 350" "600 350" "450 300" ||
    { give_up "assoc fence: Palettes > Dimensions showed no palette"; return; }
  save_as "$win" "$work/fence-before.drw" || { give_up "assoc fence: the drawing was not saved"; return; }
  before=$(assoc_fence_sizes "$work/fence-before.drw")
  set -- $before
  [ "$1" != - ] && [ "$1" = "$2" ] || { give_up "assoc fence: drawn rectangle and dimension: $before"; return; }
  # Architectural > Associative Stretch: a fence round the right edge alone,
  # then 50 pixels to the right.
  menu_item "$win" Architectural "Associative Stretch"
  between_clicks
  for p in "570 330" "650 480" "600 400" "650 400"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  save_as "$win" "$work/fence-after.drw" || fail "assoc fence: not saved after the stretch"
  quit_program "$win"
  after=$(assoc_fence_sizes "$work/fence-after.drw")
  if python3 - "$before" "$after" <<'PY'
import sys
w0, l0, _ = sys.argv[1].split(' ', 2)
w1, l1, t1 = sys.argv[2].split(' ', 2)
ok = w1 != '-' and float(w1) > float(w0) + 1e-6 and abs(float(w1) - float(l1)) < 1e-6
try:
    ok = ok and abs(float(t1) - float(l1)) <= 0.0051
except ValueError:
    ok = False
sys.exit(0 if ok else 1)
PY
  then pass "assoc fence: the rectangle stretched with its dimension ($before to $after)"
  else fail "assoc fence: width, dimension and text before: $before, after: $after"; fi
}
