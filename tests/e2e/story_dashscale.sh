# A person draws a long line, saves it, gives it line style 3 (dash 0.25,
# gap 0.125 inch on paper; the style byte of the saved record set, as
# Object Properties would) and opens it again; Page Setup, Scale..., the
# ratio 1 = 48, OK: on screen the line shows a dash of 12 inches, a gap of
# 6 and the rest of the next dash, where it showed solid; the print shows
# dashes of a quarter inch. Sourced by e2e.sh, which gives the helpers of
# lib.sh, story_plotspec.sh and story_plotscale.sh.

# The saved drawing $1 with style $2 on each of its lines.
dashscale_style() {
  python3 - "$1" "$2" <<'PY'
import sys
path, style = sys.argv[1], int(sys.argv[2])
d = bytearray(open(path, 'rb').read())
for i in range(0, len(d) - 127, 128):
    r = d[i:i + 128]
    if r[1] & 0x1f == 12 and r[1] & 0x20 and r[78] >> 4 == 1:
        d[i + 7] = style
open(path, 'wb').write(bytes(d))
PY
}

# The runs of ink along the row of the xwd dump $1 within 6 pixels of $2
# that holds the most ink (the clicks snap), from x $3 to $4: "start
# length" a line.
dashscale_runs() {
  python3 - "$@" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
y, x0, x1 = map(int, sys.argv[2:5])
ink = set(d.inked(x0, y - 6, x1 - x0 + 1, 13))
y = max(range(y - 6, y + 7), key=lambda r: sum(1 for x in range(x0, x1 + 1) if (x, r) in ink))
start = None
for x in range(x0, x1 + 2):
    on = x <= x1 and (x, y) in ink
    if on and start is None:
        start = x
    elif not on and start is not None:
        print(start, x - start)
        start = None
PY
}

# The lengths in pixels of the runs of ink along the one row of ink of the
# grey map $1, one a line.
dashscale_page_runs() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(b'\n', 3)
w, h = map(int, parts[1].split())
px = parts[3]
rows = {}
for i in range(w * h):
    if px[i] < 128:
        rows.setdefault(i // w, set()).add(i % w)
xs = set().union(*rows.values()) if rows else set()
run = 0
for x in range(min(xs or [0]), max(xs or [0]) + 2):
    if x in xs:
        run += 1
    elif run:
        print(run)
        run = 0
PY
}

story_dashscale() {
  local win tools f="$work/dashes.drw" why len shot runs want pdf page
  start_at_tools || { give_up "dash scale: no drawing window or tool palette"; return; }
  line_tool_line "$win" "$tools" 100 400 900 400
  wait_ink_above "$win" 0 120 390 760 20 || { give_up "dash scale: the line was not drawn"; return; }
  save_as "$win" "$work/dashes" || { give_up "dash scale: the drawing was not saved"; return; }
  quit_program "$win"
  len=$(drawing_lines "$f" | awk 'NR == 1 { print sqrt($3 * $3 + $4 * $4) }')
  [ -n "$len" ] || { give_up "dash scale: the saved drawing holds no line"; return; }
  dashscale_style "$f" 3
  start "$f"
  win=$(wait_window '^dashes')
  [ -n "$win" ] || { give_up "dash scale: the drawing did not open again"; return; }
  why=$(ratio_scale "$win" 1 48) || { give_up "dash scale: $why"; return; }
  # The line's 800 pixels are $len inches: a dash of 12 inches, a gap of 6.
  want=$(python3 -c "import sys; l = float(sys.argv[1]); print(round(12 * 800 / l), round(6 * 800 / l))" "$len")
  shot="$work/dashes.xwd"
  # The line dashed as it was before the scale changed has runs too: what
  # is waited for is the first dash at 1:48.
  dashscale_drawn() {
    window_shot "$win" "$shot" && runs=$(dashscale_runs "$shot" 400 96 904 | tr '\n' ' ') || return 1
    set -- $runs
    [ $# -ge 4 ] && [ $(($2 - ${want% *})) -le 6 ] && [ $((${want% *} - $2)) -le 6 ]
  }
  poll "$e2e_wait" dashscale_drawn
  set -- $runs $want
  # The clicks snap to the increment, up to 4 pixels from where they were.
  if [ $# -ge 6 ] && [ $(($2 - $5)) -le 6 ] && [ $(($5 - $2)) -le 6 ] &&
    [ $(($3 - $1 - $2 - $6)) -le 6 ] && [ $(($6 - $3 + $1 + $2)) -le 6 ]; then
    pass "dash scale: at 1:48 style 3 shows a dash of 12 inches and a gap of 6 on screen ($2 and $(($3 - $1 - $2)) pixels)"
  else
    fail "dash scale: at 1:48 the line's runs on screen are '$runs' (start and length), not a dash of ${want% *} pixels and a gap of ${want#* }"
  fi
  pdf=$(print_now "$win" "$HOME/dashes.pdf") || { give_up "dash scale: the print wrote no PDF"; return; }
  end_program
  pdftoppm -r 72 -gray -aa no -aaVector no -singlefile "$pdf" "$work/dashes-page" &&
    page=$(dashscale_page_runs "$work/dashes-page.pgm" | head -n 1)
  # A quarter inch on paper is 18 pixels at 72 an inch.
  if [ -n "$page" ] && [ $((page - 18)) -le 1 ] && [ $((18 - page)) -le 1 ]; then
    pass "dash scale: the print shows the same dash, a quarter inch ($page pixels)"
  else
    fail "dash scale: the print's first dash is '$page' pixels, not 18"
  fi
}
