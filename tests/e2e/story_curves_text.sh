# Curves and text (placed with the mouse and the keyboard, saved, reopened)
# A person draws a Bezier segment with three clicks, places a line of text
# typed into the text dialog, saves the drawing, and opens it again; the
# saved file holds both records, and saving the reopened drawing keeps them.
# Checks the records of a saved drawing: one Bezier whose end lies 200
# pixels right of its start, and one text reading "Plan A".
curve_text_records() {
  file_records "$1" | python3 -c '
import struct, sys
data = sys.stdin.buffer.read()
bez = txt = 0
for i in range(0, len(data) - 127, 128):
    r = data[i:i + 128]
    if r[1] & 0x3f != 44: continue
    kind = r[78] >> 4
    f = lambda o: struct.unpack(">d", r[o:o + 8])[0]
    if kind == 6 and f(112) > 0 and abs(f(120)) < 1e-9 and f(88) > 0: bez += 1
    if kind == 4 and r[98:105] == b"Plan A\x00": txt += 1
print(bez, txt)'
}
story_curves_text() {
  start
  local win tools dlg
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  move_messages 60 700
  if [ -z "$win" ] || [ -z "$tools" ]; then
    give_up "curves: no drawing window or tool palette"; return
  fi
  # The curve tool (a Bezier chain): start, end, then the shaping click above.
  xdotool mousemove --window "$tools" 39 117 click 1
  between_clicks
  for p in "300 300" "500 300" "400 200"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key q
  # The text tool: the line typed into its dialog, dragged and dropped, then
  # an empty line ends the tool.
  xdotool mousemove --window "$tools" 39 143 click 1
  dlg=$(wait_window '^Text$')
  if [ -n "$dlg" ]; then
    pass "the text tool asks for a line"
    # Plain letters, typed quickly.
    drop_text_line "$win" "$dlg" "Plan A" "350 450" 30 || fail "the text tool did not ask for a second line"
  else
    fail "the text tool showed no dialog"
  fi
  save_as "$win" "$work/curves" native
  win=$(wait_window '^curves.drw$')
  [ -n "$win" ] && { xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key --clearmodifiers ctrl+q; }
  wait_end
  [ "$status" -eq 0 ] || { fail "curves: quit after saving ended with $status"; }
  if [ "$(curve_text_records "$work/curves.drw" 2>/dev/null)" = "1 1" ]; then
    pass "the saved drawing holds the curve and the text line"
  else fail "curves: the saved records are '$(curve_text_records "$work/curves.drw" 2>/dev/null)' (Bezier, text)"; fi
  # Reopened and saved again, the records come back the same.
  start "$work/curves.drw"
  win=$(wait_window '^curves\.drw$')
  if [ -n "$win" ]; then
    save_as "$win" "$work/curves-again" native
    win=$(wait_window '^curves-again\.drw$')
    [ -n "$win" ] && { xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key --clearmodifiers ctrl+q; }
  else
    fail "curves: the saved drawing did not open"
  fi
  wait_end
  [ "$status" -eq 0 ] || { fail "curves: the reopened session ended with $status"; }
  if [ -f "$work/curves-again.drw" ] && cmp -s <(file_records "$work/curves.drw") <(file_records "$work/curves-again.drw"); then
    pass "the curve and the text line read back the same"
  else fail "curves: the reopened drawing's records differ"; fi
}
