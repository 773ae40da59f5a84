# A person draws a line, opens the construct palette, clicks the break
# square, lays a fence across the line's middle and presses Q; Ctrl+Z takes
# the break back and Ctrl+Z again brings it back; saved and opened again, the
# drawing holds the two outer pieces. Sourced by e2e.sh, which gives the
# helpers of lib.sh.
story_break() {
  local win tools con dlg f="$work/break.drw" again="$work/break-again.drw" got n
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "break: no drawing window or tool palette"; return; }
  # The line tool, a line from pixel (300, 400) to (700, 400), Q.
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  xdotool mousemove --window "$win" 300 400 click 1
  between_clicks
  xdotool mousemove --window "$win" 700 400 click 1
  between_clicks
  xdotool key q
  # Palettes > Construction.
  con=$(menu_window "$win" '^Construct$' Palettes Construction)
  [ -n "$con" ] || { give_up "break: Palettes > Construct showed no palette"; return; }
  xdotool windowmove --sync "$con" 960 300 2>/dev/null
  # The break square (item 3, second in the top row); a fence from (450, 350) to (550, 450).
  xdotool mousemove --window "$con" 39 13 click 1
  between_clicks
  xdotool mousemove --window "$win" 450 350 click 1
  between_clicks
  xdotool mousemove --window "$win" 550 450 click 1
  between_clicks
  xdotool key q
  xdotool key --clearmodifiers ctrl+z
  xdotool key --clearmodifiers ctrl+z
  save_as "$win" "$f" || fail "break: the drawing was not saved"
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "break: quit after saving ended with $status"
  # Two lines on one row with a gap where the fence lay, each running on from an end of the line.
  got=$(drawing_lines "$f" 2>/dev/null)
  n=$(printf '%s\n' "$got" | grep -c .)
  if [ "$n" -eq 2 ] && printf '%s\n' "$got" | python3 -c '
import sys
rows = sorted(tuple(map(float, l.split())) for l in sys.stdin if l.strip())
(x1, y1, dx1, dy1), (x2, y2, dx2, dy2) = rows
ok = y1 == y2 and dy1 == 0 and dy2 == 0 and dx1 > 0 and dx2 > 0 and x1 + dx1 < x2
sys.exit(0 if ok else 1)'; then
    pass "break: the fence took the middle out of the line, after Undo and Redo"
  else
    fail "break: the saved drawing holds $n lines: $(printf '%s' "$got" | tr '\n' ';')"
  fi
  # Opened again and saved under another name, it holds the same two lines.
  start "$f"
  win=$(wait_window '^break\.drw$')
  [ -n "$win" ] || { give_up "break: break.drw did not open"; return; }
  save_as "$win" "$again"
  end_program
  if [ -s "$again" ] && [ "$(drawing_lines "$again")" = "$got" ]; then pass "break: reopened, the two lines read back"
  else fail "break: reopened, the drawing saved other lines"; fi
}
