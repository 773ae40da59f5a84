# A line drawn and saved with Save As: Ctrl+N asks nothing and shows a new,
# empty, untitled drawing.
story_new_after_save() {
  changed_draw_line "new after saving" || return
  save_as "$changed_win" "$work/saved-line.drw" || { give_up "new after saving: Save As wrote nothing"; return; }
  if [ "$(changed_lines "$work/saved-line.drw")" = "7.5 13 5.5 -3.25" ] &&
     wait_window '^saved-line\.drw$' >/dev/null; then
    pass "Save As writes the drawn line and names the window"
  else fail "new after saving: the saved file holds '$(changed_lines "$work/saved-line.drw" 2>/dev/null)'"; fi
  xdotool windowfocus --sync "$changed_win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+n
  # (Nothing shows that no question will come: within three seconds none has.)
  if poll 3 has_window '^Dravelin$'; then
    fail "new after saving: Ctrl+N asked a question"
    xdotool key Escape
  else
    pass "Ctrl+N after Save As asks nothing"
  fi
  new_and_empty() { [ "$(xdotool getwindowname "$changed_win" 2>/dev/null)" = Untitled ] && changed_line_shows 0; }
  if poll "$e2e_wait" new_and_empty; then pass "Ctrl+N shows a new untitled drawing without the line"
  else fail "new after saving: the window is '$(xdotool getwindowname "$changed_win" 2>/dev/null)', the line still shows"; fi
  end_program
  [ "$status" -eq 0 ] || fail "new after saving: the session ended with $status"
}
