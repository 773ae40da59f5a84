# The changed drawing (Open over it asks; after Save As, New asks nothing)
# The line panned out of view with the vertical scroll bar, File > Open (its
# key) of a saved drawing asks to save the changes first; Cancel keeps the
# drawing, which saved afterwards still holds the line.
story_open_over_changed() {
  changed_draw_line "open over a changed drawing" || return
  local ww wh q _ panned=0
  eval "$(xdotool getwindowgeometry --shell "$changed_win")"
  ww=$WIDTH wh=$HEIGHT
  # The page area below the thumb, until the line has left the view.
  for _ in 1 2 3 4; do
    xdotool mousemove --window "$changed_win" $((ww - 8)) $((wh - 100)) click 1
    xdotool mousemove --window "$changed_win" 800 500
    poll 5 changed_line_shows 0 && { panned=1; break; }
  done
  [ "$panned" = 1 ] || { give_up "open over a changed drawing: the scroll bar did not pan the line away"; return; }
  xdotool windowfocus --sync "$changed_win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+o
  local dlg
  dlg=$(wait_window '^Choose a drawing to open$')
  [ -n "$dlg" ] || { give_up "open over a changed drawing: Ctrl+O showed no open dialog"; return; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool type --delay 5 "$work/plan"
  xdotool key Return
  q=$(wait_window '^Dravelin$')
  if [ -n "$q" ]; then
    pass "Open over a changed drawing out of view asks to save it"
    xdotool windowfocus --sync "$q" 2>/dev/null
    xdotool key Escape
    wait_gone '^Dravelin$'
  else
    fail "open over a changed drawing: no question; the window is '$(xdotool getwindowname "$changed_win" 2>/dev/null)'"
  fi
  if [ "$(xdotool getwindowname "$changed_win" 2>/dev/null)" = Untitled ] && save_as "$changed_win" "$work/kept-line.drw" &&
     [ "$(changed_lines "$work/kept-line.drw")" = "7.5 13 5.5 -3.25" ]; then
    pass "Cancel keeps the changed drawing and its line"
  else fail "open over a changed drawing: after Cancel the drawing holds '$(changed_lines "$work/kept-line.drw" 2>/dev/null)'"; fi
  end_program
  [ "$status" -eq 0 ] || fail "open over a changed drawing: the session ended with $status"
}
