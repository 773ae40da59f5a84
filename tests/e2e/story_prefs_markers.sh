# Preferences OK keeps the selection's markers
# A line drawn with the line tool and picked shows its handle marker (a
# filled square) at its start and its pivot marker (a filled circle) at its
# end. File > Preferences…, its window moved over the handle, then OK: once
# the drawing window has settled, both markers show again where they were,
# and the line still shows. Screenshots of the window find the markers.
# Sourced by e2e.sh, which gives the helpers of lib.sh.

# prefs_markers_solid SHOT X Y R: true when a solid block of 4 by 4 inked
# pixels, which no thin line makes, lies within R of (X, Y).
prefs_markers_solid() {
  python3 - "$@" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
cx, cy, r = (int(a) for a in sys.argv[2:5])
def ink(x, y):
    c = d.rgb(x, y)
    return c is not None and sum(c) < 650  # black or the highlight
found = any(all(ink(x + i, y + j) for j in range(4) for i in range(4))
            for y in range(cy - r - 3, cy + r + 1) for x in range(cx - r - 3, cx + r + 1))
sys.exit(0 if found else 1)
PY
}
story_prefs_markers() {
  local win tools pref at= hx hy X Y WIDTH HEIGHT SCREEN WINDOW
  start_at_tools || { give_up "prefs_markers: no drawing window or tool palette"; return; }
  # The line tool, a line from (300, 300) to (600, 300), Q; then a click on it picks it.
  line_tool_line "$win" "$tools" 300 300 600 300
  # marker_at SHOT X Y R [line]: find_marker on a fresh dump, true when found.
  marker_at() { window_shot "$win" "$work/$1.xwd" && at=$(find_marker "$work/$1.xwd" "${@:2}") && [ -n "$at" ]; }
  poll "$e2e_wait" marker_at prefs0 450 300 10 line || { give_up "prefs_markers: the line does not show"; return; }
  xdotool mousemove --window "$win" $at click 1
  poll "$e2e_wait" marker_at prefs1 450 300 200 || { give_up "prefs_markers: the picked line shows no handle marker"; return; }
  read -r hx hy <<<"$at"
  pass "prefs_markers: the picked line shows its handle marker at $hx,$hy"
  prefs_markers_solid "$work/prefs1.xwd" 600 300 6 || { give_up "prefs_markers: the picked line shows no pivot marker at its end"; return; }
  # The window over the marker: its top-left corner 40 pixels above and
  # left of it on the screen.
  pref=$(menu_window "$win" '^Preferences$' File Preferences)
  [ -n "$pref" ] || { give_up "prefs_markers: File > Preferences showed no window"; return; }
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool windowmove --sync "$pref" $((X + hx - 40)) $((Y + hy - 40)) 2>/dev/null
  dialog_ok "$pref" || { give_up "prefs_markers: OK left the Preferences window open"; return; }
  # The pointer away from the marker and the line, then the window settled.
  xdotool mousemove --window "$win" 700 500
  wait_settled "$win" || fail "prefs_markers: the drawing window did not settle after OK"
  if marker_at prefs2 "$hx" "$hy" 2; then pass "prefs_markers: after Preferences OK the handle marker shows again"
  else fail "prefs_markers: after Preferences OK no handle marker shows near $hx,$hy"; fi
  if prefs_markers_solid "$work/prefs2.xwd" 600 300 6; then pass "prefs_markers: after Preferences OK the pivot marker shows again"
  else fail "prefs_markers: after Preferences OK no pivot marker shows at the line's end"; fi
  if marker_at prefs3 450 300 6 line; then pass "prefs_markers: the line still shows"
  else fail "prefs_markers: after Preferences OK the line is gone"; fi
  end_program
  [ "$status" -eq 0 ] || fail "the prefs_markers session ended with $status"
}
