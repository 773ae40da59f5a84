# A person types points into Coordinate Input and starts the linear
# dimension there with Shift+F1: the program opens the Dimensions palette
# by itself, in front, and the keys stay in the Input window's field, so
# the dimension's points typed next are entered. The saved dimension's
# ends are the typed ones. Sourced by e2e.sh, which gives the helpers of
# lib.sh.

# Each live linear dimension of drawing $1: "x y dx dy" of its first end
# and the way to its second.
palette_keys_dims() {
  file_records "$1" | python3 -c '
import struct, sys
d = sys.stdin.buffer.read()
for i in range(0, len(d) - 127, 128):
    r = d[i:i + 128]
    if r[1] & 31 == 12 and r[1] & 32 and r[78] >> 4 == 5:
        x, y, dx, dy = struct.unpack(">dddd", r[28:44] + r[80:96])
        print("%.3f %.3f %.3f %.3f" % (x + 0.0, y + 0.0, dx + 0.0, dy + 0.0))'
}

story_palette_keys() {
  local win tools input f="$work/palette-keys" got
  start_at_tools || { give_up "palette keys: no drawing window or tool palette"; return; }
  has_window '^Dimensions$' && { give_up "palette keys: the Dimensions palette is open at the start"; return; }
  xdotool windowfocus --sync "$win" 2>/dev/null
  input=$(open_coordinate_input) || { give_up "palette keys: Coordinate Input did not open with the keys"; return; }
  xdotool windowmove --sync "$input" 960 80 2>/dev/null
  # Shift+F1 in the Input window: the linear dimension, whose palette opens.
  xdotool key shift+F1
  [ -n "$(wait_window '^Dimensions$')" ] || { give_up "palette keys: the linear dimension opened no Dimensions palette"; return; }
  poll 10 keys_in Input || { give_up "palette keys: the Dimensions palette took the keys from the Input window"; return; }
  type_point 12.25 3.5
  type_point 20.75 7.75
  type_point 20.75 11
  type_point 16.5 11
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key q
  save_as "$win" "$f" || { give_up "palette keys: not saved"; return; }
  end_program
  # From (12.25, 3.5) to (20.75, 7.75): 8.5 across, 4.25 up.
  got=$(palette_keys_dims "$f.drw")
  if [ "$got" = "12.250 3.500 8.500 4.250" ]; then
    pass "palette keys: the Dimensions palette came up in front and the typed points made the dimension"
  else fail "palette keys: the saved dimensions' ends are [$(echo $got)], not [12.250 3.500 8.500 4.250]"; fi
}
