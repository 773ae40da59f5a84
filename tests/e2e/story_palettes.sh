# Palettes that show their state and stay in front
# At a first start (no preferences) under a window manager: the message
# palette lies below the drawing window's menu bar; a click on the line tool
# highlights its square and no longer the arrow's, Q gives the arrow back;
# the rectangle's prompt shows whole; the horizontal restraint shows
# highlighted once clicked; after the drawing window is clicked and its File
# menu used, every palette still shows in front of it; the window manager
# knows the drawing window's minimum size.
# Answers questions about a screenshot, one a line on stdin:
#   dark X Y W H     the share (per mille) of dark pixels in the rectangle
#   inkright X Y W H the rightmost column with a dark pixel, relative to X (-1: none)
#   white X Y        1 when the pixel is pure white
#   contenttop X Y   the first pure white row below the menu bar's shading
#                    that starts at or after row Y in column X
pal_probe() {
  python3 -c '
import sys
from xwd import Dump
d = Dump(sys.argv[1])
def dark(x, y):
    c = d.rgb(x, y)
    return c is not None and sum(c) < 3 * 100
for line in sys.stdin:
    a = line.split()
    if not a: continue
    n = [int(v) for v in a[1:]]
    if a[0] == "dark":
        x, y, w, h = n
        print(sum(dark(i, j) for j in range(y, y + h) for i in range(x, x + w)) * 1000 // max(w * h, 1))
    elif a[0] == "inkright":
        x, y, w, h = n
        cols = [i for i in range(x, x + w) if any(dark(i, j) for j in range(y, y + h))]
        print(cols[-1] - x if cols else -1)
    elif a[0] == "white":
        print(1 if d.rgb(n[0], n[1]) == (255, 255, 255) else 0)
    elif a[0] == "contenttop":
        x, y = n
        shaded = False
        top = -1
        for j in range(y, d.h):
            c = d.rgb(x, j)
            if not shaded and sum(c) < 3 * 240: shaded = True
            elif shaded and c == (255, 255, 255): top = j; break
        print(top)
' "$@"
}
pal_frame_top() {  # id -> the height of its title bar (0 without one)
  local e
  e=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$e" ] && echo "$e" | cut -d, -f3 || echo 0
}
story_palettes() {
  local conf="$XDG_CONFIG_HOME/Dravelin/Dravelin.conf" win msg tools loc shot ok i
  if start_window_manager; then :
  elif [ -n "$wm_pid" ]; then fail "palettes: openbox did not start: $(tail -n 1 "$work/openbox.log")"
  else echo "e2e: skipped: palettes in front of the drawing window (no window manager: openbox is not installed)"; fi
  start
  win=$(drawing_window)
  msg=$(wait_window '^Messages$')
  tools=$(wait_window '^Tools$')
  if [ -z "$win" ] || [ -z "$msg" ] || [ -z "$tools" ] || ! command -v xwd >/dev/null; then
    fail "palettes: no drawing window, message palette or tool palette at the first start"
  else
    poll "$e2e_wait" framed "$msg"
    poll "$e2e_wait" framed "$tools"
    wait_drawn "$win"
    local wx wy ww mx my mw mh mtop ctop
    below_menu_bar() {
      shot="$work/pal0.xwd"; screen_shot "$shot"
      set -- $(pal_geometry "$win"); wx=$1 wy=$2 ww=$3
      set -- $(pal_geometry "$msg"); mx=$1 my=$2 mw=$3 mh=$4
      mtop=$((my - $(pal_frame_top "$msg")))
      # The menu bar's shading ends where the drawing's white begins, right of every palette.
      ctop=$(echo "contenttop $((wx + ww - 40)) $wy" | pal_probe "$shot")
      [ "$ctop" -gt "$wy" ] && [ "$mtop" -ge "$ctop" ] && [ "$mx" -ge 0 ] && [ $((mx + mw)) -le 1280 ]
    }
    if poll 10 below_menu_bar; then
      pass "the message palette shows below the menu bar at the first start"
    else
      fail "the message palette (frame top $mtop, x $mx..$((mx + mw))) meets the menu bar (content top $ctop)"
    fi
    set -- $(pal_geometry "$tools"); local tx=$1 ty=$2
    # Squares of 27 pixels: the arrow at (0, 0), the line at (0, 26), their insides probed.
    tool_state() {
      screen_shot "$work/pal1.xwd"
      printf 'dark %d %d 21 21\ndark %d %d 21 21\n' $((tx + 3)) $((ty + 3)) $((tx + 3)) $((ty + 29)) |
        pal_probe "$work/pal1.xwd" | tr '\n' ' '
    }
    local state
    # tool_is TEST: the squares' state passes the test on a (the arrow) and l (the line).
    arrow_off() { set -- $(tool_state); state="$*"; [ "$1" -lt 500 ] && [ "$2" -gt 500 ]; }
    arrow_on() { set -- $(tool_state); state="$*"; [ "$1" -gt 500 ] && [ "$2" -lt 500 ]; }
    xdotool mousemove --window "$tools" 13 39 click 1
    if poll "$e2e_wait" arrow_off; then pass "the line tool's square is highlighted and the arrow's is not"
    else fail "after a click on the line tool the arrow and the line show '$state' (per mille dark)"; fi
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key q
    if poll "$e2e_wait" arrow_on; then pass "Q gives the arrow its highlight back"
    else fail "after Q the arrow and the line show '$state' (per mille dark)"; fi
    # The rectangle's prompt: its ink ends inside the palette, further than the old 420 pixels.
    xdotool mousemove --window "$tools" 13 65 click 1
    local right=-1 fill=0
    prompt_shows() {
      screen_shot "$work/pal2.xwd"
      right=$(echo "inkright $mx $((my + 2)) $((mw - 2)) $((mh - 4))" | pal_probe "$work/pal2.xwd")
      fill=$(echo "dark $mx $((my + 2)) $((mw - 2)) $((mh - 4))" | pal_probe "$work/pal2.xwd")
      [ "$right" -gt 420 ] && [ "$fill" -lt 500 ]
    }
    poll "$e2e_wait" prompt_shows
    if [ "$right" -gt 420 ] && [ "$right" -lt $((mw - 4)) ] && [ "$fill" -lt 500 ]; then
      pass "the rectangle's prompt shows whole"
    else
      fail "the rectangle's prompt: ink ends at $right of $mw pixels, $fill per mille dark"
    fi
    # Its text, not a dark bar: the left third of the line holds both ink and white.
    set -- $(printf 'dark %d %d %d %d\nwhite %d %d\n' $((mx + 3)) $((my + 2)) $((mw / 3)) $((mh - 4)) $((mx + mw - 20)) $((my + mh / 2)) |
      pal_probe "$work/pal2.xwd" | tr '\n' ' ')
    if [ "$1" -gt 20 ] && [ "$1" -lt 400 ] && [ "$2" = 1 ]; then pass "the message palette shows the prompt's letters on white"
    else fail "the message palette's left third is $1 per mille dark, its right end white: $2"; fi
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key Escape
    # Palettes > Restraints, then its horizontal square (29, 2).
    loc=$(menu_window "$win" '^Restraints$' Palettes Restraints)
    if [ -z "$loc" ]; then
      fail "Palettes > Restraints opened no palette"
    else
      poll "$e2e_wait" framed "$loc"
      set -- $(pal_geometry "$loc"); local lx=$1 ly=$2
      xdotool mousemove --window "$loc" 43 16 click 1
      horizontal_on() {
        screen_shot "$work/pal3.xwd"
        state=$(printf 'dark %d %d 22 22\ndark %d %d 22 22\n' $((lx + 5)) $((ly + 5)) $((lx + 32)) $((ly + 5)) |
          pal_probe "$work/pal3.xwd" | tr '\n' ' ')
        set -- $state
        [ "$1" -lt 500 ] && [ "$2" -gt 500 ]
      }
      if poll "$e2e_wait" horizontal_on; then pass "the horizontal restraint's square is highlighted"
      else fail "after a click on the horizontal restraint: free and horizontal '$state' (per mille dark)"; fi
    fi
    if [ -n "$wm_pid" ]; then
      # Every palette over the drawing; the drawing window clicked, its File menu opened and closed.
      xdotool windowmove --sync "$tools" $((wx + 300)) $((wy + 200)) 2>/dev/null
      [ -n "$loc" ] && xdotool windowmove --sync "$loc" $((wx + 500)) $((wy + 400)) 2>/dev/null
      xdotool mousemove --window "$win" 900 500 click 1
      between_clicks
      xdotool mousemove --window "$win" 20 8 click 1
      poll 5 menu_open
      xdotool key Escape
      local covered=
      # Whatever the drawing window covers stays covered: the wait ends
      # once nothing is, or after a few seconds.
      none_covered() {
        screen_shot "$work/pal4.xwd"
        covered=
        for id in "$tools" "$msg" $loc; do
          set -- $(pal_geometry "$id")
          local t; t=$(pal_frame_top "$id")
          # Its title bar is not the drawing's white.
          [ "$(echo "white $(($1 + $3 / 2)) $(($2 - t / 2))" | pal_probe "$work/pal4.xwd")" = 0 ] || covered="$covered $(xdotool getwindowname "$id")"
        done
        # The squares of the tools and the restraints show their ink.
        set -- $(pal_geometry "$tools")
        [ "$(echo "dark $1 $2 $3 $4" | pal_probe "$work/pal4.xwd")" -gt 50 ] || covered="$covered Tools(squares)"
        if [ -n "$loc" ]; then
          set -- $(pal_geometry "$loc")
          [ "$(echo "dark $1 $2 $3 $4" | pal_probe "$work/pal4.xwd")" -gt 50 ] || covered="$covered Restraints(squares)"
        fi
        [ -z "$covered" ]
      }
      poll 5 none_covered
      if [ -z "$covered" ]; then pass "after the File menu every palette shows in front of the drawing window"
      else fail "after the File menu the drawing window covers:$covered"; fi
      if xprop -id "$win" WM_NORMAL_HINTS 2>/dev/null | grep -Eq 'minimum size: 165 by (9[0-9]|1[0-9][0-9])$'; then
        pass "the window manager knows the drawing window's minimum size"
      else
        fail "the drawing window's size hints: $(xprop -id "$win" WM_NORMAL_HINTS 2>/dev/null | grep -i minimum)"
      fi
      # The coordinates palette's frame ends above the drawing window's
      # horizontal scroll bar (15 pixels tall along the content's bottom).
      # A frame that came late moves it there once known.
      local coord coord_bottom=; coord=$(xdotool search --onlyvisible --name '^Coordinates$' 2>/dev/null | head -n 1)
      set -- $(pal_geometry "$win"); local bar_top=$(($2 + $4 - 15))
      above_bar() {
        set -- $(pal_frame "$coord"); coord_bottom=$4
        [ "$4" -le "$bar_top" ] && [ "$4" -gt $((bar_top - 40)) ]
      }
      if [ -z "$coord" ]; then fail "no coordinates palette at the first start"
      elif poll "$e2e_wait" above_bar; then pass "the coordinates palette leaves the scroll bar uncovered"
      else fail "the coordinates palette's frame ends at row $coord_bottom, the scroll bar begins at $bar_top"; fi
      # Palettes > Construction and Palettes > Dimensions open wholly on the screen.
      local name item id
      for name in Construct:Construction Dimensions:Dimensions; do
        item=${name#*:}; name=${name%:*}
        id=$(menu_window "$win" "^$name\$" Palettes "$item")
        if [ -z "$id" ]; then fail "Palettes opened no $name palette"; continue; fi
        poll "$e2e_wait" framed "$id"
        local spans=
        on_screen() {
          set -- $(pal_frame "$id"); spans="$1,$2 to $3,$4"
          [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ "$3" -le 1280 ] && [ "$4" -le 800 ] && [ $(($4 - $2)) -gt 20 ]
        }
        if poll "$e2e_wait" on_screen; then pass "the $name palette opens wholly on the screen"
        else fail "the $name palette's frame spans $spans on a screen of 1280x800"; fi
      done
    fi
  fi
  end_program
  [ "$status" -eq 0 ] || { fail "palettes: the session ended with $status"; }
  if [ -n "$wm_pid" ]; then
    # What a quit saves is where the next start puts the palettes: two more
    # starts and quits under the window manager save the same places.
    local saved=() k
    for k in 1 2; do
      start
      win=$(drawing_window)
      poll "$e2e_wait" framed "$(wait_window '^Coordinates$')"
      poll "$e2e_wait" framed "$(wait_window '^Messages$')"
      [ -n "$win" ] && { xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key --clearmodifiers ctrl+q; }
      wait_end
      [ "$status" -eq 0 ] || { fail "palettes: quit $k ended with $status"; }
      saved[k]=$(grep -E '^(WindPos[A-Za-z]*|[A-Za-z]*Pos(LR)?)=' "$conf" 2>/dev/null | sort | tr '\n' ' ')
    done
    if [ -n "${saved[1]}" ] && [ "${saved[1]}" = "${saved[2]}" ] && echo "${saved[1]}" | grep -Eq 'WindPosMessages=[1-9]'; then
      pass "the places saved at quit are the same after the next start and quit"
    else
      fail "the saved places moved: first '${saved[1]}', then '${saved[2]}'"
    fi
  fi
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null; fi
}
