# Group by Window with a zoom made while the command waits for its corners:
# three lines 1.25 long clicked in a new drawing, Coordinate Input opened,
# the group tool (Shift+F10) and Group > Group by Window; then the view
# zoomed in by a rectangle round the first line, which leaves the other two
# beyond it, and the corners (0, 0) and (20, 20) typed. Return in Select by
# window adds what the window touches: all three lines, and Ctrl+X cuts
# them. The drawing saved after holds no line.
# Sourced by e2e.sh, which gives the helpers of lib.sh.

# True once window $1's content from (100, 60), 750 wide and $2 high, shows
# more than 400 inked pixels (the three lines drawn show 150): the first
# line zoomed across the view.
gwz_zoomed() { ink_settled_above "$1" 400 100 60 750 "$2"; }

# Group > Group by Window in window $1; false when the menu never opened.
# The first click on the menu bar after the group tool's key has been seen
# to open nothing: it is tried again.
gwz_group_by_window() {
  local try menu_open_wait=10
  for try in 1 2 3; do
    menu_item "$1" Group "Group by Window" && return 0
    echo "e2e:   (try $try)" >&2
  done
  return 1
}

story_group_window_zoom() {
  local win tools input dlg got WIDTH HEIGHT X Y SCREEN WINDOW
  start_at_tools || { give_up "group window zoom: no drawing window or tool palette"; return; }
  # A new drawing's view puts world (x, y) at pixel (40 x, 720 - 40 y): the
  # lines from (2.5, 15.5), (17.5, 5.5) and (17.5, 14.25), each 1.25 right.
  line_tool_line "$win" "$tools" 100 100 150 100
  line_tool_line "$win" "$tools" 700 500 750 500
  line_tool_line "$win" "$tools" 700 150 750 150
  save_as "$win" "$work/gwz-drawn.drw" || { give_up "group window zoom: the lines were not saved"; return; }
  got=$(drawing_lines "$work/gwz-drawn.drw" 2 | sort | tr '\n' ';')
  if [ "$got" = "17.50 14.25 1.25 0.00;17.50 5.50 1.25 0.00;2.50 15.50 1.25 0.00;" ]; then
    pass "group window zoom: three lines clicked"
  else give_up "group window zoom: the lines clicked are $got"; return; fi
  win=$(wait_window '^gwz-drawn\.drw$')
  [ -n "$win" ] || { give_up "group window zoom: the window is not titled gwz-drawn.drw"; return; }

  input=$(menu_window "$win" '^Input$' Palettes "Coordinate Input")
  [ -n "$input" ] || { give_up "group window zoom: Palettes > Coordinate Input showed no window"; return; }
  xdotool windowmove --sync "$input" 960 80 2>/dev/null
  # The group tool from the key table, then Group > Group by Window.
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers shift+F10
  between_clicks
  gwz_group_by_window "$win" || { give_up "group window zoom: the Group menu did not open"; return; }
  between_clicks

  # While the command waits: a double click on the zoom-in button and a
  # rectangle dragged round the first line, from (80, 80) to (170, 120).
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove --window "$win" 23 $((HEIGHT - 6)) click --repeat 2 --delay 80 1
  between_clicks
  xdotool mousemove --window "$win" 80 80 mousedown 1
  xdotool mousemove --window "$win" 125 100
  xdotool mousemove --window "$win" 170 120
  between_clicks
  xdotool mouseup 1
  # The pointer away from the drawing; the first line lies across the view.
  xdotool mousemove --window "$input" 20 20
  e2e_last_ink=
  poll "$e2e_wait" gwz_zoomed "$win" $((HEIGHT - 160)) ||
    { give_up "group window zoom: the view did not zoom in on the first line"; return; }

  # The corners typed into Coordinate Input, its X field first.
  xdotool windowfocus --sync "$input" 2>/dev/null
  xdotool mousemove --window "$input" 190 70 click 1 key --clearmodifiers ctrl+a
  type_point 0 0
  type_point 20 20
  dlg=$(wait_window '^Select by window$')
  [ -n "$dlg" ] || { give_up "group window zoom: the typed corners showed no Select by window"; return; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool key Return
  wait_gone_id "$dlg" || { give_up "group window zoom: Return left Select by window open"; return; }
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+x
  save_as "$win" "$work/gwz-cut.drw" || { give_up "group window zoom: the drawing was not saved after the cut"; return; }

  # The zoom was kept: the view saved is the rectangle's, from x 80 / 40 = 2
  # to 170 / 40 = 4.25, its top at 18 - 80 / 40 = 16 (its height is the
  # drawing area's proportions).
  got=$(drawing_view "$work/gwz-cut.drw")
  if [[ $got == "2.000000 4.250000 "*" 16.000000" ]]; then
    pass "group window zoom: the view saved is the one zoomed into inside the command"
  else fail "group window zoom: the view saved is $got"; fi
  got=$(drawing_lines "$work/gwz-cut.drw" 2 | tr '\n' ';')
  if [ -z "$got" ]; then pass "group window zoom: the typed window took all three lines, the two beyond the view too"
  else fail "group window zoom: lines left after the cut: $got"; fi
  end_program
}
