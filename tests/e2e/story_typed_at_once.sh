# A value typed as a window opens replaces the one shown, under openbox on
# a Danish desktop (a decimal comma): Ctrl+Alt+keypad 6 opens the
# Increment window, 0,05 typed at once and Return; the drawing saved keeps
# an increment of 0.05, not 0.25 with "0,05" typed after it. Alt+keypad +
# opens the current window's set-up, 900 typed at once over x left and
# Return is refused as out of range; the alert closed with Return, 7,5
# typed and Return: the drawing saved keeps a view whose x left is 7.5, not
# "9007,5" refused again. Sourced by e2e.sh.

story_typed_at_once() {
  local win inc cw alert inc_saved view_saved
  needs_window_manager story_typed_at_once || return
  desktop_locale da_DK.UTF-8 , . || { fail "typed at once: no da_DK.UTF-8 with a decimal comma (localedef, package locales)"; return; }
  start
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "typed at once: no drawing window"; return; }
  move_messages 960 600
  keys_to "$win" || { give_up "typed at once: the drawing window did not get the keys"; return; }
  xdotool key --clearmodifiers ctrl+alt+KP_6
  inc=$(wait_window '^Increment$')
  [ -n "$inc" ] || { give_up "typed at once: Ctrl+Alt+keypad 6 showed no Increment window"; return; }
  poll "$e2e_wait" keys_at "$inc" || { give_up "typed at once: the Increment window did not get the keys"; return; }
  type_text "0,05"
  xdotool key Return
  wait_gone_id "$inc" || { give_up "typed at once: Return left the Increment window open"; return; }
  save_as "$win" "$work/increment" || { give_up "typed at once: the drawing was not saved"; return; }
  win=$(wait_window '^increment\.drw$')
  [ -n "$win" ] || { give_up "typed at once: the window is not titled increment.drw"; return; }
  # The units are the file's third record (slot 2); the increment lies at
  # its byte 38, after the grid.
  inc_saved=$(python3 -c '
import struct, sys
d = open(sys.argv[1], "rb").read()
print("%.6f" % struct.unpack(">d", d[2 * 128 + 38:2 * 128 + 46])[0] if len(d) >= 3 * 128 else "none")' "$work/increment.drw")
  if [ "$inc_saved" = 0.050000 ]; then pass "typed at once: 0,05 typed as the Increment window opened is the increment"
  else fail "typed at once: the saved increment is $inc_saved, not 0.05"; fi

  keys_to "$win" || { give_up "typed at once: the drawing window did not get the keys back"; return; }
  xdotool key --clearmodifiers alt+KP_Add
  cw=$(wait_window '^Current Window$')
  [ -n "$cw" ] || { give_up "typed at once: Alt and keypad + showed no current window setup"; return; }
  poll "$e2e_wait" keys_at "$cw" || { give_up "typed at once: the current window setup did not get the keys"; return; }
  type_text 900
  xdotool key Return
  alert=$(wait_window '^Dravelin$')
  [ -n "$alert" ] || { give_up "typed at once: x left 900 was not refused"; return; }
  poll "$e2e_wait" keys_at "$alert" || { give_up "typed at once: the alert did not get the keys"; return; }
  xdotool key Return
  wait_gone_id "$alert" || { give_up "typed at once: Return left the alert open"; return; }
  poll "$e2e_wait" keys_at "$cw" || { give_up "typed at once: the keys did not come back to the setup"; return; }
  type_text "7,5"
  xdotool key Return
  if ! wait_gone_id "$cw"; then
    has_window '^Dravelin$' && fail "typed at once: 7,5 typed after the refusal was refused too"
    give_up "typed at once: Return left the current window setup open"
    return
  fi

  save_as "$win" "$work/typed" || { give_up "typed at once: the drawing was not saved after the setup"; return; }
  view_saved=$(drawing_view "$work/typed.drw")
  if [ "${view_saved%% *}" = 7.500000 ]; then pass "typed at once: 7,5 typed after the refusal is x left"
  else fail "typed at once: the saved view is $view_saved, x left not 7.5"; fi
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "typed at once: quit ended with $status"
}
