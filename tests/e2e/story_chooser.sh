# The pop-ups of Object Properties under a window manager. A line is drawn
# and selected, Edit > Object Properties... opens its dialog. A click on the
# "..." beside Colour opens the colour grid in front of the dialog, and it
# stays open: on the screen its cells show their many colours. BackSpace and
# Delete typed meanwhile go nowhere, Escape closes the grid and the Colour
# field shows what it showed before. The line style's "..." opens its list,
# and a click on the dialog outside the list closes it, the field as it
# was. Then "..." and a click on swatch 18 (third column, third row of the
# 20 x 8 cells) writes 18, and the dialog's OK takes it: the saved
# drawing holds its one line, in colour 18. Sourced by e2e.sh.

# The pop-up of W x H pixels: "ID X Y", or nothing.
story_chooser_popup() {
  xwininfo -root -children 2>/dev/null | grep -E "\"Dravelin\": \(\"dravelin\" \"Dravelin\"\) +$1x$2\+" |
    sed -E 's/^ +(0x[0-9a-f]+) .* [0-9]+x[0-9]+\+(-?[0-9]+)\+(-?[0-9]+) .*/\1 \2 \3/' | head -n 1
}
story_chooser_shown() { [ -n "$(story_chooser_popup "$@")" ]; }
story_chooser_gone() { [ -z "$(story_chooser_popup "$@")" ]; }
# The distinct colours of the screen's rectangle X Y W H.
story_chooser_colours() {
  screen_shot "$work/chooser.xwd"
  python3 - "$work/chooser.xwd" "$@" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
x0, y0, w, h = (int(v) for v in sys.argv[2:6])
print(len({d.rgb(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)}))
PY
}
# The pixels of the dialog $1's field at (110, Y) as one line, from a fresh dump.
story_chooser_field() {
  window_shot "$1" "$work/field.xwd"
  python3 - "$work/field.xwd" "$2" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
y0 = int(sys.argv[2])
print(hash(tuple(d.rgb(x, y) for y in range(y0 + 3, y0 + 21) for x in range(113, 168))))
PY
}
# "colour" of each line of a drawing file, one a line.
story_chooser_colours_of_lines() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
for i in range(0, len(data) - 127, 128):
    r = data[i:i + 128]
    if r[1] & 0x1f == 12 and r[1] & 0x20 and r[78] >> 4 == 1:
        print((r[78] << 8 | r[79]) & 0x0fff)
PY
}

story_chooser() {
  local win tools dlg before after pop n
  needs_window_manager story_chooser || return
  start_at_tools || { give_up "chooser: no drawing window or tool palette"; return; }
  draw_test_line "$win" "$tools" || fail "chooser: the line was not drawn"
  xdotool mousemove --window "$win" 500 400 click 1
  between_clicks
  menu_item "$win" Edit "Object Properties" || fail "chooser: the Edit menu did not open"
  dlg=$(wait_window '^Line Properties$')
  [ -n "$dlg" ] || { give_up "chooser: Edit > Object Properties showed no dialog"; return; }
  poll "$e2e_wait" story_windows_frame "$dlg" >/dev/null
  # The caret goes to the Name field: the fields compared show none.
  xdotool mousemove --window "$dlg" 350 92 click 1
  between_clicks
  before=$(story_chooser_field "$dlg" 16)
  xdotool mousemove --window "$dlg" 193 28 click 1
  if poll "$e2e_wait" story_chooser_shown 160 256; then pass "chooser: a click on the colour button opens the grid"
  else give_up "chooser: a click on the colour button showed no grid"; return; fi
  set -- $(story_chooser_popup 160 256)
  n=$(story_chooser_colours "$2" "$3" 160 64)
  if [ "$n" -gt 40 ]; then pass "chooser: the grid shows in front of the dialog"
  else fail "chooser: the grid's top shows $n colours on the screen"; fi
  xdotool key BackSpace Delete
  xdotool key Escape
  if poll "$e2e_wait" story_chooser_gone 160 256; then pass "chooser: Escape closes the grid"
  else fail "chooser: Escape left the grid open"; fi
  after=$(story_chooser_field "$dlg" 16)
  [ "$before" = "$after" ] && pass "chooser: the colour field is as it was" || fail "chooser: Escape changed the colour field"
  # The line style's list, closed by a click outside it.
  before=$(story_chooser_field "$dlg" 48)
  xdotool mousemove --window "$dlg" 193 60 click 1
  pop=
  # One column of 137 pixels or more, as the screen's height needs.
  story_chooser_list() { pop=$(xwininfo -root -children 2>/dev/null | grep -cE '"Dravelin": \("dravelin" "Dravelin"\) +(137|274|411|548)x'); [ "$pop" -gt 0 ]; }
  poll "$e2e_wait" story_chooser_list || fail "chooser: the line style button opened no list"
  xdotool mousemove --window "$dlg" 30 265 click 1
  if poll "$e2e_wait" eval '! story_chooser_list'; then pass "chooser: a click outside closes the line style list"
  else fail "chooser: a click outside left the line style list open"; fi
  after=$(story_chooser_field "$dlg" 48)
  [ "$before" = "$after" ] && pass "chooser: the line style field is as it was" || fail "chooser: the click outside changed the line style field"
  # Swatch 18: the grid's (50, 20).
  xdotool mousemove --window "$dlg" 193 28 click 1
  poll "$e2e_wait" story_chooser_shown 160 256 || fail "chooser: the second click showed no grid"
  set -- $(story_chooser_popup 160 256)
  [ -n "${2:-}" ] && xdotool mousemove "$(($2 + 50))" "$(($3 + 20))" click 1
  poll "$e2e_wait" story_chooser_gone 160 256 || fail "chooser: the grid stayed after a click in it"
  dialog_ok "$dlg" || fail "chooser: OK left the dialog open"
  save_as "$win" "$work/chooser" || { give_up "chooser: the drawing was not saved"; return; }
  n=$(story_chooser_colours_of_lines "$work/chooser.drw" | tr '\n' ' ')
  if [ "$n" = "18 " ]; then pass "chooser: the one line is saved in colour 18"
  else fail "chooser: the saved lines' colours are '$n'"; fi
  end_program
}
