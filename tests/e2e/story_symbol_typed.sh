# A person on a Swiss German desktop (de_CH) picks the door in Archlib1 and
# types where it goes into Coordinate Input, once with the window opened
# before the pick and once opened while the door is in hand: each point
# typed stores one door whose handle point is there, and the next door
# stays in hand for a click.
# Sourced by e2e.sh, which gives the helpers of lib.sh.

# The handle points of the doors saved in drawing $1, "x y" rounded to 1/1000.
typed_door_handles() {
  file_records "$1" | python3 -c '
import math, struct, sys
d = sys.stdin.buffer.read()
for i in range(0, len(d) - 127, 128):
    r = d[i:i + 128]
    if r[1] & 31 == 12 and r[1] & 32 and r[78] >> 4 == 8:
        x, y, hx, hy, a = struct.unpack(">dd", r[28:44]) + struct.unpack(">ddd", r[44:68])
        print("%.3f %.3f" % (x + hx * math.cos(a) - hy * math.sin(a) + 0.0, y + hx * math.sin(a) + hy * math.cos(a) + 0.0))'
}

story_symbol_typed() {
  local win tools lib input order f got
  desktop_locale de_CH.UTF-8 . "’" || { fail "symbol typed: no de_CH.UTF-8 writing a point and grouping with ’"; return; }
  for order in first in_hand; do
    start_at_tools || { give_up "symbol typed: no drawing window or tool palette"; return; }
    if [ "$order" = first ]; then
      input=$(menu_window "$win" '^Input$' Palettes "Coordinate Input")
      [ -n "$input" ] || { give_up "symbol typed: Palettes > Coordinate Input showed no window"; return; }
      xdotool windowmove --sync "$input" 960 80 2>/dev/null
    fi
    open_archlib1 "$win" "symbol typed" || return
    xdotool mousemove --window "$lib" 80 11 click 1
    xdotool mousemove --window "$win" 500 300
    if [ "$order" = in_hand ]; then
      input=$(menu_window "$win" '^Input$' Palettes "Coordinate Input")
      [ -n "$input" ] || { give_up "symbol typed: Palettes > Coordinate Input showed no window with the door in hand"; return; }
      xdotool windowmove --sync "$input" 960 80 2>/dev/null
    fi
    # The keys to the window: its X field has them, its text selected.
    xdotool windowfocus --sync "$input" 2>/dev/null
    xdotool key ctrl+a
    type_point 700 2900
    f="$work/typed-$order"
    # The next door is in hand: a click drops it far from the first, Q ends.
    xdotool mousemove --window "$win" 300 200 click 1
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key q
    save_as "$win" "$f" || { give_up "symbol typed ($order): not saved"; return; }
    got=$(typed_door_handles "$f.drw" | tr '\n' ';')
    if [ "${got%%;*}" = "700.000 2900.000" ] && [ "$(typed_door_handles "$f.drw" | wc -l)" = 2 ]; then
      pass "symbol typed ($order): the typed point stored a door with its handle there, the click a second"
    else fail "symbol typed ($order): the saved doors' handle points: '$got'"; fi
    end_program
  done
}
