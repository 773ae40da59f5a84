# A person draws a line, presses Ctrl+P and Return in the print dialog: the
# page goes to ~/Untitled.pdf, one page with ink along one row where the
# line lies. Sourced by e2e.sh, which gives start, drawing_window,
# wait_window, wait_file, end_program, pass and fail.
print_ink_check() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(b'\n', 3)
if parts[0] != b'P5':
    sys.exit('not a grey map')
w, h = map(int, parts[1].split())
px = parts[3]
ink = [(i % w, i // w) for i in range(w * h) if px[i] < 128]
if not ink:
    sys.exit('no ink')
xs = [p[0] for p in ink]
ys = [p[1] for p in ink]
# One horizontal line: a long run across few rows.
if max(xs) - min(xs) < 100 or max(ys) - min(ys) > 3:
    sys.exit('ink from %d,%d to %d,%d' % (min(xs), min(ys), max(xs), max(ys)))
PY
}
story_print() {
  local win tools pdf="$HOME/Untitled.pdf" why
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "print: no drawing window or tool palette"; return; }
  # The line tool, a line from pixel (300, 400) to (700, 400), Q.
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  xdotool mousemove --window "$win" 300 400 click 1
  between_clicks
  xdotool mousemove --window "$win" 700 400 click 1
  between_clicks
  xdotool key q
  print_with_return "$win" || { give_up "print: Ctrl+P showed no print dialog"; return; }
  if ! wait_file "$pdf"; then give_up "print: Return in the print dialog wrote no $pdf"; return; fi
  end_program
  if ! pdfinfo "$pdf" 2>/dev/null | grep -q '^Pages: *1$'; then
    fail "print: $pdf is not one page"
    return
  fi
  pdftoppm -r 72 -gray -aa no -aaVector no -singlefile "$pdf" "$work/print-page" &&
    why=$(print_ink_check "$work/print-page.pgm" 2>&1)
  if [ $? -eq 0 ]; then pass "print: Ctrl+P and Return wrote one page with the line on it"
  else fail "print: the page does not show the line: $why"; fi
}
