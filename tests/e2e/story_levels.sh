# A person draws a line on level 1, hides level 1 in Settings > Levels… and
# accepts (the line leaves the screen), shows it again (it is back), keeps
# the view under a name in the current window's setup (a double click on
# the strip's view button), saves the drawing: its record 7 is that named
# view. Sourced by e2e.sh, which gives the helpers of lib.sh.

# Level 1's Shown box in the Levels window $1 clicked, then Accept.
toggle_level_one() {
  xdotool mousemove --window "$1" 246 76 click 1
  between_clicks
  xdotool mousemove --window "$1" 360 442 click 1
}

no_line_ink() { [ "$(window_ink "$1" 320 390 360 20)" -eq 0 ]; }

story_levels() {
  local win tools lv cw f="$work/levels.drw" WIDTH HEIGHT X Y SCREEN WINDOW rec
  start_at_tools || { give_up "levels: no drawing window or tool palette"; return; }
  draw_test_line "$win" "$tools" || { give_up "levels: the line was not drawn"; return; }
  lv=$(menu_window "$win" '^Levels$' Settings Levels)
  [ -n "$lv" ] || { give_up "levels: Settings > Levels showed no window"; return; }
  xdotool windowmove --sync "$lv" 840 60 2>/dev/null
  toggle_level_one "$lv"
  wait_gone_id "$lv" || fail "levels: Accept left the Levels window open"
  if poll "$e2e_wait" no_line_ink "$win"; then pass "levels: level 1 hidden, the line left the screen"
  else fail "levels: level 1 hidden, the line is still shown"; fi
  lv=$(menu_window "$win" '^Levels$' Settings Levels)
  [ -n "$lv" ] || { give_up "levels: Settings > Levels showed no window the second time"; return; }
  toggle_level_one "$lv"
  if wait_ink_above "$win" 0 320 390 360 20; then pass "levels: level 1 shown again, the line is back"
  else fail "levels: level 1 shown again, the line stayed away"; fi
  # The current-window button, fourth of the strip at the window's bottom left.
  eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null)"
  xdotool mousemove --window "$win" 51 $((HEIGHT - 6)) click --repeat 2 --delay 80 1
  cw=$(wait_window '^Current Window$')
  [ -n "$cw" ] || { give_up "levels: the double click showed no current window setup"; return; }
  # The keys go to the window in front: the setup, before its name is typed.
  xdotool windowfocus --sync "$cw" 2>/dev/null
  xdotool mousemove --window "$cw" 155 102 click 1
  xdotool type --delay 5 "front"
  xdotool mousemove --window "$cw" 155 138 click 1
  dialog_ok "$cw" || fail "levels: OK left the current window setup open"
  save_as "$win" "$f" || fail "levels: the drawing was not saved"
  quit_program "$win"
  rec=$(python3 - "$f" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read()
r = d[7 * 128:8 * 128]
if len(r) == 128:
    print(r[1] & 0x1f, r[34:42].split(b'\0')[0].decode('latin-1'))
PY
)
  if [ "$rec" = "9 front" ]; then pass "levels: the saved drawing keeps the named view \"front\" in record 7"
  else fail "levels: record 7 of the saved drawing is \"$rec\""; fi
}
