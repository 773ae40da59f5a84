# Selecting and viewing (clicks, a group, a marquee, zoom and full view)
# Two rectangles drawn with the mouse; a click on one selects it (it shows in
# the highlight colour), a shift-click on the other makes a group of both and
# a shift-click on a member takes it out again, a marquee dragged
# around the second alone selects only it. Then a double click on the second
# window button and a rectangle dragged around the first rectangle zoom in on
# it, the third button zooms out one step and the fourth shows the whole
# drawing: the view saved with the drawing after each says where it went.
# Answers whether the two rectangles' boxes of a window dump pass the test
# given as a python expression of a1, c1 (the first box's dark and coloured
# pixels: coloured is the highlight, neither black nor white nor grey) and
# a2, c2; prints the counts.
sv_boxes() {
  python3 - "$@" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
def counts(x0, y0, rw, rh):
    dark = coloured = 0
    for y in range(max(y0, 0), min(y0 + rh, d.h)):
        for x in range(max(x0, 0), min(x0 + rw, d.w)):
            c = d.rgb(x, y)
            if sum(c) < 300: dark += 1
            elif max(c) - min(c) > 60: coloured += 1
    return dark, coloured
a1, c1 = counts(290, 240, 120, 100)
a2, c2 = counts(540, 240, 120, 100)
print(a1, c1, a2, c2)
sys.exit(0 if eval(sys.argv[2]) else 1)
PY
}
# What the drawing window's content shows along its middle row, for a window
# dump of a window W wide and H tall with its menu bar and scroll bars: the
# first and last dark columns (-1: none), and over the whole content the
# counts of dark and of coloured (highlight) pixels.
sv_view_pixels() {
  python3 - "$@" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
w, h = int(sys.argv[2]), int(sys.argv[3])
top, bottom, left, right = 22, h - 18, 6, w - 18
dark = lambda c: sum(c) < 300
coloured = lambda c: sum(c) >= 300 and max(c) - min(c) > 60
row = (top + bottom) // 2
cols = [x for x in range(left, right) if dark(d.rgb(x, row))]
n_dark = n_col = 0
for y in range(top, bottom, 2):
    for x in range(left, right, 2):
        c = d.rgb(x, y)
        n_dark += dark(c)
        n_col += coloured(c)
print(cols[0] if cols else -1, cols[-1] if cols else -1, n_dark, n_col)
PY
}
# The view saved in a drawing file ("x left, x right, y bottom, y top") and its
# rectangles' extents, then the check named by $2 against hand values:
#   in: the first rectangle (the leftmost) lies inside the view, the second not;
#   out R: the view is twice as wide as R (the width before) around the same middle;
#   full: the extents fitted to the view's proportions, widened 2 % on each side.
sv_view_check() {
  file_records "$1" >"$work/sv.recs"
  python3 - "$1" "$work/sv.recs" "${@:2}" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
xl, xr, yb, yt = struct.unpack('>4d', d[130:162])
recs = open(sys.argv[2], 'rb').read()
sys.argv[1:3] = []
rects = []
for i in range(0, len(recs) - 127, 128):
    r = recs[i:i + 128]
    if r[1] & 0x3f != 44 or struct.unpack('>H', r[78:80])[0] >> 12 != 2: continue
    f = lambda o: struct.unpack('>d', r[o:o + 8])[0]
    x, y, dx, dy = f(28), f(36), f(80), f(88)
    rects.append((min(x, x + dx), max(x, x + dx), min(y, y + dy), max(y, y + dy)))
rects.sort()
print('view %.4f %.4f %.4f %.4f, %d rectangles' % (xl, xr, yb, yt, len(rects)), file=sys.stderr)
ok = len(rects) == 2
if ok and sys.argv[1] == 'in':
    a, b = rects
    ok = xl <= a[0] and a[1] <= xr and yb <= a[2] and a[3] <= yt and b[0] > xr
elif ok and sys.argv[1] == 'out':
    w0, m0 = float(sys.argv[2]), float(sys.argv[3])
    ok = abs((xr - xl) - 2 * w0) < 0.02 * w0 and abs((xl + xr) / 2 - m0) < 0.02 * w0
elif ok and sys.argv[1] == 'full':
    lo, hi = min(r[0] for r in rects), max(r[1] for r in rects)
    bo, to = min(r[2] for r in rects), max(r[3] for r in rects)
    W = hi - lo
    ok = abs(xl - (lo - 0.02 * W)) < 1e-6 and abs(xr - (hi + 0.02 * W)) < 1e-6 and \
         abs((yb + yt) / 2 - (bo + to) / 2) < 1e-6 and yt - yb > to - bo
print('%.9g %.9g' % (xr - xl, (xl + xr) / 2) if ok else '')
PY
}
story_selview() {
  start
  local win tools msg
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  move_messages 60 700
  if [ -z "$win" ] || [ -z "$tools" ]; then
    give_up "select and view: no drawing window or tool palette"; return
  fi
  # Waits (a few seconds at most) until the rectangles' boxes pass the test
  # of sv_boxes; the pointer rests away from them.
  boxes() {
    xdotool mousemove --window "$win" 800 560
    boxes_pass() { xwd -silent -id "$win" >"$work/sv.xwd" 2>/dev/null && sv_boxes "$work/sv.xwd" "$1" >"$work/sv.counts"; }
    poll "$e2e_wait" boxes_pass "$1" && return 0
    echo "e2e: dark, coloured pixels of both boxes: $(cat "$work/sv.counts")" >&2
    return 1
  }
  # The rectangle tool, two rectangles of two clicks each, Q.
  xdotool mousemove --window "$tools" 13 65 click 1
  between_clicks
  local p
  for p in "300 250" "400 330" "550 250" "650 330"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2"
    xdotool click 1
    between_clicks
  done
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key q
  # (The last one drawn is the current object, in the highlight colour.)
  if boxes "a1 > 200 and a2 + c2 > 200"; then pass "two rectangles drawn with the mouse show"
  else give_up "select and view: the rectangles do not show"; return; fi
  # Their top edges, as drawn (the corners snap to the increment).
  local e1 e2
  xwd -silent -id "$win" >"$work/sv.xwd"
  e1=$(find_marker "$work/sv.xwd" 350 250 8 line)
  e2=$(find_marker "$work/sv.xwd" 600 250 8 line)
  [ -n "$e1" ] && [ -n "$e2" ] || { give_up "select and view: no top edges"; return; }
  # (Each click waits out the double-click time before the next.)
  xdotool mousemove --window "$win" $e1 click 1
  if boxes "c1 > 200 and a1 < 50 and a2 > 200"; then pass "a click on a rectangle selects it"
  else fail "a click did not select the rectangle"; fi
  between_clicks
  xdotool mousemove --window "$win" $e2 keydown shift click 1 keyup shift
  if boxes "c1 > 200 and c2 > 200"; then pass "a shift-click adds the other to the selected one: a group of both"
  else fail "a shift-click did not make a group of both"; fi
  between_clicks
  xdotool mousemove --window "$win" $e1 keydown shift click 1 keyup shift
  if boxes "a1 > 200 and c2 > 200"; then pass "a shift-click on a member takes it out of the group"
  else fail "a shift-click on a member did not take it out"; fi
  between_clicks
  # A marquee around the second alone: the group becomes that one.
  press_held "$win" 520 220
  drag_to "$win" 600 300 || fail "the marquee did not follow the first step"
  drag_to "$win" 680 360 || fail "the marquee did not follow the second step"
  xdotool mouseup 1
  if boxes "a1 > 200 and c2 > 200"; then pass "a marquee selects what it goes round"
  else fail "the marquee did not select the second rectangle alone"; fi
  between_clicks
  # Zoom in on the first: a double click on the second window button, then
  # the rectangle's corners.
  local ww wh r
  eval "$(xdotool getwindowgeometry --shell "$win")"
  ww=$WIDTH wh=$HEIGHT
  xdotool mousemove --window "$win" 23 $((wh - 7)) click --repeat 2 --delay 40 1
  between_clicks
  xdotool mousemove --window "$win" 280 230
  xdotool click 1
  between_clicks
  xdotool mousemove --window "$win" 350 290
  xdotool mousemove --window "$win" 420 350
  xdotool click 1
  # Waits until what the middle row and the content show passes the test
  # given on l, r (first and last dark column), dark and coloured; the view's
  # numbers end in $view.
  local view
  shows_now() {
    xwd -silent -id "$win" >"$work/sv.xwd" 2>/dev/null
    view=$(sv_view_pixels "$work/sv.xwd" "$ww" "$wh")
    python3 -c "import sys; l, r, dark, coloured = map(int, sys.argv[2:]); sys.exit(0 if eval(sys.argv[1]) else 1)" "$1" $view
  }
  shows() {
    xdotool mousemove --window "$win" 800 $((wh - 7))
    poll "$e2e_wait" shows_now "$1"
  }
  # The selected second rectangle (in the highlight colour) goes out of
  # view; both upright edges of the first cross the middle row, far apart.
  if shows "coloured == 0 and dark > 0 and l >= 0 and r - l > 200"; then pass "zoom in shows the first rectangle large and the selected one out of view"
  else fail "zoom in: first and last dark column, dark and coloured pixels: $view"; fi
  local in_view=$view
  save_as "$win" "$work/sv-in" native
  r=$(sv_view_check "$work/sv-in.drw" in 2>>"$work/sv.log")
  if [ -n "$r" ]; then pass "zoom in on a rectangle shows it alone"; else fail "zoom in: $(tail -1 "$work/sv.log")"; fi
  # One step out: twice as wide about the same middle.
  xdotool mousemove --window "$win" 38 $((wh - 7)) click 1
  # Twice as wide about the same middle: each upright edge of the first
  # rectangle comes half as far from the content's middle column (the
  # content is the window less its 15-pixel vertical scroll bar).
  set -- $in_view
  local l0=$1 r0=$2 mid2=$((ww - 15))
  if shows "l >= 0 and abs(2 * (2 * l - $mid2) - (2 * $l0 - $mid2)) <= 6 and abs(2 * (2 * r - $mid2) - (2 * $r0 - $mid2)) <= 6"; then
    pass "zoom out halves each edge's distance from the middle"
  else fail "zoom out: from columns $l0..$r0 to $view (content $mid2 / 2 wide)"; fi
  save_as "$win" "$work/sv-out" native
  local r2
  r2=$(sv_view_check "$work/sv-out.drw" out ${r:-1 0} 2>>"$work/sv.log")
  if [ -n "$r" ] && [ -n "$r2" ]; then pass "zoom out doubles the view"; else fail "zoom out: $(tail -1 "$work/sv.log")"; fi
  # The whole drawing.
  xdotool mousemove --window "$win" 53 $((wh - 7)) click 1
  # Both again, the selected second in the highlight colour; the view is
  # the extents widened 2 % on each side, so the first rectangle's left edge
  # lies 0.02 / 1.04 of the content's width from its left.
  local lo=$(( (ww - 15) * 2 / 104 ))
  if shows "coloured > 0 and dark > 0 and abs(l - $lo) <= 2"; then pass "the full view shows both rectangles, the first one's left edge at column $lo"
  else fail "full view: $view (the first one's left edge expected at $lo)"; fi
  save_as "$win" "$work/sv-full" native
  if [ -n "$(sv_view_check "$work/sv-full.drw" full 2>>"$work/sv.log")" ]; then
    pass "the full view fits both rectangles"
  else fail "full view: $(tail -1 "$work/sv.log")"; fi
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+q
  wait_end
  [ "$status" -eq 0 ] || { fail "select and view: the session ended with $status"; }
}
