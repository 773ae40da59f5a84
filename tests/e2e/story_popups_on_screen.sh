# Pop-ups and grown palettes stay on the screen
# On a screen of 1024 x 768 under a window manager: the Coordinates palette
# moved to the screen's bottom right corner and grown with its + button
# lies wholly on the screen, grown. The Properties palette at the screen's
# right edge: a click on the button beside its Line style field opens the
# line-style chooser wholly on the screen, and a click on its last style
# (63) puts 63 in the field; a line drawn then is saved with style 63.
story_popups_on_screen_screen=1024x768

# The line-style chooser (rows of 16 pixels in columns of 137) on the
# screen: its "X Y W H" in chooser_at.
style_chooser_shown() {
  local w g
  chooser_at= chooser_id=
  for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    g=$(pal_geometry "$w")
    set -- $g
    [ "$3" -gt 0 ] && [ $(($3 % 137)) -eq 0 ] && [ $(($4 % 16)) -eq 0 ] && [ "$4" -ge 128 ] && { chooser_at=$g chooser_id=$w; return 0; }
  done
  return 1
}
style_chooser_gone() { ! style_chooser_shown; }
# True when the frame "LEFT TOP RIGHT BOTTOM" ($1 to $4) lies on the 1024 x 768 screen.
on_the_screen() { [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ "$3" -le 1024 ] && [ "$4" -le 768 ]; }
# The Coordinates palette shown grown (taller than its one row): its frame in coord_frame.
coordinates_grown() {
  local id
  id=$(window_named '^Coordinates$')
  [ -n "$id" ] && framed "$id" || return 1
  set -- $(pal_geometry "$id")
  [ "$4" -gt 60 ] || return 1
  coord_frame=$(pal_frame "$id")
}
# The line style of a saved drawing's one line.
saved_line_style() {
  file_records "$1" | python3 -c '
import sys
d = sys.stdin.buffer.read()
for i in range(0, len(d) - 127, 128):
    r = d[i:i + 128]
    if r[78] >> 4 == 1: print(r[7])
'
}

story_popups_on_screen() {
  local win tools coord props f="$work/style.drw" x y got
  needs_window_manager story_popups_on_screen || return
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  coord=$(wait_window '^Coordinates$')
  [ -n "$win" ] && [ -n "$tools" ] && [ -n "$coord" ] || { give_up "pop-ups: no drawing window, tools or coordinates"; return; }
  poll "$e2e_wait" framed "$coord"
  # Its frame (one pixel each side, below) at the screen's bottom right corner.
  xdotool windowmove --sync "$coord" $((1024 - 366 - 1)) $((768 - 24 - 1)) 2>/dev/null
  xdotool mousemove --window "$coord" 350 12 click 1
  coord_frame=
  if ! poll "$e2e_wait" coordinates_grown; then fail "pop-ups: the + button did not grow the Coordinates palette"
  elif on_the_screen $coord_frame; then pass "pop-ups: the grown Coordinates palette lies on the screen"
  else fail "pop-ups: the grown Coordinates palette's frame spans $coord_frame"; fi

  props=$(menu_window "$win" '^Properties$' Palettes Properties)
  [ -n "$props" ] || { give_up "pop-ups: Palettes > Properties showed no palette"; return; }
  poll "$e2e_wait" framed "$props"
  set -- $(pal_frame "$props")
  [ "$3" -ge 1020 ] || fail "pop-ups: the Properties palette's frame ends at $3, not at the screen's right edge"
  # The button beside the Line style field; a click leaves the chooser open.
  xdotool mousemove --window "$props" 176 51 click 1
  chooser_at=
  if ! poll "$e2e_wait" style_chooser_shown; then give_up "pop-ups: the line-style button opened no chooser"; return; fi
  set -- $chooser_at
  if on_the_screen "$1" "$2" $(($1 + $3)) $(($2 + $4)); then pass "pop-ups: the line-style chooser lies on the screen"
  else fail "pop-ups: the line-style chooser spans $3 x $4 pixels at $1,$2"; fi
  # Style 63 is the last: in the last column, the row 63 minus the rows before it.
  local per=$(($4 / 16)) cols=$(($3 / 137))
  x=$(($1 + (cols - 1) * 137 + 60)) y=$(($2 + (63 - (cols - 1) * per - 1) * 16 + 8))
  between_clicks
  # The style under the pointer shows chosen before the click takes it.
  window_shot "$chooser_id" "$work/hover.xwd"
  xdotool mousemove "$x" "$y"
  poll "$e2e_wait" window_differs "$chooser_id" "$work/hover.xwd" || fail "pop-ups: the chooser showed nothing under the pointer"
  xdotool click 1
  poll "$e2e_wait" style_chooser_gone || fail "pop-ups: the line-style chooser stayed after the click"
  # The field's text, copied out of it.
  xdotool mousemove --window "$props" 120 51 click --repeat 2 --delay 60 1
  xdotool key --clearmodifiers ctrl+a ctrl+c
  got=$(timeout 5 xclip -selection clipboard -o 2>/dev/null)
  if [ "$got" = 63 ]; then pass "pop-ups: the Line style field shows 63"
  else fail "pop-ups: the Line style field shows '$got'"; fi
  line_tool_line "$win" "$tools" 300 400 700 350
  wait_ink_above "$win" 0 320 360 360 50 || fail "pop-ups: the line was not drawn"
  save_as "$win" "$f" || fail "pop-ups: the drawing was not saved"
  got=$(saved_line_style "$f" 2>/dev/null)
  if [ "$got" = 63 ]; then pass "pop-ups: the saved line has style 63"
  else fail "pop-ups: the saved line has style '$got'"; fi
  end_program
}
