# A person draws three lines (the middle one right to left), selects them all
# and chooses Architectural > Align…, Left edges, OK, and clicks left of
# them: saved, every line's left end lies on the click's x, its length and
# height kept. Architectural > Undo puts them back where they were drawn.
# Mechanical > Align… opens the same dialog. In File > Preferences… the
# Architectural menu is turned off, and the menu bar loses it; turned on
# again, it is back. Sourced by e2e.sh, which gives the helpers of lib.sh.

# True once window $1 shows ink in the rectangle X Y W H.
ink_in() { [ "$(window_ink "$@")" -gt 0 ]; }

# The rightmost dark column of window $1's menu bar: it moves left when a
# menu title is taken off the bar.
menu_bar_end() {
  window_shot "$1" "$work/bar.xwd" || { echo 0; return; }
  python3 - "$work/bar.xwd" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
end = 0
for x in range(min(d.w, 900)):
    if any(sum(d.rgb(x, y) or (255, 255, 255)) < 300 for y in range(3, 18)):
        end = x
print(end)
PY
}
bar_end_below() { [ "$(menu_bar_end "$1")" -lt "$2" ]; }
bar_end_at_least() { [ "$(menu_bar_end "$1")" -ge "$2" ]; }

story_align() {
  local win tools dlg pref drawn aligned undone lit bar_full
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "align: no drawing window or tool palette"; return; }
  move_messages 960 600
  # Three chained lines: (300,260)-(520,260), (520,260)-(420,330) and
  # (420,330)-(600,330), then Q.
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  for p in "300 260" "520 260" "420 330" "600 330"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  xdotool key q
  save_as "$win" "$work/align-drawn.drw" || { give_up "align: the drawn lines were not saved"; return; }
  drawn=$(drawing_lines "$work/align-drawn.drw")
  [ "$(printf '%s\n' "$drawn" | grep -c .)" -eq 3 ] || { give_up "align: $(printf '%s\n' "$drawn" | grep -c .) lines drawn, not 3"; return; }

  lit=$(window_highlight "$win")
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+a
  poll "$e2e_wait" highlight_above "$win" $((lit + 100)) || fail "align: Select All showed no selection"
  dlg=$(menu_window "$win" '^Align$' Architectural Align)
  [ -n "$dlg" ] || { give_up "align: Architectural > Align showed no dialog"; return; }
  pass "align: Architectural > Align… opens the Align dialog"
  # Left edges, OK; then the point, left of every line.
  xdotool mousemove --window "$dlg" 30 27 click 1
  dialog_ok "$dlg" || { give_up "align: OK left the Align dialog open"; return; }
  xdotool mousemove --window "$win" 240 420
  between_clicks
  xdotool mousemove --window "$win" 250 400 click 1
  save_as "$win" "$work/align-left.drw" || { give_up "align: the aligned lines were not saved"; return; }
  aligned=$(drawing_lines "$work/align-left.drw")
  # The click's x from the drawn lines' scale: the first was drawn from
  # pixel 300 to 520; the click was at pixel 250. Clicks snap to the 0.25
  # increment, a few pixels.
  local verdict
  verdict=$(python3 - "$drawn" "$aligned" <<'PY'
import sys
a = [list(map(float, l.split())) for l in sys.argv[1].splitlines() if l.strip()]
b = [list(map(float, l.split())) for l in sys.argv[2].splitlines() if l.strip()]
if len(a) != 3 or len(b) != 3: print("count"); sys.exit()
per_pixel = a[0][2] / 220
click_x = a[0][0] - 50 * per_pixel
lefts = [min(r[0], r[0] + r[2]) for r in b]
same_shape = all(abs(p[1] - q[1]) < 1e-6 and abs(p[2] - q[2]) < 1e-6 and abs(p[3] - q[3]) < 1e-6 for p, q in zip(a, b))
if max(lefts) - min(lefts) > 1e-6: print("left ends %s" % lefts)
elif abs(lefts[0] - click_x) > 0.25 + 3 * per_pixel: print("left ends at %.3f, the click at %.3f" % (lefts[0], click_x))
elif not same_shape: print("lengths or heights changed: %s" % b)
else: print("ok")
PY
)
  if [ "$verdict" = ok ]; then pass "align: every left end lies on the click's x, each line as long and as high as before"
  else fail "align: after Left edges: $verdict"; fi

  # Architectural > Undo.
  # The pointer off the drawing, so that its cross-hair draws nothing there.
  xdotool mousemove --window "$tools" 13 13
  ink_in "$win" 570 326 30 9 && fail "align: something is drawn where the third line ended before the align"
  menu_item "$win" Architectural Undo
  xdotool mousemove --window "$tools" 13 13
  # The third line shows again where it was drawn, up to pixel 600 of row 330.
  poll "$e2e_wait" ink_in "$win" 570 326 30 9 || fail "align: Architectural > Undo drew nothing back"
  save_as "$win" "$work/align-undone.drw" || { give_up "align: the undone drawing was not saved"; return; }
  undone=$(drawing_lines "$work/align-undone.drw")
  if [ "$undone" = "$drawn" ]; then pass "align: Architectural > Undo puts every line back where it was drawn"
  else fail "align: after Undo the lines are '$undone', not '$drawn'"; fi

  dlg=$(menu_window "$win" '^Align$' Mechanical Align)
  if [ -n "$dlg" ]; then
    pass "align: Mechanical > Align… opens the Align dialog"
    dialog_cancel "$dlg" || fail "align: Cancel left the Align dialog open"
  else
    fail "align: Mechanical > Align… showed no dialog"
  fi

  # Preferences, Options page: the Architectural menu off, then on again.
  bar_full=$(menu_bar_end "$win")
  local on
  for on in 0 1; do
    pref=$(menu_window "$win" '^Preferences$' File Preferences)
    [ -n "$pref" ] || { give_up "align: File > Preferences showed no window"; return; }
    xdotool windowmove --sync "$pref" 700 80 2>/dev/null
    xdotool mousemove --window "$pref" 246 26 click 1
    between_clicks
    xdotool mousemove --window "$pref" 40 93 click 1
    dialog_ok "$pref" || fail "align: OK left the Preferences window open"
    if [ "$on" = 0 ]; then
      if poll "$e2e_wait" bar_end_below "$win" $((bar_full - 60)) && poll "$e2e_wait" conf_has "ArchitectOnMenu=0"; then
        pass "align: without the Architectural menu in Preferences the menu bar loses it"
      else
        fail "align: the menu bar still ends at $(menu_bar_end "$win") (at $bar_full with the menu)"
      fi
    else
      if poll "$e2e_wait" bar_end_at_least "$win" "$bar_full" && poll "$e2e_wait" conf_has "ArchitectOnMenu=1"; then
        pass "align: ticked again, the Architectural menu is back"
      else
        fail "align: the menu bar ends at $(menu_bar_end "$win"), not $bar_full"
      fi
    fi
  done
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "align: the session ended with $status"
}
