# What a kill leaves and what Quit asks about is the drawing on screen: a
# 200-line drawing opened, then Ctrl+N and one line drawn, killed: the next
# start's copy holds that line alone, none of the earlier drawing's. And a
# drawing whose duplicate was saved and then taken back by Ctrl+Z makes
# Ctrl+Q ask, and Yes writes the drawing without it.
story_changed_drawing() {
  changed_draw_line "changed drawing" || return
  save_as "$changed_win" "$work/one.drw" || { give_up "changed drawing: Save As wrote nothing"; return; }
  end_program
  # The saved line, and 199 more below it: the earlier, larger drawing.
  python3 - "$work/one.drw" "$work/big.drw" <<'PY'
import struct, sys
d = bytearray(open(sys.argv[1], 'rb').read())
S, O, C, P = struct.unpack('>4H', d[4:12])
line = d[S * 128:(S + 1) * 128]
out = d[:S * 128]
for i in range(200):
    r = bytearray(line)
    y = struct.unpack('>d', r[36:44])[0]
    struct.pack_into('>d', r, 36, y - 0.0625 * i)
    out += r
struct.pack_into('>4H', out, 4, S, 200, 0, 0)
open(sys.argv[2], 'wb').write(bytes(out))
PY
  [ "$(changed_lines "$work/big.drw" | wc -l)" = 200 ] || { fail "changed drawing: the 200-line drawing was not made"; return; }

  start "$work/big.drw"
  local win tools
  win=$(wait_window '^big\.drw$')
  tools=$(wait_window '^Tools$')
  move_messages 60 700
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "changed drawing: big.drw did not open"; return; }
  wait_drawn "$win"
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+n
  untitled() { [ "$(xdotool getwindowname "$win" 2>/dev/null)" = Untitled ]; }
  poll "$e2e_wait" untitled || { give_up "changed drawing: Ctrl+N showed no new drawing"; return; }
  changed_win=$win
  poll "$e2e_wait" changed_line_shows 0 || fail "changed drawing: the earlier drawing still shows after Ctrl+N"
  line_tool_line "$win" "$tools" 300 200 520 330
  poll "$e2e_wait" changed_line_shows 1 || { give_up "changed drawing: the new line does not show"; return; }
  killed_and_recovered Untitled
  case $? in
  1) give_up "changed drawing: the mark never said unsaved"; return ;;
  2) give_up "changed drawing: the start after the kill named no copy"; return ;;
  esac
  local held
  held=$(changed_lines "$recovered" 2>/dev/null | tr '\n' ';')
  if [ "$held" = "7.5 13 5.5 -3.25;" ]; then
    pass "after New and a kill the copy holds the one line on screen, none of the 200 before"
  else fail "changed drawing: the copy holds '${held:0:200}' (of $(changed_lines "$recovered" 2>/dev/null | wc -l) objects)"; fi
  end_program

  start "$work/one.drw"
  win=$(wait_window '^one\.drw$')
  [ -n "$win" ] || { give_up "changed drawing: one.drw did not open"; return; }
  wait_drawn "$win"
  local saved
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+d
  two() { [ "$(dlg_objects "$work/one.drw")" = 2 ]; }
  xdotool key --clearmodifiers ctrl+s
  poll "$e2e_wait" two || { give_up "changed drawing: Ctrl+D then Ctrl+S saved no duplicate"; return; }
  saved=$(changed_lines "$work/one.drw" | tr '\n' ';')
  xdotool key --clearmodifiers ctrl+z
  # The session's mark follows the drawing: unsaved once the duplicate is gone.
  poll "$e2e_wait" session_unsaved || fail "changed drawing: the mark did not say unsaved after Ctrl+Z"
  if quit_answering_yes "$win"; then
    pass "Ctrl+Q asks after a saved duplicate is taken back"
  else fail "changed drawing: Ctrl+Q asked nothing after Ctrl+Z took back the saved duplicate"; fi
  held=$(changed_lines "$work/one.drw" | tr '\n' ';')
  if [ "$held" = "7.5 13 5.5 -3.25;" ]; then pass "Yes writes the drawing without the duplicate"
  else fail "changed drawing: the file holds '$held' (saved before: '$saved')"; fi
  [ "$status" -eq 0 ] || fail "changed drawing: the session ended with $status"
}
