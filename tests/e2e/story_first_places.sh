# Where every window first opens (openbox, 1600 x 1000, fresh preferences,
# a drawing opened from the command line). The drawing window, the tools, coordinates and message palettes show at
# the start; then Restraints, Construct, Dimensions, Properties, Coordinate
# Input and Hatch open from the Palettes menu, the wall tool's Multi-line
# palette beside them, and a symbol library from the File menu. After each,
# the places the window manager gives are read: every frame lies on the
# screen, none covers the drawing window's menu bar, its view buttons or
# its scroll arrows, nor another window's title bar. Each palette's title bar
# but the tool palette's shows its title whole, as the Messages palette's
# wide one shows the same title; every palette tells the window manager that
# it keeps its size and is neither minimized nor maximized.
# Sourced by e2e.sh, which gives the helpers of lib.sh.

story_first_places_screen=1600x1000

# id -> "LEFT TOP RIGHT BOTTOM CLIENT_TOP CLIENT_LEFT CLIENT_RIGHT" of its
# frame (right and bottom exclusive); false until the window manager framed it.
story_first_places_frame() {
  local e
  e=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ' | tr ',' ' ')
  [ -n "$e" ] || return 1
  set -- $(xwininfo -id "$1" 2>/dev/null | awk -F: '/Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
    /^ *Width/ {w = $2} /^ *Height/ {h = $2} END {print x + 0, y + 0, w + 0, h + 0}') $e
  echo $(($1 - $5)) $(($2 - $7)) $(($1 + $3 + $6)) $(($2 + $4 + $8)) $2 $1 $(($1 + $3))
}

# Reads the frames of the windows named in story_first_places_names (NAME=TITLE,
# found anew each time: a palette may be made again, or hide meanwhile)
# and prints what breaks
# the rule, one a line; nothing when all is well.
story_first_places_faults() {
  local entry rows= f id
  for entry in "${story_first_places_names[@]}"; do
    id=$(window_named "^${entry#*=}\$")
    # Shown only at times (Hatch while no command runs, Multi-line with the wall tool).
    [ -n "$id" ] || continue
    f=$(story_first_places_frame "$id") || { echo "${entry%%=*} has no frame yet"; return; }
    rows+="${entry%%=*} $f"$'\n'
  done
  printf '%s' "$rows" | python3 -c '
import sys
W, H = 1600, 1000
wins = {}
for line in sys.stdin:
    name, l, t, r, b, ct, cl, cr = line.split()
    wins[name] = tuple(int(v) for v in (l, t, r, b, ct, cl, cr))
def meets(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]
d = wins["Drawing"]
dl, dr, db, dct = d[0], d[2], d[3], d[4]
# The drawing client: a 19-row menu bar on top, the view buttons (74
# columns) and the horizontal bar along the bottom 16 rows, the vertical
# bar along the right 16 columns; each bar has an arrow of 16 at each end.
guarded = {"the menu bar": (dl, dct, dr, dct + 19),
           "the view buttons": (dl, db - 16, dl + 74, db),
           "the left scroll arrow": (dl + 74, db - 16, dl + 90, db),
           "the right scroll arrow": (dr - 32, db - 16, dr - 15, db),
           "the upper scroll arrow": (dr - 16, dct + 19, dr, dct + 35),
           "the lower scroll arrow": (dr - 16, db - 32, dr, db - 15)}
# Two windows side by side may share their one-pixel side borders: the
# title bars are checked against the frames less those.
for name, (l, t, r, b, ct, cl, cr) in wins.items():
    if l < 0 or t < 0 or r > W or b > H:
        print("%s spans %d,%d to %d,%d, off the screen" % (name, l, t, r, b))
    if name == "Drawing":
        continue
    for what, g in guarded.items():
        if meets((l, t, r, b), g):
            print("%s (%d,%d to %d,%d) covers %s" % (name, l, t, r, b, what))
    for other, (ol, ot, orr, ob, oct, ocl, ocr) in wins.items():
        if other in (name, "Drawing"):
            continue
        if meets((cl, t, cr, b), (ocl, ot, ocr, oct)):
            print("%s (%d,%d to %d,%d) covers the title bar of %s (%d,%d to %d,%d)" % (name, l, t, r, b, other, ol, ot, orr, oct))
'
}

# Polls until the rule holds for the windows so far (a window the program
# moves once its frame is known settles meanwhile); then says which broke it.
story_first_places_check() {
  local what=$1 faults=
  holds() { faults=$(story_first_places_faults); [ -z "$faults" ]; }
  if poll 10 holds; then
    pass "first places: $what: every window on the screen, nothing covered"
  else
    fail "first places: $what: $(echo "$faults" | paste -sd ';')"
  fi
}

# id -> true when the window asks for a title bar with a close box and no
# minimize or maximize button (Motif hints: functions and decorations given,
# neither "all" nor minimize nor maximize), and the window manager allows
# neither resizing nor maximizing it.
story_first_places_hints() {
  local flags functions decorations rest
  IFS=, read -r flags functions decorations rest < <(xprop -id "$1" _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$decorations" ] || return 1
  (( (flags & 3) == 3 && (functions & 0x3d) == 0x24 && (decorations & 0x69) == 0x8 )) || return 1
  ! xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | grep -qE '_NET_WM_ACTION_(RESIZE|MAXIMIZE)'
}

# story_first_places_title_shows ID: true when the title bar of window ID
# holds, pixel for pixel, the title text that the Messages palette's title
# bar shows under the same title (both not focused).
story_first_places_title_shows() {
  local bar ref
  bar=$(story_first_places_frame "$1") && ref=$(story_first_places_frame "$story_first_places_reference") || return 1
  set -- $bar $ref
  screen_shot "$work/titles.xwd" && [ "$(probe title "$work/titles.xwd" ${8} ${9} ${10} ${12} $1 $2 $3 $5)" = 1 ]
}

# story_first_places_title ID NAME TITLE: the palette ID asks for the title
# bar of a palette and shows its title whole.
story_first_places_title() {
  local shows=
  story_first_places_hints "$1" || fail "titles: $2 asks for more than a title bar with a close box, or may be resized"
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool set_window --name "$3" "$story_first_places_reference"
  poll 10 story_first_places_title_shows "$1" && shows=1
  xdotool set_window --name Messages "$story_first_places_reference"
  if [ -n "$shows" ]; then
    pass "titles: $2 shows its title whole"
  else
    fail "titles: $2 does not show its title \"$3\" whole"
  fi
}

# story_first_places_came ID NAME TITLE WHY: the window ID (empty when it
# did not come, which fails with WHY) joins the windows checked, and the rule is checked.
story_first_places_came() {
  if [ -z "$1" ]; then fail "first places: $4"; return; fi
  story_first_places_names+=("$2=$3")
  story_first_places_check "$2 opened"
  [ "$2" = Library ] || story_first_places_title "$1" "$2" "$3"
}

story_first_places() {
  local win tools id entry story_first_places_reference
  story_first_places_names=()
  needs_window_manager story_first_places || return
  # A drawing with objects: the Hatch palette opens only then.
  start "$work/plan"
  win=$(wait_window '^plan$')
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "first places: no drawing window or tool palette"; return; }
  story_first_places_names=("Drawing=plan" "Tools=Tools")
  for entry in Coordinates Messages; do
    id=$(wait_window "^$entry\$")
    [ -n "$id" ] && story_first_places_names+=("$entry=$entry")
  done
  story_first_places_reference=$(window_named '^Messages$')
  [ -n "$story_first_places_reference" ] || { give_up "first places: no Messages palette"; return; }
  wait_drawn "$win"
  story_first_places_check "at the start"
  # The tool palette keeps the width of its two columns, which the Messages
  # palette and the drawing window beside it follow: at 53 pixels, openbox's
  # icon and three buttons leave its title no room at all.
  story_first_places_hints "$tools" || fail "titles: Tools asks for more than a title bar with a close box, or may be resized"
  story_first_places_title "$(window_named '^Coordinates$')" Coordinates Coordinates
  # The Palettes menu's items by their titles, with the windows they open.
  for entry in Restraints:Restraints Construct:Construction Dimensions:Dimensions Properties:Properties \
    "Input:Coordinate Input" Hatch:Hatch; do
    id=$(menu_window "$win" "^${entry%:*}\$" Palettes "${entry#*:}")
    story_first_places_came "$id" "${entry%:*}" "${entry%:*}" "Palettes opened no ${entry%:*} window"
  done
  # The wall tool's Multi-line palette.
  xdotool mousemove --window "$tools" 39 39 click 1
  story_first_places_came "$(wait_window '^Multi-line$')" Multi-line Multi-line "the wall tool showed no Multi-line palette"
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key Escape
  # A symbol library, chosen by its path.
  id=$(menu_window "$win" '^Choose a Library$' File "Open Symbol Library")
  if [ -n "$id" ]; then
    xdotool windowfocus --sync "$id" 2>/dev/null
    xdotool type --delay 5 "$XDG_DATA_HOME/Dravelin/Archlib1"
    xdotool key Return
    id=$(wait_window '^Archlib1$')
  fi
  story_first_places_came "$id" Library Archlib1 "File > Open Symbol Library showed no library window"
  end_program
  [ "$status" -eq 0 ] || fail "first places: the session ended with $status"
}
