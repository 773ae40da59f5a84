# Every letter drawn (accents, the en dash and the euro in a text)
# A person types "Salle à manger – 5 €" into the text tool's dialog and
# places it; in a second session the same place gets "Salle ˇ manger ˇ 5 ˇ",
# whose carons (Mac Roman 0xFF) no stroke font can hold: each is the built-in
# question mark. The two screenshots differ at the accented a, the dash and
# the euro, and nowhere else: those three are drawn from the font.
# The columns of the window's text band where two screenshots differ, in
# runs "first-last", and the dark pixels of the band in each.
text_band_diff() {
  python3 - "$@" <<'PY'
import sys
from xwd import Dump
a, b = Dump(sys.argv[1]), Dump(sys.argv[2])
x0, y0, w, h = (int(v) for v in sys.argv[3:7])
dark = lambda d, x, y: sum(d.rgb(x, y) or (255, 255, 255)) < 3 * 200
cols = [x for x in range(x0, x0 + w)
        if any(dark(a, x, y) != dark(b, x, y) for y in range(y0, y0 + h))]
runs = []
for x in cols:
    if runs and x - runs[-1][1] <= 3: runs[-1][1] = x
    else: runs.append([x, x])
ink = [sum(dark(d, x, y) for x in range(x0, x0 + w) for y in range(y0, y0 + h)) for d in (a, b)]
print(' '.join('%d-%d' % (r[0], r[1]) for r in runs), '|', ink[0], ink[1])
PY
}
# One session: the line typed into the text dialog, dropped at (350, 450) of
# the drawing window, the tool ended, and a screenshot of the screen.
place_text_shot() {
  local text=$1 shot=$2 win tools dlg
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  move_messages 60 700
  if [ -z "$win" ] || [ -z "$tools" ]; then
    give_up "letters: no drawing window or tool palette"; return 1
  fi
  xdotool mousemove --window "$tools" 39 143 click 1
  dlg=$(wait_window '^Text$')
  [ -n "$dlg" ] || { give_up "letters: the text tool showed no dialog"; return 1; }
  drop_text_line "$win" "$dlg" "$text" "350 450" 120 || fail "letters: the text tool did not ask for a second line"
  # Zoomed in on the text (the second window button, twice, then a
  # rectangle round it), so that its letters are large: more than twice the
  # inked pixels they had.
  eval "$(xdotool getwindowgeometry --shell "$win")"
  local band="0 100 $((WIDTH - 20)) $((HEIGHT - 300))" before
  xdotool mousemove --window "$win" 600 $((HEIGHT - 120))
  wait_ink_above "$win" 100 $band || fail "letters: the text does not show"
  before=$(window_ink "$win" $band)
  # The two clicks of the double click close together: the first one's zoom
  # busies the X server, which on a loaded machine could stamp a second
  # click that came later past the double-click time.
  xdotool mousemove --window "$win" 23 $((HEIGHT - 7)) click --repeat 2 --delay 1 1
  between_clicks
  xdotool mousemove --window "$win" 340 436 click 1
  xdotool mousemove --window "$win" 400 450
  xdotool mousemove --window "$win" 440 468 click 1
  # The cross-hair at the same place in both sessions, below the text.
  xdotool mousemove --window "$win" 600 $((HEIGHT - 120))
  wait_ink_above "$win" $((before * 2)) $band || fail "letters: the zoom did not enlarge the text ($before inked pixels before)"
  echo "letters: inked pixels of the text band before the zoom $before, after $(window_ink "$win" $band)"
  screen_shot "$shot"
  end_program
  [ "$status" -eq 0 ] || fail "letters: the session ended with $status"
}
story_letters() {
  # The zoom is a double click and a rectangle: on a busy machine the double
  # click may come as two single clicks, and the two sessions then show the
  # texts at different sizes. Another pair of sessions settles that; a
  # question mark in place of a letter differs in every pair.
  local out runs ink try
  own_keys_for agrave endash EuroSign caron || { fail "letters: à, –, € and ˇ were given no keys of their own"; return; }
  for try in 1 2 3; do
    place_text_shot "Salle à manger – 5 €" "$work/letters.xwd" || return
    place_text_shot "Salle ˇ manger ˇ 5 ˇ" "$work/carons.xwd" || return
    # The middle of the window, where the text now stands.
    out=$(text_band_diff "$work/letters.xwd" "$work/carons.xwd" "$X" $((Y + 100)) $((WIDTH - 20)) $((HEIGHT - 300)))
    runs=${out%%|*}; ink=${out#*|}
    set -- $runs
    [ "$#" -eq 3 ] && break
  done
  echo "letters: differing columns: $runs; dark pixels: $ink"
  set -- $ink
  if [ "$1" -lt 200 ] || [ "$2" -lt 200 ]; then fail "letters: a text did not show ($ink dark pixels)"; return; fi
  set -- $runs
  if [ "$#" -ne 3 ]; then
    fail "letters: the texts differ in $# places, not at the a, the dash and the euro: $runs"; return
  fi
  # Characters 6, 15 and 19 of 20: the runs' middles lie 9 and 4 advances apart.
  local m1 m2 m3
  m1=$(( (${1%-*} + ${1#*-}) / 2 )); m2=$(( (${2%-*} + ${2#*-}) / 2 )); m3=$(( (${3%-*} + ${3#*-}) / 2 ))
  if [ $(( (m2 - m1) * 4 )) -gt $(( (m3 - m2) * 9 * 8 / 10 )) ] && [ $(( (m2 - m1) * 4 )) -lt $(( (m3 - m2) * 9 * 12 / 10 )) ]; then
    pass "à, – and € are drawn from the font, not as the built-in question mark"
  else
    fail "letters: the texts differ at $runs, not where à, – and € stand"
  fi
}
