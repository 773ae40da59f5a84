# A drawing opened, then a folder made under the name of the file that keeps
# its level names: a line and Ctrl+S give an alert, and the drawing file on
# disk stays byte for byte as it was, the folder still a folder and nothing
# of the save left beside them. With the folder gone, Ctrl+S writes the
# drawing and its level names.
story_companion_folder() {
  local dir="$work/site" f="$work/site/plan.drw" win tools alert listing before
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$work/plan" "$f"
  before=$(dlg_objects "$f")
  start "$f"
  win=$(wait_window '^plan\.drw$')
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "companion folder: no window titled plan.drw, or no tool palette"; return; }
  move_messages 60 700
  mkdir "$dir/._plan.drw"
  line_tool_line "$win" "$tools" 300 200 520 330
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+s
  alert=$(wait_window '^Dravelin$')
  [ -n "$alert" ] || { give_up "companion folder: Ctrl+S said nothing"; return; }
  xdotool windowfocus --sync "$alert" 2>/dev/null
  xdotool key Return
  wait_gone_id "$alert" || { give_up "companion folder: the alert stayed"; return; }
  listing=$(cd "$dir" && find . | LC_ALL=C sort | tr '\n' ' ')
  if cmp -s "$work/plan" "$f" && [ -d "$dir/._plan.drw" ] && [ "$listing" = ". ./._plan.drw ./plan.drw " ]; then
    pass "companion folder: Ctrl+S says it and leaves plan.drw as it was"
  else
    fail "companion folder: after Ctrl+S plan.drw holds $(dlg_objects "$f") objects ($before before); the folder holds $listing"
  fi
  rmdir "$dir/._plan.drw"
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+s
  one_more() { [ "$(dlg_objects "$f")" = $((before + 1)) ] && [ -f "$dir/._plan.drw" ]; }
  if poll "$e2e_wait" one_more && wait_file "$dir/._plan.drw"; then
    pass "companion folder: with the folder gone Ctrl+S writes plan.drw and its level names"
  else
    fail "companion folder: the second Ctrl+S left $(dlg_objects "$f") objects"
  fi
  # Saved: the session's end asks nothing.
  end_program
  [ "$status" -eq 0 ] || fail "companion folder: the session ended with $status"
}
