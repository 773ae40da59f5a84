# Line command (drawing lines with the mouse and a typed point)
# The triangle's inside empty, and more ink than $1 in the window's area.
more_ink_than() {
  screen_shot "$work/tri2.xwd"
  [ "$(xwd_probe "$work/tri2.xwd" count "$wx" "$wy" 900 650)" -gt "$1" ]
}
# The person opens the coordinate input window from the Palettes menu,
# clicks the line tool, draws a triangle with four clicks, types one point
# into the input window and enters it, and ends with Q: a screenshot shows
# the three sides, and more ink after the typed point. The session ends by
# SIGTERM with four unsaved lines: they are in a recovery copy in the data
# folder, the next start names it in an alert, and the copy opens with the
# same lines; the start after that names it no more.
story_lines_and_recovery() {
  local win tools input ink1 wx wy p
  start
  win=$(drawing_window)
  move_messages 60 700
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "no drawing window or tool palette for the line test"; return; }
  # Coordinate Input is the Palettes menu's eighth live item (Tools,
  # Coordinates, Restraints, Construct, Dimensions, Messages, Properties, Input).
  input=$(menu_window "$win" '^Input$' Palettes "Coordinate Input")
  if [ -n "$input" ]; then pass "Palettes > Coordinate Input opens the input window"; else fail "no input window"; fi
  [ -n "$input" ] && xdotool windowmove --sync "$input" 960 80 2>/dev/null
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  eval "$(xdotool getwindowgeometry --shell "$win")"
  wx=$X wy=$Y
  # The triangle, in the window's own pixels.
  for p in "400 300" "700 300" "550 520" "400 300"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  if poll "$e2e_wait" tri_shows; then pass "the three lines of the triangle show"; else fail "not all of the triangle's 3 sides show"; fi
  [ "$(xwd_probe "$work/tri.xwd" near $((wx + 550)) $((wy + 400)))" = 0 ] || fail "the triangle's inside is not empty"
  ink1=$(xwd_probe "$work/tri.xwd" count "$wx" "$wy" 900 650)
  if [ -n "$input" ]; then
    # Absolute 2, 2: a point of the drawing's lower left, typed with the
    # input window in front.
    xdotool windowfocus --sync "$input" 2>/dev/null
    replace_field "$input" 190 70 2
    replace_field "$input" 190 100 2
    xdotool mousemove --window "$input" 246 172 click 1
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool mousemove --window "$win" 450 200
    if poll "$e2e_wait" more_ink_than $((ink1 + 50)); then pass "the typed point adds a line"
    else fail "no line to the typed point ($ink1 dark pixels before)"; fi
  fi
  xdotool key q
  end_program
  [ "$status" -eq 0 ] || fail "the line session ended with $status"
  recovery_after_sigterm
}
# After a SIGTERM with four unsaved lines.
recovery_after_sigterm() {
  local dir="$XDG_DATA_HOME/Dravelin" copy alert again n win
  copy=$(ls "$dir"/Recovered\ Untitled\ *.drw 2>/dev/null | head -n 1)
  [ -n "$copy" ] || { fail "recovery: SIGTERM with a changed drawing left no recovery copy"; return; }
  n=$(drawing_lines "$copy" | wc -l)
  if [ "$n" -eq 4 ]; then pass "SIGTERM kept the four unsaved lines in a recovery copy"
  else fail "recovery: the copy holds $n lines, not 4"; fi
  # The last runs to the typed point: each field's old text was replaced whole.
  if [ "$(drawing_lines "$copy" | tail -n 1 | awk '{ print $1 + $3, $2 + $4 }')" = "2 2" ]
  then pass "the line to the typed point ends at 2, 2"
  else fail "recovery: the last line does not end at the typed 2, 2"; fi
  keep_recovery=1 start "$copy"
  alert=$(wait_window '^Dravelin$')
  if [ -n "$alert" ]; then
    pass "the next start names the recovery copy in an alert"
    xdotool windowfocus --sync "$alert" 2>/dev/null
    xdotool key Return
  else
    fail "recovery: the next start said nothing"
  fi
  # Titles hold 31 characters: the copy's name is longer.
  again=$(wait_window '^Recovered Untitled 2')
  [ -n "$again" ] || { give_up "recovery: the copy did not open"; return; }
  # Saved under another name, the reopened copy gives the same lines.
  save_as "$again" "$work/recovered-again.drw"
  if [ -s "$work/recovered-again.drw" ] && [ "$(drawing_lines "$work/recovered-again.drw")" = "$(drawing_lines "$copy")" ]
  then pass "the recovery copy opens to the same lines"
  else fail "recovery: the reopened copy saved other lines"; fi
  end_program
  # Named once: the start after that says nothing. (Nothing shows that no
  # alert will come: three seconds after the drawing window, none has.)
  keep_recovery=1 start
  win=$(drawing_window)
  if [ -z "$win" ] || poll 3 has_window '^Dravelin$'; then
    fail "recovery: the copy was named a second time"
  else
    pass "the recovery copy is named once"
  fi
  end_program
}
