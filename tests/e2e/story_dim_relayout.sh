# A person sets the linear dimension's tolerance to plus and minus, .1 over
# .05, and "Markers inside" in its settings (the text stays on the line and
# centred, as it starts), and types two dimensions into Coordinate Input:
# A, 0.5 long, and B, 0.75 long, each with its line an inch above its
# points and its text pointed at the line's middle. The number with its
# signs is longer than either line, so the command sets each number on its
# line where pointed, markers inside. Mechanical > Associative Stretch
# takes A's second point a quarter inch on: saved, A is laid out as B, the
# number 0.750 on its line from the middle, the markers inside, the same
# gap and text places. A's number clicked, Mechanical > Edit Dimensions…,
# OK at once: Ctrl+Q ends the program without asking, the file as saved.
# Sourced by e2e.sh, which gives the helpers of lib.sh (and
# story_assoc.sh, story_dualtol.sh, story_dual_limits.sh,
# story_stretch_limits.sh).

# For the first two live linear dimensions of drawing $1, A and B, one
# line each: the mode word in hex, the gap's half length, and for each of
# its texts the text and its place from the dimension's first point, to
# 6 places.
relayout_dimensions() {
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
recs = [d[i:i + 128] for i in range(0, len(d) - 127, 128)]
live = lambda r: r[1] & 0x1f == 12 and r[1] & 0x20
kind = lambda r: r[78] >> 4
found = 0
for i, r in enumerate(recs):
    if not live(r) or kind(r) != 5:
        continue
    px, py = struct.unpack('>dd', r[28:44])
    out = ['%04x' % struct.unpack('>H', r[120:122]), '%.6f' % struct.unpack('>d', r[104:112])]
    for t in recs[i + 1:i + 4]:
        if not live(t) or kind(t) != 4:
            break
        x, y = struct.unpack('>dd', t[28:44])
        out.append('%s@%.6f,%.6f' % (t[98:128].split(b'\0')[0].decode('mac_roman'), x - px + 0.0, y - py + 0.0))
    print(' '.join(out))
    found += 1
    if found == 2:
        break
PY
}

story_dim_relayout() {
  local win tools dim dlg input drawn got a b
  start_at_tools || { give_up "relayout: no drawing window or tool palette"; return; }
  wait_drawn "$win" || true
  linear_settings "$win" relayout || return
  dim=$linear_limits_palette
  dlg=$linear_settings_window
  linear_tolerance "$dlg" "Plus and minus" .1 .05
  popup_pick "$dlg" 350 171 "Markers inside" || fail "relayout: the placing pop-up showed no list"
  dialog_ok "$dlg" || { give_up "relayout: OK left the settings open"; return; }
  between_clicks
  input=$(menu_window "$win" '^Input$' Palettes "Coordinate Input")
  [ -n "$input" ] || { give_up "relayout: Palettes > Coordinate Input opened no window"; return; }
  xdotool windowmove --sync "$input" 960 80 2>/dev/null
  # A from (7.5, 6.75), pixel (300, 450); B under it, from pixel (300, 600).
  typed_dimension "$input" "$dim" "$win" "7.5 6.75" "8 6.75" "7.75 7.75" "7.75 7.75" &&
    typed_dimension "$input" "$dim" "$win" "7.5 3" "8.25 3" "7.875 4" "7.875 4" ||
    { give_up "relayout: the Input window did not get the keys"; return; }
  save_as "$win" "$work/drawn.drw" || { give_up "relayout: the dimensions were not saved"; return; }
  drawn=$(relayout_dimensions "$work/drawn.drw")
  a=$(head -n 1 <<<"$drawn")
  b=$(tail -n 1 <<<"$drawn")
  # Aligned, both extension lines, marker 1, the line whole (bit 4 clear)
  # and the markers inside (bit 5 clear); no gap for a block that does not
  # fit; the number on the line at its middle, the signs half a width
  # after its five cells (8 widths, 0.5), 0.75 heights above and below.
  case "$a|$b" in
  "004c 0.000000 0.500@0.250000,1.000000 +.1@0.750000,1.093750 -.05@0.750000,0.906250|004c 0.000000 0.750@0.375000,1.000000 +.1@0.875000,1.093750 -.05@0.875000,0.906250")
    pass "relayout: the command set both numbers on their lines at the middle, markers inside" ;;
  *) give_up "relayout: as drawn: '$a' and '$b'"; return ;;
  esac

  # Mechanical > Associative Stretch: a fence round A's second point,
  # pixel (320, 450), moved 10 pixels (a quarter inch) right.
  xdotool windowmove --sync "$input" 960 560 2>/dev/null
  menu_item "$win" Mechanical "Associative Stretch"
  between_clicks
  stretch_limits_clicks "$win" "310 440" "330 460" "320 450" "330 450"
  save_as "$win" "$work/stretched.drw" || { give_up "relayout: not saved after the stretch"; return; }
  got=$(relayout_dimensions "$work/stretched.drw")
  a=$(head -n 1 <<<"$got")
  if [ "$a" = "$b" ]; then pass "relayout: stretched to 0.75, A is laid out as B: $a"
  else fail "relayout: stretched, A is '$a', B as drawn '$b'"; fi

  # A's number clicked with the selection tool; Mechanical > Edit
  # Dimensions…, OK at once; then Ctrl+Q.
  xdotool mousemove --window "$tools" 13 13 click 1
  between_clicks
  xdotool mousemove --window "$win" 317 408 click 1
  between_clicks
  menu_item "$win" Mechanical "Edit Dimensions"
  dlg=$(wait_window '^Edit Dimension$')
  [ -n "$dlg" ] || { give_up "relayout: Edit Dimensions… showed no dialog"; return; }
  dialog_ok "$dlg" || { give_up "relayout: the edit dimension dialog stayed open"; return; }
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+q
  poll "$e2e_wait" quit_asked
  if no_window '^Dravelin$'; then
    wait_end
    if [ "$status" -eq 0 ]; then pass "relayout: after Edit Dimensions, OK untouched, Ctrl+Q ended the program at once"
    else fail "relayout: Ctrl+Q ended the program with $status"; fi
  else
    fail "relayout: after Edit Dimensions, OK untouched, Ctrl+Q asked to save"
    end_program
  fi
  got=$(relayout_dimensions "$work/stretched.drw")
  [ "$(head -n 1 <<<"$got")" = "$a" ] || fail "relayout: the saved file changed: '$(head -n 1 <<<"$got")'"
  ls "$XDG_DATA_HOME/Dravelin"/Recovered\ * >/dev/null 2>&1 && fail "relayout: the quit left a recovery copy"
  return 0
}
