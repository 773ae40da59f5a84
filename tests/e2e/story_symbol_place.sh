# A person draws a line, opens Archlib1, picks the door and moves it over
# the line and away again: the line is whole. One click drops the door;
# with the next door in hand elsewhere, the dropped one shows at once.
# Q ends the placing; saved, the drawing holds one door.
# Sourced by e2e.sh, which gives the helpers of lib.sh.

story_symbol_place() {
  local win tools lib line_ink quiet refs
  start_at_tools || { give_up "symbol place: no drawing window or tool palette"; return; }
  draw_test_line "$win" "$tools" || { give_up "symbol place: the test line did not show"; return; }
  line_ink=$(window_ink "$win" 320 390 360 20)
  quiet=$(window_ink "$win" 740 190 120 120)
  open_archlib1 "$win" "symbol place" || return
  move_messages 960 600
  xdotool mousemove --window "$lib" 80 11 click 1
  between_clicks
  # The door in hand crosses the line, then goes away from it.
  xdotool mousemove --window "$win" 500 380
  xdotool mousemove --window "$win" 502 396
  wait_ink_above "$win" "$line_ink" 320 330 360 140 || fail "symbol place: the door does not follow the pointer"
  xdotool mousemove --window "$win" 800 250
  xdotool mousemove --window "$win" 802 252
  wait_ink_above "$win" "$quiet" 740 190 120 120 || fail "symbol place: the door did not come along"
  if [ "$(window_ink "$win" 320 390 360 20)" -ge "$line_ink" ]; then pass "symbol place: the line is whole after the door crossed it"
  else fail "symbol place: the door wiped part of the line: $(window_ink "$win" 320 390 360 20) of $line_ink pixels"; fi
  # One click drops it: it shows at once, the next door in hand over it.
  local held
  held=$(window_ink "$win" 740 190 120 120)
  xdotool click 1
  between_clicks
  if [ "$(window_ink "$win" 740 190 120 120)" -ge "$held" ]; then pass "symbol place: the dropped door shows at once"
  else fail "symbol place: the dropped door vanished under the next one: $(window_ink "$win" 740 190 120 120) of $held pixels"; fi
  # The next door in hand goes far away.
  xdotool mousemove --window "$win" 250 150
  xdotool mousemove --window "$win" 252 152
  if wait_ink_above "$win" "$quiet" 740 190 120 120; then pass "symbol place: the dropped door shows while the next is in hand"
  else fail "symbol place: the dropped door is not drawn before Q"; fi
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key q
  between_clicks
  save_as "$win" "$work/one-door" || { give_up "symbol place: not saved"; return; }
  quit_program "$win"
  refs=$(file_records "$work/one-door.drw" 2>/dev/null | python3 -c '
import sys
d = sys.stdin.buffer.read()
recs = [d[i:i + 128] for i in range(0, len(d) - 127, 128)]
print(sum(1 for r in recs if r[1] & 31 == 12 and r[1] & 32 and r[78] >> 4 == 8))' 2>/dev/null)
  if [ "$refs" = 1 ]; then pass "symbol place: one click saved one door"
  else fail "symbol place: the saved drawing holds $refs doors"; fi
}
