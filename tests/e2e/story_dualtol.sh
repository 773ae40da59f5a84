# A person sets the linear dimension's tolerance to plus and minus, .005
# over .002, in its settings (a double click on the palette's linear
# square), draws a dimension, then chooses Architectural > Dual Dimensions…
# in millimetres written in brackets. Saved, the two tolerance texts stand
# beside the first value, as the dimension command lays them out: 1.5
# character widths a character of the value and half a width after its
# start, three quarters of the text height above and below it; the second
# value waits behind the room they take.
# Sourced by e2e.sh, which gives the helpers of lib.sh (and story_assoc.sh).

# "dx dy" of each tolerance text of the one live linear dimension of
# drawing $1 from its number, over the layout's own after the first value
# (the text before a run of spaces), and the number's text.
dualtol_offsets() {
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
recs = [d[i:i + 128] for i in range(0, len(d) - 127, 128)]
live = lambda r: r[1] & 0x1f == 12 and r[1] & 0x20
for i, r in enumerate(recs):
    if not live(r) or r[78] >> 4 != 5 or i + 3 >= len(recs):
        continue
    texts = [t for t in recs[i + 1:i + 4] if live(t) and t[78] >> 4 == 4]
    if len(texts) != 3:
        break
    s = lambda t: t[98:128].split(b'\0')[0].decode('mac_roman')
    x0, y0 = struct.unpack('>dd', texts[0][28:44])
    w = struct.unpack('>f', texts[0][80:84])[0]
    h = struct.unpack('>f', texts[0][88:92])[0]
    e = 1.5 * w * len(s(texts[0]).split('  ')[0]) + 0.5 * w
    out = [s(texts[0])]
    for t in texts[1:]:
        x, y = struct.unpack('>dd', t[28:44])
        out.append('%s:%.4f,%.4f' % (s(t), (x - x0) / e, abs(y - y0) / (0.75 * h)))
    print(' '.join(out))
    break
PY
}

# In the linear dimension settings $1: the tolerance pop-up's entry $2
# chosen, then the upper value $3 and the lower $4 typed over the old ones.
linear_tolerance() {
  popup_pick "$1" 130 249 "$2" || fail "the tolerance pop-up showed no list"
  xdotool mousemove --window "$1" 370 248 click 1
  xdotool key ctrl+a
  xdotool type --delay 5 "$3"
  xdotool mousemove --window "$1" 370 278 click 1
  xdotool key ctrl+a
  xdotool type --delay 5 "$4"
}

story_dualtol() {
  local win dim dlg got
  start
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "dualtol: no drawing window"; return; }
  wait_drawn "$win" || true
  dim=$(assoc_dimension_palette "$win")
  [ -n "$dim" ] || { give_up "dualtol: Palettes > Dimensions showed no palette"; return; }
  xdotool mousemove --window "$dim" 13 13 click --repeat 2 --delay 80 1
  dlg=$(wait_window '^Linear dimension settings$')
  [ -n "$dlg" ] || { give_up "dualtol: a double click on the linear square opened no settings"; return; }
  # The tolerance pop-up's plus and minus.
  linear_tolerance "$dlg" "Plus and minus" .005 .002
  dialog_ok "$dlg" || { give_up "dualtol: OK left the settings open"; return; }
  between_clicks
  # The linear dimension runs: from (300,450) to (700,450), line and text at y 350.
  assoc_dimension_clicks "$win" "300 450" "700 450" "500 350"
  save_as "$win" "$work/tol.drw" || { give_up "dualtol: the dimension was not saved"; return; }
  got=$(dualtol_offsets "$work/tol.drw")
  case $got in
  *" +.005:1.0000,1.0000 -.002:1.0000,1.0000") pass "dualtol: drawn with its tolerances: $got" ;;
  *) give_up "dualtol: the drawn dimension's texts: '$got'"; return ;;
  esac

  # Dual Dimensions…: millimetres, written in brackets.
  assoc_dual_brackets "$win" || { give_up "dualtol: Dual Dimensions… showed no dialog or kept it open"; return; }
  save_as "$win" "$work/dual.drw" || fail "dualtol: not saved after Dual Dimensions"
  got=$(dualtol_offsets "$work/dual.drw")
  case $got in
  *"  ["*"] +.005:1.0000,1.0000 -.002:1.0000,1.0000") pass "dualtol: the tolerances stay beside the first value: $got" ;;
  *) fail "dualtol: after Dual Dimensions the texts read '$got'" ;;
  esac
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "dualtol: quit ended with $status"
}
