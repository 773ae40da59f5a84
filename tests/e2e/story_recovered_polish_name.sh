# A drawing whose file name holds Polish letters a drawing's text lacks
# ("Plan sytuacyjny łódź.drw", one line), changed by a second line and ended
# by the session (SIGTERM): the recovery copy in the data folder is named
# with those letters and holds both lines; no file there is named with "?"
# in their place, and the drawing's own file keeps its one line.
story_recovered_polish_name() {
  local file="$work/Plan sytuacyjny łódź.drw" data="$XDG_DATA_HOME/Dravelin" win tools copy n
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "no drawing window or tool palette"; return; }
  move_messages 60 700
  line_tool_line "$win" "$tools" 300 200 520 330
  save_as "$win" "$work/plain.drw" || { give_up "plain.drw was not saved"; return; }
  end_program
  mv "$work/plain.drw" "$file" && mv "$work/._plain.drw" "$work/._Plan sytuacyjny łódź.drw" ||
    { give_up "the saved drawing could not be renamed"; return; }
  start "$file"
  win=$(wait_window '^Plan sytuacyjny łódź\.drw$')
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "no window titled with the Polish name, or no tool palette"; return; }
  move_messages 60 700
  draw_test_line "$win" "$tools" || { give_up "the second line did not show"; return; }
  end_program
  [ "$status" -eq 0 ] || fail "the session's end ended the program with $status"
  copy=$(ls "$data"/Recovered\ Plan\ sytuacyjny\ łódź\ *.drw 2>/dev/null | head -n 1)
  n=$( [ -n "$copy" ] && drawing_lines "$copy" | wc -l)
  if [ "${n:-0}" -eq 2 ]; then pass "the recovery copy is named $(basename "$copy") and holds both lines"
  else fail "no recovery copy named with the drawing's letters holds 2 lines: $(ls "$data" | tr '\n' ' ')"; fi
  [ -z "$(ls -a "$data" | grep -F '?')" ] || fail "a file in the data folder is named with ?: $(ls -a "$data" | grep -F '?')"
  [ "$(drawing_lines "$file" | wc -l)" -eq 1 ] || fail "the drawing's own file was changed"
}
