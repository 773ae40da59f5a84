# File > Merge Drawing with "Merge as a group" clicked in the dialog's option
# area; then Save As with "The selected group only" clicked (it is offered
# only while there is a group): the file holds just the merged objects.
story_merge_group_by_click() {
  dlg_start_plan || { give_up "merge by click: no window titled plan"; return; }
  local mdlg
  mdlg=$(menu_window "$win" '^Choose a drawing to merge$' File "Merge Drawing") ||
    { give_up "merge by click: File > Merge Drawing showed no dialog"; return; }
  eval "$(xdotool getwindowgeometry --shell "$mdlg" | sed 's/^/m_/')"
  # The first check box of the area along the dialog's bottom.
  xdotool mousemove --window "$mdlg" 28 $((m_HEIGHT - 52)) click 1
  between_clicks
  dlg_name "$mdlg" "$m_HEIGHT" "$work/plan"
  xdotool key alt+o
  wait_gone '^Choose a drawing to merge$' || { give_up "merge by click: the dialog stayed"; return; }
  if dlg_save_dialog "$win"; then
    # The second radio button of the area: the selected group only.
    xdotool mousemove --window "$dlg" 28 $((dh - 26)) click 1
    between_clicks
    dlg_name "$dlg" "$dh" "$work/dlg-group"
    xdotool key alt+s
    wait_gone '^Save Drawing$'
  else
    fail "merge by click: no save dialog"
  fi
  # A part saved keeps the window's title: the file tells it is done.
  wait_file "$work/dlg-group.drw"
  end_program
  local want got
  want=$(dlg_objects "$work/plan") got=$(dlg_objects "$work/dlg-group.drw")
  if [ -n "$want" ] && [ "$want" -gt 0 ] && [ "$got" = "$want" ]; then
    pass "a merge as a group, its box clicked, saves alone as the selected group"
  else fail "merge by click: the group saved holds '$got' objects, the merged drawing $want"; fi
}
