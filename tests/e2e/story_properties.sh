# A person opens Palettes > Properties, types 18 as the pen, presses on the
# colour button, drags to swatch 18 of the pop-up and lets go: the colour
# field shows 18 as the pen field does. A line drawn then is saved with
# colour 18 and pen 18. Quit and start again: the palette reopens where it
# was. Sourced by e2e.sh, which gives the helpers of lib.sh.

# The colour chooser's pop-up (160 x 256 pixels) is on the screen.
chooser_shown() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 160x256' && return 0
  done
  return 1
}
chooser_gone() { ! chooser_shown; }

# True when the palette $1 shows the same pixels in its colour field (4)
# and its pen field (8): both hold the same text, neither the caret.
colour_shows_pen() {
  window_shot "$1" "$work/props.xwd" || return 1
  python3 - "$work/props.xwd" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
field = lambda top: [d.rgb(x, y) for y in range(top, top + 24) for x in range(95, 155)]
colour, pen = field(10), field(130)
sys.exit(0 if None not in colour and colour == pen and len(set(colour)) > 1 else 1)
PY
}

# "colour pen" of the one line of a drawing file.
line_colour_pen() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
for i in range(0, len(data) - 127, 128):
    r = data[i:i + 128]
    if r[1] & 0x1f == 12 and r[1] & 0x20 and r[78] >> 4 == 1:
        print((r[78] << 8 | r[79]) & 0x0fff, r[5])
PY
}

story_properties() {
  local win tools props f="$work/props.drw" X Y WIDTH HEIGHT SCREEN WINDOW px py got where
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "properties: no drawing window or tool palette"; return; }
  move_messages 60 700
  props=$(menu_window "$win" '^Properties$' Palettes Properties)
  [ -n "$props" ] || { give_up "properties: Palettes > Properties showed no palette"; return; }
  pass "properties: Palettes > Properties opens the palette"
  xdotool windowmove --sync "$props" 900 60 2>/dev/null
  eval "$(xdotool getwindowgeometry --shell "$props")"
  px=$X py=$Y
  # The pen field emptied and 18 typed; then the caret goes to the name field.
  xdotool mousemove --window "$props" 152 142 click 1
  xdotool key BackSpace BackSpace BackSpace BackSpace Delete Delete Delete Delete
  xdotool type --delay 5 "18"
  xdotool mousemove --window "$props" 160 288 click 1
  # A press on the colour button; the pop-up opens at the press point.
  xdotool mousemove $((px + 177)) $((py + 22)) mousedown 1
  if ! poll "$e2e_wait" chooser_shown; then
    xdotool mouseup 1
    give_up "properties: a press on the colour button showed no colour pop-up"
    return
  fi
  # Swatch 18: column 2, row 2 of the grid of 20 x 8 pixels.
  xdotool mousemove $((px + 177 + 30)) $((py + 22 + 12))
  xdotool mousemove $((px + 177 + 50)) $((py + 22 + 20))
  xdotool mouseup 1
  poll "$e2e_wait" chooser_gone || fail "properties: the colour pop-up stayed after the release"
  if poll "$e2e_wait" colour_shows_pen "$props"; then pass "properties: the colour field shows 18 after the release"
  else fail "properties: the colour field does not show what the pen field (18) shows"; fi
  # A line from pixel (300, 400) to (700, 400), Q in the drawing window.
  xdotool mousemove --window "$tools" 13 39 click 1
  xdotool mousemove --window "$win" 300 400 click 1
  xdotool mousemove --window "$win" 700 400 click 1
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key q
  wait_ink_above "$win" 0 320 390 360 20 || fail "properties: the line was not drawn"
  save_as "$win" "$f" || fail "properties: the drawing was not saved"
  got=$(line_colour_pen "$f" 2>/dev/null)
  if [ "$got" = "18 18" ]; then pass "properties: the saved line has colour 18 and pen 18"
  else fail "properties: the saved line has colour and pen '$got'"; fi
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "properties: Ctrl+Q ended with $status"
  start
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "properties: no drawing window on the second start"; return; }
  props=$(wait_window '^Properties$')
  where=$([ -n "$props" ] && xdotool getwindowgeometry "$props" 2>/dev/null | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p')
  if [ "$where" = "900,60" ]; then pass "properties: the palette reopens where it was"
  else fail "properties: the palette reopened at '$where'"; fi
  end_program
  [ "$status" -eq 0 ] || fail "properties: the second session ended with $status"
}
