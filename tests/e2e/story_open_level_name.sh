# A level name typed into the Levels window and left there, its cell still
# open when the person clicks the drawing window, is the drawing's. The
# person saves a drawing as plan.drw, opens it again, types "Walls" as
# level 1's name and presses Ctrl+S from the drawing window: the names kept
# beside plan.drw call level 1 "Walls". Types "Doors", leaves it open and
# quits: the question to save comes, Yes keeps "Doors". Opens it once more,
# types "Stairs" and the session ends (SIGTERM): the recovery copy's names
# say "Stairs", plan.drw's still "Doors". Sourced by e2e.sh.

# Level 1's row in the Levels window: its number cell, and a strip at the
# right of its name cell that an open cell's field shows white and a chosen
# row's highlight fills.
open_name_row=77
open_name_strip="200 72 30 10"

open_name_strip_ink() { window_ink "$1" $open_name_strip; }
open_name_chosen() { [ "$(open_name_strip_ink "$1")" -eq 300 ]; }
open_name_editing() { [ "$(open_name_strip_ink "$1")" -eq 0 ]; }

# In the Levels window $1, level 1's row chosen by its number, then its name
# cell opened with a double click and $2 typed over its text; false when
# the row or the cell never showed so, or the window never took the keys.
open_name_type() {
  xdotool mousemove --window "$1" 40 $open_name_row click 1
  poll "$e2e_wait" open_name_chosen "$1" || return 1
  between_clicks
  xdotool mousemove --window "$1" 150 $open_name_row click --repeat 2 --delay 80 1
  poll "$e2e_wait" open_name_editing "$1" && poll "$e2e_wait" keys_in Levels || return 1
  xdotool key ctrl+a
  xdotool type --delay 20 "$2"
}

# The drawing window $1 made the active one with a click on its title bar,
# the Levels window $2 keeping its cell open; false, saying which ($3 names
# the time), when the drawing window never took the keys or the cell closed.
open_name_leave() {
  local left top right bottom
  read -r left top right bottom < <(pal_frame "$1")
  between_clicks
  xdotool mousemove $((left + 300)) $((top + 8)) click 1
  if ! poll "$e2e_wait" keys_in plan.drw; then give_up "open level name: a click did not give the drawing window the keys $3"; return 1; fi
  open_name_editing "$2" && return 0
  give_up "open level name: the name cell closed when the drawing window became active $3"
  return 1
}

# plan.drw opened and the Levels window shown (it may come back open).
open_name_start() {
  start "$work/plan.drw"
  win=$(wait_window '^plan\.drw$')
  [ -n "$win" ] || return 1
  move_messages 960 600
  lv=$(window_named '^Levels$')
  [ -n "$lv" ] || lv=$(menu_window "$win" '^Levels$' Settings Levels)
  [ -n "$lv" ] || return 1
  xdotool windowmove --sync "$lv" 840 60 2>/dev/null
}

open_name_is() { [ "$(kept_level_name "$1" 1)" = "$2" ]; }

story_open_level_name() {
  local win tools lv copy plan="$work/plan.drw"
  needs_window_manager story_open_level_name || return
  start_at_tools || { give_up "open level name: no drawing window or tool palette"; return; }
  draw_test_line "$win" "$tools" || { give_up "open level name: the line did not show"; return; }
  save_as "$win" "$plan" || { give_up "open level name: plan.drw was not saved"; return; }
  end_program
  open_name_is "$plan" "Level 1" || { fail "open level name: plan.drw starts with level 1 named '$(kept_level_name "$plan" 1)'"; return; }

  open_name_start || { give_up "open level name: plan.drw showed no Levels window"; return; }
  open_name_type "$lv" Walls || { give_up "open level name: level 1's name cell did not open"; return; }
  open_name_leave "$win" "$lv" "after Walls" || return
  xdotool key --clearmodifiers ctrl+s
  if poll "$e2e_wait" open_name_is "$plan" Walls; then pass "open level name: Ctrl+S keeps the name left open beside plan.drw"
  else fail "open level name: after Ctrl+S plan.drw's level 1 is '$(kept_level_name "$plan" 1)', not Walls"; fi

  open_name_type "$lv" Doors || { give_up "open level name: the name cell did not open again"; return; }
  open_name_leave "$win" "$lv" "after Doors" || return
  # The drawing window has the keys already: focusing it again is not what a person does.
  if quit_answering_yes ""; then pass "open level name: Quit asks to save a name left open"
  else fail "open level name: Quit asked nothing with a name left open"; fi
  [ "$status" -eq 0 ] || fail "open level name: Quit ended the program with $status"
  if open_name_is "$plan" Doors; then pass "open level name: Yes keeps the name beside plan.drw"
  else fail "open level name: after Quit plan.drw's level 1 is '$(kept_level_name "$plan" 1)', not Doors"; fi

  open_name_start || { give_up "open level name: plan.drw showed no Levels window the last time"; return; }
  open_name_type "$lv" Stairs || { give_up "open level name: the name cell did not open the last time"; return; }
  open_name_leave "$win" "$lv" "after Stairs" || return
  end_program
  [ "$status" -eq 0 ] || fail "open level name: SIGTERM ended the program with $status"
  copy=$(ls "$XDG_DATA_HOME/Dravelin"/Recovered\ plan\ *.drw 2>/dev/null | head -n 1)
  if [ -n "$copy" ] && open_name_is "$copy" Stairs; then pass "open level name: the ended session's recovery copy keeps the name left open"
  else fail "open level name: recovery copy '$copy' has level 1 '$([ -n "$copy" ] && kept_level_name "$copy" 1)', not Stairs"; fi
  open_name_is "$plan" Doors || fail "open level name: after SIGTERM plan.drw's level 1 is '$(kept_level_name "$plan" 1)', not Doors"
}
