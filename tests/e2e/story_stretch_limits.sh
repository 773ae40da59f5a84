# A Swedish engineer (LC_ALL sv_SE.UTF-8, a decimal comma) works in
# millimetres. In the linear dimension's settings she chooses Precision
# 0.00 and "Upper and lower limits", Upper 0,2 and Lower 0,1, and types a
# dimension 40 long into Coordinate Input, its first point on a half
# millimetre: it reads 40.20 over 39.90. Mechanical > Associative Stretch,
# a fence round its first point, stretched about 5 mm inwards: the limits
# stay 40.20 over 39.90, laid out on the shorter line, the lower straight under
# the upper, and the message line says something. Mechanical > Edit
# Dimensions…, the orientation it has clicked, OK: the limits stay again.
# Mechanical > Undo: the dimension is 40 long again and its two texts are,
# byte for byte, the ones drawn. Sourced by e2e.sh, which gives the
# helpers of lib.sh (and story_dualtol.sh, story_dual_limits.sh,
# story_assoc.sh).

# "length|upper|lower|along|across" of the one live linear dimension of
# drawing $1: its measured length, its two texts and where the lower stands
# from the upper in the upper's frame, in text heights; then the hex of the
# two text records, one a line. With a second argument: "x y" of a point
# inside the upper text.
stretch_limits_dimension() {
  python3 - "$@" <<'PY'
import math, struct, sys
d = open(sys.argv[1], 'rb').read()
recs = [d[i:i + 128] for i in range(0, len(d) - 127, 128)]
live = lambda r: r[1] & 0x1f == 12 and r[1] & 0x20
for i, r in enumerate(recs):
    if not live(r) or r[78] >> 4 != 5 or i + 2 >= len(recs):
        continue
    dx, dy = struct.unpack('>dd', r[80:96])
    mode = struct.unpack('>H', r[120:122])[0]
    n = abs(dx) if mode & 1 else abs(dy) if mode & 2 else math.hypot(dx, dy)
    up, low = recs[i + 1], recs[i + 2]
    s = lambda t: t[98:128].split(b'\0')[0].decode('mac_roman')
    ux, uy = struct.unpack('>dd', up[28:44])
    lx, ly = struct.unpack('>dd', low[28:44])
    rot = struct.unpack('>d', up[60:68])[0]
    h = struct.unpack('>f', up[88:92])[0] or 1
    ex, ey = lx - ux, ly - uy
    along = (ex * math.cos(rot) + ey * math.sin(rot)) / h
    across = (ey * math.cos(rot) - ex * math.sin(rot)) / h
    if len(sys.argv) > 2:
        # A point inside the upper text: a width along, half a height up.
        w = struct.unpack('>f', up[80:84])[0]
        print('%.4f %.4f' % (ux + w * math.cos(rot) - h / 2 * math.sin(rot), uy + w * math.sin(rot) + h / 2 * math.cos(rot)))
        break
    print('%.4f|%s|%s|%.3f|%.3f' % (n, s(up), s(low), along + 0.0, across + 0.0))
    print(up.hex())
    print(low.hex())
    break
PY
}

# The pixel "x y" of the drawing window that shows world point ($2, $3 +
# $4), from the line $1 ("x y dx dy", drawing_lines) drawn from pixel
# (150, 600) to (850, 250).
stretch_limits_pixel() {
  python3 - "$1" "$2" "$3" "${4:-0}" <<'PY'
import sys
x, y, dx, dy = map(float, sys.argv[1].split())
wx, wy = float(sys.argv[2]), float(sys.argv[3]) + float(sys.argv[4])
print('%d %d' % (round(150 + (wx - x) * 700 / dx), round(600 - (wy - y) * 350 / dy)))
PY
}

# Clicks each pixel "x y" of window $1 in turn.
stretch_limits_clicks() {
  local win=$1 p
  shift
  for p in "$@"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
}

# The start the limits stories share: a millimetre drawing with a slanted
# line from pixel (150, 600) to (850, 250) ($line), the linear square set to
# 0.00 with limits 0,2 over 0,1, and a dimension $2 mm long typed into
# Coordinate Input with a decimal comma from ($x; $y), its first point on a
# half millimetre near pixel (200, 500), its line and text 6 above; saved
# as $work/drawn.drw. Sets win, tools, msg, dim, input, line, x, y, yt and
# ylt; false, the story given up as $1 says, when a step fails.
limits_dimension_typed() {
  local story=$1 length=$2
  start_at_tools || { give_up "$story: no drawing window or tool palette"; return 1; }
  msg=$(wait_window '^Messages$')
  wait_drawn "$win" || true
  units_millimetres "$win" || { give_up "$story: the drawing is not in millimetres"; return 1; }
  line_tool_line "$win" "$tools" 150 600 850 250
  between_clicks
  save_as "$win" "$work/line.drw" || { give_up "$story: the line was not saved"; return 1; }
  line=$(drawing_lines "$work/line.drw" 6 | head -n 1)
  [ -n "$line" ] || { give_up "$story: no line was drawn"; return 1; }
  read -r x y < <(python3 - "$line" <<'PY'
import sys
x, y, dx, dy = map(float, sys.argv[1].split())
print(round(x + (200 - 150) * dx / 700), round(y - (500 - 600) * dy / 350) + 0.5)
PY
)
  yt=${y/./,}
  ylt=$(python3 -c "import sys; print(str(float(sys.argv[1]) + 6).replace('.', ','))" "$y")
  linear_limits "$win" "$story" 2 "0,2" "0,1" || return 1
  dim=$linear_limits_palette
  input=$(menu_window "$win" '^Input$' Palettes "Coordinate Input")
  [ -n "$input" ] || { give_up "$story: Palettes > Coordinate Input opened no window"; return 1; }
  xdotool windowmove --sync "$input" 960 80 2>/dev/null
  xdotool mousemove --window "$dim" 13 13 click 1
  between_clicks
  xdotool windowfocus --sync "$input" 2>/dev/null
  poll 10 keys_in Input || { give_up "$story: the Input window did not get the keys"; return 1; }
  type_point "$x" "$yt"
  type_point "$((x + length))" "$yt"
  type_point "$((x + length))" "$ylt"
  type_point "$((x + length / 2))" "$ylt"
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool mousemove --window "$win" 450 200
  xdotool key q
  between_clicks
  save_as "$win" "$work/drawn.drw" || { give_up "$story: the dimension was not saved"; return 1; }
}

