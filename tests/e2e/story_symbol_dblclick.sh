# A timed double click on a library slot
# With double clicks told by time (DoubleClickMode 0): a click on slot 4 of
# Archlib1 and ESC place nothing; a real double click on the same slot then
# opens Symbol Setup, whose Details button still works (the Add or Remove
# window comes); ESC there leaves the library as it was.
story_symbol_dblclick() {
  local archlib="$XDG_DATA_HOME/Dravelin/Archlib1"
  start
  local win lib dlg setup addrm msg try
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "double click: no drawing window"; return; }
  open_archlib1 "$win" "double click" || return
  cp "$archlib" "$work/Archlib1.dbl"
  xdotool mousemove --window "$lib" 80 11 click 1
  between_clicks
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key Escape
  # The double click below must not take the single click above as its first.
  between_clicks
  xdotool mousemove --window "$lib" 80 11 click --repeat 2 --delay 80 1
  setup=$(wait_window '^Symbol Setup$')
  [ -n "$setup" ] || { give_up "double click: a real double click showed no Symbol Setup"; return; }
  pass "a real double click on a library slot opens Symbol Setup"
  xdotool mousemove --window "$setup" 90 106 click 1
  addrm=$(wait_window '^Add or Remove$')
  if [ -n "$addrm" ]; then pass "after a pick that placed nothing, Details still edits the slot"
  else fail "double click: Details showed no Add or Remove window"; fi
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key Escape
  wait_gone '^Add or Remove$' || fail "double click: ESC left the Add or Remove window open"
  setup=$(wait_window '^Symbol Setup$')
  [ -n "$setup" ] && xdotool mousemove --window "$setup" 276 170 click 1
  wait_gone '^Symbol Setup$' || fail "double click: Done left Symbol Setup open"
  end_program
  [ "$status" -eq 0 ] || { fail "double click: the session ended with $status"; }
  if cmp -s "$work/Archlib1.dbl" "$archlib"; then pass "ESC in Details left the library as it was"
  else fail "double click: the library changed"; fi
}
