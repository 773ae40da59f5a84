# A person draws a line, saves the drawing as "final" and prints it
# (Ctrl+P, Return): the PDF is ~/final.pdf, a portrait Letter page. Then
# Page Setup (Ctrl+Shift+P), Landscape clicked, Return, and OK in the plot
# style dialog; Page Setup once more, Return at once (what it shows is kept)
# and OK; the print is now a landscape page, and the line prints as long as
# before: the scale stays, nothing is cut. Then Whole sheet, the scale
# locked (the screen's padlock clicked), a print, and Page Setup back to
# Portrait: the landscape paper area does not fit across the portrait
# sheet, the program says it is cut, and the line prints as long again. Sourced by e2e.sh, which gives
# the helpers of lib.sh, story_plotspec.sh and story_plotscale.sh.

# "W H" of the PDF $1's page as a reader shows it: pdfinfo's size, turned
# by its rotation.
pagesetup_page() {
  pdfinfo "$1" 2>/dev/null | python3 -c '
import re, sys
t = sys.stdin.read()
m = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", t)
r = re.search(r"Page rot:\s+(\d+)", t)
if not m:
    sys.exit(1)
w, h = float(m.group(1)), float(m.group(2))
if r and int(r.group(1)) % 180 == 90:
    w, h = h, w
print("%d %d" % (round(w), round(h)))
'
}

# "W H L" of the PDF $1's page drawn by pdftoppm at 72 per inch: its size
# in pixels and the length of its one run of ink.
pagesetup_drawn() {
  local size length
  pdftoppm -r 72 -gray -aa no -aaVector no -singlefile "$1" "$work/pagesetup" || return 1
  size=$(head -c 40 "$work/pagesetup.pgm" | sed -n 2p)
  length=$(ink_run_length "$work/pagesetup.pgm") || return 1
  echo "$size $length"
}

# Page Setup (with $2 "landscape" the Landscape button clicked), then OK
# in the plot style dialog; false when a window never came or stayed.
pagesetup_choose() {
  local ps
  ps=$(page_setup_to_plot_style "$1" "${2:-}")
  [ -n "$ps" ] || return 1
  xdotool windowactivate --sync "$ps" 2>/dev/null
  xdotool key Return
  wait_gone_id "$ps"
}

# In window $1: Page Setup, Whole sheet (the paper area across the
# landscape sheet), the screen's padlock clicked (the lock passes to the
# scale), OK; false when a window never came or stayed.
pagesetup_lock_scale() {
  local ps
  ps=$(page_setup_to_plot_style "$1")
  [ -n "$ps" ] || return 1
  xdotool windowactivate --sync "$ps" 2>/dev/null
  plotstyle_whole_sheet "$ps"
  between_clicks
  xdotool mousemove --window "$ps" 30 276 click 1
  between_clicks
  xdotool key Return
  wait_gone_id "$ps"
}

# In window $1: Page Setup with Portrait: the alert that the drawing part
# was cut, Return, and OK in the plot style dialog. False when a window
# never came; "no alert" when the alert never showed.
pagesetup_portrait_cut() {
  local ps alert
  page_setup_accepted "$1" portrait || return 1
  alert=$(wait_window '^Dravelin$')
  if [ -n "$alert" ]; then
    xdotool windowactivate --sync "$alert" 2>/dev/null
    xdotool key Return
    wait_gone_id "$alert"
  else
    echo "no alert"
  fi
  ps=$(wait_window '^Plot style$')
  [ -n "$ps" ] || return 1
  xdotool windowactivate --sync "$ps" 2>/dev/null
  xdotool key Return
  wait_gone_id "$ps"
}

story_pagesetup() {
  local win tools pdf="$HOME/final.pdf" page first second third l1 why
  start_at_tools || { give_up "page setup: no drawing window or tool palette"; return; }
  draw_test_line "$win" "$tools" || { give_up "page setup: the line was not drawn"; return; }
  save_as "$win" "$HOME/final" || { give_up "page setup: the drawing was not saved as final.drw"; return; }
  if ! print_now "$win" "$pdf" >/dev/null; then
    if [ -e "$HOME/final.drw.pdf" ]; then give_up "page setup: the print of final.drw went to final.drw.pdf"
    else give_up "page setup: the print wrote no $pdf"; fi
    return
  fi
  pass "page setup: the drawing final.drw prints to final.pdf"
  page=$(pagesetup_page "$pdf")
  [ "$page" = "612 792" ] || { give_up "page setup: the first page is '$page', not portrait Letter"; return; }
  first=$(pagesetup_drawn "$pdf") || { give_up "page setup: the first page shows no line"; return; }
  pagesetup_choose "$win" landscape || { give_up "page setup: Landscape and OK did not end in the plot style dialog and back"; return; }
  pagesetup_choose "$win" || { give_up "page setup: the second Page Setup did not end in the plot style dialog and back"; return; }
  print_now "$win" "$pdf" >/dev/null || { give_up "page setup: the landscape print wrote no PDF"; return; }
  cp "$pdf" "$work/landscape.pdf"
  pdf="$work/landscape.pdf"
  pagesetup_lock_scale "$win" || { give_up "page setup: Whole sheet and the scale locked did not end in the plot style dialog and back"; return; }
  print_now "$win" "$HOME/final.pdf" >/dev/null || { give_up "page setup: the whole landscape sheet printed no PDF"; return; }
  cp "$HOME/final.pdf" "$work/locked.pdf"
  why=$(pagesetup_portrait_cut "$win") || { give_up "page setup: Portrait with the scale locked did not end in the plot style dialog and back"; return; }
  print_now "$win" "$HOME/final.pdf" >/dev/null || { give_up "page setup: the portrait print with the scale locked wrote no PDF"; return; }
  end_program
  page=$(pagesetup_page "$pdf")
  if [ "$page" = "792 612" ]; then pass "page setup: Landscape is kept through a second Page Setup and printed"
  else fail "page setup: after Landscape the page reads '$page' (pdfinfo), not 792 x 612"; return; fi
  second=$(pagesetup_drawn "$pdf") || { fail "page setup: the landscape page shows no line"; return; }
  # The page as drawn, and the line as long as on the portrait page.
  set -- $first
  l1=$3
  set -- $second
  if [ "$1 $2" = "792 612" ] && [ $(($3 - l1)) -le 1 ] && [ $((l1 - $3)) -le 1 ]; then
    pass "page setup: the landscape page shows the whole line at the scale of the first print ($l1, then $3 pixels)"
  else
    fail "page setup: the landscape page drawn is $1 x $2 with a line of $3 pixels, the portrait one $l1"
  fi
  # The locked scale kept on the narrower sheet: the line as long again.
  if [ "$why" = "no alert" ]; then fail "page setup: Portrait with the scale locked said nothing of the cut drawing part"
  else pass "page setup: Portrait with the scale locked says the drawing part was cut"; fi
  second=$(pagesetup_drawn "$work/locked.pdf") || { fail "page setup: the whole landscape sheet shows no line"; return; }
  set -- $second
  l1=$3
  third=$(pagesetup_drawn "$HOME/final.pdf") || { fail "page setup: the portrait page with the scale locked shows no line"; return; }
  set -- $third
  if [ "$1 $2" = "612 792" ] && [ $(($3 - l1)) -le 1 ] && [ $((l1 - $3)) -le 1 ]; then
    pass "page setup: with the scale locked the portrait page shows the line as long as the landscape one ($l1, then $3 pixels)"
  else
    fail "page setup: with the scale locked the portrait page drawn is $1 x $2 with a line of $3 pixels, the landscape one $l1"
  fi
}
