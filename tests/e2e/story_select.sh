# A person draws three lines, chooses Select All and drags the group with the
# move tool; saved and reopened, all three have moved by the same step.
# Delete takes them away and Undo brings them back. Sourced by e2e.sh, which
# gives the helpers of lib.sh.
story_select() {
  local win tools before after moved back dlg
  # Saves under $2 in the work folder; true once the window is titled so.
  select_save() {
    save_as "$1" "$work/$2" || { fail "select: Save As wrote no $2"; return 1; }
    [ -n "$(wait_window "^${2//./\\.}\$")" ] || { fail "select: the window is not titled $2 after saving"; return 1; }
  }
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "select: no drawing window or tool palette"; return; }
  # Three lines with the line tool, then Q.
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  for p in "300 260" "520 260" "520 430" "300 430"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  xdotool key q
  select_save "$win" select-drawn.drw || { end_program; return; }
  win=$(wait_window '^select-drawn\.drw$')
  before=$(drawing_lines "$work/select-drawn.drw")
  [ "$(printf '%s\n' "$before" | grep -c .)" -eq 3 ] || fail "select: $(printf '%s\n' "$before" | grep -c .) lines drawn, not 3"
  # Select All, then the move tool: the group's outline follows the pointer
  # until the click 90 pixels right and 60 down.
  # The move tool moves the selection only once Select All has shown it; a
  # tool clicked before then takes the last line alone.
  local lit
  lit=$(window_highlight "$win")
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+a
  poll "$e2e_wait" highlight_above "$win" $((lit + 100)) ||
    fail "select: Select All showed no selection ($lit highlighted pixels before, $(window_highlight "$win") after)"
  xdotool mousemove --window "$tools" 13 169 click 1
  between_clicks
  xdotool mousemove --window "$win" 400 330
  between_clicks
  xdotool mousemove --window "$win" 490 390 click 1
  select_save "$win" select-moved.drw || { end_program; return; }
  xdotool key --clearmodifiers ctrl+q
  wait_end
  [ "$status" -eq 0 ] || { fail "select: quit after the move ended with $status"; }
  # Every line moved by one and the same step, none changed its length.
  moved=$(python3 - "$before" "$(drawing_lines "$work/select-moved.drw")" <<'PY'
import sys
a = [list(map(float, l.split())) for l in sys.argv[1].splitlines() if l.strip()]
b = [list(map(float, l.split())) for l in sys.argv[2].splitlines() if l.strip()]
if len(a) != 3 or len(b) != 3: print("count"); sys.exit()
steps = {(round(q[0] - p[0], 3), round(q[1] - p[1], 3)) for p, q in zip(a, b)}
same_shape = all(abs(p[2] - q[2]) < 1e-3 and abs(p[3] - q[3]) < 1e-3 for p, q in zip(a, b))
s = next(iter(steps))
print("ok" if len(steps) == 1 and same_shape and s[0] > 0 and s[1] < 0 else "bad %s" % sorted(steps))
PY
)
  if [ "$moved" = ok ]; then pass "select: Select All and the move tool move all three lines alike"
  else fail "select: after the move: $moved"; fi
  # Reopened: the moved lines; Delete takes them all, Undo brings them back.
  start "$work/select-moved.drw"
  win=$(wait_window '^select-moved\.drw$')
  [ -n "$win" ] || { give_up "select: the moved drawing did not open"; return; }
  # What is drawn over the middle of the window, in any colour but the
  # paper's, the pointer (and its cross-hair) off the drawing.
  eval "$(xdotool getwindowgeometry --shell "$win")"
  ink() {
    xdotool mousemove --window "$tools" 13 13
    screen_shot "$work/select-$1.xwd"
    python3 - "$work/select-$1.xwd" $((X + 200)) $((Y + 60)) 800 580 <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
x, y, w, h = map(int, sys.argv[2:])
print(sum(1 for j in range(y, y + h) for i in range(x, x + w) if sum(d.rgb(i, j) or (255, 255, 255)) < 700))
PY
  }
  tools=$(wait_window '^Tools$')
  local ink_before ink_after
  drawn() { ink_before=$(ink before); [ "$ink_before" -gt 300 ]; }
  poll "$e2e_wait" drawn
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+a
  xdotool key Delete
  deleted() { ink_after=$(ink deleted); [ "$ink_after" -lt $((ink_before / 10)) ]; }
  poll "$e2e_wait" deleted
  if [ "$ink_before" -gt 300 ] && [ "$ink_after" -lt $((ink_before / 10)) ]; then pass "select: Delete takes the group away"
  else fail "select: Delete left $ink_after of $ink_before dark pixels"; fi
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+z
  select_save "$win" select-back.drw || { end_program; return; }
  back=$(drawing_lines "$work/select-back.drw")
  after=$(drawing_lines "$work/select-moved.drw")
  if [ "$back" = "$after" ]; then pass "select: Undo brings the deleted lines back"
  else fail "select: after Undo the drawing holds '$back', not '$after'"; fi
  xdotool key --clearmodifiers ctrl+q
  wait_end
  [ "$status" -eq 0 ] || { fail "select: the last session ended with $status"; }
}
