# Lines and shapes saved and reopened; the view-button strip
# Saves the drawing in $1 natively under $2, quits, opens the file again,
# saves it once more and compares what the two files hold with $3.
saved_and_reopened() {
  local win=$1 name=$2 want=$3 what=$4 again
  save_as "$win" "$work/$name" native
  wait_window "^${name//./\\.}\$" >/dev/null
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+q
  wait_end
  [ "$status" -eq 0 ] || { fail "$what: quit after saving ended with $status"; }
  local got
  got=$(drawn_objects "$work/$name" 2>/dev/null)
  if [ "$got" = "$want" ]; then pass "$what: the saved file holds them"
  else fail "$what: the saved file holds '$got', not '$want'"; fi
  start "$work/$name"
  again=$(wait_window "^${name//./\\.}\$")
  [ -n "$again" ] || { give_up "$what: $name did not open"; return; }
  save_as "$again" "$work/again-$name" native
  wait_window "^again-${name//./\\.}\$" >/dev/null
  xdotool windowfocus --sync "$again" 2>/dev/null
  xdotool key --clearmodifiers ctrl+q
  wait_end
  [ "$status" -eq 0 ] || { fail "$what: quit after reopening ended with $status"; }
  if [ "$(drawn_objects "$work/again-$name" 2>/dev/null)" = "$want" ]; then pass "$what: reopened, they read back"
  else fail "$what: reopened, they do not read back"; fi
}
# Whether a view step took the view ("x left, x right, y bottom, y top")
# from the first four numbers to the last four: the down arrow keeps the
# size and moves it down, a zoom out doubles it and a zoom in halves it about
# the same middle, the full view fits the shapes' extents (x 1.75 to 19, the
# octagon's left corner to the upright ellipse's right side; y 6 to 16.5, the
# octagon's bottom to the circle's top) widened 2 % on each side.
view_step() {
  python3 - "$@" <<'PY'
import sys
what = sys.argv[1]
xl, xr, yb, yt, Xl, Xr, Yb, Yt = map(float, sys.argv[2:10])
w, W, h, H = xr - xl, Xr - Xl, yt - yb, Yt - Yb
same = lambda a, b: abs(a - b) < 1e-6
if what == 'down arrow':
    ok = same(xl, Xl) and same(xr, Xr) and same(h, H) and Yb < yb
elif what in ('zoom out', 'zoom in'):
    # The middle may move by a fraction of a pixel's worth (2 % of the width).
    k = 2 if what == 'zoom out' else 0.5
    near = lambda a, b: abs(a - b) < 0.02 * max(w, W)
    ok = same(W, k * w) and abs(H - k * h) < 1e-3 * H and near(xl + xr, Xl + Xr) and near(yb + yt, Yb + Yt)
else:
    # Widened along the side that limits, the other fitted to the window's
    # proportions about the same middle.
    lo, hi, bo, to = 1.75, 19.0, 6.0, 16.5
    wide = same(Xl, lo - 0.02 * (hi - lo)) and same(Xr, hi + 0.02 * (hi - lo)) and Yt - Yb >= 1.04 * (to - bo) - 1e-6
    tall = same(Yb, bo - 0.02 * (to - bo)) and same(Yt, to + 0.02 * (to - bo)) and Xr - Xl >= 1.04 * (hi - lo) - 1e-6
    ok = (wide or tall) and same(Xl + Xr, lo + hi) and same(Yb + Yt, bo + to)
print('ok' if ok else 'not as it should')
PY
}
# A new drawing on this screen shows about 40.27 pixels a unit: a click at
# pixel (h, v) of the drawing window is the point (h / 40.27, (726 - v) / 40.27)
# snapped to the 0.25 increment.
story_shapes_and_view() {
  local win tools input shot
  # 1. The triangle and the typed point of the line block, ended with Q:
  #    every side still shows, and the file holds the four lines.
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "gaps: no drawing window or tool palette"; return; }
  # The message palette away from the menu bar, then Palettes > Coordinate Input.
  local msg
  move_messages 60 700
  input=$(menu_window "$win" '^Input$' Palettes "Coordinate Input")
  [ -n "$input" ] || { give_up "gaps: no input window"; return; }
  xdotool windowmove --sync "$input" 960 80 2>/dev/null
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  for p in "400 300" "700 300" "550 520" "400 300"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  # The input window stays above the drawing: these clicks reach its fields,
  # and the keys go to it once it is in front.
  xdotool windowfocus --sync "$input" 2>/dev/null
  replace_field "$input" 190 70 2
  replace_field "$input" 190 100 2
  xdotool mousemove --window "$input" 246 172 click 1
  between_clicks
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool mousemove --window "$win" 450 200
  xdotool key q
  local wx wy m
  eval "$(xdotool getwindowgeometry --shell "$win")"
  wx=$X wy=$Y
  # (The typed line is the current object now, in the highlight colour.)
  if poll "$e2e_wait" tri_shows; then pass "after the typed point and Q the triangle's sides all show"
  else fail "after the typed point and Q not all of the triangle's 3 sides show"; fi
  saved_and_reopened "$win" tri.drw "line 10 10.5 7.5 0
