# Walls (chain mode, a room of four walls, saved and read back)
# The person opens the wall tool's settings, chooses one chain and a width of 1
# in its settings, draws a room of four chained walls with five clicks, ends
# with Q; the tool palette closed, F1 brings it back and leaves the keys in
# the drawing window. Saved and opened again, the file holds two lines per
# wall; every corner is mitred, the closing one too.
story_walls() {
  start
  local win tools dlg mlin f
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "walls: no drawing window or tool palette"; return; }
  # Ctrl+Shift+F2 stands for a double click on the wall tool: its settings.
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool mousemove --window "$win" 500 400
  xdotool key --clearmodifiers ctrl+shift+F2
  dlg=$(wait_window '^Multi-line settings$')
  [ -n "$dlg" ] || { give_up "walls: the wall settings did not open"; return; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool mousemove --window "$dlg" 60 51 click 1
  replace_field "$dlg" 200 212 1
  replace_field "$dlg" 180 246 2
  dialog_ok "$dlg"
  mlin=$(wait_window '^Multi-line$')
  if [ -n "$mlin" ]; then pass "the wall command runs with the multi-line palette"; else fail "walls: no multi-line palette"; fi
  # If the double click left the command waiting, a single click starts it.
  [ -n "$mlin" ] || xdotool mousemove --window "$tools" 39 39 click 1
  between_clicks
  for p in "300 200" "650 200" "650 450" "300 450" "300 200"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  xdotool key q
  # A tool's key brings the closed tool palette back of itself: the keys
  # stay in the drawing window, where Q ends the line command F1 starts.
  menu_item_keys "$win" Palettes Tools && wait_gone '^Tools$' || fail "walls: Palettes > Tools left the tool palette open"
  keys_to "$win" || fail "walls: the drawing window did not get the keys"
  xdotool key F1
  if [ -n "$(wait_window '^Tools$')" ] && poll 10 keys_at "$win"; then
    pass "the tool palette a tool's key brings back leaves the keys in the drawing window"
  else fail "walls: after F1 brought the tool palette back the keys are not in the drawing window"; fi
  keys_to "$win"
  xdotool key q
  save_as "$win" "$work/room" native
  f="$work/room.drw"
  wait_window '^room\.drw$' >/dev/null
  xdotool key --clearmodifiers ctrl+q
  wait_end
  [ "$status" -eq 0 ] || { fail "walls: quit after saving ended with $status"; }
  [ -f "$f" ] || { fail "walls: room.drw was not saved"; return; }
  local verdict
  verdict=$(file_records "$f" | python3 -c '
import struct, sys
data = sys.stdin.buffer.read()
recs = [data[i:i + 128] for i in range(0, len(data), 128)]
lines = []
for r in recs:
    if struct.unpack(">H", r[0:2])[0] & 63 != 44 or r[78] >> 4 != 1:
        print("not a line record"); sys.exit()
    x, y, dx, dy = struct.unpack(">dd", r[28:44]) + struct.unpack(">dd", r[80:96])
    lines.append((dx * dx + dy * dy) ** 0.5)
if len(lines) != 8:
    print("%d records" % len(lines)); sys.exit()
# The faces of a wall differ by the width at each mitred end.
diffs = [round(abs(lines[i] - lines[i + 1]), 6) for i in range(0, 8, 2)]
print("ok" if diffs == [2, 2, 2, 2] else "face lengths differ by %s" % diffs)
')
  if [ "$verdict" = ok ]; then pass "the room's four chained walls are saved mitred"; else fail "walls: $verdict"; fi
  reopens "$f" "the saved room opens again" walls
}
