# A person draws two parallel lines, chooses Architectural > Insert Symbol
# in Wall…, the first kind (a door), OK, clicks the lower line and then the
# upper one to its right, and confirms the door as placed: the saved drawing
# holds the door and the six new lines, the two wall lines gone. Then
# Replace Symbols…: Choose… picks Archlib1, number 2 typed, this symbol
# only, OK and a click on the door's leaf: the saved door is symbol 2 of
# Archlib1. Sourced by e2e.sh, which gives the helpers of lib.sh.

# The wall in drawing window $1 with the tool palette $2, the view first
# zoomed out two steps (the third window button) so that a door of 3 feet
# fits: lines from pixel (150, 425) to (900, 425) and (150, 400) to (900, 400).
wall_draw() {
  local y WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
  for y in 1 2; do
    xdotool mousemove --window "$1" 38 $((HEIGHT - 7)) click 1
    between_clicks
  done
  for y in 425 400; do
    xdotool mousemove --window "$2" 13 39 click 1
    between_clicks
    xdotool mousemove --window "$1" 150 "$y" click 1
    between_clicks
    xdotool mousemove --window "$1" 900 "$y" click 1
    between_clicks
    xdotool key q
    between_clicks
  done
}

story_wall_symbol() {
  local win tools dlg b="$work/wall-before.drw" f="$work/wall.drw" g="$work/wall-replaced.drw" got
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "wall: no drawing window or tool palette"; return; }
  move_messages 960 600
  wall_draw "$win" "$tools"
  save_as "$win" "$b" || { give_up "wall: the two lines were not saved"; return; }
  dlg=$(menu_window "$win" '^Insert Symbol in Wall$' Architectural "Insert Symbol in Wall") || { give_up "wall: no Insert Symbol in Wall dialog"; return; }
  xdotool mousemove --window "$dlg" 84 57 click 1
  between_clicks
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool key Return
  wait_gone_id "$dlg" || { give_up "wall: the kinds dialog stayed"; return; }
  xdotool mousemove --window "$win" 300 425 click 1
  between_clicks
  xdotool mousemove --window "$win" 600 400 click 1
  between_clicks
  dlg=$(wait_window '^Place the Door$') || true
  [ -n "$dlg" ] || { give_up "wall: the door's orientation dialog did not come"; return; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool key Return
  wait_gone_id "$dlg" || { give_up "wall: the orientation dialog stayed"; return; }
  save_as "$win" "$f" || fail "wall: the drawing with the door was not saved"
  got=$(wall_check "$f" ArchLib1 4)
  [ "$(drawing_lines "$b" | grep -c .)" -eq 2 ] || got="before it, $(drawing_lines "$b" | grep -c .) lines"
  drawing_lines "$f" | grep -qFxf <(drawing_lines "$b") && got="a wall line is still whole"
  if [ "$got" = ok ]; then pass "wall: the door stands in the opening between six new lines, the wall lines gone"
  else fail "wall: $got"; fi

  # Replace Symbols… is seventh from the end.
  dlg=$(menu_window "$win" '^Replace Symbols$' Architectural "Replace Symbols") || { give_up "wall: no Replace Symbols dialog"; return; }
  xdotool mousemove --window "$dlg" 385 27 click 1
  local lib
  lib=$(wait_window '^Choose a Library$') || true
  [ -n "$lib" ] || { give_up "wall: Choose… showed no library chooser"; return; }
  xdotool windowfocus --sync "$lib" 2>/dev/null
  xdotool type --delay 5 "$XDG_DATA_HOME/Dravelin/Archlib1"
  xdotool key alt+o
  wait_gone '^Choose a Library$' || { give_up "wall: the library chooser stayed"; return; }
  # Back in the dialog, as a person's eyes would follow it there.
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool mousemove --window "$dlg" 180 62 click 1
  between_clicks
  xdotool type --delay 5 2
  xdotool key Return
  wait_gone_id "$dlg" || { give_up "wall: the Replace Symbols dialog stayed"; return; }
  # The door's leaf rises from the hinge at the opening's left upper corner.
  xdotool mousemove --window "$win" 300 300 click 1
  between_clicks
  save_as "$win" "$g" || fail "wall: the drawing with the replaced door was not saved"
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "wall: quit after saving ended with $status"
  got=$(wall_check "$g" Archlib1 2)
  if [ "$got" = ok ]; then pass "wall: the door was replaced by symbol 2 of Archlib1"
  else fail "wall: after the replacement, $got"; fi
}

# ok when the saved drawing $1 holds one symbol reference, to library $2
# and number $3 (from 1), and six lines.
wall_check() {
  python3 - "$1" "$2" "$3" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
S, O = struct.unpack('>2H', data[4:8])
lines, symbols = [], []
for i in range(S * 128, min(len(data), (S + O) * 128) - 127, 128):
    r = data[i:i + 128]
    if not (r[1] & 0x1f == 12 and r[1] & 0x20):
        continue
    kind = r[78] >> 4
    if kind == 1:
        lines.append(struct.unpack('>4d', r[28:44] + r[80:96]))
    elif kind == 8:
        name = r[80:89].split(b'\0')[0].decode('latin-1')
        symbols.append((name, ((r[89] & 0x7f) << 8 | r[90]) + 1))
if symbols != [(sys.argv[2], int(sys.argv[3]))] or len(lines) != 6:
    print('symbols %s, lines %s' % (symbols, lines))
else:
    print('ok')
PY
}
