# Undelete shows what it offers, in a Previous/Next window on the screen
# below the menu bar. Three lines across the drawing at window
# rows 300, 400 and 500; the first and the third are clicked and deleted,
# and the middle one is left current, in the highlight colour. Edit >
# Undelete opens the Previous/Next window: one deleted line flashes on the
# screen while the middle one shows plain black; Next (more than once where
# the walk offers something too small to see) makes the other deleted line
# flash and the first one no more; Accept brings that one
# back and Cancel ends. The saved drawing holds the middle line and the one
# brought back, at the places worked out from the view (40 pixels an inch,
# window pixel (300, 400) at (7.5, 8)). Sourced by e2e.sh.

# "dark coloured" pixels of window $1's rows $2-6..$2+6 over columns 350-650,
# read by the story's probe: a flash lasts a tenth of a second, and a
# reader started for each dump of a loaded machine sees too few of them.
story_undelete_row() {
  window_shot "$1" "$work/undel.xwd" && probe tones "$work/undel.xwd" 350 $(($2 - 6)) 301 13 || echo "0 0"
}
# True once the line of row $2 shows dark in window $1 (a flash is caught
# in one dump of several).
story_undelete_dark() { set -- $(story_undelete_row "$1" "$2"); [ "$1" -gt 200 ]; }
# True while the line of row $2 shows plain black in window $1, none of it
# in the highlight; story_undelete_seen keeps what the dump showed.
story_undelete_plain() {
  set -- $(story_undelete_row "$1" "$2")
  story_undelete_seen="$1 dark and $2 coloured"
  [ "$1" -gt 200 ] && [ "$2" -eq 0 ]
}
# The first of rows $3... seen dark in window $1 within 15 seconds; with
# none, Next in the Previous/Next window $2 and again, up to three times
# (the walk may offer a deleted object too small to show first).
story_undelete_flashing() {
  local win=$1 sel=$2 end r try
  shift 2
  for try in 1 2 3 4; do
    end=$((SECONDS + 15))
    while [ "$SECONDS" -lt "$end" ]; do
      for r in "$@"; do
        story_undelete_dark "$win" "$r" && { echo "$r"; return 0; }
      done
    done
    xdotool mousemove --window "$sel" 140 24 click 1
  done
  return 1
}

story_undelete() {
  local win tools sel first second y shots=0 seen=0 lit=0 lines want
  start_at_tools || { give_up "undelete: no drawing window or tool palette"; return; }
  for y in 300 400 500; do
    xdotool mousemove --window "$tools" 13 39 click 1
    between_clicks
    xdotool mousemove --window "$win" 300 "$y" click 1
    between_clicks
    xdotool mousemove --window "$win" 700 "$y" click 1
    between_clicks
    xdotool key q
    between_clicks
  done
  wait_ink_above "$win" 0 350 494 300 12 || fail "undelete: the third line was not drawn"
  for y in 300 500; do
    xdotool mousemove --window "$win" 500 "$y" click 1
    between_clicks
    xdotool key Delete
    between_clicks
  done
  xdotool mousemove --window "$win" 500 400 click 1
  between_clicks
  set -- $(story_undelete_row "$win" 400)
  [ "$2" -gt 100 ] || fail "undelete: the middle line is not current ($* dark, coloured pixels)"
  menu_item "$win" Edit Undelete || fail "undelete: the Edit menu did not open"
  sel=$(wait_window '^Select$')
  [ -n "$sel" ] || { give_up "undelete: Edit > Undelete showed no Previous/Next window"; return; }
  # No window manager frames it here: its client area is what shows.
  set -- $(pal_geometry "$sel") $(pal_geometry "$win")
  if [ "$1" -ge 0 ] && [ $(($1 + $3)) -le 1280 ] && [ $(($2 + $4)) -le 800 ] && [ "$2" -ge $(($6 + 20)) ]; then
    pass "undelete: the Previous/Next window opens on the screen below the menu bar"
  else
    fail "undelete: the Previous/Next window lies at $1,$2 ($3 x $4), the drawing window's top at $6"
  fi
  first=$(story_undelete_flashing "$win" "$sel" 300 500)
  if [ -n "$first" ]; then pass "undelete: the deleted line of row $first flashes"
  else fail "undelete: no deleted line flashes on the screen"; fi
  # A flash may be seen in the dump taken as the walk begins, before the
  # screen shows the live line plain: that is waited for.
  if poll 10 story_undelete_plain "$win" 400; then pass "undelete: the live line shows plain while deleted ones are offered"
  else fail "undelete: the live line shows $story_undelete_seen pixels"; fi
  second=$((800 - ${first:-300}))
  xdotool mousemove --window "$sel" 140 24 click 1
  if [ "$(story_undelete_flashing "$win" "$sel" "$second")" = "$second" ]; then pass "undelete: Next makes the line of row $second flash"
  else fail "undelete: after Next the line of row $second never showed"; fi
  # The first offered is dark in none of several dumps now, and the live
  # line plain in each.
  for shots in 1 2 3 4 5 6 7 8; do
    story_undelete_dark "$win" "${first:-300}" && seen=$((seen + 1))
    story_undelete_plain "$win" 400 || lit=$((lit + 1))
  done
  [ "$seen" -eq 0 ] || fail "undelete: after Next the line of row $first still showed in $seen of 8 dumps"
  [ "$lit" -eq 0 ] || fail "undelete: after Next the live line showed highlighted in $lit of 8 dumps"
  xdotool mousemove --window "$sel" 230 24 click 1
  between_clicks
  xdotool mousemove --window "$sel" 320 24 click 1
  wait_gone '^Select$' || fail "undelete: Cancel left the Previous/Next window open"
  save_as "$win" "$work/undelete" || { give_up "undelete: the drawing was not saved"; return; }
  lines=$(drawing_lines "$work/undelete.drw" | sort | tr '\n' ';')
  # 40 pixels an inch, row 400 at y 8: row 300 at 10.5, row 500 at 5.5.
  if [ "$second" = 300 ]; then want="7.500 10.500 10.000 0.000;7.500 8.000 10.000 0.000;"
  else want="7.500 5.500 10.000 0.000;7.500 8.000 10.000 0.000;"; fi
  if [ "$lines" = "$want" ]; then pass "undelete: Accept brought back the line that flashed"
  else fail "undelete: the saved lines are '$lines', not '$want'"; fi
  end_program
}
