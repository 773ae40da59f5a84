# Selection (picking and the marquee)
# On the drawing named on the command line, a press held on the drawing and
# dragged shows a marquee that selects what it touches: those objects show
# in the highlight colour. A shift-click and a plain click later are taken.
story_marquee() {
  local win ww wh before
  start "$work/plan"
  win=$(wait_window '^plan$')
  [ -n "$win" ] || { give_up "no window titled plan for the selection"; return; }
  wait_drawn "$win"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  ww=$WIDTH wh=$HEIGHT
  # The cross-hair follows the mouse: it rests at the same place before and after.
  xdotool mousemove --window "$win" $((ww - 40)) $((wh - 40))
  before=$(window_highlight "$win")
  # Round the plan's rectangle and hexagon (window pixels 81 to 282 across,
  # 455 to 645 down), from empty paper above them.
  # Held past the double-click time, so that the press is a drag, and moved
  # while held, as a hand does, each step seen on the screen.
  press_held "$win" 60 440
  drag_to "$win" 200 550 || fail "the marquee did not follow the first step"
  drag_to "$win" 300 662 || fail "the marquee did not follow the second step"
  xdotool mouseup 1
  if poll "$e2e_wait" highlight_above "$win" $((before + 100)); then pass "a dragged marquee shows and selects"
  else fail "the marquee drag selected nothing: $before highlighted pixels before, $(window_highlight "$win") after"; fi
  # A shift-click and a plain click on the drawing: the program goes on.
  xdotool mousemove --window "$win" $((ww / 3)) $((wh / 3)) keydown shift click 1 keyup shift
  between_clicks
  xdotool mousemove --window "$win" $((ww / 4)) $((wh / 4)) click 1
  between_clicks
  if kill -0 "$app_pid" 2>/dev/null; then pass "clicks and shift-clicks on the drawing are taken"; else fail "the program ended after a click"; fi
  end_program
  [ "$status" -eq 0 ] || fail "the selection session ended with $status"
}
