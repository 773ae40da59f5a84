# Helpers every story of e2e.sh shares: starting and ending the program,
# waiting for windows, files and pixels, reading saved drawings. Sourced by
# e2e.sh after it has set prog and DISPLAY.

# Every wait polls up to this many seconds: generous, because the machine
# may be loaded (a sanitized program stretches it further, see e2e.sh).
e2e_wait=${E2E_WAIT:-30}

fail() {
  echo "e2e: FAIL: $* [${SECONDS}s]"
  failures=$((failures + 1))
  # Kept stories keep the screen as it was at each failure.
  [ -n "${E2E_KEEP:-}" ] && [ -n "${work:-}" ] && screen_shot "$work/failure-$failures.xwd" 2>/dev/null
  shown_windows
  return 0
}
# The program's windows on screen, front first, and the one given the keys:
# what the log of a failure needs when no screenshot is kept.
shown_windows() {
  local id rest list=
  while read -r id rest; do
    case "$rest" in \"*) ;; *) continue ;; esac
    xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' || continue
    list+="${list:+, }${rest%%\":*}\""
  done < <(xwininfo -root -children 2>/dev/null | grep -E '^ +0x')
  echo "e2e:   on screen, front first: ${list:-nothing}; the keys go to: $(xdotool getwindowfocus getwindowname 2>/dev/null || echo nothing)"
}
pass() { echo "e2e: ok: $* [${SECONDS}s]"; }

# poll SECONDS COMMAND...: runs COMMAND every tenth of a second until it
# succeeds (true) or SECONDS have passed (false).
poll() {
  local limit=$1 end
  shift
  [ -n "${e2e_slowdown:-}" ] && limit=$(stretch "$limit")
  end=$(awk -v now="$(date +%s.%N)" -v t="$limit" 'BEGIN { printf "%.3f", now + t }')
  while :; do
    "$@" && return 0
    awk -v now="$(date +%s.%N)" -v end="$end" 'BEGIN { exit !(now >= end) }' && return 1
    command sleep 0.1
  done
}

# The time a person leaves between two clicks of a command: the program
# shows nothing that tells it has taken a click, and two clicks closer than
# the double-click time would be one double click. (X stamps each event when
# xdotool sends it, so a loaded machine does not shorten this.)
between_clicks() { sleep 0.6; }

# A screenshot of the whole screen as the X server shows it (xwd -root shows
# a window that lies wholly over another one as black).
screen_shot() { python3 -m xwd "$1"; }
# A dump of one window's content.
window_shot() { xwd -silent -id "$1" >"$2" 2>/dev/null; }

# The id of the first visible window whose title matches the regular
# expression $1, waited for; nothing when none came. A second argument
# gives the wait in seconds instead of the usual one.
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }
no_window() { [ -z "$(window_named "$1")" ]; }
wait_window() {
  e2e_seen= e2e_id=
  poll "${2:-$e2e_wait}" steady_window "$1" && echo "$e2e_id"
}
# True once two searches in a row find the same window: a window the toolkit
# maps again at start, or a search that met a window going away, would
# otherwise give the id of a window no longer there, or none.
steady_window() {
  e2e_id=$(window_named "$1")
  [ -n "$e2e_id" ] && [ "$e2e_id" = "$e2e_seen" ] && return 0
  e2e_seen=$e2e_id
  return 1
}
# True once no window is titled $1.
wait_gone() { poll "${2:-$e2e_wait}" no_window "$1"; }
drawing_window() { wait_window '^Untitled$'; }

# True once the file $1 exists, is not empty and has kept its size for two
# polls in a row (the program writes it in several pieces).
file_done() {
  local now
  now=$(stat -c %s "$1" 2>/dev/null) || return 1
  [ "$now" -gt 0 ] && [ "$now" = "${e2e_last_size:-}" ] && return 0
  e2e_last_size=$now
  return 1
}
wait_file() { e2e_last_size=; poll "${2:-$e2e_wait}" file_done "$1"; }

