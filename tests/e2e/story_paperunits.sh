# A person makes a new drawing millimetres in Settings > Units… and chooses
# millimetres for sizes on paper too; draws two lines, saves and quits. The
# saved lines are made 6 m walls, one with an arrow at its end, the other in
# line style 3, as Object Properties would, and the view made 8 by 6 m.
# Opened again, Page Setup, Scale… 1 = 50, Ctrl+P and Return: the arrowhead
# prints 3.175 mm long (1/8 inch, 9 points: 8.7 points along the line) and
# the dashes 6.35 mm (18 points) with gaps of 3.175 mm, where they printed
# 0.125 mm and 0.25 mm, invisible and solid. Sourced by e2e.sh, which gives
# the helpers of lib.sh and of the other stories.

# The saved drawing $1: its view 0-8000 by 0-6000 mm; its first line a wall
# from (1000, 4000), 6000 long, in style 3; its second from (1000, 2000),
# 6000 long, with an arrow at its end.
paperunits_walls() {
  python3 - "$1" <<'PY'
import struct, sys
path = sys.argv[1]
d = bytearray(open(path, 'rb').read())
struct.pack_into('>dddd', d, 128 + 2, 0.0, 8000.0, 0.0, 6000.0)
lines = [i for i in range(128, len(d) - 127, 128)
         if d[i + 1] & 0x1f == 12 and d[i + 1] & 0x20 and d[i + 78] >> 4 == 1]
if len(lines) < 2:
    sys.exit('fewer than two lines')
for i, y, style, marks in ((lines[0], 4000.0, 3, 0), (lines[1], 2000.0, 1, 1)):
    struct.pack_into('>dd', d, i + 28, 1000.0, y)
    struct.pack_into('>dd', d, i + 80, 6000.0, 0.0)
    d[i + 7] = style
    d[i + 3] = (d[i + 3] & 0xf3) | marks << 2
open(path, 'wb').write(bytes(d))
PY
}

# The grey map $1: "dash gap runs" of the row with the most runs of ink (the
# dashed wall), then "head" of the row with the longest run (the arrowed
# wall): how far before the run's right end the ink first lies three or
# more rows off it, all in pixels.
paperunits_measure() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(b'\n', 3)
w, h = map(int, parts[1].split())
px = parts[3]
ink = lambda x, y: 0 <= x < w and 0 <= y < h and px[y * w + x] < 128
def runs(y):
    out, start = [], None
    for x in range(w + 1):
        on = x < w and px[y * w + x] < 128
        if on and start is None:
            start = x
        elif not on and start is not None:
            out.append((start, x - start))
            start = None
    return out
rows = {y: runs(y) for y in range(h)}
dashed = max(rows, key=lambda y: len(rows[y]))
r = rows[dashed]
dash = r[0][1] if r else 0
gap = r[1][0] - r[0][0] - r[0][1] if len(r) > 1 else 0
walled = max(rows, key=lambda y: max([n for _, n in rows[y]] or [0]))
start, n = max(rows[walled], key=lambda s: s[1])
end = start + n - 1
off = [x for x in range(end - 60, end + 1) for dy in range(3, 12) if ink(x, walled - dy) or ink(x, walled + dy)]
head = end - min(off) if off else 0
print(dash, gap, len(r), head)
PY
}

story_paperunits() {
  local win tools f="$work/walls.drw" why pdf got dash gap runs head
  start_at_tools || { give_up "paper units: no drawing window or tool palette"; return; }
  units_millimetres "$win" paper || { give_up "paper units: Settings > Units showed no window, or OK left it open"; return; }
  line_tool_line "$win" "$tools" 100 300 700 300
  wait_ink_above "$win" 0 120 290 560 20 || { give_up "paper units: the first line was not drawn"; return; }
  line_tool_line "$win" "$tools" 100 500 700 500
  wait_ink_above "$win" 0 120 490 560 20 || { give_up "paper units: the second line was not drawn"; return; }
  save_as "$win" "$work/walls" || { give_up "paper units: the drawing was not saved"; return; }
  quit_program "$win"
  paperunits_walls "$f" || { give_up "paper units: the saved drawing holds no two lines"; return; }
  start "$f"
  win=$(wait_window '^walls')
  [ -n "$win" ] || { give_up "paper units: the drawing did not open again"; return; }
  why=$(ratio_scale "$win" 1 50) || { give_up "paper units: $why"; return; }
  pdf=$(print_now "$win" "$HOME/walls.pdf") || { give_up "paper units: the print wrote no PDF"; return; }
  end_program
  # 144 pixels an inch: 2 a point.
  pdftoppm -r 144 -gray -aa no -aaVector no -singlefile "$pdf" "$work/walls-page" &&
    got=$(paperunits_measure "$work/walls-page.pgm") || { fail "paper units: the page could not be read"; return; }
  set -- $got
  dash=${1:-0} gap=${2:-0} runs=${3:-0} head=${4:-0}
  # 18 points of dash, 9 of gap; the wall is 120 mm, 340 points, long.
  if [ "$runs" -ge 10 ] && [ $((dash - 36)) -le 2 ] && [ $((36 - dash)) -le 2 ] &&
    [ $((gap - 18)) -le 2 ] && [ $((18 - gap)) -le 2 ]; then
    pass "paper units: at 1:50 style 3 prints dashes of 6.35 mm and gaps of 3.175 mm ($dash and $gap pixels, $runs dashes)"
  else
    fail "paper units: the dashed wall prints runs of $dash pixels, gaps of $gap, $runs runs: not 36, 18 and ten or more"
  fi
  # 9 cos 15° = 8.69 points: 17 pixels.
  if [ $((head - 17)) -le 2 ] && [ $((17 - head)) -le 2 ]; then
    pass "paper units: the arrowhead prints 3.175 mm long ($head pixels along the wall)"
  else
    fail "paper units: the arrowhead spans $head pixels along the wall, not 17"
  fi
}
