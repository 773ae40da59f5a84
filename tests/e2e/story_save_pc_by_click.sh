# Save As in the PC form, chosen by clicking the format pop-up of the save
# dialog's option area and then its PC entry; the name has no extension, so
# the one the form gives shows the choice; reopened and saved natively, the
# records are the original's.
story_save_pc_by_click() {
  dlg_start_plan || { give_up "save by click: no window titled plan"; return; }
  dlg_save_dialog "$win" || { give_up "save by click: no save dialog"; return; }
  local WINDOW= X= Y= SCREEN= popup= pw ph try pop_WIDTH=0 pop_HEIGHT=0
  # The list opens under the pointer (no window under it, 0, is not the list).
  popup_open() {
    eval "$(xdotool getmouselocation --shell)"
    [ -n "$WINDOW" ] && [ "$WINDOW" != 0 ] && [ "$WINDOW" != "$dlg" ]
  }
  # The pop-up: the right column of the area along the dialog's bottom. A
  # click that came before the dialog took clicks is given again.
  for try in 1 2 3; do
    xdotool mousemove --window "$dlg" $((dw - 166)) $((dh - 27)) click 1
    poll $((e2e_wait / 3)) popup_open && { popup=$WINDOW; break; }
  done
  if [ -n "$popup" ]; then
    eval "$(xdotool getwindowgeometry --shell "$popup" | sed 's/^/pop_/')"
    pw=$pop_WIDTH ph=$pop_HEIGHT
    # Two entries, the current one over the pop-up: the PC entry is the lower.
    xdotool mousemove --window "$popup" $((pw / 2)) $((ph * 3 / 4)) click 1
    wait_gone_id "$popup"
  else
    fail "save by click: the format pop-up showed no list"
  fi
  dlg_name "$dlg" "$dh" "$work/dlg-pc"
  xdotool key alt+s
  wait_gone '^Save Drawing$'
  local v
  win=$(wait_window '^dlg-pc\.2d$')
  v=$(od -A n -t u1 -j 2 -N 2 "$work/dlg-pc.2d" 2>/dev/null | tr -s ' ')
  if [ -n "$win" ] && [ "$v" = " 70 0" ] && [ ! -e "$work/._dlg-pc.2d" ]; then
    pass "the save dialog's format pop-up, clicked, saves a PC drawing"
  else fail "save by click: no PC drawing dlg-pc.2d (version bytes '$v')"; fi
  [ -n "$win" ] && { xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key --clearmodifiers ctrl+q; }
  wait_end
  [ "$status" -eq 0 ] || { fail "save by click: quit ended with $status"; }
  [ -f "$work/dlg-pc.2d" ] || return
  start "$work/dlg-pc.2d"
  win=$(wait_window '^dlg-pc\.2d$')
  [ -n "$win" ] || { give_up "save by click: dlg-pc.2d did not open"; return; }
  wait_drawn "$win"
  if dlg_save_dialog "$win" "$work/dlg-pc-again"; then
    xdotool key alt+s
    wait_gone '^Save Drawing$'
  fi
  wait_window '^dlg-pc-again\.drw$' >/dev/null
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+q
  wait_end
  [ "$status" -eq 0 ] || { fail "save by click: quit after reopening ended with $status"; }
  if [ -f "$work/dlg-pc-again.drw" ] && cmp -s <(file_records "$work/plan") <(file_records "$work/dlg-pc-again.drw"); then
    pass "the PC drawing saved by click reads back the original's records"
  else fail "save by click: the PC drawing does not read back the original's records"; fi
}
