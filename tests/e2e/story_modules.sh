# A person uses the eight commands of the Architectural and Mechanical
# menus with mouse and keys: Mechanical Styles (a preset, OK) and Text Setup
# (OK); Symbols places the diameter sign with a click; a line drawn and
# broken short; Architectural Styles and Text Setup the same way; a second
# line broken long; a circle drawn and its centre line asked with "2" typed;
# Mechanical > Undo takes the centre line back. The saved drawing holds the
# symbol and the circle in their styles, the ten arcs and five lines of the
# breaks in the break presets' style, and no centre line. Sourced by e2e.sh,
# which gives the helpers of lib.sh.


# Chooses the item $3 of the menu $2 of window $1 and waits for the dialog
# titled $3; clicks its points "X Y" given after them, then OK.
modules_dialog() {
  local win=$1 menu=$2 item=$3 dlg p first=1
  shift 3
  dlg=$(menu_window "$win" "^$item\$" "$menu" "$item")
  [ -n "$dlg" ] || { fail "modules: no $item dialog"; return 1; }
  for p in "$@"; do
    [ -n "$first" ] || between_clicks
    first=
    xdotool mousemove --window "$dlg" ${p% *} ${p#* } click 1
  done
  dialog_ok "$dlg" || { fail "modules: the $item dialog stayed"; return 1; }
}

# A line from window pixel ($2, $3) to ($4, $5) with the line tool of palette $1.
modules_line() {
  xdotool mousemove --window "$1" 13 39 click 1
  between_clicks
  xdotool mousemove --window "$win" "$2" "$3" click 1
  between_clicks
  xdotool mousemove --window "$win" "$4" "$5" click 1
  between_clicks
  xdotool key q
  between_clicks
}

story_modules() {
  local win tools dlg f="$work/modules.drw" before="$work/centre.drw" got n
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "modules: no drawing window or tool palette"; return; }
  move_messages 960 600
  # Mechanical > Styles: Visible (the first preset), OK; Text Setup, OK.
  modules_dialog "$win" Mechanical Styles "99 57" || { end_program; return; }
  modules_dialog "$win" Mechanical "Text Setup" || { end_program; return; }
  # Symbols: the diameter sign, OK, then a click where it goes.
  modules_dialog "$win" Mechanical Symbols "356 99" || { end_program; return; }
  xdotool mousemove --window "$win" 500 250
  between_clicks
  xdotool mousemove --window "$win" 520 240 click 1
  between_clicks
  # A line broken short.
  modules_line "$tools" 300 550 700 550
  modules_dialog "$win" Mechanical "Break Lines" "247 61" || { end_program; return; }
  # Architectural > Styles: Wall, OK; Text Setup, OK; a line broken long.
  modules_dialog "$win" Architectural Styles "99 57" || { end_program; return; }
  modules_dialog "$win" Architectural "Text Setup" || { end_program; return; }
  modules_line "$tools" 300 400 700 400
  modules_dialog "$win" Architectural "Break Lines" "93 61" || { end_program; return; }
  # A circle, its centre line with 2 typed, then Mechanical > Undo. The long
  # break emptied the undo file, so the mechanical undo item waits disabled.
  xdotool mousemove --window "$tools" 13 91 click 1
  between_clicks
  xdotool mousemove --window "$win" 700 250 click 1
  between_clicks
  xdotool mousemove --window "$win" 760 250 click 1
  between_clicks
  xdotool key q
  between_clicks
  dlg=$(menu_window "$win" '^Question$' Mechanical "Centre Line")
  [ -n "$dlg" ] || { give_up "modules: Centre Line asked nothing"; return; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool type --delay 5 2
  xdotool key Return
  wait_gone_id "$dlg" || fail "modules: the question stayed"
  save_as "$win" "$before" || fail "modules: the drawing with its centre line was not saved"
  n=$(modules_lines "$before")
  if [ "$n" = "5 6" ]; then pass "modules: the centre line added its six lines"
  else fail "modules: with the centre line, lines of the long break and of the cross: $n"; fi
  menu_item "$win" Mechanical Undo
  taken "$win" || fail "modules: the program did not take the undo"
  save_as "$win" "$f" || fail "modules: the drawing was not saved"
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "modules: quit after saving ended with $status"
  got=$(modules_check "$f")
  if [ "$got" = ok ]; then pass "modules: the symbol, both breaks and the circle were saved, the centre line taken back"
  else fail "modules: $got"; fi
}

# ok, or what the saved drawing holds instead.
modules_check() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
lines, arcs, circles, symbols = [], [], [], []
# The objects only, not the pieces of the symbol's definition after them.
S, O = struct.unpack('>2H', data[4:8])
for i in range(S * 128, min(len(data), (S + O) * 128) - 127, 128):
    r = data[i:i + 128]
    if not (r[1] & 0x1f == 12 and r[1] & 0x20):
        continue
    kind, level, width, pen = r[78] >> 4, r[2], r[4], r[5]
    if kind == 1:
        lines.append((level, width, pen) + struct.unpack('>4d', r[28:44] + r[80:96]))
    elif kind == 3:
        b, e = struct.unpack('>dd', r[96:112])
        (circles if b == e else arcs).append((level, width, pen))
    elif kind == 8:
        symbols.append((level, width, pen))
def bad(what):
    print('%s: lines %s arcs %s circles %s symbols %s' % (what, lines, arcs, circles, symbols)); sys.exit(0)
if len(symbols) != 1 or symbols[0] != (1, 2, 2):
    bad('not one symbol in the Visible style')
if len(arcs) != 10 or any(a != (1, 1, 1) for a in arcs):
    bad('not ten arcs in the short break style')
if len(circles) != 1 or circles[0] != (2, 3, 3):
    bad('not one circle in the Wall style')
if len(lines) != 5 or any(l[:3] != (1, 1, 1) for l in lines):
    bad('not five lines in the long break style')
# Two pieces along the line, two uprights and the diagonal.
flat = [l for l in lines if l[6] == 0 and l[5] != 0]
upright = [l for l in lines if l[5] == 0 and l[6] != 0]
if len(flat) != 2 or len(upright) != 2 or flat[0][4] != flat[1][4]:
    bad('the long break is not cut with a Z')
print('ok')
PY
}

# The live lines among the objects of a saved drawing: "N M", N of them
# drawn by the long break, M of width 1 crossing at the circle's centre.
modules_lines() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
S, O = struct.unpack('>2H', data[4:8])
lines, centre = [], None
for i in range(S * 128, min(len(data), (S + O) * 128) - 127, 128):
    r = data[i:i + 128]
    if not (r[1] & 0x1f == 12 and r[1] & 0x20):
        continue
    x, y = struct.unpack('>dd', r[28:44])
    if r[78] >> 4 == 1:
        lines.append((x, y) + struct.unpack('>dd', r[80:96]))
    elif r[78] >> 4 == 3:
        centre = (x, y)
cross = [l for l in lines if centre and (abs(l[0] - centre[0]) < 1e-9 and l[2] == 0 or abs(l[1] - centre[1]) < 1e-9 and l[3] == 0)]
print(len(lines) - len(cross), len(cross))
PY
}
