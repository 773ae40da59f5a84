# A person whose desktop writes numbers with a decimal comma (LC_ALL
# de_DE.UTF-8, made with localedef when the system has none: the story
# fails without it) types a fillet radius of 2,5, places a text and saves:
# the saved drawing holds the radius 2.5 and the start sizes of text and
# arrows, not 0. Ctrl+P and Return print the text at its height, every
# number of the page written with a point. Sourced by e2e.sh.

# A settings real of a saved drawing: the big-endian double at byte $2.
saved_real() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
at = int(sys.argv[2])
if len(d) >= at + 8: print(repr(struct.unpack('>d', d[at:at + 8])[0]))
PY
}

# The page's content streams, inflated: "commas N height H", the commas
# among its numbers and the height in points of what it strokes.
page_check() {
  python3 - "$1" <<'PY'
import re, sys, zlib
d = open(sys.argv[1], 'rb').read()
commas, ys = 0, []
for m in re.finditer(rb'<< /Length (\d+)( /Filter /FlateDecode)? >>\nstream\n', d):
    s = d[m.end():m.end() + int(m.group(1))]
    if m.group(2): s = zlib.decompress(s)
    # Text strings aside, a content stream's numbers and operators hold no comma.
    commas += re.sub(rb'\((?:\\.|[^\\)])*\)', b'', s).count(b',')
    ys += [float(y) for y in re.findall(rb'^\S+ (\S+) [ml]$', s, re.M)]
print('commas %d height %.2f' % (commas, max(ys) - min(ys) if ys else 0))
PY
}

story_comma() {
  local win tools con dlg f="$work/comma.drw" pdf="$HOME/comma.pdf" got
  decimal_comma_locale || { fail "comma: no de_DE.UTF-8 with a decimal comma (localedef, package locales)"; return; }
  start_at_tools || { give_up "comma: no drawing window or tool palette"; return; }
  xdotool mousemove --window "$tools" 39 143 click 1
  dlg=$(wait_window '^Text$')
  [ -n "$dlg" ] || { give_up "comma: the text tool showed no dialog"; return; }
  drop_text_line "$win" "$dlg" "Plan" "350 450" 60 || { give_up "comma: the text was not placed"; return; }
  con=$(window_named '^Construct$')
  [ -n "$con" ] || con=$(menu_window "$win" '^Construct$' Palettes Construction)
  [ -n "$con" ] || { give_up "comma: Palettes > Construct showed no palette"; return; }
  xdotool windowmove --sync "$con" 960 300 2>/dev/null
  set_fillet_radius "$con" "2,5" || { give_up "comma: the fillet settings did not close"; return; }
  # The fillet waits for its first pick: ESC ends it.
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key Escape
  save_as "$win" "$f" || { give_up "comma: the drawing was not saved"; return; }
  # Users record 5 from byte 2, output record 3 from 36, properties record 4 from 2.
  got="$(saved_real "$f" 672) $(saved_real "$f" 432) $(saved_real "$f" 440) $(saved_real "$f" 538) $(saved_real "$f" 546)"
  if [ "$got" = "2.5 0.125 0.2617993878 0.0625 0.125" ]; then
    pass "comma: 2,5 typed is a radius of 2.5; arrows and text keep their start sizes"
  else fail "comma: radius, arrow length and half angle, text width and height saved as $got"; fi

  print_with_return "$win" || { give_up "comma: Ctrl+P showed no print dialog"; return; }
  wait_file "$pdf" || { give_up "comma: the print wrote no $pdf"; return; }
  end_program
  got=$(page_check "$pdf")
  # The text's strokes: 0.125 in high at the fitted plot scale, at most 9
  # points; a text of no height strokes none.
  case $got in
  "commas 0 height "[1-8].* | "commas 0 height 9.00") pass "comma: the page prints the text with its height, its numbers written with points" ;;
  *) fail "comma: the printed page has $got" ;;
  esac
}
