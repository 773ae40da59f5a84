# Every palette shown is painted, as the screen holds it
# A first start (no preferences) on a screen of 1024 x 768 under a window
# manager: the line tool chosen so that the message palette has a prompt,
# then Palettes > Restraints, Construction, Dimensions, Properties and
# Coordinate Input opened one after another (the last lies over the
# Properties palette's frame). Each palette's content, read from the screen
# itself, shows its items (more than its background colour), and the
# Properties palette shows the name of level 1 in dark letters. Quit, then
# started again on a drawing named on the command line: the palettes the
# quit kept open show their items again.
story_palettes_painted_screen=1024x768

# True once the palette titled $1 shows more than one colour in its
# content; painted_why says what the last look found.
painted() {
  local id
  id=$(window_named "^$1\$")
  [ -n "$id" ] && framed "$id" || { painted_why="not shown"; return 1; }
  set -- $(pal_geometry "$id")
  screen_shot "$work/painted.xwd" || { painted_why="no screenshot"; return 1; }
  painted_why="$(probe colours "$work/painted.xwd" "$@") colours in its $3 x $4 pixels at $1,$2"
  [ "${painted_why%% *}" -gt 1 ]
}
# True once the Properties palette shows dark letters where the name of
# level 1 goes (below its Level field, at the left).
level_name_shows() {
  local id
  id=$(window_named '^Properties$')
  [ -n "$id" ] || return 1
  set -- $(pal_geometry "$id")
  screen_shot "$work/painted.xwd" || return 1
  level_ink=$(probe dark "$work/painted.xwd" $(($1 + 6)) $(($2 + 186)) 80 24)
  [ "${level_ink:-0}" -gt 20 ]
}
# Each palette named checked; labelled by $1.
all_painted() {
  local label=$1 name
  shift
  for name in "$@"; do
    painted_why=
    if poll "$e2e_wait" painted "$name"; then pass "$label: the $name palette is painted"
    else fail "$label: the $name palette shows $painted_why"; fi
  done
  level_ink=0
  if poll "$e2e_wait" level_name_shows; then pass "$label: the Properties palette shows the level's name"
  else fail "$label: the Properties palette's level name has $level_ink dark pixels"; fi
}

story_palettes_painted() {
  local win tools item title
  needs_window_manager story_palettes_painted || return
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "palettes painted: no drawing window or tool palette"; return; }
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  # The Palettes menu's items, with the titles of the palettes they open.
  for item in Restraints:Restraints Construction:Construct Dimensions:Dimensions Properties:Properties \
    "Coordinate Input:Input"; do
    title=${item#*:}
    [ -n "$(menu_window "$win" "^$title\$" Palettes "${item%%:*}")" ] ||
      fail "palettes painted: Palettes opened no $title palette"
  done
  all_painted "first start" Tools Coordinates Messages Restraints Construct Dimensions Properties Input
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "palettes painted: the first session ended with $status"
  start "$work/plan"
  win=$(wait_window '^plan$')
  [ -n "$win" ] || { give_up "palettes painted: the plan did not open"; return; }
  all_painted "started on a drawing" Tools Coordinates Restraints Construct Dimensions Properties
  end_program
  [ "$status" -eq 0 ] || fail "palettes painted: the second session ended with $status"
}
