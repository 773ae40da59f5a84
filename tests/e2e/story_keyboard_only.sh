# An architect works from the keyboard alone in a feet-and-inches drawing,
# under a desktop that writes a decimal comma. Before the work the settings
# are made once: the units (one click on the pop-up), walls of one chain
# 4 1/2" wide that cut into the lines they cross (the multi-line palette the
# wall command brings up leaves the keys in the drawing window), and
# dimensions in a chain that keeps its first depth (the restraints palette
# one clicked point brings up leaves them there too). Then Palettes >
# Coordinate Input is opened with Alt+P and its title typed, and from there
# on there is no click: a room of walls closed on its first point and a
# partition between its two parallel inner faces; a chain of three
# dimensions, one end typed with a decimal comma (the restraints palette,
# closed, comes up on its own and leaves the keys in the Input window); a
# line chain with a refused value in it (after the alert the Input window and
# the refused field have the keys again, so the next point typed is entered);
# then Q in the drawing, keypad + and Edit > Object Geometry chosen by its
# title, where a typed angle turns the line drawn last. The saved records are
# compared with values worked out by hand. Sourced by e2e.sh.

# The window that has the keys is titled $1.
# The lines of a saved drawing as segments "x1 y1 x2 y2" in feet, the lower
# end first, to 1/10000, sorted.
kb_segments() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
out = []
for i in range(0, len(data) - 127, 128):
    r = data[i:i + 128]
    if r[1] & 0x1f == 12 and r[1] & 0x20 and r[78] >> 4 == 1:
        x, y, dx, dy = struct.unpack('>4d', r[28:44] + r[80:96])
        a, b = sorted([(round(x, 4) + 0.0, round(y, 4) + 0.0), (round(x + dx, 4) + 0.0, round(y + dy, 4) + 0.0)])
        out.append('%.4f %.4f %.4f %.4f' % (a + b))
print('\n'.join(sorted(out)))
PY
}
# The linear dimensions of a saved drawing: "x y dx dy offset" in feet.
kb_dimensions() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
for i in range(0, len(data) - 127, 128):
    r = data[i:i + 128]
    if r[1] & 0x1f == 12 and r[1] & 0x20 and r[78] >> 4 == 5:
        print('%.4f %.4f %.4f %.4f %.4f' % struct.unpack('>5d', r[28:44] + r[80:104]))
PY
}

# The walls' faces, worked out by hand (feet; the walls are 4 1/2" =
# 0.375 wide, on the left of the way they were typed, so inside the room).
# The room's outer faces run 0..10 and its inner faces 0.375..9.625, every
# corner mitred exactly, the closing one at (0, 0) too. The partition from
# (5, 0.375) to (5, 9.625) has its faces at x = 5 and 5 - 0.375 = 4.625, and
# cuts both inner faces it ends on: each becomes 0.375..4.625 and 5..9.625.
kb_wall_faces() {
  printf '%s\n' \
    "0.0000 0.0000 0.0000 10.0000" "0.0000 0.0000 10.0000 0.0000" \
    "0.0000 10.0000 10.0000 10.0000" "10.0000 0.0000 10.0000 10.0000" \
    "0.3750 0.3750 0.3750 9.6250" "9.6250 0.3750 9.6250 9.6250" \
    "0.3750 0.3750 4.6250 0.3750" "5.0000 0.3750 9.6250 0.3750" \
    "0.3750 9.6250 4.6250 9.6250" "5.0000 9.6250 9.6250 9.6250" \
    "4.6250 0.3750 4.6250 9.6250" "5.0000 0.3750 5.0000 9.6250"
}

# The typed walls' part of the story: the saved faces in $1 against the
# ones worked out by hand. These need typed walls that cut and mitre as
# clicked ones do; STORY_WALLS_FIXED=0 leaves them out.
story_keyboard_only_walls() {
  local got want
  [ "${STORY_WALLS_FIXED:-1}" = 0 ] && { echo "e2e: note: keyboard only: the walls' faces are not checked"; return; }
  got=$(kb_segments "$1" | LC_ALL=C awk '$1 < 20')
  want=$(kb_wall_faces | LC_ALL=C sort)
  if [ "$got" = "$want" ]; then pass "keyboard only: the typed room is mitred at every corner and the typed partition cuts both faces it ends on"
  else fail "keyboard only: the walls' faces are [$(echo $got)], not [$(echo $want)]"; fi
}

