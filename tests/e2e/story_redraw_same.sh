# After each command the drawing area shows what a redraw shows: a person
# draws a line and a corner apart from it, fillets the corner with radius 2,
# moves the fillet arc off its lines with the move tool, clicks the
# line, moves it with the move tool and mirrors it with the mirror tool's
# guide lines (shift_pick's helper finds the line), mirrors a slanted
# line off a line it crosses, fillets a line and a circle (the circle shows
# whole while the fillet is chosen) and gives the circle and its fillet, as
# a group, a hidden level (no marker stays); after each,
# the drawing area is dumped, the redraw button is clicked, and the two
# pictures must be the same.
# Sourced by e2e.sh, which gives the helpers of lib.sh.

# Dumps the drawing area of window $1 into $2 (pixels as text), the pointer
# parked on the tool palette $3 so that neither it nor the cross-hair shows.
redraw_same_dump() {
  local WIDTH HEIGHT X Y SCREEN WINDOW sw sh
  # The pointer on the bare screen's far corner: neither it, its cross-hair
  # nor a palette's tip shows on the drawing.
  read -r sw sh < <(xdotool getdisplaygeometry)
  xdotool mousemove $((sw - 3)) $((sh - 3))
  wait_settled "$1" || return 1
  eval "$(xdotool getwindowgeometry --shell "$1")"
  window_shot "$1" "$work/redraw-same.xwd" || return 1
  python3 - "$work/redraw-same.xwd" 0 22 $((WIDTH - 16)) $((HEIGHT - 40)) >"$2" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
x0, y0, w, h = map(int, sys.argv[2:])
for x, y in d.inked(x0, y0, w, h):
    print(x, y, *d.rgb(x, y))
PY
}
# True once two dumps in a row are the same (the screen has settled).
redraw_same_settled() {
  redraw_same_dump "$1" "$work/redraw-now.txt" "$2" || return 1
  cmp -s "$work/redraw-now.txt" "$work/redraw-last.txt" && return 0
  cp "$work/redraw-now.txt" "$work/redraw-last.txt"
  return 1
}
# Compares the drawing area of window $1 after the command named $3 with
# the same area after a click on the redraw button.
redraw_same_check() {
  local win=$1 tools=$2 what=$3 HEIGHT WIDTH X Y SCREEN WINDOW n
  rm -f "$work/redraw-last.txt"
  poll "$e2e_wait" redraw_same_settled "$win" "$tools"
  cp "$work/redraw-now.txt" "$work/redraw-before.txt"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  # The fifth view button, at the bottom left.
  xdotool mousemove --window "$win" 68 $((HEIGHT - 6)) click 1
  between_clicks
  rm -f "$work/redraw-last.txt"
  poll "$e2e_wait" redraw_same_settled "$win" "$tools"
  n=$(python3 - "$work/redraw-before.txt" "$work/redraw-now.txt" <<'PY'
import sys
a = set(open(sys.argv[1]).read().split('\n'))
b = set(open(sys.argv[2]).read().split('\n'))
print(len(a ^ b))
PY
)
  if [ "$n" -eq 0 ]; then pass "redraw_same: after $what the screen is what a redraw shows"
  else
    fail "redraw_same: after $what $n pixels differ from a redraw"
    [ -n "${E2E_KEEP:-}" ] && cp "$work/redraw-before.txt" "$work/redraw-$what-before.txt" && cp "$work/redraw-now.txt" "$work/redraw-$what-after.txt"
  fi
}

redraw_same_no_highlight() { [ "$(window_highlight "$1")" -eq 0 ]; }

