# A menu module's command that changes a saved dimension changes the
# drawing. The person draws a linear dimension and saves it as dims.drw.
# Opened again, the dimension is picked by its text and Edit Dimensions…
# gives it the third marker: Ctrl+Q asks whether to save the changes, and
# Return (Yes) writes the marker into dims.drw. Opened once more, Dual
# Dimensions… in millimetres in brackets, and the program is killed
# (kill -9): the next start names a recovery copy whose text is the dual
# one, and dims.drw keeps its own. Sourced by e2e.sh, which gives the
# helpers of lib.sh (and story_assoc.sh).

# dims.drw opened and its dimension picked by its text; false when it did
# not open.
module_changes_open() {
  start "$work/dims.drw"
  win=$(wait_window '^dims\.drw$')
  [ -n "$win" ] || return 1
  wait_drawn "$win" || true
  move_messages 960 600
  xdotool mousemove --window "$win" 500 345 click 1
  between_clicks
}

story_module_changes() {
  local dlg got before
  start
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "module changes: no drawing window"; return; }
  wait_drawn "$win" || true
  draw_linear_dimension "$win" || { give_up "module changes: Palettes > Dimensions showed no palette"; return; }
  between_clicks
  save_as "$win" "$work/dims.drw" || { give_up "module changes: dims.drw was not saved"; return; }
  end_program
  before=$(assoc_dimension "$work/dims.drw")
  [ -n "$before" ] || { fail "module changes: no linear dimension was saved"; return; }
  [ "$(cut -d'|' -f3 <<<"$before")" != 2 ] || { fail "module changes: the dimension was drawn with marker 2"; return; }

  module_changes_open || { give_up "module changes: dims.drw did not open"; return; }
  assoc_arch "$win" "Edit Dimensions"
  dlg=$(wait_window '^Edit Dimension$')
  [ -n "$dlg" ] || { give_up "module changes: Edit Dimensions… showed no dialog"; return; }
  xdotool mousemove --window "$dlg" 246 116 click 1
  dialog_ok "$dlg" || { give_up "module changes: the edit dimension dialog stayed open"; return; }
  if quit_answering_yes "$win"; then pass "module changes: Quit asks to save a dimension Edit Dimensions changed"
  else fail "module changes: Quit asked nothing after Edit Dimensions"; fi
  got=$(assoc_dimension "$work/dims.drw")
  if [ "$(cut -d'|' -f3 <<<"$got")" = 2 ]; then pass "module changes: Yes wrote the new marker into dims.drw"
  else fail "module changes: after Yes dims.drw holds $got"; fi
  before=$got

  module_changes_open || { give_up "module changes: dims.drw did not open the second time"; return; }
  assoc_dual_brackets "$win" || { give_up "module changes: Dual Dimensions… showed no dialog or kept it open"; return; }
  killed_and_recovered dims
  case $? in
  1) fail "module changes: the session's mark never said unsaved after Dual Dimensions" ;;
  2) fail "module changes: the start after the kill named no recovery copy" ;;
  esac
  got=$([ -n "$recovered" ] && assoc_dimension "$recovered")
  case $(cut -d'|' -f2 <<<"$got") in
  *" ["*"]") pass "module changes: after a kill the recovery copy holds the dual text $(cut -d'|' -f2 <<<"$got")" ;;
  *) fail "module changes: the copy '${recovered}' after the kill holds ${got:-no dimension}" ;;
  esac
  got=$(assoc_dimension "$work/dims.drw")
  [ "$got" = "$before" ] || fail "module changes: the kill changed dims.drw to $got (was $before)"
  end_program
}
