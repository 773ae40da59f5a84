# A person draws a circle, places a text line and a linear dimension with
# the mouse, presses Ctrl+P and Return in the print dialog: the page in
# ~/Untitled.pdf shows three separate inked figures where they were drawn,
# the round circle on the left, the text to its right and the dimension
# below both. Sourced by e2e.sh, which gives the helpers of lib.sh.

# "ok" or what is wrong, for the grey map of the page: ink is grouped into
# figures (pixels within 4 of each other belong together).
printall_figures() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(b'\n', 3)
if parts[0] != b'P5':
    sys.exit('not a grey map')
w, h = map(int, parts[1].split())
px = parts[3]
ink = {(i % w, i // w) for i in range(w * h) if px[i] < 160}
seen, figures = set(), []
for p in ink:
    if p in seen:
        continue
    seen.add(p)
    todo, fig = [p], []
    while todo:
        x, y = todo.pop()
        fig.append((x, y))
        for dx in range(-4, 5):
            for dy in range(-4, 5):
                q = (x + dx, y + dy)
                if q in ink and q not in seen:
                    seen.add(q)
                    todo.append(q)
    xs = [q[0] for q in fig]; ys = [q[1] for q in fig]
    figures.append((min(xs), min(ys), max(xs), max(ys), len(fig)))
big = [f for f in figures if f[4] >= 8]
if len(big) < 3:
    sys.exit('%d figures: %s' % (len(big), big))
# The circle: as wide as it is tall; the text: to its right at about its
# height; the dimension: below both and wider than the circle.
def centre(f): return ((f[0] + f[2]) / 2, (f[1] + f[3]) / 2)
circles = [f for f in big if f[2] - f[0] > 10 and abs((f[2] - f[0]) - (f[3] - f[1])) <= 2]
if not circles:
    sys.exit('no round figure: %s' % big)
c = min(circles, key=lambda f: centre(f)[0])
cx, cy = centre(c)
text = [f for f in big if f is not c and centre(f)[0] > c[2] and c[1] <= centre(f)[1] <= c[3]]
dims = [f for f in big if f is not c and centre(f)[1] > c[3] and f[2] - f[0] > c[2] - c[0]]
if not text:
    sys.exit('nothing right of the circle: %s' % big)
if not dims:
    sys.exit('no wide figure below the circle: %s' % big)
print('ok')
PY
}

story_printall() {
  local win tools dlg dim pdf="$HOME/Untitled.pdf" why
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "print all: no drawing window or tool palette"; return; }
  move_messages 60 700
  # The circle tool: centre (300, 300), radius 60 pixels.
  xdotool mousemove --window "$tools" 13 91 click 1
  between_clicks
  xdotool mousemove --window "$win" 300 300 click 1
  between_clicks
  xdotool mousemove --window "$win" 360 300 click 1
  between_clicks
  xdotool key q
  between_clicks
  # The text tool: one line dropped at (520, 310), then an empty line ends it.
  xdotool mousemove --window "$tools" 39 143 click 1
  dlg=$(wait_window '^Text$')
  [ -n "$dlg" ] || { give_up "print all: the text tool showed no dialog"; return; }
  drop_text_line "$win" "$dlg" "Plan A" "520 310" 30
  # A linear dimension from (250, 480) to (650, 480), its line and text at (450, 440).
  dim=$(menu_window "$win" '^Dimensions$' Palettes Dimensions)
  [ -n "$dim" ] || { give_up "print all: Palettes > Dimensions showed no palette"; return; }
  xdotool windowmove --sync "$dim" 960 300 2>/dev/null
  between_clicks
  xdotool mousemove --window "$dim" 13 13 click 1
  between_clicks
  for p in "250 480" "650 480" "450 440" "450 440"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key q
  between_clicks
  xdotool key --clearmodifiers ctrl+p
  dlg=$(wait_window '^Print')
  [ -n "$dlg" ] || { give_up "print all: Ctrl+P showed no print dialog"; return; }
  xdotool windowactivate --sync "$dlg" 2>/dev/null
  xdotool key Return
  if ! wait_file "$pdf"; then give_up "print all: Return in the print dialog wrote no $pdf"; return; fi
  end_program
  pdftoppm -r 72 -gray -aa no -aaVector no -singlefile "$pdf" "$work/printall-page" &&
    why=$(printall_figures "$work/printall-page.pgm" 2>&1)
  if [ "$why" = ok ]; then pass "print all: the page shows the circle, the text and the dimension"
  else fail "print all: the page does not show the three figures: $why"; fi
}
