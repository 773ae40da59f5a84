# Starting, a second start, quitting
# A person starts the program: the drawing window appears, untitled, and the
# data folder holds the workfile and the copied data files; the message
# palette shows and is moved; the move tool with nothing drawn says so in an
# alert that Return closes. A second start while the first runs says so and
# ends with status 1. Ctrl+Q ends with status 0 and keeps the palette's
# place; started again, the palette is where it was, and SIGTERM is a normal
# exit.
story_start_and_quit() {
  local win msg tools alert second s where conf="$XDG_CONFIG_HOME/Dravelin/Dravelin.conf"
  start
  win=$(drawing_window)
  if [ -n "$win" ]; then pass "the drawing window appears"; else give_up "no drawing window"; return; fi
  for f in workfile worklibrary DRAVstyles.txt DRAVfonts.txt; do
    [ -f "$XDG_DATA_HOME/Dravelin/$f" ] || fail "the data folder lacks $f"
  done
  msg=$(wait_window '^Messages$')
  if [ -n "$msg" ]; then pass "the message palette appears"; else fail "no message palette"; fi
  [ -n "$msg" ] && xdotool windowmove --sync "$msg" 400 300 2>/dev/null
  tools=$(wait_window '^Tools$')
  if [ -n "$tools" ]; then pass "the tool palette appears"; else fail "no tool palette"; fi
  if [ -n "$tools" ]; then
    xdotool mousemove --window "$tools" 13 169 click 1
    alert=$(wait_window '^Dravelin$')
    if [ -n "$alert" ]; then
      pass "the move tool on an empty drawing says so"
      xdotool windowfocus --sync "$alert" 2>/dev/null
      xdotool key Return
      wait_gone '^Dravelin$' || fail "Return left the alert open"
    else
      fail "the move tool showed no alert"
    fi
  fi
  # The second start's alert waits for the person, who presses Return.
  "$prog" >"$work/second.log" 2>&1 &
  second=$!
  story_pids+=("$second")
  # Its own alert, not a window of the first instance that bears the same title.
  alert= e2e_seen=
  poll "$e2e_wait" second_alert "$second" && alert=$e2e_id
  [ -n "$alert" ] || fail "the second instance showed no alert"
  local try
  for try in 1 2 3; do
    [ -n "$alert" ] || break
    xdotool windowfocus --sync "$alert" 2>/dev/null
    xdotool key Return
    poll 10 id_gone "$alert" && break
    # On a loaded server a key sent while the alert was still taking the
    # focus has been lost: a person presses Return again.
    echo "e2e: note: the second instance's alert stayed after Return $try"
  done
  [ -z "$alert" ] || id_gone "$alert" || fail "Return left the second instance's alert open"
  s=999
  if poll "$e2e_wait" eval '! kill -0 '"$second"' 2>/dev/null'; then wait "$second"; s=$?; else kill -9 "$second"; fi
  if [ "$s" -eq 1 ]; then pass "a second instance is refused"; else fail "second instance ended with $s"; fi
  quit_program "$win"
  if [ "$status" -eq 0 ]; then pass "Ctrl+Q quits with status 0"; else fail "Ctrl+Q: status $status"; fi
  if grep -Eq '^WindPosMessages=300, ?400$' "$conf" 2>/dev/null; then pass "the palette's place is kept at quit"
  else fail "the palette's place was not kept: $(grep WindPos "$conf" 2>/dev/null)"; fi
  start
  win=$(drawing_window)
  [ -n "$win" ] || fail "no drawing window on the second start"
  msg=$(wait_window '^Messages$')
  where=$( [ -n "$msg" ] && xdotool getwindowgeometry "$msg" 2>/dev/null | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p')
  if [ "$where" = "400,300" ]; then pass "the palette reopens where it was"; else fail "the palette reopened at '$where'"; fi
  end_program
  if [ "$status" -eq 0 ]; then pass "SIGTERM ends normally"; else fail "SIGTERM: status $status"; fi
}
# True once two searches in a row find the same shown window titled as the
# program that belongs to process $1 (its id in e2e_id).
second_alert() {
  e2e_id=$(xdotool search --all --onlyvisible --pid "$1" --name '^Dravelin$' 2>/dev/null | head -n 1)
  [ -n "$e2e_id" ] && [ "$e2e_id" = "$e2e_seen" ] && return 0
  e2e_seen=$e2e_id
  return 1
}
