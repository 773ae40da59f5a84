# Dragging the handle marker
# A line drawn with the line tool and picked shows its handle marker (a
# filled square); a press on it dragged with the mouse puts the handle where
# the button is let go, and Edit > Undo (its key, Ctrl+Z) puts it back.
# Screenshots of the window find the marker.
story_drag() {
  start
  local win tools msg at= moved= back=
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  move_messages 60 700
  if [ -z "$win" ] || [ -z "$tools" ]; then
    give_up "drag: no drawing window or tool palette"; return
  fi
  # The line tool, a line from (300, 300) to (600, 300), Q; then a click on it picks it.
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  xdotool mousemove --window "$win" 300 300 click 1
  between_clicks
  xdotool mousemove --window "$win" 600 300 click 1
  between_clicks
  xdotool key q
  # marker_at SHOT X Y R [line]: find_marker on a fresh dump, true when found.
  marker_at() { xwd -silent -id "$win" >"$work/$1.xwd" 2>/dev/null && at=$(find_marker "$work/$1.xwd" "${@:2}") && [ -n "$at" ]; }
  poll "$e2e_wait" marker_at drag0 450 300 10 line || { give_up "drag: the line does not show"; return; }
  xdotool mousemove --window "$win" $at click 1
  poll "$e2e_wait" marker_at drag1 450 300 200 || { give_up "drag: the picked line shows no handle marker"; return; }
  set -- $at
  local hx=$1 hy=$2
  pass "the picked line shows its handle marker at $hx,$hy"
  # Press on the marker, drag it 60 right and 40 up, let go. The button is
  # held while the pointer moves, as a hand does: nothing shows when the
  # program has taken each step. The press comes no sooner after the click
  # that picked the line than a person's: closer, the two are a double click.
  between_clicks
  press_held "$win" "$hx" "$hy"
  for s in 1 2 3 4; do
    drag_to "$win" $((hx + 15 * s)) $((hy - 10 * s)) || fail "drag: step $s of the drag showed nothing new"
  done
  xdotool mouseup 1
  xdotool mousemove --window "$win" 700 500
  moved_there() { marker_at drag2 $((hx + 60)) $((hy - 40)) 6 && moved=$at && ! find_marker "$work/drag2.xwd" "$hx" "$hy" 2 | grep -q .; }
  if poll "$e2e_wait" moved_there; then
    pass "the handle marker dragged with the mouse moves there"
  else fail "drag: the marker did not move (at '$moved')"; fi
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+z
  back_again() { marker_at drag3 "$hx" "$hy" 2 && back=$at && ! find_marker "$work/drag3.xwd" $((hx + 60)) $((hy - 40)) 6 | grep -q .; }
  if poll "$e2e_wait" back_again; then
    pass "Edit > Undo puts the handle back"
  else fail "drag: Undo left the marker away (at '$back')"; fi
  # Saved, the line is as drawn: (300, 300) to (600, 300) of the window on
  # the 0.25 increment.
  save_as "$win" "$work/dragged.drw"
  local got
  got=$(drawing_lines "$work/dragged.drw" 2>/dev/null | tr '\n' ';')
  if [ "$got" = "7.500 10.500 7.500 0.000;" ]; then pass "drag: after Undo the saved line is the one drawn"
  else fail "drag: after Undo the saved drawing holds '$got'"; fi
  end_program
  [ "$status" -eq 0 ] || fail "the drag session ended with $status"
}
