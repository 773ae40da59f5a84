# A person draws a line, opens the construct palette, clicks the break
# square, lays a fence across the line's middle and presses Q; Ctrl+Z takes
# the break back and Ctrl+Z again brings it back; saved and opened again, the
# drawing holds the two outer pieces. Sourced by e2e.sh, which gives start,
# drawing_window, wait_end, pass, fail and drawing_lines.
story_break() {
  local win tools con dlg f="$work/break.drw" again="$work/break-again.drw" got n
  start
  win=$(drawing_window)
  tools=$(timeout 10 xdotool search --sync --onlyvisible --name '^Tools$' 2>/dev/null | head -n 1)
  [ -n "$win" ] && [ -n "$tools" ] || { fail "break: no drawing window or tool palette"; kill -TERM "$app_pid"; wait_end; return; }
  # The line tool, a line from pixel (300, 400) to (700, 400), Q.
  xdotool mousemove --window "$tools" 13 39 click 1
  sleep 0.3
  xdotool mousemove --window "$win" 300 400 click 1
  sleep 0.2
  xdotool mousemove --window "$win" 700 400 click 1
  sleep 0.2
  xdotool key q
  # Palettes > Construct, the menu's fourth item.
  con=$(xdotool search --onlyvisible --name '^Construct$' 2>/dev/null | head -n 1)
  if [ -z "$con" ]; then
    xdotool mousemove --window "$win" 157 8 click 1
    sleep 0.5
    xdotool key Down Down Down Down Return
    con=$(timeout 10 xdotool search --sync --onlyvisible --name '^Construct$' 2>/dev/null | head -n 1)
  fi
  [ -n "$con" ] || { fail "break: Palettes > Construct showed no palette"; kill -TERM "$app_pid"; wait_end; return; }
  xdotool windowmove --sync "$con" 960 300 2>/dev/null
  # The break square (item 3, second in the top row); a fence from (450, 350) to (550, 450).
  xdotool mousemove --window "$con" 39 13 click 1
  sleep 0.3
  xdotool mousemove --window "$win" 450 350 click 1
  sleep 0.2
  xdotool mousemove --window "$win" 550 450 click 1
  sleep 0.2
  xdotool key q
  sleep 0.2
  xdotool key --clearmodifiers ctrl+z
  sleep 0.2
  xdotool key --clearmodifiers ctrl+z
  sleep 0.2
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+shift+s
  dlg=$(timeout 10 xdotool search --sync --onlyvisible --name '^Save Drawing$' 2>/dev/null | head -n 1)
  if [ -n "$dlg" ]; then
    xdotool windowfocus --sync "$dlg" 2>/dev/null
    xdotool type --delay 5 "$f"
    xdotool key alt+s
    for _ in $(seq 100); do [ -s "$f" ] && break; sleep 0.1; done
  fi
  [ -s "$f" ] || fail "break: the drawing was not saved"
  # The palette closed again, so that later starts do not find it open.
  xdotool mousemove --window "$win" 157 8 click 1
  sleep 0.5
  xdotool key Down Down Down Down Return
  for _ in $(seq 50); do xdotool search --onlyvisible --name '^Construct$' >/dev/null 2>&1 || break; sleep 0.1; done
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+q
  wait_end
  [ "$status" -eq 0 ] || { fail "break: quit after saving ended with $status"; kill -9 "$app_pid" 2>/dev/null; app_pid=; }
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
  win=$(timeout 10 xdotool search --sync --onlyvisible --name '^break\.drw$' 2>/dev/null | head -n 1)
  [ -n "$win" ] || { fail "break: break.drw did not open"; kill -TERM "$app_pid"; wait_end; return; }
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+shift+s
  dlg=$(timeout 10 xdotool search --sync --onlyvisible --name '^Save Drawing$' 2>/dev/null | head -n 1)
  if [ -n "$dlg" ]; then
    xdotool windowfocus --sync "$dlg" 2>/dev/null
    xdotool type --delay 5 "$again"
    xdotool key alt+s
    for _ in $(seq 100); do [ -s "$again" ] && break; sleep 0.1; done
  fi
  kill -TERM "$app_pid"
  wait_end
  if [ -s "$again" ] && [ "$(drawing_lines "$again")" = "$got" ]; then pass "break: reopened, the two lines read back"
  else fail "break: reopened, the drawing saved other lines"; fi
}
