# Symbol placement settings (the library window's settings box)
# With Archlib1 open from the File menu, a click on the small box at the
# library window's bottom left opens the placement settings; Cancel closes
# them and the program ends normally.
story_placement() {
  start
  local win lib dlg msg try h
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "placement: no drawing window"; return; }
  open_archlib1 "$win" "placement" || return
  h=$(xdotool getwindowgeometry "$lib" | awk '/Geometry/ { split($2, a, "x"); print a[2] }')
  xdotool mousemove --window "$lib" 6 $((h - 6)) click 1
  dlg=$(wait_window '^Symbol placement$')
  if [ -n "$dlg" ]; then
    pass "the library window's settings box opens the placement settings"
    # Escape does not reach this window's Cancel: it is clicked.
    xdotool mousemove --window "$dlg" 216 302 click 1
    wait_gone '^Symbol placement$' || fail "placement: Cancel left the settings open"
  else
    fail "placement: the settings box opened nothing"
  fi
  end_program
  [ "$status" -eq 0 ] || { fail "placement: the session ended with $status"; }
}
