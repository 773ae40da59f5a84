# A person draws a line and prints it (Ctrl+P, Return); then Page Setup
# (Ctrl+Shift+P), Return, the plot style dialog's Scale button, the ratio
# form, half the paper length of 1 typed (the drawing length kept), Return,
# OK, and prints again: the printed line is half as long. Then Page Setup
# once more, the paper frame's corner dragged with the mouse: the scale
# shown changes and the line prints shorter still. Last 0.1 typed into the
# Scale field: the line prints a tenth of its length. Sourced by e2e.sh,
# which gives the helpers of lib.sh and story_plotspec.sh.

# The length in pixels of the one horizontal run of ink on a grey map page.
ink_run_length() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(b'\n', 3)
if parts[0] != b'P5':
    sys.exit('not a grey map')
w, h = map(int, parts[1].split())
px = parts[3]
xs = [i % w for i in range(w * h) if px[i] < 128]
if not xs:
    sys.exit('no ink')
print(max(xs) - min(xs) + 1)
PY
}

# Ctrl+P and Return in window $1: the PDF's path (by default
# ~/Untitled.pdf, else $2) once written.
print_now() {
  local pdf=${2:-$HOME/Untitled.pdf}
  rm -f "$pdf"
  print_with_return "$1" || return 1
  wait_file "$pdf" || return 1
  wait_gone_id "$print_dialog"
  echo "$pdf"
}

# The paper frame's corner handle in a dump of the plot style dialog: the
# top left of the bottom-right-most solid 4 by 4 block of the paper preview
# (the drawing there is one thin line), as "x y"; nothing when there is none.
paper_handle() {
  python3 - "$1" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
ink = set(d.inked(270, 36, 220, 220))
best = None
for x, y in ink:
    if all((x + i, y + j) in ink for i in range(4) for j in range(4)):
        if best is None or x + y > best[0] + best[1]:
            best = (x, y)
if best:
    print(best[0], best[1])
PY
}

# The pixels of the rectangle X Y W H of dump $1 that differ in dump $2.
dumps_differ() {
  python3 - "$@" <<'PY'
import sys
from xwd import Dump
a, b = Dump(sys.argv[1]), Dump(sys.argv[2])
x0, y0, w, h = map(int, sys.argv[3:7])
print(sum(1 for x in range(x0, x0 + w) for y in range(y0, y0 + h) if a.rgb(x, y) != b.rgb(x, y)))
PY
}

# Page Setup again, which keeps the paper area and the scale set before
# (the line was $2 pixels at the last print); the paper frame's corner
# dragged up and to the left with the real mouse, the screen locked: the
# scale shown changes, and after OK the line prints shorter.
drag_paper_corner() {
  local win=$1 before=$2 ps corner hx hy changed pdf after
  ps=$(page_setup_to_plot_style "$win")
  [ -n "$ps" ] || { fail "plot drag: Page Setup and Return showed no plot style dialog"; return; }
  xdotool windowactivate --sync "$ps" 2>/dev/null
  wait_ink_above "$ps" 0 270 36 220 220 || { fail "plot drag: the paper preview stayed empty"; return; }
  window_shot "$ps" "$work/drag-before.xwd"
  corner=$(paper_handle "$work/drag-before.xwd")
  [ -n "$corner" ] || { fail "plot drag: no corner handle in the paper preview"; return; }
  read -r hx hy <<<"$corner"
  hx=$((hx + 2)) hy=$((hy + 2))
  press_held "$ps" "$hx" "$hy"
  for step in 10 20 30 40; do
    drag_to "$ps" $((hx - step)) $((hy - step)) || fail "plot drag: the frame did not follow the drag $step pixels on"
  done
  xdotool mouseup 1
  # The scale field (item 11) shows another number.
  poll "$e2e_wait" eval 'window_shot "$ps" "$work/drag-after.xwd" && changed=$(dumps_differ "$work/drag-before.xwd" "$work/drag-after.xwd" 92 342 130 24) && [ "$changed" -gt 0 ]'
  if [ "${changed:-0}" -gt 0 ]; then pass "plot drag: dragging the paper frame's corner changes the scale shown"
  else fail "plot drag: the scale shown is unchanged after the drag"; return; fi
  xdotool key Return
  wait_gone_id "$ps" || { fail "plot drag: OK left the plot style dialog open"; return; }
  pdf=$(print_now "$win") || { fail "plot drag: the print after the drag wrote no PDF"; return; }
  pdftoppm -r 72 -gray -aa no -aaVector no -singlefile "$pdf" "$work/scale-dragged" &&
    after=$(ink_run_length "$work/scale-dragged.pgm") || { fail "plot drag: the page after the drag shows no line"; return; }
  if [ "$after" -gt 0 ] && [ $((10 * after)) -lt $((9 * before)) ]; then
    pass "plot drag: after the drag the line prints shorter ($before, then $after pixels)"
  else
    fail "plot drag: the line printed $before pixels, then $after after the drag"
  fi
}