line 17.5 10.5 -3.75 -5.5
line 13.75 5 -3.75 5.5
line 10 10.5 -8 -8.5" "the triangle and the typed line"
  # 2. One of each shape with real clicks; the next tool's click ends the
  #    running command, Q ends the last.
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "gaps: no window for the shapes"; return; }
  local shape
  for shape in "13 65 | 100 100 | 200 180" "13 91 | 300 140 | 380 140" \
               "13 117 | 460 140 | 540 140 | 500 100" "39 91 | 600 140 | 765 140 | 680 100" \
               "39 65 | 150 400 | 230 400" "13 143 | 400 400"; do
    IFS='|' read -r -a parts <<<"$shape"
    set -- ${parts[0]}
    xdotool mousemove --window "$tools" "$1" "$2" click 1
    between_clicks
    for m in "${parts[@]:1}"; do
      set -- $m
      xdotool mousemove --window "$win" "$1" "$2"
      between_clicks
      xdotool click 1
      between_clicks
    done
  done
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key q
  # 3. The view moves: the vertical bar's down arrow, then zoom out, zoom
  #    in and the full view from the buttons in the window's lower left. (A
  #    new drawing's view is the display list's closest: zoom in comes after
  #    a zoom out.) The view saved with the drawing after each step says
  #    where it went.
  local ww wh step k=0 was now verdict coords
  # The coordinates palette opens at the screen's bottom right, over the
  # bar's down arrow: a person moves it aside first.
  coords=$(window_named '^Coordinates$')
  [ -n "$coords" ] && xdotool windowmove --sync "$coords" 500 300 2>/dev/null
  eval "$(xdotool getwindowgeometry --shell "$win")"
  ww=$WIDTH wh=$HEIGHT
  save_as "$win" "$work/view-0.drw"
  was=$(drawing_view "$work/view-0.drw")
  for step in "down arrow:$((ww - 8)) $((wh - 21))" "zoom out:38 $((wh - 7))" "zoom in:23 $((wh - 7))" \
              "full view:53 $((wh - 7))"; do
    k=$((k + 1))
    set -- ${step#*:}
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
    xdotool mousemove --window "$win" 600 600
    save_as "$win" "$work/view-$k.drw"
    now=$(drawing_view "$work/view-$k.drw")
    verdict=$(view_step "${step%%:*}" $was $now)
    if [ "$verdict" = ok ]; then pass "the ${step%%:*} moves the view as it should"
    else fail "the ${step%%:*}: $verdict (view $was, then $now)"; fi
    was=$now
  done
  saved_and_reopened "$win" shapes.drw "rect 2.5 15.5 0 2.5 -2
ellipse 7.5 14.5 0 2 2 0 0 2
ellipse 12.5 14.5 0 1 1 3.1416 0 2
ellipse 17 14.5 1.5708 1 2 0 0 2
polygon 3.75 8 0 2 8
point 10 8 0" "one of each shape"
}
