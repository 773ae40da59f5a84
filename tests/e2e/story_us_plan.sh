# A US architect types a small plan from the keyboard: Alt+S opens
# Settings, whose Units… makes the drawing feet and inches (the unit's
# pop-up is the one click); Alt+P and the item's title typed open Palettes >
# Coordinate Input, which then has the keys; F1 there is the line tool. The room's
# corners are typed as drawings write them (12'-6 1/2", 10'4 1/4), each
# entered with Return; "1 000" is refused with the alert, its text selected
# to be typed over, and enters nothing. F10 from the input window is the key
# table's text tool, which ends the lines. Alt+F and "Save As" typed give
# Save As…; the saved drawing is in feet and inches and holds the room's four
# lines exactly. Sourced by e2e.sh, which gives the helpers of lib.sh.

story_us_plan() {
  local win input alert dlg f="$work/us-plan.drw" got want code
  start
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "us plan: no drawing window"; return; }
  move_messages 960 600
  xdotool windowfocus --sync "$win" 2>/dev/null
  units_feet_and_inches "$win" || { give_up "us plan: Alt+S, Units typed, Return gave no feet and inches"; return; }
  pass "us plan: Alt+S opens Settings, and Units… is chosen by its title and Return"

  # Palettes > Coordinate Input, by the keys.
  menu_item_keys "$win" Palettes "Coordinate Input" || { give_up "us plan: Alt+P opened no menu"; return; }
  input=$(wait_window '^Input$')
  [ -n "$input" ] || { give_up "us plan: Alt+P and the item's title showed no input window"; return; }
  pass "us plan: Alt+P opens Palettes, and Coordinate Input is chosen by its title and Return"
  # The window has the keys: F1 there is the line tool, which shows its prompt.
  keys_change "$(window_named '^Messages$')" F1 || { give_up "us plan: F1 showed no line prompt"; return; }
  type_point 0 0
  type_point "12'-6 1/2\"" 0
  type_point "12'-6 1/2\"" "10'4 1/4"
  type_point 0 "10'4 1/4"
  # Not a length: refused, the text selected, no point.
  type_point "1 000" 0
  alert=$(wait_window '^Dravelin$')
  [ -n "$alert" ] || { give_up "us plan: 1 000 was taken without the alert"; return; }
  xdotool windowfocus --sync "$alert" 2>/dev/null
  xdotool key Return
  wait_gone_id "$alert" || { give_up "us plan: the alert stayed"; return; }
  type_point 0 0
  # A person sees the room close before the next tool.
  between_clicks
  # F10 from the input window: the text tool's dialog; Return with no text
  # ends the tool.
  xdotool key F10
  dlg=$(wait_window '^Text$')
  if [ -n "$dlg" ]; then pass "us plan: F10 from the input window is the key table's text tool"
  else give_up "us plan: F10 showed no text dialog"; return; fi
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool key Return
  wait_gone_id "$dlg" || { give_up "us plan: Return left the text dialog open"; return; }

  # File > Save As… by the keys.
  menu_item_keys "$win" File "Save As" || { give_up "us plan: Alt+F opened no menu"; return; }
  dlg=$(wait_window '^Save Drawing$')
  [ -n "$dlg" ] || { give_up "us plan: Alt+F and the item's title showed no save dialog"; return; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  type_text "$f"
  xdotool key Return
  wait_gone '^Save Drawing$' && wait_file "$f" || { give_up "us plan: the plan was not saved"; return; }

  # Feet: 12'-6 1/2" = 150.5/12 = 12.5416666..., 10'4 1/4 = 124.25/12 = 10.3541666...
  got=$(drawing_lines "$f" 6 | sort)
  want=$(printf '%s\n' "0.000000 0.000000 12.541667 0.000000" "12.541667 0.000000 0.000000 10.354167" \
    "12.541667 10.354167 -12.541667 0.000000" "0.000000 10.354167 0.000000 -10.354167" | sort)
  if [ "$got" = "$want" ]; then pass "us plan: the room's four typed lines are saved exactly, and 1 000 added none"
  else fail "us plan: the saved lines are [$(echo $got)], not [$(echo $want)]"; fi
  code=$(python3 - "$f" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
if len(d) >= 3 * 128: print(struct.unpack('>h', d[2 * 128 + 74:2 * 128 + 76])[0])
PY
)
  if [ "$code" = 4 ]; then pass "us plan: the drawing is saved in feet and inches (code 4)"
  else fail "us plan: the saved units code is \"$code\""; fi
  quit_program "$win"
}
