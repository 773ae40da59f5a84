# A person draws a line and prints it (Ctrl+P, Return); then Page Setup
# (Ctrl+Shift+P), Return, the plot style dialog's Scale button, the ratio
# form, half the paper length of 1 typed (the drawing length kept), Return,
# OK, and prints again: the printed line is half as long. Sourced by
# e2e.sh, which gives the helpers of lib.sh and story_plotspec.sh.

# The length in pixels of the one horizontal run of ink on a grey map page.
ink_run_length() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(b'\n', 3)
if parts[0] != b'P5':
    sys.exit('not a grey map')
w, h = map(int, parts[1].split())
px = parts[3]
xs = [i % w for i in range(w * h) if px[i] < 128]
if not xs:
    sys.exit('no ink')
print(max(xs) - min(xs) + 1)
PY
}

# Ctrl+P and Return: the PDF's path once written.
print_now() {
  local dlg pdf="$HOME/Untitled.pdf"
  rm -f "$pdf"
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --clearmodifiers ctrl+p
  dlg=$(wait_window '^Print')
  [ -n "$dlg" ] || return 1
  xdotool windowactivate --sync "$dlg" 2>/dev/null
  xdotool key Return
  wait_file "$pdf" || return 1
  wait_gone_id "$dlg"
  echo "$pdf"
}

story_plotscale() {
  local win tools ps sc pdf first second
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "plot scale: no drawing window or tool palette"; return; }
  move_messages 960 600
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  xdotool mousemove --window "$win" 300 400 click 1
  between_clicks
  xdotool mousemove --window "$win" 700 400 click 1
  between_clicks
  xdotool key q
  wait_ink_above "$win" 0 320 390 360 20 || { give_up "plot scale: the line was not drawn"; return; }
  pdf=$(print_now "$win") || { give_up "plot scale: the first print wrote no PDF"; return; }
  sleep 1
  pdftoppm -r 72 -gray -aa no -aaVector no -singlefile "$pdf" "$work/scale-before" &&
    first=$(ink_run_length "$work/scale-before.pgm") || { give_up "plot scale: the first page shows no line"; return; }
  ps=$(page_setup_to_plot_style "$win")
  [ -n "$ps" ] || { give_up "plot scale: Page Setup and Return showed no plot style dialog"; return; }
  xdotool windowactivate --sync "$ps" 2>/dev/null
  xdotool mousemove --window "$ps" 275 353 click 1
  sc=$(wait_window '^Plot scale$')
  [ -n "$sc" ] || { give_up "plot scale: the Scale button showed no scale dialog"; return; }
  xdotool windowactivate --sync "$sc" 2>/dev/null
  # The ratio form: 1 on paper for the drawing length shown; 0.5 halves it.
  xdotool mousemove --window "$sc" 30 27 click 1
  between_clicks
  xdotool type --delay 5 "0.5"
  xdotool key Return
  wait_gone_id "$sc" || { give_up "plot scale: Return left the scale dialog open"; return; }
  xdotool windowactivate --sync "$ps" 2>/dev/null
  xdotool key Return
  wait_gone_id "$ps" || { give_up "plot scale: OK left the plot style dialog open"; return; }
  pdf=$(print_now "$win") || { give_up "plot scale: the second print wrote no PDF"; return; }
  sleep 1
  end_program
  pdftoppm -r 72 -gray -aa no -aaVector no -singlefile "$pdf" "$work/scale-after" &&
    second=$(ink_run_length "$work/scale-after.pgm") || { fail "plot scale: the second page shows no line"; return; }
  # Half as long, to a pixel either way of rounding.
  if [ $((2 * second - first)) -le 2 ] && [ $((first - 2 * second)) -le 2 ]; then
    pass "plot scale: half the scale typed as a ratio prints the line half as long ($first, then $second pixels)"
  else
    fail "plot scale: the line printed $first pixels long, then $second at half the scale"
  fi
}
