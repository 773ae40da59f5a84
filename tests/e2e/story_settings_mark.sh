# A value set only in a settings window is a change of the drawing
# The person draws a line and saves it as plan.drw. Opened again, the
# Rotation step window (a double click on the Restraints palette's
# angle-step square) takes "15": Ctrl+Q asks whether to save the changes,
# and Return (Yes) stores a step of 15 degrees in plan.drw. Opened once
# more, the window takes "30" and the session ends (SIGTERM): plan.drw
# keeps 15 and the recovery copy holds 30. Opened again and only looked
# at, Ctrl+Q asks nothing. Opened a last time, the fillet radius is set to
# 0.3 (a double click on the Construct palette's fillet square) and the
# program is killed (kill -9): the next start names a recovery copy, which
# holds the radius, and plan.drw keeps its own. Sourced by e2e.sh.

# The rotation step of a native drawing file in degrees: the units are its
# third record (slot 2), the step, radians, at its byte 46 after the grid.
settings_mark_step() {
  python3 -c '
import math, struct, sys
d = open(sys.argv[1], "rb").read()
print("%.6f" % math.degrees(struct.unpack(">d", d[2 * 128 + 46:2 * 128 + 54])[0]) if len(d) >= 3 * 128 else "none")' "$1"
}

# The fillet radius of a native drawing file: the user settings are its
# sixth record (slot 5), the radius at its byte 32.
settings_mark_radius() {
  python3 -c '
import struct, sys
d = open(sys.argv[1], "rb").read()
print("%.6f" % struct.unpack(">d", d[5 * 128 + 32:5 * 128 + 40])[0] if len(d) >= 6 * 128 else "none")' "$1"
}

# plan.drw opened, the step $1 typed into the Rotation step window.
settings_mark_step_typed() {
  local res dlg
  start "$work/plan.drw"
  win=$(wait_window '^plan\.drw$')
  [ -n "$win" ] || return 1
  move_messages 960 600
  # The palette comes back open where the last session left it open.
  res=$(window_named '^Restraints$')
  [ -n "$res" ] || res=$(menu_window "$win" '^Restraints$' Palettes Restraints)
  [ -n "$res" ] || return 1
  xdotool mousemove --window "$res" 97 16 click --repeat 2 --delay 80 1
  dlg=$(wait_window '^Rotation step$')
  [ -n "$dlg" ] || return 1
  xdotool type --delay 60 "$1"
  xdotool key --delay 60 Return
  wait_gone '^Rotation step$'
}

story_settings_mark() {
  local copy step
  needs_window_manager story_settings_mark || return
  start_at_tools || { give_up "settings mark: no drawing window or tool palette"; return; }
  draw_test_line "$win" "$tools" || { give_up "settings mark: the line did not show"; return; }
  save_as "$win" "$work/plan.drw" || { give_up "settings mark: plan.drw was not saved"; return; }
  end_program
  step=$(settings_mark_step "$work/plan.drw")
  [ "$step" = 45.000000 ] || fail "settings mark: plan.drw starts with a step of $step degrees, not 45"

  settings_mark_step_typed 15 || { give_up "settings mark: the Rotation step window did not take 15"; return; }
  if quit_answering_yes "$win"; then pass "settings mark: Quit asks to save a step set only in its window"
  else fail "settings mark: Quit asked nothing after the step was set"; fi
  step=$(settings_mark_step "$work/plan.drw")
  if [ "$step" = 15.000000 ]; then pass "settings mark: Yes stores the step in plan.drw"
  else fail "settings mark: plan.drw holds a step of $step degrees, not 15"; fi

  settings_mark_step_typed 30 || { give_up "settings mark: the Rotation step window did not take 30"; return; }
  end_program
  [ "$status" -eq 0 ] || fail "settings mark: SIGTERM ended the program with $status"
  copy=$(ls "$XDG_DATA_HOME/Dravelin"/Recovered\ plan\ *.drw 2>/dev/null | head -n 1)
  step=$([ -n "$copy" ] && settings_mark_step "$copy")
  if [ "$step" = 30.000000 ]; then pass "settings mark: the ended session's recovery copy holds the step"
  else fail "settings mark: recovery copy '${copy}' holds a step of ${step:-no} degrees, not 30"; fi
  step=$(settings_mark_step "$work/plan.drw")
  [ "$step" = 15.000000 ] || fail "settings mark: SIGTERM changed plan.drw's step to $step"

  # Looking only, Quit asks nothing (a question left waiting would keep the
  # program from ending).
  start "$work/plan.drw"
  win=$(wait_window '^plan\.drw$')
  [ -n "$win" ] || { give_up "settings mark: plan.drw did not open a last time"; return; }
  quit_program "$win"
  if [ "$status" -eq 0 ]; then pass "settings mark: an unchanged drawing quits without a question"
  else fail "settings mark: Quit of an unchanged drawing ended with $status (a question left waiting?)"; fi

  settings_mark_killed
}

# A radius set only in its window, then a kill: the next start's copy holds it.
settings_mark_killed() {
  local was con copy radius
  was=$(settings_mark_radius "$work/plan.drw")
  [ "$was" != 0.300000 ] || { fail "settings mark: plan.drw starts with a fillet radius of 0.3"; return; }
  start "$work/plan.drw"
  win=$(wait_window '^plan\.drw$')
  [ -n "$win" ] || { give_up "settings mark: plan.drw did not open for the kill"; return; }
  move_messages 960 600
  con=$(window_named '^Construct$')
  [ -n "$con" ] || con=$(menu_window "$win" '^Construct$' Palettes Construction)
  [ -n "$con" ] || { give_up "settings mark: Palettes > Construction showed no palette"; return; }
  xdotool windowmove --sync "$con" 960 300 2>/dev/null
  set_fillet_radius "$con" 0.3 || { give_up "settings mark: the Fillet settings window did not take 0.3"; return; }
  # The mark says unsaved once the program waits again with the change noted.
  killed_and_recovered plan
  case $? in
  1) fail "settings mark: the session's mark never said unsaved after the radius" ;;
  2) fail "settings mark: the start after the kill named no recovery copy" ;;
  esac
  copy=$recovered
  radius=$([ -n "$copy" ] && settings_mark_radius "$copy")
  if [ "$radius" = 0.300000 ]; then pass "settings mark: after a kill the next start's copy holds the radius set only in its window"
  else fail "settings mark: the copy '${copy}' after the kill holds a fillet radius of ${radius:-no}, not 0.3"; fi
  radius=$(settings_mark_radius "$work/plan.drw")
  [ "$radius" = "$was" ] || fail "settings mark: the kill changed plan.drw's fillet radius to $radius"
  end_program
}
