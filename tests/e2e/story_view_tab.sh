# A person opens the current window's set-up from the keyboard (Alt and
# keypad +) and types each edge over the one shown as the window opens or
# Tab reaches it: x left 7, x right 27, y bottom 3.25, then Return. The view
# saved with the drawing is the one typed, its top where the drawing area's
# proportions put it (those of the view saved before), not the old edges
# with the typed digits after them. Sourced by e2e.sh.
story_view_tab() {
  local win cw before after got
  start
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "view tab: no drawing window"; return; }
  move_messages 960 600
  save_as "$win" "$work/view-before" || { give_up "view tab: the drawing was not saved"; return; }
  win=$(wait_window '^view-before\.drw$')
  [ -n "$win" ] || { give_up "view tab: the window is not titled view-before.drw"; return; }
  before=$(drawing_view "$work/view-before.drw")
  keys_to "$win" || { give_up "view tab: the drawing window did not get the keys"; return; }
  xdotool key --clearmodifiers alt+KP_Add
  cw=$(wait_window '^Current Window$')
  [ -n "$cw" ] || { give_up "view tab: Alt and keypad + showed no current window setup"; return; }
  keys_to "$cw" || { give_up "view tab: the current window setup did not get the keys"; return; }
  type_text 7
  xdotool key --delay 40 Tab
  type_text 27
  xdotool key --delay 40 Tab
  type_text 3.25
  xdotool key --delay 40 Tab
  dialog_ok "$cw" || { give_up "view tab: Return left the current window setup open"; return; }
  save_as "$win" "$work/view-after" || { give_up "view tab: the drawing was not saved after the setup"; return; }
  after=$(drawing_view "$work/view-after.drw")
  got=$(python3 - "$before" "$after" <<'PY'
import sys
xl, xr, yb, yt = map(float, sys.argv[1].split())
nl, nr, nb, nt = map(float, sys.argv[2].split())
want_top = 3.25 + 20 * (yt - yb) / (xr - xl)
ok = (nl, nr, nb) == (7, 27, 3.25) and abs(nt - want_top) < 1e-6
print("ok" if ok else "view %s, not 7 27 3.25 %.6f" % (sys.argv[2], want_top))
PY
)
  if [ "$got" = ok ]; then pass "view tab: each edge typed over the one Tab reached is the view"
  else fail "view tab: after the setup the $got"; fi
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "view tab: quit ended with $status"
}
