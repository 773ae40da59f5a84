# A drawing named on the command line opens: its name is the window's title
story_open_named() {
  start "$work/plan"
  if [ -n "$(wait_window '^plan$')" ]; then pass "a drawing named on the command line opens"; else fail "no window titled plan"; fi
  end_program
  [ "$status" -eq 0 ] || fail "the drawing's session ended with $status"
}
