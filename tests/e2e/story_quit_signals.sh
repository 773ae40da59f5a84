# The session ends (SIGTERM) while a question or dialog waits for a person
# The person draws a line, saves it as plan.drw and draws a second; then,
# in three sessions, the session ends while something modal waits: the
# question whether to replace plan.drw that Save As asks, the question
# whether to save the changes that New asks, the open dialog, and the
# toolkit's own "not found" box over it for a name typed that is not there
# (a box with a loop of its own, over the dialog of the same title). Each time
# the program ends at once with status 0, plan.drw keeps its one line, and
# the recovery copy in the data folder holds both lines.
quit_signal_copy() {
  local what=$1 copy n
  kill -TERM "$app_pid" 2>/dev/null
  wait_end
  [ "$status" -eq 0 ] || fail "SIGTERM during $what: the program ended with $status"
  copy=$(ls "$XDG_DATA_HOME/Dravelin"/Recovered\ plan\ *.drw 2>/dev/null | head -n 1)
  n=$( [ -n "$copy" ] && drawing_lines "$copy" | wc -l)
  if [ "${n:-0}" -eq 2 ]; then pass "SIGTERM during $what ends the program with a recovery copy of both lines"
  else fail "SIGTERM during $what: recovery copy '${copy}' holds ${n:-no} lines, not 2"; fi
  [ "$(drawing_lines "$work/plan.drw" | wc -l)" -eq 1 ] || fail "SIGTERM during $what changed plan.drw"
}
# Starts with plan.drw open and a second line drawn.
plan_and_a_second_line() {
  start "$work/plan.drw"
  win=$(wait_window '^plan\.drw$')
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || return 1
  move_messages 960 600
  line_tool_line "$win" "$tools" 300 250 600 200
  wait_ink_above "$win" 0 290 190 320 70
}
story_quit_signals() {
  local win tools q
  start_at_tools || { give_up "no drawing window or tool palette"; return; }
  draw_test_line "$win" "$tools" || { give_up "the first line did not show"; return; }
  save_as "$win" "$work/plan.drw" || { give_up "plan.drw was not saved"; return; }
  end_program
  plan_and_a_second_line || { give_up "plan.drw did not open to a second line"; return; }
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+shift+s
  q=$(wait_window '^Save Drawing$')
  [ -n "$q" ] || { give_up "Save As showed no save dialog"; return; }
  xdotool windowfocus --sync "$q" 2>/dev/null
  xdotool key alt+s
  if [ -n "$(wait_window '^Dravelin$')" ]; then quit_signal_copy "the question whether to replace plan.drw"
  else give_up "Save As over plan.drw asked nothing"; fi

  plan_and_a_second_line || { give_up "plan.drw did not open to a second line"; return; }
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+n
  if [ -n "$(wait_window '^Dravelin$')" ]; then quit_signal_copy "the question whether to save the changes"
  else give_up "New asked nothing"; fi

  plan_and_a_second_line || { give_up "plan.drw did not open to a second line"; return; }
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+o
  if [ -n "$(wait_window '^Choose a drawing to open$')" ]; then quit_signal_copy "the open dialog"
  else give_up "Open showed no dialog"; fi

  plan_and_a_second_line || { give_up "plan.drw did not open to a second line"; return; }
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+o
  q=$(wait_window '^Choose a drawing to open$')
  [ -n "$q" ] || { give_up "Open showed no dialog"; return; }
  xdotool windowfocus --sync "$q" 2>/dev/null
  xdotool type --delay 20 "nothere.drw"
  xdotool key Return
  if poll "$e2e_wait" two_windows '^Choose a drawing to open$'; then quit_signal_copy "the not-found box over the open dialog"
  else give_up "a name not there showed no box"; fi
}
# True once two visible windows are titled $1.
two_windows() { [ "$(xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l)" -ge 2 ]; }
