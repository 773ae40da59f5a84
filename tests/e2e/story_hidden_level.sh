# A person draws a line, opens its properties and types level 3, a level a
# new drawing keeps hidden, and presses OK: the line leaves the screen.
# Settings > Levels…, level 3's Shown box, Accept: the line is back at
# once, without reopening anything. The saved drawing holds the line on
# level 3.
# Sourced by e2e.sh, which gives the helpers of lib.sh.

hidden_level_no_ink() { [ "$(window_ink "$1" 320 390 360 20)" -eq 0 ]; }

# The level of the one live line of the saved drawing $1.
hidden_level_of_line() {
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
S, O = struct.unpack('>2H', d[4:8])
for i in range(S * 128, min(len(d), (S + O) * 128) - 127, 128):
    r = d[i:i + 128]
    if r[1] & 0x1f == 12 and r[1] & 0x20 and r[78] >> 4 == 1:
        print(r[2])
PY
}

story_hidden_level() {
  local win tools dlg lv f="$work/hidden-level.drw" got
  start_at_tools || { give_up "hidden level: no drawing window or tool palette"; return; }
  draw_test_line "$win" "$tools" || { give_up "hidden level: the line was not drawn"; return; }
  # The line just drawn is the object in hand: Edit > Object Properties…,
  # fifth from the menu's bottom.
  dlg=$(menu_window "$win" '^Line Properties$' Edit "Object Properties") ||
    { give_up "hidden level: Edit > Object Properties… showed no properties"; return; }
  # The level field: its text taken away, 3 typed, OK.
  props_set_level "$dlg" 3 || { give_up "hidden level: OK left the properties open"; return; }
  if poll "$e2e_wait" hidden_level_no_ink "$win"; then pass "hidden level: on level 3 the line left the screen"
  else fail "hidden level: on hidden level 3 the line still shows"; fi
  lv=$(menu_window "$win" '^Levels$' Settings Levels)
  [ -n "$lv" ] || { give_up "hidden level: Settings > Levels showed no window"; return; }
  xdotool windowmove --sync "$lv" 840 60 2>/dev/null
  # Level 3's row lies two rows of 22 pixels below level 1's.
  xdotool mousemove --window "$lv" 246 120 click 1
  # Accept is not the window's default button: it is clicked.
  between_clicks
  xdotool mousemove --window "$lv" 360 442 click 1
  wait_gone_id "$lv" || fail "hidden level: Accept left the Levels window open"
  if wait_ink_above "$win" 0 320 390 360 20; then pass "hidden level: level 3 shown, the line is back at once"
  else fail "hidden level: level 3 shown and accepted, the line stayed away"; fi
  save_as "$win" "$f" || fail "hidden level: the drawing was not saved"
  quit_program "$win"
  got=$(hidden_level_of_line "$f")
  if [ "$got" = 3 ]; then pass "hidden level: the saved line lies on level 3"
  else fail "hidden level: the saved line lies on level '$got'"; fi
}
