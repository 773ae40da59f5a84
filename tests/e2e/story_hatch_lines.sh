# A person hatches a rectangle, then clicks the hatch palette's Show lines
# box: the lines leave the screen and the printed page, the saved drawing
# keeps them with its show-lines setting off; a second click brings them
# back on screen and on paper, and the next save has the setting on.
# Sourced by e2e.sh, which gives the helpers of lib.sh and
# hatch_built_rectangle and hatch_spaced of story_hatch.sh.

# The printed page $1 (a grey map): "outline" when every inked pixel lies on
# the edge of the box the ink spans (the rectangle alone), else the count
# of inked pixels inside it (hatch lines).
hatch_print_inside() {
  pgm_ink "$1" | awk '
    { x[NR] = $1; y[NR] = $2
      if (NR == 1 || $1 < x0) x0 = $1; if (NR == 1 || $1 > x1) x1 = $1
      if (NR == 1 || $2 < y0) y0 = $2; if (NR == 1 || $2 > y1) y1 = $2 }
    END {
      if (NR == 0) { print "no ink"; exit }
      for (i = 1; i <= NR; i++) if (x[i] > x0 + 2 && x[i] < x1 - 2 && y[i] > y0 + 2 && y[i] < y1 - 2) n++
      print n ? n : "outline" }'
}

# Bit 0x20 of the show settings word saved in drawing $1 (bytes 2-3 of
# record 3, the third settings record): 1 or 0.
hatch_lines_bit() {
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
at = 3 * 128
if len(d) < at + 4: sys.exit('too short')
print((struct.unpack('>H', d[at + 2:at + 4])[0] >> 5) & 1)
PY
}

# The saved lines that came from hatching.
hatch_line_count() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
n = 0
for i in range(0, len(data) - 127, 128):
    r = data[i:i + 128]
    if r[1] & 0x1f == 12 and r[1] & 0x20 and r[78] >> 4 == 1 and r[96:98] != b'\0\0':
        n += 1
print(n)
PY
}

# Ctrl+P and Return in window $1; the page, a PDF in the home folder named
# after the drawing, read into "$work/$2.pgm".
hatch_pdf() { compgen -G "$HOME/*.pdf" >/dev/null; }
hatch_print() {
  local pdf
  rm -f "$HOME"/*.pdf
  print_with_return "$1" || return 1
  poll "$e2e_wait" hatch_pdf || return 1
  pdf=$(compgen -G "$HOME/*.pdf" | head -n 1)
  wait_file "$pdf" || return 1
  pdftoppm -r 72 -gray -aa no -aaVector no -singlefile "$pdf" "$work/$2"
}

story_hatch_lines() {
  local win tools hat got ink_on hidden="$work/hidden.drw" shown="$work/shown.drw"
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "hatch lines: no drawing window or tool palette"; return; }
  hatch_built_rectangle "$win" "$tools" "hatch lines" || return
  hatch_spaced 0.5 "hatch lines" || return
  wait_ink_above "$win" 40 320 290 360 110 || { give_up "hatch lines: no lines inside the rectangle"; return; }
  ink_on=$(window_ink "$win" 320 290 360 110)

  # Show lines: the box below the six buttons.
  xdotool mousemove --window "$hat" 40 218 click 1
  lines_gone() { [ "$(window_ink "$win" 320 290 360 110)" -eq 0 ]; }
  if poll "$e2e_wait" lines_gone; then pass "hatch lines: a click on Show lines took the lines off the screen"
  else fail "hatch lines: after the click $(window_ink "$win" 320 290 360 110) pixels inked inside, before $ink_on"; fi
  if hatch_print "$win" hidden; then
    got=$(hatch_print_inside "$work/hidden.pgm" 2>&1)
    if [ "$got" = outline ]; then pass "hatch lines: the page printed without them shows the outline alone"
    else fail "hatch lines: the page printed without them has ink inside the outline: $got"; fi
  else fail "hatch lines: the print with the lines off wrote no page"; fi
  save_as "$win" "$hidden" || fail "hatch lines: the drawing was not saved"
  if [ "$(hatch_lines_bit "$hidden")" = 0 ] && [ "$(hatch_line_count "$hidden")" -ge 3 ]; then
    pass "hatch lines: saved with the setting off and $(hatch_line_count "$hidden") hatch lines kept"
  else fail "hatch lines: saved bit $(hatch_lines_bit "$hidden"), $(hatch_line_count "$hidden") hatch lines"; fi

  # A second click brings them back.
  xdotool mousemove --window "$hat" 40 218 click 1
  if wait_ink_above "$win" $((ink_on / 2)) 320 290 360 110; then pass "hatch lines: a second click drew them again"
  else fail "hatch lines: after the second click $(window_ink "$win" 320 290 360 110) pixels inked, before $ink_on"; fi
  if hatch_print "$win" shown; then
    got=$(hatch_print_inside "$work/shown.pgm" 2>&1)
    if [ "$got" != outline ] && [ "$got" -gt 20 ] 2>/dev/null; then pass "hatch lines: the page printed with them has $got pixels of lines inside"
    else fail "hatch lines: the page printed with them: $got"; fi
  else fail "hatch lines: the print with the lines on wrote no page"; fi
  save_as "$win" "$shown" || fail "hatch lines: the drawing was not saved again"
  if [ "$(hatch_lines_bit "$shown")" = 1 ]; then pass "hatch lines: saved again with the setting on"
  else fail "hatch lines: saved again with bit $(hatch_lines_bit "$shown")"; fi
  end_program
}