story_keyboard_only() {
  local win input msg dlg pal alert f="$work/plan.drw" got want
  decimal_comma_locale || { fail "keyboard only: no de_DE.UTF-8 with a decimal comma (localedef, package locales)"; return; }
  start
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "keyboard only: no drawing window"; return; }
  move_messages 960 600
  units_feet_and_inches "$win" || { give_up "keyboard only: the drawing is not in feet and inches"; return; }
  # The wall tool's settings (Ctrl+Shift+F2): one chain, cut into lines it
  # crosses, 4 1/2" wide, two lines. ESC ends the wall command they start.
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+shift+F2
  dlg=$(wait_window '^Multi-line settings$')
  [ -n "$dlg" ] || { give_up "keyboard only: no wall settings"; return; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool mousemove --window "$dlg" 60 51 click 1
  xdotool mousemove --window "$dlg" 250 51 click 1
  replace_field "$dlg" 200 212 '4 1/2"'
  replace_field "$dlg" 180 246 2
  dialog_ok "$dlg" || { give_up "keyboard only: the wall settings stayed"; return; }
  # The wall command they start brings up the multi-line palette of itself:
  # the keys stay in the drawing window, with nothing given back by hand.
  pal=$(wait_window '^Multi-line$')
  [ -n "$pal" ] || { give_up "keyboard only: the wall command showed no multi-line palette"; return; }
  if poll 10 keys_at "$win"; then pass "keyboard only: the multi-line palette the wall command brings up leaves the keys in the drawing window"
  else
    fail "keyboard only: after the wall settings the keys are not in the drawing window"
    keys_to "$win" || { give_up "keyboard only: the drawing window did not get the keys back"; return; }
  fi
  xdotool key Escape
  # The linear dimension's settings (Alt+Shift+F1): a chain that keeps its
  # first depth. ESC ends the dimension command they start.
  xdotool key --clearmodifiers alt+shift+F1
  dlg=$(wait_window '^Linear dimension settings$')
  [ -n "$dlg" ] || { give_up "keyboard only: no dimension settings"; return; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool mousemove --window "$dlg" 120 113 click 1
  poll "$e2e_wait" menus_open 1 || { give_up "keyboard only: the dimension kind's pop-up showed no list"; return; }
  type_text "Chain"
  xdotool key Return
  poll "$e2e_wait" menus_closed || { give_up "keyboard only: the dimension kind's list stayed"; return; }
  xdotool mousemove --window "$dlg" 247 110 click 1
  dialog_ok "$dlg" || { give_up "keyboard only: the dimension settings stayed"; return; }
  keys_to "$win" || { give_up "keyboard only: the drawing window did not get the keys back"; return; }
  # One point clicked: the chain brings up the restraints palette of itself
  # and the keys stay in the drawing window, where Escape ends the command.
  # The palette is closed again from its menu.
  xdotool mousemove --window "$win" 300 450 click 1
  if [ -n "$(wait_window '^Restraints$')" ] && poll 10 keys_at "$win"; then
    pass "keyboard only: the restraints palette a clicked dimension brings up leaves the keys in the drawing window"
  else
    fail "keyboard only: after the dimension's clicked point the keys are not in the drawing window"
    keys_to "$win" || { give_up "keyboard only: the drawing window did not get the keys back"; return; }
  fi
  xdotool key Escape
  menu_item_keys "$win" Palettes Restraints && wait_gone '^Restraints$' ||
    { give_up "keyboard only: Palettes > Restraints left the restraints palette open"; return; }

  # Palettes > Coordinate Input; the pointer parked away from the drawing.
  # From here on, keys only. Each tool's key shows its own prompt.
  input=$(open_coordinate_input) || { give_up "keyboard only: Coordinate Input did not open with the keys"; return; }
  msg=$(window_named '^Messages$')

  # F2: the room, closed on its first point; F2 again (the tool it has
  # already, so nothing new shows): the partition.
  keys_change "$msg" F2 || { give_up "keyboard only: F2 showed no wall prompt"; return; }
  type_point 0 0
  type_point "10'" 0
  type_point "10'" "10'"
  type_point 0 "10'"
  type_point 0 0
  xdotool key F2
  type_point "5'" '4 1/2"'
  type_point "5'" "9'-7 1/2\""

  # Shift+F1: a chain of three dimensions along y = -2', its depth 2' below,
  # each text placed at the middle of its dimension line.
  keys_change "$msg" shift+F1 || { give_up "keyboard only: Shift+F1 showed no dimension prompt"; return; }
  type_point 0 "-2'"
  if poll 10 has_window '^Restraints$' && keys_in Input; then
    pass "keyboard only: the restraints palette the dimension opens leaves the keys in the Input window"
  else fail "keyboard only: after the dimension's first point the keys are not in the Input window"; fi
  type_point "10'" "-2'"
  type_point "10'" "-4'"
  type_point "5'" "-4'"
  type_point "25'" "-2'"
  type_point "17'-6\"" "-4'"
  type_point "32,5'" "-2'"
  type_point "28'-9\"" "-4'"

  # F1: a line chain; "1 000" is refused with the alert; Return on it
  # gives the keys back to the refused field, whose text is typed over.
  keys_change "$msg" F1 || { give_up "keyboard only: F1 showed no line prompt"; return; }
  type_point "40'" "5'"
  type_point "35'" "8'"
  type_point "1 000" 0
  alert=$(wait_window '^Dravelin$')
  [ -n "$alert" ] || { give_up "keyboard only: 1 000 was taken without the alert"; return; }
  poll 10 keys_in Dravelin || { give_up "keyboard only: the alert did not get the keys"; return; }
  xdotool key Return
  wait_gone_id "$alert" || { give_up "keyboard only: the alert stayed"; return; }
  if poll 10 keys_in Input; then pass "keyboard only: after the alert the Input window has the keys again"
  else fail "keyboard only: after the alert the keys are not in the Input window"; fi
  type_point "30'" "8'"

  # The drawing brought to the front: Q ends the chain, keypad + shows it
  # all (the view changes), then Edit > Object Geometry….
  keys_to "$win" || { give_up "keyboard only: the drawing window did not get the keys"; return; }
  keys_change "$win" q KP_Add || { give_up "keyboard only: Q and keypad + changed nothing"; return; }
  menu_item_keys "$win" Edit "Object Geometry" || { give_up "keyboard only: Alt+E opened no menu"; return; }
  dlg=$(wait_window '^Line$')
  [ -n "$dlg" ] || { give_up "keyboard only: Object Geometry showed no Line window"; return; }
  # A window shown is given the keys only once the program hears it is on
  # the screen: keys typed before then go to the drawing.
  poll "$e2e_wait" keys_in Line || { give_up "keyboard only: the Line window did not get the keys"; return; }
  # Six Tabs from Start X to the angle: 90 typed, Tab, Return.
  xdotool key --delay 40 Tab Tab Tab Tab Tab Tab
  type_text 90
  xdotool key --delay 40 Tab Return
  wait_gone_id "$dlg" || { give_up "keyboard only: the Line window stayed"; return; }

  save_as "$win" "$f" || { give_up "keyboard only: the drawing was not saved"; return; }
  end_program

  # The lines typed: (40', 5') to (35', 8'), then to (30', 8'). Object
  # Geometry turned the last one drawn, of length 5, to 90 degrees about its
  # start: (35, 8) to (35, 13).
  got=$(kb_segments "$f" | LC_ALL=C awk '$1 >= 20')
  want=$(printf '%s\n' "35.0000 8.0000 35.0000 13.0000" "35.0000 8.0000 40.0000 5.0000")
  if [ "$got" = "$want" ]; then pass "keyboard only: Object Geometry turned the stored line; the point after the refused value was entered"
  else fail "keyboard only: the typed lines are [$(echo $got)], not [$(echo $want)]"; fi
  # Dimensions from (0, -2) to (10, -2), (10, -2) to (25, -2) and (25, -2)
  # to (32.5, -2), each 2 feet below its points.
  got=$(kb_dimensions "$f" | LC_ALL=C sort)
  want=$(printf '%s\n' "0.0000 -2.0000 10.0000 0.0000 -2.0000" "10.0000 -2.0000 15.0000 0.0000 -2.0000" \
    "25.0000 -2.0000 7.5000 0.0000 -2.0000" | LC_ALL=C sort)
  if [ "$got" = "$want" ]; then pass "keyboard only: the typed chain of three dimensions is saved"
  else fail "keyboard only: the dimensions are [$(echo $got)], not [$(echo $want)]"; fi
  story_keyboard_only_walls "$f"
}
