# A person whose desktop groups thousands with an apostrophe (LC_ALL
# de_CH.UTF-8: decimal point ".", thousands ’, made with localedef when the
# system has none) draws lines in a millimetre drawing from Coordinate
# Input. Each number written the Swiss way (1'250.5, 1'250, 1,250, and
# 2'100 as Y) is refused with the alert and the keys come back to it, so
# the good value typed next replaces it; 5'-6" and 5' still read as feet
# and inches. Then the keys go to the drawing window and back by a switch
# of windows: the X typed next replaces the one left there. The saved lines
# are compared with values worked out by hand. Sourced by e2e.sh.

# X and Y typed with Return; the alert that refuses them answered with
# Return and the keys back in the Input window. False, with the reason in
# sw_why, when any of it did not happen.
sw_refused() {
  local alert
  type_point "$1" "$2"
  alert=$(wait_window '^Dravelin$')
  [ -n "$alert" ] || { sw_why="$1, $2 was taken without the alert"; return 1; }
  poll 10 keys_in Dravelin || { sw_why="the alert for $1, $2 did not get the keys"; return 1; }
  xdotool key Return
  wait_gone_id "$alert" || { sw_why="the alert for $1, $2 stayed"; return 1; }
  poll 10 keys_in Input || { sw_why="after the alert for $1, $2 the keys are not in the Input window"; return 1; }
}

story_swiss() {
  local win input f="$work/swiss.drw" got want sw_why=
  desktop_locale de_CH.UTF-8 . "’" || { fail "swiss: no de_CH.UTF-8 writing a point and grouping with ’ (localedef, package locales)"; return; }
  start
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "swiss: no drawing window"; return; }
  move_messages 960 600
  units_millimetres "$win" || { give_up "swiss: the drawing is not in millimetres"; return; }
  xdotool windowfocus --sync "$win" 2>/dev/null
  input=$(open_coordinate_input) || { give_up "swiss: Coordinate Input did not open with the keys"; return; }

  # F1: a line chain. 5'-6" is 66 in = 1676.4033 mm (25.40005 mm an inch).
  xdotool key F1
  type_point 1250.5 "5'-6\""
  # Each refused X is typed over at once: the keys are back in that field,
  # its text selected. 5' is 60 in = 1524.003 mm.
  sw_refused "1'250.5" 0 || { give_up "swiss: $sw_why"; return; }
  type_text "5'"; xdotool key --delay 40 Tab; type_text 1250; xdotool key Return
  sw_refused "1'250" 0 || { give_up "swiss: $sw_why"; return; }
  type_text 0; xdotool key --delay 40 Tab; type_text 0; xdotool key Return
  sw_refused "1,250" 0 || { give_up "swiss: $sw_why"; return; }
  type_text 1250; xdotool key --delay 40 Tab; type_text 0; xdotool key Return
  # A refused Y: the keys come back to Y.
  sw_refused 0 "2'100" || { give_up "swiss: $sw_why"; return; }
  type_text 2100; xdotool key Return
  # 99 left in X; the drawing window takes the keys, then the Input window
  # again: what is typed next replaces the 99.
  type_text 99
  xdotool windowfocus --sync "$win" 2>/dev/null
  poll 10 keys_in Untitled || { give_up "swiss: the drawing window did not get the keys"; return; }
  xdotool windowfocus --sync "$input" 2>/dev/null
  poll 10 keys_in Input || { give_up "swiss: the Input window did not get the keys back"; return; }
  type_point 1250.5 2100

  # Q in the drawing ends the chain.
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key q
  save_as "$win" "$f" || { give_up "swiss: the drawing was not saved"; return; }
  end_program

  # (1250.5, 1676.4033) to (1524.003, 1250), to (0, 0), to (1250, 0), to
  # (0, 2100), to (1250.5, 2100): each line "x y dx dy".
  got=$(drawing_lines "$f" 4 | LC_ALL=C sort)
  want=$(printf '%s\n' "1250.5000 1676.4033 273.5030 -426.4033" "1524.0030 1250.0000 -1524.0030 -1250.0000" \
    "0.0000 0.0000 1250.0000 0.0000" "1250.0000 0.0000 -1250.0000 2100.0000" "0.0000 2100.0000 1250.5000 0.0000" |
    LC_ALL=C sort)
  if [ "$got" = "$want" ]; then
    pass "swiss: 1'250.5, 1'250, 1,250 and 2'100 are refused; 5'-6\", 5' and the X typed after a switch of windows are entered"
  else fail "swiss: the lines saved are [$(echo $got)], not [$(echo $want)]"; fi
}
