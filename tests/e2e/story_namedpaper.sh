# A person draws a line, picks A3 and Landscape in Page Setup, sets 1:50,
# stores the set-up as "A3 1:50", saves and quits. Started again on the
# file: Page Setup, Named…, Return with the name empty (nothing happens),
# Recall: a print is on A3 landscape. A text "H" placed; Ctrl+P,
# Properties, A4 picked in the page size list, OK, Print: the PDF's page is
# A4 landscape (842 by 595 points) and the drawing part is refit to it, the
# line printing its saved length over the new scale. A second print with
# Return alone is on A4 again: the paper picked stays the print's. Then a
# second "H" placed with the text tool's settings and a third print: the
# second text prints at the size on paper the setting had at 1:50, so the two
# stand in the ratio of the new scale to 1:50. Sourced by e2e.sh, which
# gives the helpers of lib.sh, story_plotspec.sh, story_plotscale.sh,
# story_pagesetup.sh and story_tabloid.sh.

# In window $1: Page Setup, Return, Named…, Return with the name field
# empty (Store is greyed: nothing happens, the first set-up stays
# highlighted), a click on Recall, OK. False, saying what went wrong.
namedpaper_recall() {
  local ps named
  open_named_specs "$1" || return 1
  ps=$named_ps named=$named_win
  xdotool windowactivate --sync "$named" 2>/dev/null
  xdotool key Return
  between_clicks
  has_window '^Named plot specifications$' || { echo "Return with the name empty closed the window"; return 1; }
  xdotool mousemove --window "$named" 264 70 click 1
  wait_gone_id "$named" || { echo "Recall left the named plot specifications open"; return 1; }
  xdotool windowactivate --sync "$ps" 2>/dev/null
  xdotool key Return
  wait_gone_id "$ps" || { echo "OK left the plot style dialog open"; return 1; }
}

# In window $1, with the tool palette $2: the text tool, "H" typed and
# dropped at pixel $3 ("X Y"), the tool ended; false when it never asked.
namedpaper_text() {
  local dlg
  xdotool mousemove --window "$2" 39 143 click 1
  dlg=$(wait_window '^Text$')
  [ -n "$dlg" ] || return 1
  drop_text_line "$1" "$dlg" H "$3" 30
}

# Ctrl+P in window $1, Properties, the paper $2 picked in the opened page
# size list, Return, OK, and Print; false, saying which window never came
# or stayed.
namedpaper_print_on() {
  local props
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --clearmodifiers ctrl+p
  print_dialog=$(wait_window '^Print')
  [ -n "$print_dialog" ] || { echo "Ctrl+P showed no print dialog"; return 1; }
  xdotool windowactivate --sync "$print_dialog" 2>/dev/null
  xdotool key alt+r
  props=$(wait_window '^Printer Properties')
  [ -n "$props" ] || { echo "Properties showed no printer properties"; return 1; }
  xdotool windowactivate --sync "$props" 2>/dev/null
  # The page size list, opened, and the paper picked in it: the toolkit
  # lists its own page sizes there, these first.
  popup_pick "$props" 228 111 "$2" "Letter / ANSI A" Legal "Executive (7.5 x 10 in)" A0 A1 A2 A3 A4 || { echo "the page size pop-up showed no list"; return 1; }
  xdotool key Return
  wait_gone_id "$props" || { echo "OK left the printer properties open"; return 1; }
  # The keys go back to the print dialog with a click on its Print button.
  xdotool mousemove --window "$print_dialog" 201 159 click 1
  wait_gone_id "$print_dialog" || { echo "Return left the print dialog open"; return 1; }
}

