# A person opens Palettes > Dimensions, clicks the linear square, clicks two
# points, the place of the dimension line and the place of its text, and
# presses Q: the drawing shows the dimension. Ctrl+Z takes it off the
# screen and Ctrl+Z again brings it back; saved, the file holds a linear
# dimension record and a text equal to its length with 3 places.
# Sourced by e2e.sh, which gives the helpers of lib.sh.

# "kinds text" of a drawing file: the live dimension records' measured
# lengths with 3 places, then the live texts.
drawing_dimensions() {
  python3 - "$1" <<'PY'
import math, struct, sys
d = open(sys.argv[1], 'rb').read()
for i in range(0, len(d) - 127, 128):
    r = d[i:i + 128]
    if not (r[1] & 0x1f == 12 and r[1] & 0x20):
        continue
    kind = r[78] >> 4
    if kind == 5:
        dx, dy = struct.unpack('>dd', r[80:96])
        mode = struct.unpack('>H', r[120:122])[0]
        n = abs(dx) if mode & 1 else abs(dy) if mode & 2 else math.hypot(dx, dy)
        print('dimension %d.%03d' % divmod(int((n + 5e-6 + 0.0005) * 1000), 1000))
    elif kind == 4:
        print('text ' + r[98:128].split(b'\0')[0].decode('mac_roman'))
PY
}

# True while the ink of the rectangle X Y W H of window $1 is at most $2.
ink_at_most() { [ "$(window_ink "$1" "${@:3}")" -le "$2" ]; }

story_dimension() {
  local win f2="$work/dim-redone.drw" got ink
  start
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "dimension: no drawing window"; return; }
  wait_drawn "$win" || true
  ink=$(window_ink "$win" 250 250 500 250)
  draw_linear_dimension "$win" || { give_up "dimension: Palettes > Dimensions showed no palette"; return; }
  if wait_ink_above "$win" "$ink" 250 250 500 250; then pass "dimension: the window shows the dimension"
  else fail "dimension: nothing new was drawn"; fi
  xdotool key --clearmodifiers ctrl+z
  if poll "$e2e_wait" ink_at_most "$win" "$ink" 250 250 500 250; then pass "dimension: Undo took the dimension and its text off the screen"
  else fail "dimension: after Undo the window still shows more than before"; fi
  xdotool key --clearmodifiers ctrl+z
  wait_ink_above "$win" "$ink" 250 250 500 250 || fail "dimension: Redo drew nothing"
  save_as "$win" "$f2" || fail "dimension: the drawing was not saved after Redo"
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "dimension: quit after saving ended with $status"
  got=$(drawing_dimensions "$f2")
  if [ "$(printf '%s\n' "$got" | grep -c .)" -eq 2 ] &&
    [ "$(printf '%s\n' "$got" | sed -n 1p | cut -d' ' -f2)" = "$(printf '%s\n' "$got" | sed -n 2p | cut -d' ' -f2)" ]; then
    pass "dimension: saved, the record and its text $(printf '%s\n' "$got" | sed -n 2p | cut -d' ' -f2) read back"
  else
    fail "dimension: the saved drawing holds: $(printf '%s' "$got" | tr '\n' ';')"
  fi
}
