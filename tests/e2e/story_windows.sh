# Small windows under a window manager (openbox) at a first start: Palettes
# > Coordinate Input opens the input window with its frame wholly on the
# screen and below the drawing window's menu bar, so a click on "File" opens
# the File menu. Moved to (700, 300) and closed with Escape (a click into
# its field gives it the keys), it reopens there, and a quit keeps that
# place in the preferences: the next session opens it there. The wall
# tool's Multi-line palette opens below the menu bar as well. A line of the
# line tool ends with Q although the input window is open: the arrow's
# square is highlighted again. Then the symbol library opens and a door is
# placed: the library window stays in front of the drawing window in the
# window manager's stacking, also after a later click in the drawing.
# Sourced by e2e.sh, which gives the helpers of lib.sh.

# id -> "LEFT TOP RIGHT BOTTOM" of its frame; false until the window manager framed it.
story_windows_frame() {
  local e
  e=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ' | tr ',' ' ')
  [ -n "$e" ] || return 1
  set -- $(pal_geometry "$1") $e
  echo $(($1 - $5)) $(($2 - $7)) $(($1 + $3 + $6)) $(($2 + $4 + $8))
}
# True when the frame of window $1 lies on the 1280 x 800 screen, its top
# (title bar) below the menu bar of the drawing window $2: the bar's 20
# rows at least, under the drawing window's client top.
story_windows_below_bar() {
  local f d
  f=$(story_windows_frame "$1") || return 1
  d=$(pal_geometry "$2")
  set -- $f $d
  story_windows_spans="$1,$2 to $3,$4 (drawing client top $6)"
  [ "$1" -ge 0 ] && [ "$3" -le 1280 ] && [ "$4" -le 800 ] && [ "$2" -ge $(($6 + 20)) ]
}
# The per mille of dark pixels in the arrow's square of the tool palette $1.
story_windows_arrow() {
  set -- $(pal_geometry "$1")
  screen_shot "$work/arrow.xwd"
  python3 - "$work/arrow.xwd" $(($1 + 3)) $(($2 + 3)) <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
x0, y0 = int(sys.argv[2]), int(sys.argv[3])
dark = sum(1 for y in range(y0, y0 + 21) for x in range(x0, x0 + 21) if sum(d.rgb(x, y) or (255, 255, 255)) < 300)
print(dark * 1000 // (21 * 21))
PY
}
story_windows_arrow_on() { [ "$(story_windows_arrow "$1")" -gt 500 ]; }
# True when the client $1 lies above the client $2 in the window manager's stacking.
story_windows_above() {
  local list a b
  list=$(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | sed -n 's/.*# *//p' | tr -d ' ' | tr ',' '\n')
  a=$(echo "$list" | grep -nix "$(printf '0x%x' "$1")" | cut -d: -f1)
  b=$(echo "$list" | grep -nix "$(printf '0x%x' "$2")" | cut -d: -f1)
  [ -n "$a" ] && [ -n "$b" ] && [ "$a" -gt "$b" ]
}

story_windows() {
  local win tools input conf="$XDG_CONFIG_HOME/Dravelin/Dravelin.conf" lib where
  needs_window_manager story_windows || return
  start_at_tools || { give_up "windows: no drawing window or tool palette"; return; }
  input=$(menu_window "$win" '^Input$' Palettes "Coordinate Input")
  [ -n "$input" ] || { give_up "windows: Palettes > Coordinate Input showed no window"; return; }
  if poll "$e2e_wait" story_windows_below_bar "$input" "$win"; then
    pass "windows: the input window opens on the screen below the menu bar"
  else
    fail "windows: the input window's frame spans $story_windows_spans"
  fi
  # "File", where the input window lay: the menu opens, Escape closes it.
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool mousemove --window "$win" 20 10 click 1
  if poll 10 menu_open; then pass "windows: a click on File opens the File menu"
  else fail "windows: a click on File opened no menu"; fi
  xdotool key Escape
  # Moved, then closed with Escape once its field has the keys.
  xdotool windowmove --sync "$input" 700 300 2>/dev/null
  xdotool mousemove --window "$input" 150 80 click 1
  xdotool key Escape
  if wait_gone '^Input$'; then pass "windows: Escape closes the input window that has the keys"
  else fail "windows: Escape left the input window open"; fi
  input=$(menu_window "$win" '^Input$' Palettes "Coordinate Input")
  where=$([ -n "$input" ] && pal_geometry "$input" | cut -d' ' -f1,2)
  if [ "$where" = "700 300" ]; then pass "windows: the input window reopens where it was"
  else fail "windows: the input window reopened at '$where'"; fi
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "windows: Ctrl+Q ended with $status"
  if grep -Eq '^WindPosInput=300, ?700$' "$conf" 2>/dev/null; then pass "windows: a quit keeps the input window's place"
  else fail "windows: the input window's place kept: $(grep WindPosInput "$conf" 2>/dev/null)"; fi
  # The next session: the input window opens where it was kept; a line
  # ends with Q typed in the drawing although the window is open.
  start_at_tools || { give_up "windows: no drawing window or tool palette on the second start"; return; }
  input=$(menu_window "$win" '^Input$' Palettes "Coordinate Input")
  where=$([ -n "$input" ] && pal_geometry "$input" | cut -d' ' -f1,2)
  if [ "$where" = "700 300" ]; then pass "windows: the next session opens the input window at its kept place"
  else fail "windows: the next session opened the input window at '$where'"; fi
  # The wall tool's Multi-line palette opens below the menu bar too.
  xdotool mousemove --window "$tools" 39 39 click 1
  local mline
  mline=$(wait_window '^Multi-line$')
  if [ -z "$mline" ]; then fail "windows: the wall tool showed no Multi-line palette"
  elif poll "$e2e_wait" story_windows_below_bar "$mline" "$win"; then pass "windows: the Multi-line palette opens on the screen below the menu bar"
  else fail "windows: the Multi-line palette's frame spans $story_windows_spans"; fi
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key q
  between_clicks
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  xdotool mousemove --window "$win" 300 450 click 1
  between_clicks
  xdotool mousemove --window "$win" 600 450 click 1
  between_clicks
  xdotool key q
  if poll "$e2e_wait" story_windows_arrow_on "$tools"; then pass "windows: Q ends the line, not in the input window"
  else fail "windows: after Q the arrow's square is $(story_windows_arrow "$tools") per mille dark"; fi
  # The library stays in front of the drawing it places symbols in.
  open_archlib1 "$win" windows || return
  poll "$e2e_wait" story_windows_frame "$lib" >/dev/null
  xdotool mousemove --window "$lib" 80 11 click 1
  between_clicks
  xdotool mousemove --window "$win" 800 500
  xdotool mousemove --window "$win" 802 502
  wait_ink_above "$win" 20 742 442 120 120 || fail "windows: the door does not follow the pointer"
  xdotool click 1
  between_clicks
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key q
  if poll 10 story_windows_above "$lib" "$win"; then pass "windows: after a door is placed the library stays in front"
  else fail "windows: the drawing window lies above the library: $(xprop -root _NET_CLIENT_LIST_STACKING)"; fi
  xdotool mousemove --window "$win" 900 600 click 1
  between_clicks
  if poll 10 story_windows_above "$lib" "$win"; then pass "windows: a click in the drawing leaves the library in front"
  else fail "windows: after a click in the drawing it lies above the library"; fi
  end_program
  [ "$status" -eq 0 ] || fail "windows: the second session ended with $status"
}