# The PDF $1 drawn at 288 pixels an inch: "LINE H1 H2", the length of the
# widest run of ink (the line) and the heights of the ink left and right of
# the page's middle above the line (the two texts), in pixels.
namedpaper_measure() {
  pdftoppm -r 288 -gray -aa no -aaVector no -singlefile "$1" "$work/namedpaper" || return 1
  python3 - "$work/namedpaper.pgm" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(b'\n', 3)
w, h = map(int, parts[1].split())
px = parts[3]
rows = {}
for i in range(w * h):
    if px[i] < 128:
        rows.setdefault(i // w, []).append(i % w)
if not rows:
    sys.exit('no ink')
line_y = max(rows, key=lambda y: max(rows[y]) - min(rows[y]))
line = max(rows[line_y]) - min(rows[line_y]) + 1
mid = (min(rows[line_y]) + max(rows[line_y])) // 2
left = [y for y in rows if y < line_y - 4 and any(x < mid for x in rows[y])]
right = [y for y in rows if y < line_y - 4 and any(x >= mid for x in rows[y])]
if not left or not right:
    sys.exit('no texts')
print(line, max(left) - min(left) + 1, max(right) - min(right) + 1)
PY
}

# The second text, placed after the paper picked in the print dialog refit
# the drawing part, prints at the size on paper the text tool's setting had
# at 1:50; the first, placed at 1:50, prints smaller by 50 over the new
# scale. So H2 / H1 = S / 50, where 1:S is the scale the line shows: its
# saved length of L units (inches) printed as P pixels at 288 an inch gives
# S = L * 288 / P.
namedpaper_text_keeps_its_paper_size() {
  local pdf=$1 f=$2 len
  len=$(drawing_lines "$f" | awk 'NR == 1 { print sqrt($3 * $3 + $4 * $4) }')
  set -- $(namedpaper_measure "$pdf") || { fail "named paper: the third page shows no line and texts"; return; }
  if python3 -c '
import sys
line, h1, h2, length = map(float, sys.argv[1:5])
s = length * 288 / line
want = h1 * s / 50
sys.exit(0 if abs(h2 - want) <= max(2, 0.05 * want) else 1)' "$1" "$2" "$3" "$len"; then
    pass "named paper: a text placed after the refit prints at its size on paper ($3 pixels, the one placed at 1:50 $2)"
  else
    fail "named paper: a text placed after the refit prints $3 pixels high, the one placed at 1:50 $2, with the line of $len units $1 pixels"
  fi
}

story_namedpaper() {
  local win tools ps f="$work/a3named.drw" why pdf="$HOME/a3named.pdf" page n
  start_at_tools || { give_up "named paper: no drawing window or tool palette"; return; }
  draw_test_line "$win" "$tools" || { give_up "named paper: the line was not drawn"; return; }
  ps=$(page_setup_paper "$win" A3)
  [ -n "$ps" ] || { give_up "named paper: Page Setup with A3 showed no plot style dialog"; return; }
  why=$(plot_style_ratio "$ps" 1 50) || { give_up "named paper: $why"; return; }
  store_spec_save_quit "$ps" "A3 1:50" "$win" "$f" ||
    { give_up "named paper: storing \"A3 1:50\", saving and quitting did not end"; return; }

  start "$f"
  win=$(wait_window '^a3named')
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "named paper: the saved drawing did not open"; return; }
  move_messages 960 600
  why=$(namedpaper_recall "$win") || { give_up "named paper: recalling \"A3 1:50\": $why"; return; }
  print_now "$win" "$pdf" >/dev/null || { give_up "named paper: the print of the recalled set-up wrote no PDF"; return; }
  page=$(pagesetup_page "$pdf")
  if [ "$page" = "1191 842" ]; then pass "named paper: after Return on the empty name, Recall recalls \"A3 1:50\" and prints on A3"
  else fail "named paper: after Return on the empty name and Recall the page is '$page' points, not A3 landscape 1191 842"; fi
  namedpaper_text "$win" "$tools" "330 300" || { give_up "named paper: the first text was not placed"; return; }
  rm -f "$pdf"
  why=$(namedpaper_print_on "$win" A4) || { give_up "named paper: printing on A4: $why"; return; }
  wait_file "$pdf" || { give_up "named paper: the print on A4 wrote no PDF"; return; }
  mv "$pdf" "$work/first.pdf"
  print_now "$win" "$pdf" >/dev/null || { give_up "named paper: the second print wrote no PDF"; return; }
  mv "$pdf" "$work/second.pdf"
  namedpaper_text "$win" "$tools" "560 300" || { give_up "named paper: the second text was not placed"; return; }
  print_now "$win" "$pdf" >/dev/null || { give_up "named paper: the third print wrote no PDF"; return; }
  end_program
  n=0
  for page in first second; do
    n=$((n + 1))
    if [ "$(pagesetup_page "$work/$page.pdf")" = "842 595" ]; then
      pass "named paper: print $n is on the A4 picked in the print dialog"
    else
      fail "named paper: print $n is '$(pagesetup_page "$work/$page.pdf")' points, not A4 landscape 842 595"
    fi
  done
  namedpaper_text_keeps_its_paper_size "$pdf" "$f"
}
