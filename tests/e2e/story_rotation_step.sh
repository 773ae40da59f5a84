# A step typed at once replaces the one shown: under openbox, a double
# click on the Restraints palette's angle-step square opens the Rotation
# step window; "30" typed and Return, the drawing saved keeps a step of 30
# degrees (not 45.000030). Sourced by e2e.sh.

story_rotation_step() {
  local win tools res dlg
  needs_window_manager story_rotation_step || return
  start_at_tools || { give_up "rotation step: no drawing window or tool palette"; return; }
  res=$(menu_window "$win" '^Restraints$' Palettes Restraints)
  [ -n "$res" ] || { give_up "rotation step: Palettes > Restraints showed no palette"; return; }
  # The angle-step square, fourth in the top row.
  xdotool mousemove --window "$res" 97 16 click --repeat 2 --delay 80 1
  dlg=$(wait_window '^Rotation step$')
  [ -n "$dlg" ] || { give_up "rotation step: a double click on the angle-step square opened no window"; return; }
  xdotool type --delay 60 "30"
  xdotool key --delay 60 Return
  wait_gone '^Rotation step$' || { give_up "rotation step: Return left the window open"; return; }
  save_as "$win" "$work/step" || { give_up "rotation step: the drawing was not saved"; return; }
  # The units are the file's third record (slot 2); the step, radians, lies
  # at its byte 46 after the grid.
  local step
  step=$(python3 -c '
import math, struct, sys
d = open(sys.argv[1], "rb").read()
print("%.6f" % math.degrees(struct.unpack(">d", d[2 * 128 + 46:2 * 128 + 54])[0]) if len(d) >= 3 * 128 else "none")' "$work/step.drw")
  if [ "$step" = 30.000000 ]; then pass "rotation step: the typed step replaced the one shown"
  else fail "rotation step: the saved step is $step degrees, not 30"; fi
  end_program
}
