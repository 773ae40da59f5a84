# Without a drawing tablet Settings > Digitizer Setup… cannot be chosen:
# typed and chosen it opens nothing, and Pause… chosen next is the window
# that comes. File > Dravelin Help: a click on the Select button writes its
# four lines of help (dark text where the lines were blank), and Return
# closes the window. File > About Dravelin, its Credits… button (a real
# click), then OK in Credits and OK in About, each pressed with Return. Sourced by e2e.sh, which gives the helpers of lib.sh.

# The dark (text) pixels of the rectangle X Y W H of window $1, from a fresh dump.
dark_pixels() {
  window_shot "$1" "$work/dark.xwd" || { echo 0; return; }
  python3 - "$work/dark.xwd" "${@:2}" <<'PY'
import sys
from xwd import Dump
print(Dump(sys.argv[1]).nonwhite(*map(int, sys.argv[2:6]), lambda c: sum(c) < 3 * 100))
PY
}
# Each of the four help lines (window pixels 16-584 by 22 from y 304, 24 apart) holds text.
help_lines_written() {
  local y
  for y in 304 328 352 376; do
    [ "$(dark_pixels "$1" 16 "$y" 568 22)" -gt 20 ] || return 1
  done
}

story_help() {
  local win found help about credits
  start
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "help: no drawing window"; return; }
  move_messages 960 600

  # Digitizer Setup… typed and chosen does nothing without a tablet: the
  # Pause… chosen next is the first window to come.
  menu_item "$win" Settings "Digitizer Setup"
  ! menus_open 1 || xdotool key Escape
  found=$(menu_window "$win" '^(Pause|Digitizer Setup)$' Settings Pause)
  case $(xdotool getwindowname "$found" 2>/dev/null) in
  Pause)
    pass "help: Settings > Digitizer Setup… is disabled without a tablet"
    dialog_ok "$found" || fail "help: OK left the Pause window open" ;;
  "Digitizer Setup") fail "help: Digitizer Setup… opened with no tablet"; end_program; return ;;
  *) give_up "help: Settings > Pause… opened nothing"; return ;;
  esac

  help=$(menu_window "$win" '^Dravelin Help$' File "Dravelin Help")
  [ -n "$help" ] || { give_up "help: File > Dravelin Help showed no window"; return; }
  xdotool windowmove --sync "$help" 100 60 2>/dev/null
  [ "$(dark_pixels "$help" 16 304 568 94)" -eq 0 ] || fail "help: the help lines hold text before any button was clicked"
  xdotool mousemove --window "$help" 108 66 click 1
  if poll "$e2e_wait" help_lines_written "$help"; then pass "help: a click on Select writes its four help lines"
  else fail "help: after the click on Select the help lines hold $(dark_pixels "$help" 16 304 568 94) dark pixels"; fi
  xdotool windowfocus --sync "$help" 2>/dev/null
  xdotool key Return
  if wait_gone_id "$help"; then pass "help: Return closes the help window"; else fail "help: Return left the help window open"; fi

  about=$(menu_window "$win" '^About Dravelin$' File "About Dravelin")
  [ -n "$about" ] || { give_up "help: File > About Dravelin showed no window"; return; }
  xdotool windowmove --sync "$about" 100 60 2>/dev/null
  xdotool mousemove --window "$about" 70 232 click 1
  credits=$(wait_window '^Credits$')
  [ -n "$credits" ] || { give_up "help: Credits… showed no window"; return; }
  xdotool windowmove --sync "$credits" 500 60 2>/dev/null
  dialog_ok "$credits" || fail "help: OK left the Credits window open"
  if id_gone "$about"; then fail "help: OK in Credits closed About too"; else pass "help: About stays after Credits' OK"; fi
  if dialog_ok "$about"; then pass "help: OK closes About"; else fail "help: OK left About open"; fi
  quit_program "$win"
  [ "$status" = 0 ] || fail "help: the quit ended with status $status"
}
