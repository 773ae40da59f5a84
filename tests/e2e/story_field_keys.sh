# A field's editing keys are the field's. The text tool's dialog: "abc"
# typed, then Ctrl+A selects it all (not the drawing's Select All), Ctrl+X
# cuts it, "q" is typed and Ctrl+V pastes the cut text after it. Placed and
# saved, the drawing's text reads "qabc". Sourced by e2e.sh.

story_field_keys() {
  local win tools dlg
  start_at_tools || { give_up "field keys: no drawing window or tool palette"; return; }
  xdotool mousemove --window "$tools" 39 143 click 1
  dlg=$(wait_window '^Text$')
  [ -n "$dlg" ] || { give_up "field keys: the text tool showed no dialog"; return; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool type --delay 60 "abc"
  xdotool key --delay 60 ctrl+a ctrl+x
  xdotool type --delay 60 "q"
  xdotool key --delay 60 ctrl+v Return
  wait_gone '^Text$' || { give_up "field keys: Return left the text dialog open"; return; }
  xdotool mousemove --window "$win" 340 420
  xdotool mousemove --window "$win" 350 450
  between_clicks
  xdotool click 1
  dlg=$(wait_window '^Text$')
  [ -n "$dlg" ] && { xdotool windowfocus --sync "$dlg" 2>/dev/null; xdotool key Return; wait_gone '^Text$'; }
  save_as "$win" "$work/keys" || { give_up "field keys: the drawing was not saved"; return; }
  if python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); sys.exit(0 if b"qabc" in d and b"abcq" not in d else 1)' "$work/keys.drw"
  then pass "field keys: Ctrl+A, Ctrl+X and Ctrl+V edit the text field"
  else fail "field keys: the saved text is not 'qabc': $(strings "$work/keys.drw" | grep -E 'a|b|c|q' | head -n 3 | tr '\n' ' ')"; fi
  end_program
}