# Starts the program with the arguments given; its pid in app_pid. Each
# start but the one that checks it begins without the recovery copies a
# SIGTERM leaves behind.
start() {
  [ -n "${keep_recovery:-}" ] || rm -f "$XDG_DATA_HOME/Dravelin/.recovered" "$XDG_DATA_HOME/Dravelin/Recovered "*
  local try
  for try in 1 2; do
    "$prog" "$@" >>"$work/app.log" 2>&1 &
    app_pid=$!
    # On a loaded machine the toolkit's first connection to the X server has
    # been seen to fail while the server answers everyone else: the program
    # then says so and ends, and a person would start it again.
    poll "$e2e_wait" app_shows_or_ended
    app_ended && tail -n 1 "$work/app.log" | grep -q 'no display answers' && xdotool getdisplaygeometry >/dev/null 2>&1 || return 0
    wait "$app_pid" 2>/dev/null
    echo "e2e: note: the program found no display on start $try; started again"
  done
}
app_shows_or_ended() { app_ended || [ -n "$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1)" ]; }
app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
# Waits for the program to end; its status in $status, or 999 (and the
# program killed) when it did not end in time.
wait_end() {
  status=999
  [ -n "$app_pid" ] || return
  if poll "$e2e_wait" app_ended; then
    wait "$app_pid"; status=$?
  else
    kill -9 "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null
  fi
  app_pid=
}
# Ends the program as the session does (SIGTERM) and waits for it.
end_program() { [ -n "$app_pid" ] && kill -TERM "$app_pid" 2>/dev/null; wait_end; }
# Ends it with File > Quit (its key) in window $1 and waits for it.
quit_program() {
  [ -n "$1" ] && { xdotool windowfocus --sync "$1" 2>/dev/null; xdotool key --clearmodifiers ctrl+q; }
  wait_end
}
# The server outlives each story: what a window manager the story ended left
# on the root window goes too, so that the next story's program does not
# take it for one still running.
forget_window_manager() {
  local p
  for p in $(xprop -root 2>/dev/null | grep -oE '^(_NET|_OB)_[A-Z_]+' | sort -u); do
    xprop -root -remove "$p" 2>/dev/null
  done
}
# Gives up on a story: says why, ends the program.
give_up() { fail "$*"; end_program; }

# The message palette moved to ($1, $2): at a first start it may lie over
# the drawing window's menu bar or its drawing.
move_messages() {
  local msg
  msg=$(wait_window '^Messages$')
  [ -n "$msg" ] && xdotool windowmove --sync "$msg" "$1" "$2" 2>/dev/null
}

# Opens the menu whose title lies at x $2 in the menu bar of window $1 and
# chooses the item as menu_choose does (a negative count goes up from the
# menu's bottom, which stays put while items above come alive); waits for a
# window titled $4 and prints its id. A menu opened too early is tried again.
menu_to_window() {
  local win=$1 x=$2 n=$3 title=$4 try found
  for try in 1 2 3; do
    menu_choose "$win" "$x" "$n"
    found=$(wait_window "$title" $((e2e_wait / 3)))
    [ -n "$found" ] && { echo "$found"; return 0; }
    xdotool key Escape
  done
  return 1
}
# Opens the menu whose title lies at x $2 of window $1's menu bar and
# presses the keys $3... in it (the item's arrows, then Return).
menu_keys() {
  local win=$1 x=$2
  shift 2
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool mousemove --window "$win" "$x" 10 click 1
  poll 5 menu_open || true
  xdotool key "$@"
}
# Chooses the item $3 Downs down the menu at x $2 of window $1 (a negative
# $3 counts Ups from the menu's bottom), over the enabled items.
menu_choose() {
  local n=$3 key=Down keys=()
  if [ "$n" -lt 0 ]; then key=Up n=$((-n)); fi
  for _ in $(seq "$n"); do keys+=("$key"); done
  menu_keys "$1" "$2" "${keys[@]}" Return
}
# True while a menu is open: its popup is a top-level window titled as the
# program, wider than the 1-pixel helper window that bears the same title.
# xdotool's search does not find the popup (it is override-redirect), so the
# root's children are read as xwininfo lists them.
menu_open() {
  xwininfo -root -children 2>/dev/null |
    grep -Eq '^ +0x[0-9a-f]+ "Dravelin": \("dravelin" "Dravelin"\) +([2-9]|[1-9][0-9]+)x[0-9]+'
}

# Save As in window $1 through its key, the name $2 typed into the dialog;
# with a third argument "pc" the format pop-up goes to the PC form from the
# keyboard (Alt+F, Down). Returns once the dialog is gone and the file is
# complete; false when it never came.
save_as() {
  local win=$1 name=$2 form=${3:-native} dlg file=$2
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+shift+s
  dlg=$(wait_window '^Save Drawing$')
  [ -n "$dlg" ] || { fail "Save As showed no save dialog"; return 1; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool type --delay 5 "$name"
  [ "$form" = pc ] && xdotool key alt+f Down
  xdotool key alt+s
  wait_gone '^Save Drawing$' || return 1
  # With no extension typed the form adds its own.
  case ${file##*/} in
  *.*) ;;
  *) if [ "$form" = pc ]; then file=$file.2d; else file=$file.drw; fi ;;
  esac
  wait_file "$file"
}