# In window $1: Page Setup, Scale..., the ratio form, $2 typed on paper
# (and with $3, Tab and $3 typed as the drawing length), Return, OK in the
# plot style dialog. False, saying what went wrong, when a window never came
# or stayed.
ratio_scale() {
  local ps
  ps=$(page_setup_to_plot_style "$1")
  [ -n "$ps" ] || { echo "Page Setup and Return showed no plot style dialog"; return 1; }
  plot_style_ratio "$ps" "$2" "${3:-}" || return 1
  xdotool windowactivate --sync "$ps" 2>/dev/null
  xdotool key Return
  wait_gone_id "$ps" || { echo "OK left the plot style dialog open"; return 1; }
}

# In the plot style dialog $1: Scale..., the ratio form, $2 typed on paper
# (and with $3 the drawing length), Return; the plot style dialog stays.
plot_style_ratio() {
  local ps=$1 sc
  xdotool windowactivate --sync "$ps" 2>/dev/null
  xdotool mousemove --window "$ps" 275 353 click 1
  sc=$(wait_window '^Plot scale$')
  [ -n "$sc" ] || { echo "the Scale button showed no scale dialog"; return 1; }
  xdotool windowactivate --sync "$sc" 2>/dev/null
  xdotool mousemove --window "$sc" 30 27 click 1
  between_clicks
  xdotool type --delay 5 "$2"
  if [ -n "${3:-}" ]; then
    xdotool key Tab ctrl+a
    xdotool type --delay 5 "$3"
  fi
  xdotool key Return
  wait_gone_id "$sc" || { echo "Return left the scale dialog open"; return 1; }
}

# Page Setup, 0.1 typed over the plot style dialog's Scale field, Tab, OK;
# the print, and the drawing saved: the line prints its saved length times
# 0.1 inch, 72 pixels an inch.
typed_scale_prints() {
  local win=$1 ps pdf len want got
  ps=$(page_setup_to_plot_style "$win")
  [ -n "$ps" ] || { fail "typed scale: Page Setup and Return showed no plot style dialog"; return; }
  xdotool windowactivate --sync "$ps" 2>/dev/null
  xdotool mousemove --window "$ps" 157 354 click 1
  between_clicks
  xdotool key ctrl+a
  xdotool type --delay 5 "0.1"
  xdotool key Tab Return
  wait_gone_id "$ps" || { fail "typed scale: OK left the plot style dialog open"; return; }
  pdf=$(print_now "$win") || { fail "typed scale: the print wrote no PDF"; return; }
  pdftoppm -r 72 -gray -aa no -aaVector no -singlefile "$pdf" "$work/scale-typed" &&
    got=$(ink_run_length "$work/scale-typed.pgm") || { fail "typed scale: the page shows no line"; return; }
  save_as "$win" "$work/typed" || { fail "typed scale: the drawing was not saved"; return; }
  len=$(drawing_lines "$work/typed.drw" | awk 'NR == 1 { print sqrt($3 * $3 + $4 * $4) }')
  want=$(python3 -c "import sys; print(round(float(sys.argv[1]) * 0.1 * 72))" "${len:-0}")
  if [ $((got - want)) -le 2 ] && [ $((want - got)) -le 2 ]; then
    pass "typed scale: 0.1 typed into the Scale field prints the line of $len units $got pixels long"
  else
    fail "typed scale: with 0.1 typed the line of $len units prints $got pixels, not $want"
  fi
}

story_plotscale() {
  local win tools pdf first second why
  start_at_tools || { give_up "plot scale: no drawing window or tool palette"; return; }
  draw_test_line "$win" "$tools" || { give_up "plot scale: the line was not drawn"; return; }
  pdf=$(print_now "$win") || { give_up "plot scale: the first print wrote no PDF"; return; }
  pdftoppm -r 72 -gray -aa no -aaVector no -singlefile "$pdf" "$work/scale-before" &&
    first=$(ink_run_length "$work/scale-before.pgm") || { give_up "plot scale: the first page shows no line"; return; }
  # The ratio form: 1 on paper for the drawing length shown; 0.5 halves it.
  why=$(ratio_scale "$win" 0.5) || { give_up "plot scale: $why"; return; }
  pdf=$(print_now "$win") || { give_up "plot scale: the second print wrote no PDF"; return; }
  pdftoppm -r 72 -gray -aa no -aaVector no -singlefile "$pdf" "$work/scale-after" &&
    second=$(ink_run_length "$work/scale-after.pgm") || { give_up "plot scale: the second page shows no line"; return; }
  # Half as long, to a pixel either way of rounding.
  if [ $((2 * second - first)) -le 2 ] && [ $((first - 2 * second)) -le 2 ]; then
    pass "plot scale: half the scale typed as a ratio prints the line half as long ($first, then $second pixels)"
  else
    fail "plot scale: the line printed $first pixels long, then $second at half the scale"
  fi
  drag_paper_corner "$win" "$second"
  typed_scale_prints "$win"
  end_program
}
