# A person draws a line, opens Page Setup (Ctrl+Shift+P), accepts the page
# with Return and reaches the plot style dialog; there the whole sheet for
# the view, then the named plot specifications, types "A1" and Return, OK; saves
# the drawing and quits: its record 7 is the plot specification "A1". Started
# again on the file, Page Setup, Return, the named plot specifications, a double
# click on "A1", OK, then Ctrl+P and Return: the PDF shows the line.
# Sourced by e2e.sh, which gives the helpers of lib.sh.

# The plot style dialog's buttons, in its own pixels.
plotstyle_whole_sheet() { xdotool mousemove --window "$1" 567 168 click 1; }
plotstyle_named() { xdotool mousemove --window "$1" 567 134 click 1; }

# Page Setup through its key, the page accepted (with $2 "landscape" or
# "portrait" that button clicked first): prints the plot style dialog's id.
page_setup_to_plot_style() {
  page_setup_accepted "$@" || return 1
  wait_window '^Plot style$'
}
# Page Setup through its key in window $1, brought to the front: prints
# its id; false when it never showed.
page_setup_opened() {
  local dlg
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --clearmodifiers ctrl+shift+p
  dlg=$(wait_window '^Page Setup')
  [ -n "$dlg" ] || return 1
  xdotool windowactivate --sync "$dlg" 2>/dev/null
  echo "$dlg"
}
# Page Setup through its key in window $1, the orientation $2 clicked when
# given, Return; false when Page Setup never showed.
page_setup_accepted() {
  local dlg
  dlg=$(page_setup_opened "$1") || return 1
  case ${2:-} in
  landscape) xdotool mousemove --window "$dlg" 140 93 click 1; between_clicks ;;
  portrait) xdotool mousemove --window "$dlg" 140 67 click 1; between_clicks ;;
  esac
  xdotool key Return
}

# In the plot style dialog $1: Named…, the name $2 typed and stored, OK;
# then window $3's drawing saved as $4 and the program quit. False, saying
# which window never came or stayed.
store_spec_save_quit() {
  local ps=$1 named
  xdotool windowactivate --sync "$ps" 2>/dev/null
  plotstyle_named "$ps"
  named=$(wait_window '^Named plot specifications$')
  [ -n "$named" ] || { echo "Named... showed no named plot specifications"; return 1; }
  xdotool windowactivate --sync "$named" 2>/dev/null
  xdotool type --delay 5 "$2"
  xdotool key Return
  wait_gone_id "$named" || { echo "Return left the named plot specifications open"; return 1; }
  xdotool windowactivate --sync "$ps" 2>/dev/null
  xdotool key Return
  wait_gone_id "$ps" || { echo "OK left the plot style dialog open"; return 1; }
  save_as "$3" "$4" || return 1
  quit_program "$3"
}

# In window $1: Page Setup, Return, Named…; the plot style dialog in
# $named_ps and the named window in $named_win. False, saying which window
# never came.
open_named_specs() {
  named_ps=$(page_setup_to_plot_style "$1")
  [ -n "$named_ps" ] || { echo "Page Setup showed no plot style dialog"; return 1; }
  xdotool windowactivate --sync "$named_ps" 2>/dev/null
  plotstyle_named "$named_ps"
  named_win=$(wait_window '^Named plot specifications$')
  [ -n "$named_win" ] || { echo "Named... showed no named plot specifications"; return 1; }
  # The window takes the keys as the program's last step before it waits
  # for clicks there: the clicks go in only then.
  poll "$e2e_wait" keys_in "Named plot specifications" ||
    { echo "Named plot specifications never took the keys"; return 1; }
}

# In window $1: Page Setup, Return, Named…, a double click on the list's
# first row, OK. False, saying what went wrong, when a window never came or
# stayed.
recall_first_spec() {
  local ps named
  open_named_specs "$1" || return 1
  ps=$named_ps named=$named_win
  xdotool mousemove --window "$named" 60 30 click --repeat 2 --delay 80 1
  wait_gone_id "$named" || { echo "the double click on the first name left the dialog open"; return 1; }
  xdotool windowactivate --sync "$ps" 2>/dev/null
  xdotool key Return
  wait_gone_id "$ps" || { echo "OK left the plot style dialog open"; return 1; }
}

story_plotspec() {
  local win tools ps f="$work/plotted.drw" rec pdf why
  start_at_tools || { give_up "plot spec: no drawing window or tool palette"; return; }
  draw_test_line "$win" "$tools" || { give_up "plot spec: the line was not drawn"; return; }
  ps=$(page_setup_to_plot_style "$win")
  [ -n "$ps" ] || { give_up "plot spec: Page Setup and Return showed no plot style dialog"; return; }
  pass "plot spec: Page Setup ends in the plot style dialog"
  xdotool windowactivate --sync "$ps" 2>/dev/null
  plotstyle_whole_sheet "$ps"
  between_clicks
  store_spec_save_quit "$ps" A1 "$win" "$f" || { give_up "plot spec: storing \"A1\", saving and quitting did not end"; return; }
  rec=$(python3 - "$f" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read()
r = d[7 * 128:8 * 128]
if len(r) == 128:
    print(r[1] & 0x1f, r[66:74].split(b'\0')[0].decode('latin-1'))
PY
)
  if [ "$rec" = "10 A1" ]; then pass "plot spec: the saved drawing keeps the plot specification \"A1\" in record 7"
  else fail "plot spec: record 7 of the saved drawing is \"$rec\""; return; fi

  start "$f"
  win=$(wait_window '^plotted')
  [ -n "$win" ] || { give_up "plot spec: the saved drawing did not open"; return; }
  why=$(recall_first_spec "$win") || { give_up "plot spec: $why"; return; }
  print_with_return "$win" || { give_up "plot spec: Ctrl+P showed no print dialog"; return; }
  pdf="$HOME/plotted.drw.pdf"
  if ! wait_file "$pdf"; then
    pdf=$(ls "$HOME"/*.pdf 2>/dev/null | head -n 1)
    [ -n "$pdf" ] || { give_up "plot spec: Return in the print dialog wrote no PDF"; return; }
  fi
  end_program
  pdftoppm -r 72 -gray -aa no -aaVector no -singlefile "$pdf" "$work/plotspec-page" &&
    why=$(print_ink_check "$work/plotspec-page.pgm" 2>&1)
  if [ $? -eq 0 ]; then pass "plot spec: printed with the recalled plot specification, the page shows the line"
  else fail "plot spec: the page does not show the line: $why"; fi
}
