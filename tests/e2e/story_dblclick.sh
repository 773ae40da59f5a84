# Double click on a palette square (the line tool's settings)
# A real double click on the line tool opens its settings window, whose
# Cancel (Escape) closes it; the program goes on and ends normally.
story_dblclick() {
  start
  local win tools dlg
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "double click: no drawing window or tool palette"; return; }
  xdotool mousemove --window "$tools" 13 39 click --repeat 2 --delay 80 1
  dlg=$(wait_window '^Line$')
  if [ -n "$dlg" ]; then
    pass "a double click on the line tool opens its settings"
    dialog_cancel "$dlg" || fail "double click: Cancel left the line settings open"
  else
    fail "double click: the line tool's settings did not open"
  fi
  end_program
  [ "$status" -eq 0 ] || { fail "double click: the session ended with $status"; }
}
