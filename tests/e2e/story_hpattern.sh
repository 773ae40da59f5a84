# A person draws a rectangle, picks and builds it in the hatch palette,
# presses Pattern, clicks the first pattern of the list (horizontal lines)
# and OK: the lines show. Area opens the area window, its Area button
# measures, Return closes it. The saved drawing holds the pattern's lines
# with hatch number 1. Sourced by e2e.sh after story_hatch.sh, whose
# hatch_built_rectangle it uses, with the helpers of lib.sh.
story_hpattern() {
  local win tools hat dlg area f="$work/hpattern.drw" got n
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "hpattern: no drawing window or tool palette"; return; }
  hatch_built_rectangle "$win" "$tools" hpattern || return
  # Pattern (the fifth button), the list's first row, OK.
  xdotool mousemove --window "$hat" 70 152 click 1
  dlg=$(wait_window '^Hatch pattern$')
  [ -n "$dlg" ] || { give_up "hpattern: Pattern showed no pattern dialog"; return; }
  xdotool mousemove --window "$dlg" 80 46 click 1
  between_clicks
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool key Return
  wait_gone '^Hatch pattern$' || fail "hpattern: the pattern dialog stayed"
  if wait_ink_above "$win" 40 320 290 360 110; then pass "hpattern: the pattern's lines show inside the rectangle"
  else fail "hpattern: no pattern lines inside the rectangle"; fi
  # Area (the sixth button): its window, its Area button, Return.
  xdotool mousemove --window "$hat" 70 184 click 1
  area=$(wait_window '^Area and moments$')
  [ -n "$area" ] || { give_up "hpattern: Area showed no area window"; return; }
  xdotool mousemove --window "$area" 255 28 click 1
  between_clicks
  xdotool windowfocus --sync "$area" 2>/dev/null
  xdotool key Return
  if wait_gone '^Area and moments$'; then pass "hpattern: Return closed the area window"
  else fail "hpattern: the area window stayed"; fi
  save_as "$win" "$f" || fail "hpattern: the drawing was not saved"
  quit_program "$win"
  hatch_numbers() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
for i in range(0, len(data) - 127, 128):
    r = data[i:i + 128]
    if r[1] & 0x1f == 12 and r[1] & 0x20 and r[78] >> 4 == 1:
        print(struct.unpack('>h', r[96:98])[0])
PY
  }
  got=$(hatch_numbers "$f" | sort | uniq -c | tr -s ' ')
  n=$(hatch_numbers "$f" | grep -c '^1$')
  if [ "$n" -ge 5 ] && ! hatch_numbers "$f" | grep -qv '^1$'; then pass "hpattern: $n saved pattern lines carry hatch number 1"
  else fail "hpattern: the saved lines' hatch numbers: $got"; fi
}