# The records of a native drawing file from its settings on: objects,
# symbol control records and pieces, as the header counts them.
file_records() {
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
if len(d) < 12: sys.exit(1)
S, O, C, P = struct.unpack('>4H', d[4:12])
end = min(len(d), (S + O + C + P) * 128)
sys.stdout.buffer.write(d[S * 128:end])
PY
}
# The lines of a drawing file as "x y dx dy" rows, rounded to 1/1000.
drawing_lines() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
for i in range(0, len(data) - 127, 128):
    r = data[i:i + 128]
    if r[1] & 0x1f == 12 and r[1] & 0x20 and r[78] >> 4 == 1:
        x, y = struct.unpack(">dd", r[28:44])
        dx, dy = struct.unpack('>dd', r[80:96])
        print('%.3f %.3f %.3f %.3f' % (x, y, dx, dy))
PY
}
# The view saved with a drawing: "x left, x right, y bottom, y top".
drawing_view() {
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
if len(d) >= 162: print('%.6f %.6f %.6f %.6f' % struct.unpack('>4d', d[130:162]))
PY
}

# pixels_are SHOT "X Y R G B" ...: true when each pixel of the screenshot
# has exactly that colour.
pixels_are() {
  local shot=$1
  shift
  python3 - "$shot" "$@" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
for spec in sys.argv[2:]:
    x, y, r, g, b = map(int, spec.split())
    if d.rgb(x, y) != (r, g, b):
        sys.exit(1)
PY
}
# wait_pixels WINDOW "X Y R G B" ...: true once the window's pixels at
# (X, Y) have those colours.
window_pixels_are() { window_shot "$1" "$work/pixels.xwd" && pixels_are "$work/pixels.xwd" "${@:2}"; }
wait_pixels() { poll "$e2e_wait" window_pixels_are "$@"; }

# The inked (not white) pixels of the rectangle X Y W H of window $1, from a
# fresh dump.
window_ink() {
  window_shot "$1" "$work/ink.xwd" || { echo 0; return; }
  python3 - "$work/ink.xwd" "${@:2}" <<'PY'
import sys
from xwd import Dump
print(Dump(sys.argv[1]).nonwhite(*map(int, sys.argv[2:6])))
PY
}
# True once the ink of the rectangle X Y W H of window $1 is more than $2
# and the same in two dumps in a row (the redraw has ended).
ink_settled_above() {
  local now
  now=$(window_ink "$1" "${@:3}")
  [ "$now" -gt "$2" ] && [ "$now" = "${e2e_last_ink:-}" ] && return 0
  e2e_last_ink=$now
  return 1
}
wait_ink_above() { e2e_last_ink=; poll "$e2e_wait" ink_settled_above "$@"; }
# Waits until window $1 shows its drawing: ink in its content (below the
# menu bar, inside the scroll bars), the same in two dumps in a row.
wait_drawn() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
  [ -n "${WIDTH:-}" ] && wait_ink_above "$1" 0 0 22 $((WIDTH - 16)) $((HEIGHT - 40))
}
# True once the window with the id $1 is no longer shown.
id_gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }
wait_gone_id() { poll "$e2e_wait" id_gone "$1"; }
# The pixels of window $1's content in the highlight colour (neither black,
# white nor grey), from a fresh dump.
window_highlight() {
  window_shot "$1" "$work/hl.xwd" || { echo 0; return; }
  python3 - "$work/hl.xwd" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
print(d.nonwhite(0, 22, d.w - 18, d.h - 40, lambda c: sum(c) >= 300 and max(c) - min(c) > 60))
PY
}
highlight_above() { [ "$(window_highlight "$1")" -gt "$2" ]; }
# Waits until the program has taken every key and click sent to window $1
# before: the Save As dialog its key opens comes only after them. Escape
# closes the dialog again. For where nothing else on the screen tells.
taken() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --clearmodifiers ctrl+shift+s
  local dlg
  dlg=$(wait_window '^Save Drawing$') || return 1
  [ -n "$dlg" ] || return 1
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool key Escape
  wait_gone '^Save Drawing$'
}

# Starts the program and sets the caller's win and tools to the drawing
# window and the tool palette, the message palette moved aside; false when
# either does not show.
start_at_tools() {
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || return 1
  move_messages 960 600
}

# With the tool palette $2, a line from pixel (300, 400) to (700, 400) of the
# drawing window $1, then Q; true once it shows.
draw_test_line() {
  xdotool mousemove --window "$2" 13 39 click 1
  between_clicks
  xdotool mousemove --window "$1" 300 400 click 1
  between_clicks
  xdotool mousemove --window "$1" 700 400 click 1
  between_clicks
  xdotool key q
  wait_ink_above "$1" 0 320 390 360 20
}