story_redraw_same() {
  local win tools con dlg y y2 n
  start_at_tools || { give_up "redraw_same: no drawing window or tool palette"; return; }
  # First a level line of its own, (500, 200) to (650, 200), Q.
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  for p in "500 200" "650 200"; do
    xdotool mousemove --window "$win" $p click 1
    between_clicks
  done
  xdotool key q
  between_clicks
  # A corner of two lines: (700, 400) over (300, 400) up to (300, 150), Q.
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  local p
  for p in "700 400" "300 400" "300 150"; do
    xdotool mousemove --window "$win" $p click 1
    between_clicks
  done
  xdotool key q
  between_clicks
  con=$(window_named '^Construct$')
  [ -n "$con" ] || con=$(menu_window "$win" '^Construct$' Palettes Construction)
  [ -n "$con" ] || { give_up "redraw_same: Palettes > Construct showed no palette"; return; }
  xdotool windowmove --sync "$con" 960 300 2>/dev/null
  # A double click on the fillet square (third in the top row) opens its
  # settings: radius 2, so that the arc lies well clear of the corner.
  set_fillet_radius "$con" 2 || { give_up "redraw_same: a double click on the fillet square opened no settings"; return; }
  # Then the square's command: both lines, then Q.
  xdotool mousemove --window "$con" 65 13 click 1
  between_clicks
  xdotool mousemove --window "$win" 500 402 click 1
  between_clicks
  xdotool mousemove --window "$win" 302 250 click 1
  between_clicks
  xdotool key q
  between_clicks
  redraw_same_check "$win" "$tools" fillet
  # The arc (radius 2 is 64 pixels: its middle lies near (319, 381)) picked
  # and moved away with the move tool: the lines it touched keep their ends.
  xdotool mousemove --window "$tools" 13 13
  y=$(shift_pick_ink_row "$win" 319 360 399)
  [ -n "$y" ] || { give_up "redraw_same: the fillet arc is not where it was made"; return; }
  xdotool mousemove --window "$win" 319 "$y" click 1
  between_clicks
  xdotool mousemove --window "$tools" 13 169 click 1
  between_clicks
  xdotool mousemove --window "$win" 200 450
  between_clicks
  xdotool mousemove --window "$win" 150 480 click 1
  between_clicks
  redraw_same_check "$win" "$tools" "moving the fillet arc"
  # A click makes the first line current (it is not the drawing's last
  # object); the move tool moves it, its handle following the pointer to
  # the click.
  xdotool mousemove --window "$tools" 13 13
  y=$(shift_pick_ink_row "$win" 575 190 210)
  [ -n "$y" ] || { give_up "redraw_same: the first line is not where it was drawn"; return; }
  xdotool mousemove --window "$win" 575 "$y" click 1
  between_clicks
  xdotool mousemove --window "$tools" 13 169 click 1
  between_clicks
  xdotool mousemove --window "$win" 400 300
  between_clicks
  xdotool mousemove --window "$win" 460 340 click 1
  between_clicks
  redraw_same_check "$win" "$tools" move
  # The mirror tool: the guide lines follow the pointer; a click mirrors.
  xdotool mousemove --window "$tools" 13 221 click 1
  between_clicks
  xdotool mousemove --window "$win" 520 280
  between_clicks
  xdotool mousemove --window "$win" 560 300
  between_clicks
  xdotool mousemove --window "$win" 600 320 click 1
  between_clicks
  redraw_same_check "$win" "$tools" mirror
  # A slanted line across the mirrored one, mirrored off it in place.
  line_tool_line "$win" "$tools" 470 250 620 350
  between_clicks
  xdotool mousemove --window "$tools" 13 221 click 1
  between_clicks
  xdotool mousemove --window "$win" 520 280
  between_clicks
  xdotool mousemove --window "$win" 600 320 click 1
  between_clicks
  redraw_same_check "$win" "$tools" "mirror across a line"
  # A circle of 50 pixels about (450, 560) and a level line below it; the
  # fillet picks both and alternates its two arcs: the circle stays whole
  # while they do.
  xdotool mousemove --window "$tools" 13 91 click 1
  between_clicks
  for p in "450 560" "500 560"; do
    xdotool mousemove --window "$win" $p click 1
    between_clicks
  done
  xdotool key q
  between_clicks
  line_tool_line "$win" "$tools" 250 650 650 650
  between_clicks
  rm -f "$work/redraw-last.txt"
  poll "$e2e_wait" redraw_same_settled "$win" "$tools"
  cp "$work/redraw-now.txt" "$work/redraw-circle.txt"
  # The picks do not snap: they go where the snapped line and circle lie.
  y=$(shift_pick_ink_row "$win" 300 640 660)
  y2=$(shift_pick_ink_row "$win" 480 580 640)
  [ -n "$y" ] && [ -n "$y2" ] || { give_up "redraw_same: the circle and line are not where they were drawn"; return; }
  xdotool mousemove --window "$con" 65 13 click 1
  between_clicks
  xdotool mousemove --window "$win" 300 "$y" click 1
  between_clicks
  xdotool mousemove --window "$win" 480 "$y2" click 1
  between_clicks
  redraw_same_dump "$win" "$work/redraw-choice.txt" "$tools"
  n=$(python3 - "$work/redraw-circle.txt" "$work/redraw-choice.txt" <<'PY'
import math, sys
def ring(path):
    out = set()
    for row in open(path).read().split('\n'):
        if row:
            x, y = map(int, row.split()[:2])
            if abs(math.hypot(x - 450, y - 560) - 50) < 3: out.add((x, y))
    return out
print(len(ring(sys.argv[1]) - ring(sys.argv[2])))
PY
)
  if [ "$n" -eq 0 ]; then pass "redraw_same: while the fillet is chosen the circle shows whole"
  else fail "redraw_same: while the fillet is chosen $n pixels of the circle are gone"; fi
  xdotool mousemove --window "$win" 350 600 click 1
  between_clicks
  xdotool key q
  between_clicks
  redraw_same_check "$win" "$tools" "line and circle fillet"
  # A marquee round the circle and its fillet makes them a group; its
  # properties give it level 3, which a new drawing keeps hidden: it leaves
  # with its handle and pivot markers, nothing highlighted stays.
  press_held "$win" 380 490
  drag_to "$win" 550 600 || fail "redraw_same: the marquee did not follow the first step"
  drag_to "$win" 690 680 || fail "redraw_same: the marquee did not follow the second step"
  xdotool mouseup 1
  poll "$e2e_wait" highlight_above "$win" 100 || { give_up "redraw_same: the marquee made no group"; return; }
  # The marquee stays until the next press: a short click on empty paper
  # takes it away and leaves the group as it is.
  xdotool mousemove --window "$win" 800 150 click 1
  between_clicks
  # With a group in hand the Edit menu's Object Properties… reads Group Properties….
  dlg=$(menu_window "$win" '^Group Properties$' Edit "Group Properties") ||
    { give_up "redraw_same: Edit > Group Properties… showed no group properties"; return; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool mousemove --window "$dlg" 140 188 click 1
  xdotool key ctrl+a
  xdotool type --delay 20 3
  xdotool key Return
  wait_gone_id "$dlg" || { give_up "redraw_same: Return left the group properties open"; return; }
  if poll "$e2e_wait" redraw_same_no_highlight "$win"; then pass "redraw_same: the group on a hidden level left no markers"
  else fail "redraw_same: on a hidden level the group left $(window_highlight "$win") highlighted pixels"; fi
  redraw_same_check "$win" "$tools" "group to a hidden level"
  menu_item "$win" Palettes Construction
  wait_gone '^Construct$'
  end_program
}
