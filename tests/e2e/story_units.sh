# A person makes a new drawing's unit millimetres in Settings > Units… and
# saves it: the units record of the file holds code 8. In File >
# Preferences… the background colour 300 is stored as 255; the tool palette
# moved and its place saved with Save positions is in the preferences at
# once, and the next start opens it there. Sourced by e2e.sh, which gives
# the helpers of lib.sh.

conf_has() { grep -qx "$1" "$XDG_CONFIG_HOME/Dravelin/Dravelin.conf" 2>/dev/null; }

# The window's top-left corner on the screen as "x y".
window_place() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
  echo "${X:-} ${Y:-}"
}
tools_at() { [ "$(window_place "$(window_named '^Tools$')")" = "$1" ]; }

story_units() {
  local win tools pref f="$work/metric.drw" code
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "units: no drawing window or tool palette"; return; }
  move_messages 960 600
  units_millimetres "$win" || fail "units: Settings > Units showed no window, or OK left it open"
  save_as "$win" "$f" || fail "units: the drawing was not saved"
  code=$(python3 - "$f" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
if len(d) >= 3 * 128: print(struct.unpack('>h', d[2 * 128 + 74:2 * 128 + 76])[0])
PY
)
  if [ "$code" = 8 ]; then pass "units: the saved drawing is in millimetres (code 8 at byte 74 of record 2)"
  else fail "units: record 2 of the saved drawing holds units code \"$code\""; fi

  pref=$(menu_window "$win" '^Preferences$' File Preferences)
  [ -n "$pref" ] || { give_up "units: File > Preferences showed no window"; return; }
  xdotool windowmove --sync "$pref" 700 80 2>/dev/null
  xdotool windowfocus --sync "$pref" 2>/dev/null
  xdotool mousemove --window "$pref" 236 70 click --repeat 3 --delay 60 1
  xdotool key ctrl+a
  xdotool type --delay 20 "300"
  dialog_ok "$pref" || fail "units: OK left the Preferences window open"
  if poll "$e2e_wait" conf_has "BackgroundColor=255"; then pass "units: a background colour of 300 is stored as 255"
  else fail "units: Dravelin.conf holds $(grep BackgroundColor "$XDG_CONFIG_HOME/Dravelin/Dravelin.conf")"; fi

  xdotool windowmove --sync "$tools" 640 300 2>/dev/null
  poll "$e2e_wait" tools_at "640 300" || fail "units: the tool palette did not move"
  pref=$(menu_window "$win" '^Preferences$' File Preferences)
  [ -n "$pref" ] || { give_up "units: File > Preferences showed no window the second time"; return; }
  xdotool windowmove --sync "$pref" 700 80 2>/dev/null
  xdotool windowfocus --sync "$pref" 2>/dev/null
  # The fifth tab holds the window places.
  xdotool mousemove --window "$pref" 430 26 click 1
  between_clicks
  xdotool mousemove --window "$pref" 126 100 click 1
  if poll "$e2e_wait" conf_has "AddPos=300, 640"; then pass "units: Save positions wrote the tool palette's place at once"
  else fail "units: after Save positions Dravelin.conf holds $(grep '^AddPos=' "$XDG_CONFIG_HOME/Dravelin/Dravelin.conf")"; fi
  dialog_cancel "$pref" || fail "units: Cancel left the Preferences window open"
  quit_program "$win"
  [ "$status" = 0 ] || fail "units: the quit ended with status $status"

  start
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "units: no drawing window at the second start"; return; }
  if poll "$e2e_wait" tools_at "640 300"; then pass "units: the next start opens the tool palette where it was saved"
  else fail "units: the tool palette opened at $(window_place "$(window_named '^Tools$')")"; fi
  quit_program "$win"
}
