# A person draws a line, double-clicks the zoom-in button at the bottom left
# of the drawing window and drags the rectangle to show: pressed at one
# corner, let go at the other. The view saved with the drawing is that
# rectangle, widened to the drawing area's proportions.
# Sourced by e2e.sh, which gives the helpers of lib.sh.
story_zoom_drag() {
  local win tools before after WIDTH HEIGHT X Y SCREEN WINDOW got
  start_at_tools || { give_up "zoom_drag: no drawing window or tool palette"; return; }
  draw_test_line "$win" "$tools" || { give_up "zoom_drag: the line did not show"; return; }
  save_as "$win" "$work/zoom-before.drw" || { give_up "zoom_drag: the drawing was not saved"; return; }
  win=$(wait_window '^zoom-before\.drw$')
  [ -n "$win" ] || { give_up "zoom_drag: the window is not titled zoom-before.drw"; return; }
  before=$(drawing_view "$work/zoom-before.drw")
  eval "$(xdotool getwindowgeometry --shell "$win")"
  # The second of the five view buttons, 15 pixels each from the left edge.
  xdotool mousemove --window "$win" 23 $((HEIGHT - 6)) click --repeat 2 --delay 80 1
  between_clicks
  # Pressed at (300, 200), dragged and let go at (500, 300).
  press_held "$win" 300 200
  drag_to "$win" 400 250 || fail "zoom_drag: the zoom box did not follow the first step"
  drag_to "$win" 500 300 || fail "zoom_drag: the zoom box did not follow the second step"
  xdotool mouseup 1
  between_clicks
  save_as "$win" "$work/zoom-after.drw" || { give_up "zoom_drag: the drawing was not saved after the zoom"; return; }
  after=$(drawing_view "$work/zoom-after.drw")
  # The drawing area is the window's width less the vertical scroll bar
  # (16 pixels); the rectangle is 200 of its pixels wide (its height, 100,
  # is less than the area's proportions ask, so the width decides), and its
  # left edge is 300 pixels from the area's left edge.
  got=$(python3 - "$before" "$after" "$WIDTH" <<'PY'
import sys
xl, xr, yb, yt = map(float, sys.argv[1].split())
nl, nr, nb, nt = map(float, sys.argv[2].split())
area = int(sys.argv[3]) - 16
w = xr - xl
want_w = w * 200 / area
want_l = xl + w * 300 / area
ok = abs((nr - nl) - want_w) < 0.05 * want_w and abs(nl - want_l) < 0.02 * w and nb > yb and nt < yt
print("ok" if ok else "view %s, not about %.3f wide from %.3f" % (sys.argv[2], want_w, want_l))
PY
)
  if [ "$got" = ok ]; then pass "zoom_drag: a rectangle dragged with the button held becomes the view"
  else fail "zoom_drag: after the drag the $got"; fi
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "zoom_drag: quit ended with $status"
}
