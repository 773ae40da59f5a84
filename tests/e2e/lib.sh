# Helpers every story of e2e.sh shares: starting and ending the program,
# waiting for windows, files and pixels, reading saved drawings. Sourced by
# e2e.sh after it has set prog; each story has its own DISPLAY, work folder
# and probe (below).

# Every wait polls up to this many seconds: generous, because the machine
# may be loaded, and stories run side by side (a sanitized program
# stretches it further, see e2e.sh). Only a wait for what never comes lasts
# that long.
e2e_wait=${E2E_WAIT:-60}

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

# The clock in microseconds, read without starting a process.
e2e_now() { e2e_usec=${EPOCHREALTIME//[!0-9]/}; }
# SECONDS (a decimal, "0.6" or "30") as microseconds in e2e_usec.
e2e_seconds() {
  local whole=${1%%.*} part=
  [[ $1 == *.* ]] && part=${1#*.}
  part=${part}000000
  e2e_usec=$(( 10#${whole:-0} * 1000000 + 10#${part:0:6} ))
}
# A pause that starts no process: a read that nothing will ever answer.
exec {e2e_nap_fd}<> <(:)
e2e_nap() { read -r -t "$1" -u "$e2e_nap_fd" _ || :; }
# The stories' sleep is the pause above (a sanitized run stretches it, see e2e.sh).
[ -n "${e2e_slowdown:-}" ] || sleep() { e2e_nap "$1"; }

# poll SECONDS COMMAND...: runs COMMAND every tenth of a second until it
# succeeds (true) or SECONDS have passed (false).
poll() {
  local limit=$1 end
  shift
  [ -n "${e2e_slowdown:-}" ] && limit=$(stretch "$limit")
  e2e_seconds "$limit"; end=$e2e_usec
  e2e_now; end=$((end + e2e_usec))
  while :; do
    "$@" && return 0
    e2e_now; [ "$e2e_usec" -ge "$end" ] && return 1
    e2e_nap 0.1
  done
}

# The time a person leaves between two clicks of a command: the program
# shows nothing that tells it has taken a click, and two clicks closer than
# the double-click time would be one double click. (X stamps each event when
# xdotool sends it, so a loaded machine does not shorten this.) Each story's
# preferences make that time e2e_double_click milliseconds.
e2e_double_click=300
# The one pause of the stories that waits for no condition: the program asks
# for this time itself (two clicks, or a press and a drag, closer than it are
# one double click), and nothing on the screen shows that it has passed.
between_clicks() { sleep 0.45; }
# The button pressed at pixel ($2, $3) of window $1 and held past the
# double-click time, so that the program takes it for a drag, not a click.
press_held() {
  xdotool mousemove --window "$1" "$2" "$3" mousedown 1
  between_clicks
}
# drag_to WIN X Y: the held button moved to pixel (X, Y) of window WIN; true
# once the window shows the step (the outline, box or field that follows
# the drag), as a hand waits to see the drag follow it.
drag_to() {
  window_shot "$1" "$work/drag.xwd" || return 1
  xdotool mousemove --window "$1" "$2" "$3"
  poll "$e2e_wait" window_differs "$1" "$work/drag.xwd"
}
# keys_change WIN KEY...: the keys pressed; true once window WIN shows
# something new (a prompt, a redraw) that tells the program has taken them.
keys_change() {
  local win=$1
  shift
  window_shot "$win" "$work/keys.xwd" || return 1
  xdotool key "$@"
  poll "$e2e_wait" window_differs "$win" "$work/keys.xwd"
}
# True when window $1 shows other pixels than the dump $2 holds.
window_differs() { window_shot "$1" "$work/now.xwd" && ! cmp -s "$2" "$work/now.xwd"; }
# True once two dumps of window $1 in a row are the same: what moved on it has settled.
window_settled() {
  window_shot "$1" "$work/settled.xwd" || return 1
  cmp -s "$work/settled.xwd" "$work/settled-last.xwd" && return 0
  mv "$work/settled.xwd" "$work/settled-last.xwd"
  return 1
}
wait_settled() { rm -f "$work/settled-last.xwd"; poll "$e2e_wait" window_settled "$1"; }
# The window $1 given the keys; true once the desktop says it has them.
keys_to() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  poll "$e2e_wait" keys_at "$1"
}
keys_at() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# The story's probe (probe.py): one interpreter for the whole story that
# reads the screenshots, started by probe_start. probe COMMAND ARGS...
# prints its answer; false when it gave none or an error.
probe_start() {
  mkfifo "$work/probe.in" "$work/probe.out" || return 1
  python3 "$here/probe.py" <"$work/probe.in" >"$work/probe.out" 2>>"$work/probe.log" &
  story_pids+=("$!")
  exec {probe_in}>"$work/probe.in" {probe_out}<"$work/probe.out"
}
probe() {
  local id="$BASHPID.${EPOCHREALTIME//[!0-9]/}" line
  [ -n "${probe_in:-}" ] || return 1
  printf '%s %s\n' "$id" "$*" >&"$probe_in" || return 1
  # An answer left by a request that was cut short is passed over.
  while read -r -t 60 -u "$probe_out" line; do
    [ "${line%% *}" = "$id" ] || continue
    line=${line#* }
    [ "$line" != error ] && echo "$line"
    return
  done
  return 1
}

# A screenshot of the whole screen as the X server shows it (xwd -root shows
# a window that lies wholly over another one as black).
screen_shot() { [ "$(probe grab "$1")" = ok ]; }
# A dump of one window's content.
window_shot() { xwd -silent -id "$1" >"$2" 2>/dev/null; }

# The id of the first visible window whose title matches the regular
# expression $1, waited for; nothing when none came. A second argument
# gives the wait in seconds instead of the usual one.
window_named() {
  local ids
  ids=$(xdotool search --onlyvisible --name "$1" 2>/dev/null)
  [ -z "$ids" ] || echo "${ids%%$'\n'*}"
}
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
app_shows_or_ended() { app_ended || [ -n "$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null)" ]; }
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
# The session's mark says its drawing holds unsaved changes (its first line).
session_unsaved() {
  local line
  read -r line <"$XDG_DATA_HOME/Dravelin/.running" 2>/dev/null && [ "$line" = unsaved ]
}
# Once the mark says unsaved, kills the program (kill -9) and starts it
# again, answering the alert that names the recovery copy; the copy of
# drawing $1 ("plan" for plan.drw) in $recovered. Returns 1 when the mark
# never said unsaved, 2 when the start named no copy.
killed_and_recovered() {
  local alert
  recovered=
  poll "$e2e_wait" session_unsaved || return 1
  kill -9 "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=
  start
  alert=$(wait_window '^Dravelin$')
  [ -n "$alert" ] || return 2
  xdotool windowfocus --sync "$alert" 2>/dev/null
  xdotool key Return
  recovered=$(ls "$XDG_DATA_HOME/Dravelin"/Recovered\ "$1"\ *.drw 2>/dev/null | head -n 1)
}
# Ends the program as the session does (SIGTERM) and waits for it.
end_program() { [ -n "$app_pid" ] && kill -TERM "$app_pid" 2>/dev/null; wait_end; }
# Ends it with File > Quit (its key) in window $1 and waits for it.
quit_program() {
  [ -n "$1" ] && { xdotool windowfocus --sync "$1" 2>/dev/null; xdotool key --clearmodifiers ctrl+q; }
  wait_end
}
# Quit by its key (in window $1 when one is given), the question whether
# to save answered Yes (Return), and the end waited for; false when the
# program asked nothing.
quit_answering_yes() {
  local q
  [ -n "$1" ] && xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --clearmodifiers ctrl+q
  poll "$e2e_wait" quit_asked
  q=$(window_named '^Dravelin$')
  if [ -n "$q" ]; then
    xdotool windowfocus --sync "$q" 2>/dev/null
    xdotool key Return
  fi
  wait_end
  [ -n "$q" ]
}
quit_asked() { has_window '^Dravelin$' || app_ended; }
# The server outlives each story: what a window manager the story ended left
# on the root window goes too, so that the next story's program does not
# take it for one still running.
forget_window_manager() {
  local p
  for p in $(xprop -root 2>/dev/null | grep -oE '^(_NET|_OB)_[A-Z_]+' | sort -u); do
    xprop -root -remove "$p" 2>/dev/null
  done
}
# Starts openbox for the story and waits until it manages the screen; its
# pid in wm_pid (ended with the story). False, with wm_pid empty, where it
# is not installed; false where it did not come up.
start_window_manager() {
  wm_pid=
  command -v openbox >/dev/null || return 1
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  story_pids+=("$wm_pid")
  poll "$e2e_wait" wm_ready
}
# Up once the window its root property names says so too (the property
# alone may be a window manager's of an earlier story).
wm_ready() {
  local id
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -oE 'window id # 0x[0-9a-f]+$') || return 1
  id=${id##* }
  xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id # $id\$"
}
# Starts the window manager the story $1 needs; where it cannot, says so
# (skipped where openbox is not installed) and is false.
needs_window_manager() {
  start_window_manager && return 0
  if [ -n "$wm_pid" ]; then fail "$1: openbox did not start"; else echo "e2e: skipped: $1 needs openbox"; fi
  return 1
}
# Under the window manager a window is placed once its frame is known.
framed() { [ -z "${wm_pid:-}" ] || xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }

# Where a window lies on the screen.
pal_geometry() {  # id -> "X Y W H" of the client area on the screen
  xwininfo -id "$1" 2>/dev/null | awk -F: '/Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
    /^ *Width/ {w = $2} /^ *Height/ {h = $2} END {print x + 0, y + 0, w + 0, h + 0}'
}
pal_frame() {  # id -> "LEFT TOP RIGHT BOTTOM" of its frame on the screen, right and bottom exclusive
  local e
  e=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ' | tr ',' ' ')
  set -- $(pal_geometry "$1") ${e:-0 0 0 0}
  echo $(($1 - $5)) $(($2 - $7)) $(($1 + $3 + $6)) $(($2 + $4 + $8))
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

# A dialog's OK (its default button) pressed with Return, its Cancel with
# Escape, as a person does from the keyboard; true once the window $1 is gone.
dialog_ok() { dialog_key "$1" Return; }
dialog_cancel() { dialog_key "$1" Escape; }
dialog_key() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key "$2"
  wait_gone_id "$1"
}

# ---- Menus chosen by their titles ----
# The letter that opens the menu titled $1 with Alt: the one the program's
# menu layout gives it (the title's first where it gives none).
menu_letter() {
  python3 - "$here/../../data/ui/Menu/MenuBar.ui" "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
bar = ET.parse(sys.argv[1]).getroot().find('widget')
for m in bar.findall('widget'):
    p = {q.get('name'): q[0].text for q in m.findall('property') if len(q)}
    if p.get('title') == sys.argv[2]:
        print((p.get('mnemonic') or p['title'])[0].lower())
        sys.exit(0)
sys.exit(1)
PY
}
# True while at least $1 menus show, a submenu counted: popups as menu_open
# finds them, each asked whether it shows (a menu closed may keep its window).
menus_open() {
  local id shown=0
  for id in $(xwininfo -root -children 2>/dev/null |
    grep -E '^ +0x[0-9a-f]+ "Dravelin": \("dravelin" "Dravelin"\) +([2-9]|[1-9][0-9]+)x[0-9]+' | awk '{print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' && shown=$((shown + 1))
  done
  [ "$shown" -ge "$1" ]
}
# The start of an item's title typed into the open menu, which moves to the
# item, and Return.
menu_title_keys() {
  xdotool type --delay 5 "${1%…}"
  xdotool key Return
}
# "X Y" of the middle of the title of the menu $2 in the menu bar of window
# $1, as the bar shows it: the titles are the blocks of ink along the bar,
# in the order of the program's menu layout (a menu the bar leaves out can
# only be one of the last, which then has no place). False when it has none.
menu_title_at() {
  window_shot "$1" "$work/bar.xwd" || return 1
  python3 - "$work/bar.xwd" "$here/../../data/ui/Menu/MenuBar.ui" "$2" <<'PY'
import sys, xml.etree.ElementTree as ET
from xwd import Dump
bar = ET.parse(sys.argv[2]).getroot().find('widget')
titles = [p[0].text for m in bar.findall('widget') for p in m.findall('property') if p.get('name') == 'title']
if sys.argv[3] not in titles: sys.exit(1)
d = Dump(sys.argv[1])
bg = d.rgb(d.w - 5, 2)
if bg is None: sys.exit(1)
def ink(x, y):
    c = d.rgb(x, y)
    return c is not None and sum(abs(a - b) for a, b in zip(c, bg)) > 60
# The bar ends at its border, the first row inked from end to end.
bottom = next((y for y in range(1, min(d.h, 60)) if all(ink(x, y) for x in range(0, d.w, 7))), None)
if bottom is None: sys.exit(1)
blocks = []
for x in range(d.w):
    if any(ink(x, y) for y in range(1, bottom)):
        if blocks and x - blocks[-1][1] <= 8: blocks[-1][1] = x
        else: blocks.append([x, x])
i = titles.index(sys.argv[3])
if i >= len(blocks): sys.exit(1)
print((blocks[i][0] + blocks[i][1]) // 2, bottom // 2)
PY
}
# menu_item WIN MENU ITEM [SUBITEM]: in window WIN, the menu titled MENU
# opened with a click on its title, the item whose title begins with ITEM
# chosen by typing it (with SUBITEM, ITEM's submenu opened and SUBITEM
# chosen in it). The mouse opens a menu while a command runs, too. False
# when a menu never opened (the keys are sent all the same); says which on
# stderr.
menu_item() {
  local win=$1 at
  at=$(menu_title_at "$win" "$2") || { echo "e2e:   the menu bar shows no $2" >&2; return 1; }
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool mousemove --window "$win" ${at% *} ${at#* } click 1
  menu_item_typed "$2" "${@:3}"
}
# As menu_item, the menu opened with Alt and the letter the menu layout
# gives it, from window WIN (or the one that has the keys, with WIN empty):
# the keyboard's way, while no command runs.
menu_item_keys() {
  local win=$1 letter
  letter=$(menu_letter "$2") || { echo "e2e:   no menu is titled $2" >&2; return 1; }
  [ -z "$win" ] || xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers "alt+$letter"
  menu_item_typed "$2" "${@:3}"
}
# Once the menu $1 is open, the item $2 (and in its submenu $3) typed and
# chosen; nothing typed when it never opened (within menu_open_wait seconds,
# a caller's local, or the usual wait).
menu_item_typed() {
  poll "${menu_open_wait:-$e2e_wait}" menus_open 1 || { echo "e2e:   the $1 menu did not open" >&2; return 1; }
  menu_title_keys "$2"
  [ $# -ge 3 ] || return 0
  poll "$e2e_wait" menus_open 2 || { echo "e2e:   $2 opened no submenu" >&2; return 1; }
  menu_title_keys "$3"
}
# menu_window WIN TITLE MENU ITEM [SUBITEM]: chooses as menu_item does, then
# waits for a window titled TITLE (a regular expression) and prints its id.
# Each wait lasts as long as any (a loaded desktop may take many seconds to
# open the menu or show the window, and a key sent meanwhile would land
# elsewhere: an Escape would close the window as it comes); only a menu that
# never opened, or an item that opened no window, is tried again.
menu_window() {
  local win=$1 title=$2 try found
  shift 2
  for try in 1 2 3; do
    if menu_item "$win" "$@"; then
      found=$(wait_window "$title")
      [ -n "$found" ] && { echo "$found"; return 0; }
      echo "e2e:   no window titled $title came (try $try)" >&2
    else
      echo "e2e:   (try $try)" >&2
    fi
    xdotool key Escape
  done
  return 1
}

# The helpers below reach an item by counting and a title by its pixel: a
# new item or menu moves what they reach. They stay for stories written
# before menus were chosen by title; a new story uses menu_item.
# Opens the menu whose title lies at x $2 in the menu bar of window $1 and
# chooses the item as menu_choose does (a negative count goes up from the
# menu's bottom, which stays put while items above come alive); waits for a
# window titled $4 and prints its id. Each wait lasts as long as any (a
# loaded desktop may take many seconds to open the menu or show the
# window, and a key sent meanwhile would land elsewhere: an Escape would
# close the window as it comes); only a menu that never opened, or an item
# that opened no window, is tried again. Says on stderr which it was.
menu_to_window() {
  local win=$1 x=$2 n=$3 title=$4 try found
  for try in 1 2 3; do
    if ! menu_choose "$win" "$x" "$n"; then
      echo "e2e:   the menu at x $x did not open (try $try)" >&2
    else
      found=$(wait_window "$title")
      [ -n "$found" ] && { echo "$found"; return 0; }
      echo "e2e:   no window titled $title came (try $try)" >&2
    fi
    xdotool key Escape
  done
  return 1
}
# Opens the menu whose title lies at x $2 of window $1's menu bar and
# presses the keys $3... in it (the item's arrows, then Return); false,
# with the keys sent all the same, when no open menu showed.
menu_keys() {
  local win=$1 x=$2 open=0
  shift 2
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool mousemove --window "$win" "$x" 10 click 1
  poll "$e2e_wait" menu_open || open=1
  xdotool key "$@"
  return $open
}
# Chooses the item $3 Downs down the menu at x $2 of window $1 (a negative
# $3 counts Ups from the menu's bottom), over the enabled items.
menu_choose() {
  local n=$3 key=Down keys=()
  if [ "$n" -lt 0 ]; then key=Up n=$((-n)); fi
  for ((; n > 0; n--)); do keys+=("$key"); done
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
# The name of level $2 as the file that keeps the level names beside the
# drawing $1 holds it (its companion "._NAME": a double file whose resource
# fork entry holds the level table, 16 bytes a level); "?" when it holds
# none, does not add up, or its stamp says it was written for other bytes
# than the drawing's (the program then reads none of its names).
kept_level_name() {
  local dir=${1%/*}
  [ "$dir" != "$1" ] || dir=.
  python3 - "$dir/._${1##*/}" "$2" "$1" <<'PY'
import struct, sys
def stamp_differs(e, drawing):
    if len(e) != 20 or struct.unpack('>I', e[:4])[0] != 1: return False
    size, want = struct.unpack('>QQ', e[4:20])
    h = 0xcbf29ce484222325
    for b in drawing: h = (h ^ b) * 0x100000001b3 & 0xFFFFFFFFFFFFFFFF
    return len(drawing) != size or h != want
def table(d, drawing):
    if len(d) < 26 or d[:8] != bytes.fromhex('0005160700020000'): return None
    n = struct.unpack('>H', d[24:26])[0]
    if 26 + 12 * n > len(d): return None
    found = None
    for i in range(n):
        kind, at, size = struct.unpack('>3I', d[26 + 12 * i:38 + 12 * i])
        if at + size > len(d): return None
        if kind == 0x80445256 and stamp_differs(d[at:at + size], drawing): return None
        if kind == 2: found = fork(d[at:at + size])
    return found
def fork(f):
    if len(f) < 16: return None
    data_at, map_at, data_len, map_len = struct.unpack('>4I', f[:16])
    if data_at + data_len > len(f) or map_at + map_len > len(f) or map_len < 30: return None
    m = f[map_at:map_at + map_len]
    types_at = struct.unpack('>H', m[24:26])[0]
    if types_at + 2 > len(m): return None
    types = (struct.unpack('>H', m[types_at:types_at + 2])[0] + 1) & 0xFFFF
    for t in range(types):
        e = types_at + 2 + 8 * t
        if e + 8 > len(m): return None
        kind, count, refs = struct.unpack('>4sHH', m[e:e + 8])
        for r in range(count + 1):
            at = types_at + refs + 12 * r
            if at + 12 > len(m): return None
            rid = struct.unpack('>h', m[at:at + 2])[0]
            if kind != b'LEVL' or rid != 128: continue
            off = int.from_bytes(m[at + 5:at + 8], 'big')
            if off + 4 > data_len: return None
            size = struct.unpack('>I', f[data_at + off:data_at + off + 4])[0]
            if size > data_len - off - 4: return None
            return f[data_at + off + 4:data_at + off + 4 + size]
    return None
try: t = table(open(sys.argv[1], 'rb').read(), open(sys.argv[3], 'rb').read())
except OSError: t = None
n = int(sys.argv[2])
if t is None or len(t) != 251 * 16 or not 0 <= n < 251: print('?')
else: print(t[16 * n:16 * n + 16].split(b'\0')[0].decode('mac_roman'))
PY
}

# The lines of a drawing file as "x y dx dy" rows, rounded to 1/1000 (or
# to $2 decimals).
drawing_lines() {
  python3 - "$1" "${2:-3}" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
f = '%%.%df' % int(sys.argv[2])
for i in range(0, len(data) - 127, 128):
    r = data[i:i + 128]
    if r[1] & 0x1f == 12 and r[1] & 0x20 and r[78] >> 4 == 1:
        x, y = struct.unpack(">dd", r[28:44])
        dx, dy = struct.unpack('>dd', r[80:96])
        print(' '.join(f % v for v in (x, y, dx, dy)))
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
  [ "$(probe pixels "$shot" $*)" = 1 ]
}
# wait_pixels WINDOW "X Y R G B" ...: true once the window's pixels at
# (X, Y) have those colours.
window_pixels_are() { window_shot "$1" "$work/pixels.xwd" && pixels_are "$work/pixels.xwd" "${@:2}"; }
wait_pixels() { poll "$e2e_wait" window_pixels_are "$@"; }

# The inked (not white) pixels of the rectangle X Y W H of window $1, from a
# fresh dump.
window_ink() {
  window_shot "$1" "$work/ink.xwd" || { echo 0; return; }
  probe ink "$work/ink.xwd" "${@:2:4}" || echo 0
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
  probe highlight "$work/hl.xwd" || echo 0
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

# With the tool palette $2, the line tool's line from pixel ($3, $4) to
# ($5, $6) of the drawing window $1, ended with Q.
line_tool_line() {
  xdotool mousemove --window "$2" 13 39 click 1
  between_clicks
  xdotool mousemove --window "$1" "$3" "$4" click 1
  between_clicks
  xdotool mousemove --window "$1" "$5" "$6" click 1
  between_clicks
  xdotool key q
}

# With the tool palette $2, a line from pixel (300, 400) to (700, 400) of the
# drawing window $1, then Q; true once it shows.
draw_test_line() {
  line_tool_line "$1" "$2" 300 400 700 400
  wait_ink_above "$1" 0 320 390 360 20
}

# ---- Helpers more than one story shares ----
# Counts the dark pixels of a screen rectangle (x, y, w, h) of an xwd dump,
# or answers whether one of the pixels within 5 of (x, y) is dark (the
# clicks snap to the 0.25 increment, up to 4 pixels away).
xwd_probe() {
  python3 - "$@" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
def dark(x, y):
    c = d.rgb(x, y)
    return c is not None and sum(c) < 3 * 100
args = [int(a) for a in sys.argv[3:]]
if sys.argv[2] == 'near':
    x, y = args
    print(1 if any(dark(x + dx, y + dy) for dx in range(-5, 6) for dy in range(-5, 6)) else 0)
else:
    x, y, rw, rh = args
    print(d.nonwhite(x, y, rw, rh, lambda c: sum(c) < 3 * 100))
PY
}
# The triangle's three sides (window pixels) show in a screenshot of the
# screen, the drawing window at (wx, wy).
tri_shows() {
  local m sides=0
  screen_shot "$work/tri.xwd"
  for m in "550 300" "625 410" "475 410"; do
    set -- $m
    [ "$(xwd_probe "$work/tri.xwd" near $((wx + $1)) $((wy + $2)))" = 1 ] && sides=$((sides + 1))
  done
  [ "$sides" -eq 3 ]
}

# A line drawn with the line tool from (300, 200) to (520, 330) of the window
# lands on the 0.25 increment at (7.5, 13) to (13, 9.75); it is the current
# object, drawn in the highlight colour.
# Prints 1 when the screenshot $1 has ink (the highlight too) within 4 pixels
# of (x, y), else 0.
changed_ink_near() {
  python3 - "$@" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
x, y = int(sys.argv[2]), int(sys.argv[3])
def ink(i, j):
    c = d.rgb(i, j)
    return c is not None and sum(c) < 650
print(1 if any(ink(x + i, y + j) for i in range(-4, 5) for j in range(-4, 5)) else 0)
PY
}
# The lines of a native drawing file as "x y dx dy" rows, from its header's counts.
changed_lines() {
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
S, O = struct.unpack('>hh', d[4:8])
for i in range(S, S + O):
    r = d[i * 128:(i + 1) * 128]
    if len(r) == 128 and r[1] & 0x1f == 12 and r[1] & 0x20 and r[78] >> 4 == 1:
        f = lambda o: round(struct.unpack('>d', r[o:o + 8])[0], 4) + 0.0
        print('%g %g %g %g' % (f(28), f(36), f(80), f(88)))
    else:
        print('other')
PY
}
# Starts the program, draws the line; sets changed_win. On failure says so and returns 1.
changed_draw_line() {
  local label=$1 tools msg
  start
  changed_win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  move_messages 60 700
  if [ -z "$changed_win" ] || [ -z "$tools" ]; then
    give_up "$label: no drawing window or tool palette"; return 1
  fi
  line_tool_line "$changed_win" "$tools" 300 200 520 330
  poll "$e2e_wait" changed_line_shows 1 && return 0
  give_up "$label: the drawn line does not show"; return 1
}
# True when the line's middle (412, 268) shows ink ($1 1) or none ($1 0).
changed_line_shows() {
  xwd -silent -id "$changed_win" >"$work/changed.xwd" 2>/dev/null &&
    [ "$(changed_ink_near "$work/changed.xwd" 412 268)" = "$1" ]
}

# The number of drawing objects a native file's header counts.
dlg_objects() { od -A n -t u1 -j 6 -N 2 "$1" 2>/dev/null | awk '{print $1 * 256 + $2}'; }
# Opens the save dialog of window $1; sets dlg, dw, dh. With a name $2, types
# it (dlg_name); a story that clicks the option area does so first.
dlg_save_dialog() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --clearmodifiers ctrl+shift+s
  dlg=$(wait_window '^Save Drawing$')
  [ -n "$dlg" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$dlg" | sed 's/^/dlg_/')"
  dw=$dlg_WIDTH dh=$dlg_HEIGHT
  [ -z "${2:-}" ] || dlg_name "$dlg" "$dh" "$2"
}
# Types the name $3 into the name field of file dialog $1 (of height $2),
# reached by its key. The field's list of completions, which a slow program
# opens late over the option area, is closed by a click into the field: a
# click meant for the area would only close the list.
dlg_name() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key alt+n
  xdotool type --delay 5 "$3"
  xdotool mousemove --window "$1" 200 $(($2 - 113)) click 1
  between_clicks
}
dlg_start_plan() {
  start "$work/plan"
  local msg
  win=$(wait_window '^plan$')
  msg=$(wait_window '^Messages$')
  # The message palette may lie over the menu bar.
  [ -n "$msg" ] && xdotool windowmove --sync "$msg" 400 300 2>/dev/null
  [ -n "$win" ] && wait_drawn "$win"
}

# Prints the window-local centre "x y" of the filled 6x6 square nearest to
# (x, y) within r pixels, or nothing; with a fifth argument, the inked pixel
# of column x nearest to row y instead.
find_marker() {
  python3 - "$@" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
w, h = d.w, d.h
cx, cy, r = (int(a) for a in sys.argv[2:5])
line = len(sys.argv) > 5
def dark(x, y):
    c = d.rgb(x, y)
    return c is not None and sum(c) < 650  # any ink, the highlight too
if line:  # the dark pixel of column cx nearest to row cy
    rows = [y for y in range(max(cy - r, 0), min(cy + r, h)) if dark(cx, y)]
    if rows: print(cx, min(rows, key=lambda y: abs(y - cy)))
    sys.exit(0)
x0, y0 = max(cx - 3 - r, 0), max(cy - 3 - r, 0)
ink = {(x, y) for y in range(y0, min(cy + 3 + r, h)) for x in range(x0, min(cx + 3 + r, w)) if dark(x, y)}
best = None
for y in range(y0, min(cy - 3 + r, h - 6) + 1):
    for x in range(x0, min(cx - 3 + r, w - 6) + 1):
        if all((x + i, y + j) in ink for j in range(6) for i in range(6)):
            d = (x + 3 - cx) ** 2 + (y + 3 - cy) ** 2
            if best is None or d < best[0]: best = (d, x + 3, y + 3)
if best: print(best[1], best[2])
PY
}

# Starts the program on the saved drawing $1, which must open in a window
# named after it (pass $2), then ends it; failures name the block $3.
reopens() {
  local name
  name=$(basename "$1")
  start "$1"
  win=$(wait_window "^${name//./\\.}\$")
  if [ -n "$win" ]; then pass "$2"; else fail "$3: $name did not open"; fi
  end_program
  [ "$status" -eq 0 ] || fail "$3: the reopened $name's session ended with $status"
}

# Opens Archlib1 with the File menu's Open Symbol Library… in the drawing
# window $1; sets lib to the library window. On failure says so
# with the label $2, ends the program and returns 1.
open_archlib1() {
  local win=$1 label=$2 msg try dlg
  # The message palette may lie over the menu bar: it goes aside first.
  move_messages 400 300
  dlg=$(menu_window "$win" '^Choose a Library$' File "Open Symbol Library")
  [ -n "$dlg" ] || { give_up "$label: File > Open Symbol Library showed no dialog"; return 1; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool type --delay 5 "$XDG_DATA_HOME/Dravelin/Archlib1"
  xdotool key Return
  lib=$(wait_window '^Archlib1$')
  [ -n "$lib" ] || { give_up "$label: no window titled Archlib1"; return 1; }
  # The catalog drawn: the door in the first cell.
  wait_ink_above "$lib" 10 2 2 20 20 || fail "$label: the library window shows no door"
}

# The objects of a native drawing file, one a line, from the records as
# file_records gives them: the kind and the values a person sees.
drawn_objects() {
  file_records "$1" | python3 -c '
import struct, sys
d = sys.stdin.buffer.read()
f = lambda r, o: round(struct.unpack(">d", r[o:o + 8])[0], 4) + 0.0
for i in range(0, len(d) - 127, 128):
    r = d[i:i + 128]
    kind = struct.unpack(">H", r[78:80])[0] >> 12
    xy = "%g %g" % (f(r, 28), f(r, 36))
    if kind == 1: print("line", xy, "%g %g" % (f(r, 80), f(r, 88)))
    elif kind == 2: print("rect", xy, "%g %g %g" % (f(r, 60), f(r, 80), f(r, 88)))
    elif kind == 3:
        flags = struct.unpack(">H", r[114:116])[0]
        if flags & 1: print("polygon", xy, "%g %g %g" % (f(r, 60), f(r, 80), struct.unpack(">h", r[112:114])[0]))
        else: print("ellipse", xy, "%g %g %g %g %g %d" % (f(r, 60), f(r, 80), f(r, 88), f(r, 96), f(r, 104), flags))
    elif kind == 7: print("point", xy, "%g" % f(r, 60))
    else: print("kind", kind)
'
}

# Sets the fillet radius as a person does: a double click on the fillet
# square of the Construct palette window $1 opens its settings, the radius
# $2 is typed over the old one and Return closes them. Fails (returns 1)
# when no settings window opened.
set_fillet_radius() {
  xdotool mousemove --window "$1" 65 13 click --repeat 2 --delay 80 1
  local dlg
  dlg=$(wait_window '^Fillet settings$')
  [ -n "$dlg" ] || return 1
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool mousemove --window "$dlg" 210 28 click --repeat 3 --delay 40 1
  xdotool key ctrl+a
  xdotool type --delay 20 "$2"
  xdotool key Return
  wait_gone '^Fillet settings$'
}

# Settings > Units… in window $1, the drawing unit made millimetres as a
# person finds it in the pop-up's list; with $2 "paper", sizes on paper
# made millimetres too; OK (Return). False when the window never showed or
# stayed.
units_millimetres() {
  local un
  un=$(menu_window "$1" '^Units$' Settings Units)
  [ -n "$un" ] || return 1
  xdotool windowmove --sync "$un" 700 80 2>/dev/null
  xdotool windowfocus --sync "$un" 2>/dev/null
  units_pick "$un" Millimetres
  if [ "${2:-}" = paper ]; then
    xdotool mousemove --window "$un" 290 161 click 1
  fi
  xdotool key Return
  wait_gone_id "$un"
}
# In the Units window $1, the drawing unit $2 picked in its pop-up.
units_pick() { popup_pick "$1" 320 207 "$2"; }
# popup_pick WIN X Y ENTRY [LIST...]: the pop-up at pixel (X, Y) of window
# WIN opened with a click, its entry ENTRY (the first titled so, else the
# first that begins so) reached with Home and one Down for each entry above
# it, and taken with Return; true once the list is gone. The entries are
# LIST's, or else those the program's layout gives that pop-up of the window
# (found by its title): a caller whose list the program or the toolkit fills
# as the window opens names them. Down passes over a greyed entry, so one
# above ENTRY would be miscounted. The name typed into the list is not
# used: its search starts afresh at any key that comes later than the
# toolkit's keyboard-search interval after the one before, as a loaded
# machine can make it come, and lands on another entry.
popup_pick() {
  local win=$1 x=$2 y=$3 place n keys=(Home)
  place=$(popup_place "$(xdotool getwindowname "$win" 2>/dev/null)" "$x" "$y" "${@:4}") ||
    { echo "e2e:   the pop-up at ($x, $y) lists no $4" >&2; return 1; }
  for ((n = place; n > 0; n--)); do keys+=(Down); done
  xdotool mousemove --window "$win" "$x" "$y" click 1
  poll "$e2e_wait" menus_open 1 || return 1
  xdotool key --delay 40 "${keys[@]}" Return
  poll "$e2e_wait" menus_closed
}
# The papers of the sheet file, one a line, in its order: the first entries
# of Page Setup's paper pop-up, which the program fills as it opens.
sheet_names() { grep -v '^#' "$here/../../data/DRAVsheets.txt" | cut -f1; }
# popup_place TITLE X Y ENTRY [LIST...]: the place (0 the first) of ENTRY
# in LIST, or in the list of the pop-up at (X, Y) of the layout titled
# TITLE; false when it has none.
popup_place() {
  python3 - "$here/../../data/ui" "$@" <<'PY'
import glob, sys, xml.etree.ElementTree as ET
folder, title, x, y, entry = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
entries = sys.argv[6:]
def rect(w):
    for p in w.findall('property'):
        if p.get('name') == 'geometry':
            r = p.find('rect')
            return [int(r.find(k).text) for k in ('x', 'y', 'width', 'height')]
    return [0, 0, 0, 0]
def popups(w, left, top):
    for c in w.findall('widget'):
        cx, cy, cw, ch = rect(c)
        if c.get('class') == 'QComboBox' and left + cx <= x < left + cx + cw and top + cy <= y < top + cy + ch:
            yield [i.find('property/string').text or '' for i in c.findall('item')]
        yield from popups(c, left + cx, top + cy)
if not entries:
    for path in sorted(glob.glob(folder + '/*/*.ui')):
        top = ET.parse(path).getroot().find('widget')
        if top is None or top.findtext("property[@name='windowTitle']/string") != title:
            continue
        entries = next(popups(top, 0, 0), [])
        if entries:
            break
place = entries.index(entry) if entry in entries else next((i for i, e in enumerate(entries) if e.startswith(entry)), None)
if place is None:
    sys.exit(1)
print(place)
PY
}
menus_closed() { ! menus_open 1; }

# True while the window titled $1 has the keys.
keys_in() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ]; }

# Palettes > Coordinate Input with the keys, the pointer parked
# away from the drawing; prints the Input window once it has the keys, and
# is false, with the reason on stderr, when it never does.
open_coordinate_input() {
  local input
  menu_item_keys "" Palettes "Coordinate Input" || return 1
  input=$(wait_window '^Input$')
  [ -n "$input" ] || { echo "no Input window" >&2; return 1; }
  xdotool mousemove 900 300
  poll 10 keys_in Input || { echo "the Input window did not get the keys" >&2; return 1; }
  echo "$input"
}

# Text typed into the field that has the keys, key by key.
type_text() { xdotool type --delay 40 -- "$1"; }
# The field at ($2, $3) of window $1 given the text $4 as a person replaces
# a field's text whatever the timing of clicks: one click into it, Ctrl+A,
# the text. (A triple click split under load into a double click selects
# only a word, and the text typed is put beside the rest.)
replace_field() {
  xdotool mousemove --window "$1" "$2" "$3" click 1 key --clearmodifiers ctrl+a
  type_text "$4"
}
# One point into Coordinate Input, whose X field has the keys: X, Tab, Y, Return.
type_point() {
  type_text "$1"
  xdotool key --delay 40 Tab
  type_text "$2"
  xdotool key Return
}
# Alt with a menu's letter, then the key $2 ($3 times, Down when no key is
# given) and Return; false when no menu opened. Counts, as menu_choose
# does: a new story uses menu_item_keys.
alt_menu() {
  local n key=Down count=$2 keys=()
  [ $# -ge 3 ] && { key=$2; count=$3; }
  xdotool key --clearmodifiers "alt+$1"
  poll 10 menu_open || return 1
  for ((n = count; n > 0; n--)); do keys+=("$key"); done
  xdotool key --delay 60 "${keys[@]}" Return
}
# Settings > Units… from window $1 with the keys: the drawing in feet and
# inches stored in feet (the unit's pop-up is the one click); false when the
# window did not come or stayed.
units_feet_and_inches() {
  local un
  menu_item_keys "$1" Settings Units || return 1
  un=$(wait_window '^Units$')
  [ -n "$un" ] || return 1
  xdotool windowmove --sync "$un" 700 80 2>/dev/null
  xdotool windowfocus --sync "$un" 2>/dev/null
  units_pick "$un" "Feet and inches, stored in feet" || return 1
  xdotool key Return
  wait_gone_id "$un"
}
# The program started next reads numbers as the desktop locale $1 (such as
# de_CH.UTF-8, made with localedef where the system has none) does, whose
# decimal point is $2 and thousands separator $3; false when the locale
# cannot be had. A story runs in a subshell of its own: what this exports
# ends with it.
desktop_locale() {
  local loc="" lang=${1%%.*}
  if ! locale -a 2>/dev/null | grep -qix "$lang.utf-\\?8"; then
    loc="$work/locales"
    mkdir -p "$loc"
    localedef -i "$lang" -f UTF-8 "$loc/$1" >/dev/null 2>&1
    [ -d "$loc/$1" ] || return 1
  fi
  [ "$(LOCPATH=$loc LC_ALL=$1 locale decimal_point thousands_sep 2>/dev/null | tr '\n' ' ')" = "$2 $3 " ] || return 1
  export LOCPATH=$loc
  # Said where the shell itself cannot take the locale: only the program needs it.
  { export LC_ALL=$1; } 2>/dev/null
}
# A desktop that writes a decimal comma (de_DE).
decimal_comma_locale() { desktop_locale de_DE.UTF-8 , .; }

# The inked pixels (darker than mid-grey) of the grey map $1, "x y" a line;
# false when $1 is no grey map.
pgm_ink() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(b'\n', 3)
if parts[0] != b'P5' or len(parts) < 4:
    sys.exit('not a grey map')
w, h = map(int, parts[1].split())
px = parts[3]
sys.stdout.write(''.join('%d %d\n' % (i % w, i // w) for i in range(min(w * h, len(px))) if px[i] < 128))
PY
}

# Ctrl+P in window $1, then Return in the print dialog (its id left in
# print_dialog); false when no print dialog came.
print_with_return() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --clearmodifiers ctrl+p
  print_dialog=$(wait_window '^Print')
  [ -n "$print_dialog" ] || return 1
  xdotool windowactivate --sync "$print_dialog" 2>/dev/null
  xdotool key Return
}

# The keysyms named ($@) given keys of their own on the story's X server, so
# that xdotool types them as it types a letter. Otherwise it binds a spare
# key for each and unbinds it at once, and a program slower than that reads
# the key with the binding gone: another character.
own_keys_for() {
  xkbcomp -xkb "$DISPLAY" "$work/keymap.xkb" 2>/dev/null || return 1
  python3 - "$work/keymap.xkb" "$@" <<'PY' || return 1
import re, sys
path, syms = sys.argv[1], sys.argv[2:]
s = open(path).read()
at = s.index('xkb_symbols')
codes = s[s.index('xkb_keycodes'):s.index('xkb_types')]
bound = set(re.findall(r'key\s+<(\w+)>', s[at:]))
free = [n for n, _ in re.findall(r'<(\w+)>\s*=\s*(\d+);', codes) if n not in bound]
if len(free) < len(syms):
    sys.exit(1)
inside = s.index('{', at) + 1
keys = ''.join('\n    key <%s> { [ %s ] };' % (n, k) for n, k in zip(free, syms))
open(path, 'w').write(s[:inside] + keys + s[inside:])
PY
  xkbcomp "$work/keymap.xkb" "$DISPLAY" 2>/dev/null
}

# Ends the text tool's first line as a person does: $3 typed into the Text
# dialog $2 ($5 ms a key: slower for letters the keyboard lacks, which
# xdotool types by remapping a key), Return, the text carried to window
# $1's pixel ($4, given as "X Y") and dropped with a click, then an empty
# second line ends the tool. Returns 1 when no second line was asked for.
drop_text_line() {
  local x=${4% *} y=${4#* } dlg
  xdotool windowfocus --sync "$2" 2>/dev/null
  xdotool type --delay "$5" "$3"
  xdotool key Return
  wait_gone '^Text$'
  # The text follows the pointer: moved, then dropped.
  xdotool mousemove --window "$1" $((x - 10)) $((y - 10))
  xdotool mousemove --window "$1" "$x" "$y"
  between_clicks
  xdotool click 1
  dlg=$(wait_window '^Text$')
  [ -n "$dlg" ] || return 1
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool key Return
  wait_gone '^Text$'
}

# Palettes > Dimensions (unless open) moved to
# (960, 300), its first square (linear) clicked, and a dimension drawn in
# window $1 from (300, 450) to (700, 450), its line and its number placed
# at (500, 350), ended with Q; false when the palette never showed.
draw_linear_dimension() {
  local dim xy
  # A palette open at the last quit is open again: the menu would close it.
  dim=$(window_named '^Dimensions$')
  [ -n "$dim" ] || dim=$(menu_window "$1" '^Dimensions$' Palettes Dimensions)
  [ -n "$dim" ] || return 1
  xdotool windowmove --sync "$dim" 960 300 2>/dev/null
  between_clicks
  xdotool mousemove --window "$dim" 13 13 click 1
  between_clicks
  for xy in "300 450" "700 450" "500 350" "500 350"; do
    xdotool mousemove --window "$1" $xy click 1
    between_clicks
  done
  xdotool key q
}

# In the properties window $1 (the Object Properties layout), the level
# field's text replaced by $2 and OK pressed (Return); false while the
# window stays.
props_set_level() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool mousemove --window "$1" 140 188 click 1
  xdotool key End BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 5 "$2"
  xdotool key Return
  wait_gone_id "$1"
}