story_stretch_limits() {
  local win tools msg dim dlg input line x y yt ylt ux uy p0 fence1 fence2 to drawn got before said
  desktop_locale sv_SE.UTF-8 , "$(printf '\342\200\257')" ||
    { fail "stretch limits: no sv_SE.UTF-8 with a decimal comma (localedef, package locales)"; return; }
  limits_dimension_typed "stretch limits" 40 || return
  drawn=$(stretch_limits_dimension "$work/drawn.drw")
  got=$(head -n 1 <<<"$drawn")
  case $got in
  "40.0000|40.20|39.90|0.000|-1.500") pass "stretch limits: the typed dimension reads 40.20 over 39.90" ;;
  *) give_up "stretch limits: the drawn dimension: '$got'"; return ;;
  esac

  # Mechanical > Associative Stretch: a fence 2 mm round the first point,
  # then from it to 5 mm right.
  p0=$(stretch_limits_pixel "$line" "$x" "$y")
  fence1=$(stretch_limits_pixel "$line" "$((x - 2))" "$y" -2)
  fence2=$(stretch_limits_pixel "$line" "$((x + 2))" "$y" 2)
  to=$(stretch_limits_pixel "$line" "$((x + 5))" "$y")
  before=$(dual_limits_said "$msg") || { give_up "stretch limits: the message palette could not be read"; return; }
  menu_item "$win" Mechanical "Associative Stretch"
  between_clicks
  stretch_limits_clicks "$win" "$fence1" "$fence2" "$p0" "$to"
  if poll "$e2e_wait" dual_limits_new_message "$msg" "${before% *}"; then
    said=${dual_limits_now% *}
    pass "stretch limits: after the stretch the message line says something"
  else fail "stretch limits: after the stretch the message line shows nothing new"; fi
  save_as "$win" "$work/stretched.drw" || { give_up "stretch limits: not saved after the stretch"; return; }
  got=$(stretch_limits_dimension "$work/stretched.drw" | head -n 1)
  if python3 - "$got" <<'PY'
import sys
n, up, low, along, across = sys.argv[1].split('|')
sys.exit(0 if 33 < float(n) < 37 and (up, low, along, across) == ('40.20', '39.90', '0.000', '-1.500') else 1)
PY
  then pass "stretch limits: stretched to ${got%%|*}, the limits stay 40.20 over 39.90, the lower under the upper"
  else fail "stretch limits: after the stretch: '$got'"; fi

  # Coordinate Input put aside, the selection tool, the upper limit
  # clicked; Mechanical > Edit Dimensions…, the
  # orientation it has (aligned), OK.
  read -r ux uy < <(stretch_limits_dimension "$work/stretched.drw" inside)
  xdotool windowmove --sync "$input" 300 560 2>/dev/null
  xdotool mousemove --window "$tools" 13 13 click 1
  between_clicks
  stretch_limits_clicks "$win" "$(stretch_limits_pixel "$line" "$ux" "$uy")"
  menu_item "$win" Mechanical "Edit Dimensions"
  dlg=$(wait_window '^Edit Dimension$')
  [ -n "$dlg" ] || { give_up "stretch limits: Edit Dimensions… showed no dialog"; return; }
  xdotool mousemove --window "$dlg" 166 212 click 1
  between_clicks
  dialog_ok "$dlg" || fail "stretch limits: the edit dimension dialog stayed open"
  if poll "$e2e_wait" dual_limits_new_message "$msg" "${before% *}" && [ "${dual_limits_now% *}" = "$said" ]; then
    pass "stretch limits: Edit Dimensions says the same as the stretch"
  else fail "stretch limits: after Edit Dimensions the message line does not say what the stretch said"; fi
  save_as "$win" "$work/edited.drw" || { give_up "stretch limits: not saved after Edit Dimensions"; return; }
  got=$(stretch_limits_dimension "$work/edited.drw" | head -n 1)
  case $got in
  *"|40.20|39.90|0.000|-1.500") pass "stretch limits: Edit Dimensions kept 40.20 over 39.90" ;;
  *) fail "stretch limits: after Edit Dimensions: '$got'" ;;
  esac

  # Mechanical > Undo: the stretch taken back, texts and all.
  menu_item "$win" Mechanical Undo
  save_as "$win" "$work/undone.drw" || { give_up "stretch limits: not saved after Undo"; return; }
  quit_program "$win"
  got=$(stretch_limits_dimension "$work/undone.drw")
  if [ "$got" = "$drawn" ]; then pass "stretch limits: Undo gave back 40 and both texts byte for byte"
  else fail "stretch limits: after Undo: '$(head -n 1 <<<"$got")', the texts records as drawn: $([ "$(tail -n 2 <<<"$got")" = "$(tail -n 2 <<<"$drawn")" ] && echo yes || echo no)"; fi
}
