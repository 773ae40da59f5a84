# A person draws a line, picks Tabloid and Landscape in Page Setup (the
# paper pop-up lists the sheet file's papers), sets 1:48 with the plot
# style dialog's ratio form, OK, and prints: the PDF's page is 17 by 11
# inches (1224 by 792 points) and the line prints its saved length over 48,
# 72 pixels an inch. Sourced by e2e.sh, which gives the helpers of lib.sh,
# story_plotspec.sh, story_plotscale.sh and story_pagesetup.sh.

# Page Setup through its key in window $1: the paper $2 picked in its
# pop-up, Landscape, Return; prints the plot style dialog's id.
page_setup_paper() {
  local dlg papers
  dlg=$(page_setup_opened "$1") || return 1
  mapfile -t papers < <(sheet_names)
  popup_pick "$dlg" 225 29 "$2" "${papers[@]}" || return 1
  xdotool mousemove --window "$dlg" 140 93 click 1
  between_clicks
  xdotool key Return
  wait_window '^Plot style$'
}

# Story $1's checks of the PDF $2: its page is "$3" points (W H), and its
# line is as long as the saved drawing $4's first line at 1:$5, to 2 pixels
# at 72 an inch.
page_and_scale() {
  local page len want got
  page=$(pagesetup_page "$2")
  if [ "$page" = "$3" ]; then pass "$1: the page is $3 points"
  else fail "$1: the page is '$page' points (pdfinfo), not $3"; fi
  len=$(drawing_lines "$4" | awk 'NR == 1 { print sqrt($3 * $3 + $4 * $4) }')
  pdftoppm -r 72 -gray -aa no -aaVector no -singlefile "$2" "$work/at-scale" &&
    got=$(ink_run_length "$work/at-scale.pgm") || { fail "$1: the page shows no line"; return; }
  want=$(python3 -c "import sys; print(round(float(sys.argv[1]) / float(sys.argv[2]) * 72))" "${len:-0}" "$5")
  if [ $((got - want)) -le 2 ] && [ $((want - got)) -le 2 ]; then
    pass "$1: at 1:$5 the line of $len units prints $got pixels"
  else
    fail "$1: at 1:$5 the line of $len units prints $got pixels, not $want"
  fi
}

story_tabloid() {
  local win tools ps pdf why
  start_at_tools || { give_up "tabloid: no drawing window or tool palette"; return; }
  draw_test_line "$win" "$tools" || { give_up "tabloid: the line was not drawn"; return; }
  ps=$(page_setup_paper "$win" Tabloid)
  [ -n "$ps" ] || { give_up "tabloid: Page Setup with Tabloid showed no plot style dialog"; return; }
  why=$(plot_style_ratio "$ps" 1 48) || { give_up "tabloid: $why"; return; }
  xdotool windowactivate --sync "$ps" 2>/dev/null
  xdotool key Return
  wait_gone_id "$ps" || { give_up "tabloid: OK left the plot style dialog open"; return; }
  pdf=$(print_now "$win") || { give_up "tabloid: the print wrote no PDF"; return; }
  save_as "$win" "$work/wall" || { give_up "tabloid: the drawing was not saved"; return; }
  end_program
  page_and_scale "tabloid" "$pdf" "1224 792" "$work/wall.drw" 48
}
