#!/usr/bin/env bash
# End to end: the real program on a virtual X server, driven with real mouse
# and keyboard input as a person would. Usage: e2e.sh PATH/TO/dravelin
# Each story (what a person does, start to end) runs in a subshell of its own
# with its own program, its own files and data folders, and ends whatever it
# started even when it fails. E2E_STORIES="story_a story_b" runs only those.
# Exit 77 (skipped) only where no X server can run.
set -uo pipefail

# A sanitized program (DRAV_SANITIZED=1, set by tools/sanitize-test) answers
# several times slower: every wait below stretches by the same factor.
# Unset, nothing here changes the normal run.
if [ -n "${DRAV_SANITIZED:-}" ]; then
  e2e_slowdown=${DRAV_E2E_SLOWDOWN:-4}
  stretch() { awk -v t="$1" -v k="$e2e_slowdown" 'BEGIN { printf "%g", t * k }'; }
  sleep() { command sleep "$(stretch "$1")"; }
fi

prog=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "e2e: skipped: $tool is not installed"; exit 77; }
done

top=$(mktemp -d)
# tests/e2e/xwd.py reads the screenshots.
export PYTHONPATH="$here${PYTHONPATH:+:$PYTHONPATH}"
xvfb_pid=
story_pid=
cleanup() {
  [ -n "$story_pid" ] && kill -TERM "$story_pid" 2>/dev/null && wait "$story_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if [ -n "${E2E_KEEP:-}" ]; then echo "e2e: the stories' files are kept in $top"; else rm -rf "$top"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# A display number drawn at random above 100 rather than the lowest free one
# (-displayfd): other runs start and end servers meanwhile, and where a
# clean-up of /tmp took a server's lock file the lowest number is taken twice.
display_up() { DISPLAY=":$1" xdotool getdisplaygeometry >/dev/null 2>&1; }
for _ in $(seq 20); do
  n=$((100 + RANDOM % 800))
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  # -noreset: the server otherwise resets whenever its last client leaves,
  # between two stories say, and a client connecting meanwhile (the program,
  # the window manager, a poll) is refused.
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp -noreset >"$top/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 300); do
    display_up "$n" && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    command sleep 0.1
  done
  display_up "$n" && break
  kill "$xvfb_pid" 2>/dev/null
  xvfb_pid=
done
[ -n "$xvfb_pid" ] || { echo "e2e: skipped: Xvfb did not start"; cat "$top/xvfb.log"; exit 77; }
export DISPLAY=":$n"

. "$here/lib.sh"

# The drawing most stories open: the reader's seed file, less its leading mode byte.
tail -c +2 "$here/../fuzz/corpus/reader/every-kind-native" >"$top/plan"

# Runs the story $1 in a subshell: a work folder of its own (with a copy of
# the plan), fresh home, data and config folders, so that nothing one story
# leaves behind meets the next. Whatever it started (the program, pids it
# adds to story_pids) is killed when it returns, fails or is interrupted.
stories_failed=()
run_story() {
  local name=$1 began=$SECONDS rc
  (
    work="$top/$name"
    mkdir -p "$work"/{home,data,config,runtime}
    chmod 700 "$work/runtime"
    export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
    export XDG_RUNTIME_DIR="$work/runtime"
    cp "$top/plan" "$work/plan"
    app_pid= failures=0 story_pids=()
    story_end() {
      local p
      [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null
      for p in "${story_pids[@]}"; do kill "$p" 2>/dev/null; done
      wait 2>/dev/null
      forget_window_manager
      if [ "$failures" -ne 0 ] && [ -s "$work/app.log" ]; then
        echo "e2e: $name: the program said:"; sed 's/^/  /' "$work/app.log" | tail -n 20
      fi
      [ -n "${E2E_KEEP:-}" ] || rm -rf "$work"
    }
    trap story_end EXIT
    trap 'exit 130' TERM INT
    echo "e2e: -- $name"
    "$name"
    [ "$failures" -eq 0 ]
  ) &
  story_pid=$!
  wait "$story_pid"; rc=$?
  story_pid=
  echo "e2e: -- $name: $([ "$rc" -eq 0 ] && echo passed || echo FAILED) in $((SECONDS - began)) s"
  [ "$rc" -eq 0 ] || stories_failed+=("$name")
}

# ---- Starting, a second start, quitting ----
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
  alert=$(wait_window '^Dravelin$')
  [ -n "$alert" ] || fail "the second instance showed no alert"
  [ -n "$alert" ] && { xdotool windowfocus --sync "$alert" 2>/dev/null; xdotool key Return; }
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

# ---- A drawing named on the command line opens: its name is the window's title ----
story_open_named() {
  start "$work/plan"
  if [ -n "$(wait_window '^plan$')" ]; then pass "a drawing named on the command line opens"; else fail "no window titled plan"; fi
  end_program
  [ "$status" -eq 0 ] || fail "the drawing's session ended with $status"
}

# ---- Line command (drawing lines with the mouse and a typed point) ----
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
# The triangle's inside empty, and more ink than $1 in the window's area.
more_ink_than() {
  screen_shot "$work/tri2.xwd"
  [ "$(xwd_probe "$work/tri2.xwd" count "$wx" "$wy" 900 650)" -gt "$1" ]
}
# The person opens the coordinate input window from the Palettes menu,
# clicks the line tool, draws a triangle with four clicks, types one point
# into the input window and enters it, and ends with Q: a screenshot shows
# the three sides, and more ink after the typed point. The session ends by
# SIGTERM with four unsaved lines: they are in a recovery copy in the data
# folder, the next start names it in an alert, and the copy opens with the
# same lines; the start after that names it no more.
story_lines_and_recovery() {
  local win tools input ink1 wx wy p
  start
  win=$(drawing_window)
  move_messages 60 700
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "no drawing window or tool palette for the line test"; return; }
  # Coordinate Input is the Palettes menu's eighth live item (Tools,
  # Coordinates, Restraints, Construct, Dimensions, Messages, Properties, Input).
  input=$(menu_to_window "$win" 157 8 '^Input$')
  if [ -n "$input" ]; then pass "Palettes > Coordinate Input opens the input window"; else fail "no input window"; fi
  [ -n "$input" ] && xdotool windowmove --sync "$input" 960 80 2>/dev/null
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  eval "$(xdotool getwindowgeometry --shell "$win")"
  wx=$X wy=$Y
  # The triangle, in the window's own pixels.
  for p in "400 300" "700 300" "550 520" "400 300"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  if poll "$e2e_wait" tri_shows; then pass "the three lines of the triangle show"; else fail "not all of the triangle's 3 sides show"; fi
  [ "$(xwd_probe "$work/tri.xwd" near $((wx + 550)) $((wy + 400)))" = 0 ] || fail "the triangle's inside is not empty"
  ink1=$(xwd_probe "$work/tri.xwd" count "$wx" "$wy" 900 650)
  if [ -n "$input" ]; then
    # Absolute 2, 2: a point of the drawing's lower left, typed with the
    # input window in front.
    xdotool windowfocus --sync "$input" 2>/dev/null
    xdotool mousemove --window "$input" 190 70 click --repeat 3 1 type "2"
    xdotool mousemove --window "$input" 190 100 click --repeat 3 1 type "2"
    xdotool mousemove --window "$input" 246 172 click 1
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool mousemove --window "$win" 450 200
    if poll "$e2e_wait" more_ink_than $((ink1 + 50)); then pass "the typed point adds a line"
    else fail "no line to the typed point ($ink1 dark pixels before)"; fi
  fi
  xdotool key q
  end_program
  [ "$status" -eq 0 ] || fail "the line session ended with $status"
  recovery_after_sigterm
}
# After a SIGTERM with four unsaved lines.
recovery_after_sigterm() {
  local dir="$XDG_DATA_HOME/Dravelin" copy alert again n win
  copy=$(ls "$dir"/Recovered\ Untitled\ *.drw 2>/dev/null | head -n 1)
  [ -n "$copy" ] || { fail "recovery: SIGTERM with a changed drawing left no recovery copy"; return; }
  n=$(drawing_lines "$copy" | wc -l)
  if [ "$n" -eq 4 ]; then pass "SIGTERM kept the four unsaved lines in a recovery copy"
  else fail "recovery: the copy holds $n lines, not 4"; fi
  keep_recovery=1 start "$copy"
  alert=$(wait_window '^Dravelin$')
  if [ -n "$alert" ]; then
    pass "the next start names the recovery copy in an alert"
    xdotool windowfocus --sync "$alert" 2>/dev/null
    xdotool key Return
  else
    fail "recovery: the next start said nothing"
  fi
  # Titles hold 31 characters: the copy's name is longer.
  again=$(wait_window '^Recovered Untitled 2')
  [ -n "$again" ] || { give_up "recovery: the copy did not open"; return; }
  # Saved under another name, the reopened copy gives the same lines.
  save_as "$again" "$work/recovered-again.drw"
  if [ -s "$work/recovered-again.drw" ] && [ "$(drawing_lines "$work/recovered-again.drw")" = "$(drawing_lines "$copy")" ]
  then pass "the recovery copy opens to the same lines"
  else fail "recovery: the reopened copy saved other lines"; fi
  end_program
  # Named once: the start after that says nothing. (Nothing shows that no
  # alert will come: three seconds after the drawing window, none has.)
  keep_recovery=1 start
  win=$(drawing_window)
  if [ -z "$win" ] || poll 3 has_window '^Dravelin$'; then
    fail "recovery: the copy was named a second time"
  else
    pass "the recovery copy is named once"
  fi
  end_program
}
# ---- Every letter drawn (accents, the en dash and the euro in a text) ----
# A person types "Salle à manger – 5 €" into the text tool's dialog and
# places it; in a second session the same place gets "Salle ˇ manger ˇ 5 ˇ",
# whose carons (Mac Roman 0xFF) no stroke font can hold: each is the built-in
# question mark. The two screenshots differ at the accented a, the dash and
# the euro, and nowhere else: those three are drawn from the font.
# The columns of the window's text band where two screenshots differ, in
# runs "first-last", and the dark pixels of the band in each.
text_band_diff() {
  python3 - "$@" <<'PY'
import sys
from xwd import Dump
a, b = Dump(sys.argv[1]), Dump(sys.argv[2])
x0, y0, w, h = (int(v) for v in sys.argv[3:7])
dark = lambda d, x, y: sum(d.rgb(x, y) or (255, 255, 255)) < 3 * 200
cols = [x for x in range(x0, x0 + w)
        if any(dark(a, x, y) != dark(b, x, y) for y in range(y0, y0 + h))]
runs = []
for x in cols:
    if runs and x - runs[-1][1] <= 3: runs[-1][1] = x
    else: runs.append([x, x])
ink = [sum(dark(d, x, y) for x in range(x0, x0 + w) for y in range(y0, y0 + h)) for d in (a, b)]
print(' '.join('%d-%d' % (r[0], r[1]) for r in runs), '|', ink[0], ink[1])
PY
}
# One session: the line typed into the text dialog, dropped at (350, 450) of
# the drawing window, the tool ended, and a screenshot of the screen.
place_text_shot() {
  local text=$1 shot=$2 win tools dlg
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  move_messages 60 700
  if [ -z "$win" ] || [ -z "$tools" ]; then
    give_up "letters: no drawing window or tool palette"; return 1
  fi
  xdotool mousemove --window "$tools" 39 143 click 1
  dlg=$(wait_window '^Text$')
  [ -n "$dlg" ] || { give_up "letters: the text tool showed no dialog"; return 1; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  # Slowly: xdotool types a letter the keyboard lacks by remapping a key.
  xdotool type --delay 120 "$text"
  xdotool key Return
  wait_gone '^Text$'
  # The text follows the pointer: moved, then dropped with a click.
  xdotool mousemove --window "$win" 340 420
  xdotool mousemove --window "$win" 350 450
  between_clicks
  xdotool click 1
  dlg=$(wait_window '^Text$')
  if [ -n "$dlg" ]; then
    xdotool windowfocus --sync "$dlg" 2>/dev/null
    xdotool key Return
    wait_gone '^Text$'
  else
    fail "letters: the text tool did not ask for a second line"
  fi
  # Zoomed in on the text (the second window button, twice, then a
  # rectangle round it), so that its letters are large: more than twice the
  # inked pixels they had.
  eval "$(xdotool getwindowgeometry --shell "$win")"
  local band="0 100 $((WIDTH - 20)) $((HEIGHT - 300))" before
  xdotool mousemove --window "$win" 600 $((HEIGHT - 120))
  wait_ink_above "$win" 100 $band || fail "letters: the text does not show"
  before=$(window_ink "$win" $band)
  xdotool mousemove --window "$win" 23 $((HEIGHT - 7)) click --repeat 2 --delay 40 1
  between_clicks
  xdotool mousemove --window "$win" 340 436 click 1
  xdotool mousemove --window "$win" 400 450
  xdotool mousemove --window "$win" 440 468 click 1
  # The cross-hair at the same place in both sessions, below the text.
  xdotool mousemove --window "$win" 600 $((HEIGHT - 120))
  wait_ink_above "$win" $((before * 2)) $band || fail "letters: the zoom did not enlarge the text ($before inked pixels before)"
  echo "letters: inked pixels of the text band before the zoom $before, after $(window_ink "$win" $band)"
  screen_shot "$shot"
  end_program
  [ "$status" -eq 0 ] || fail "letters: the session ended with $status"
}
story_letters() {
  # The zoom is a double click and a rectangle: on a busy machine the double
  # click may come as two single clicks, and the two sessions then show the
  # texts at different sizes. A second pair of sessions settles that; a
  # question mark in place of a letter differs in both.
  local out runs ink try
  for try in 1 2; do
    place_text_shot "Salle à manger – 5 €" "$work/letters.xwd" || return
    place_text_shot "Salle ˇ manger ˇ 5 ˇ" "$work/carons.xwd" || return
    # The middle of the window, where the text now stands.
    out=$(text_band_diff "$work/letters.xwd" "$work/carons.xwd" "$X" $((Y + 100)) $((WIDTH - 20)) $((HEIGHT - 300)))
    runs=${out%%|*}; ink=${out#*|}
    set -- $runs
    [ "$#" -eq 3 ] && break
  done
  echo "letters: differing columns: $runs; dark pixels: $ink"
  set -- $ink
  if [ "$1" -lt 200 ] || [ "$2" -lt 200 ]; then fail "letters: a text did not show ($ink dark pixels)"; return; fi
  set -- $runs
  if [ "$#" -ne 3 ]; then
    fail "letters: the texts differ in $# places, not at the a, the dash and the euro: $runs"; return
  fi
  # Characters 6, 15 and 19 of 20: the runs' middles lie 9 and 4 advances apart.
  local m1 m2 m3
  m1=$(( (${1%-*} + ${1#*-}) / 2 )); m2=$(( (${2%-*} + ${2#*-}) / 2 )); m3=$(( (${3%-*} + ${3#*-}) / 2 ))
  if [ $(( (m2 - m1) * 4 )) -gt $(( (m3 - m2) * 9 * 8 / 10 )) ] && [ $(( (m2 - m1) * 4 )) -lt $(( (m3 - m2) * 9 * 12 / 10 )) ]; then
    pass "à, – and € are drawn from the font, not as the built-in question mark"
  else
    fail "letters: the texts differ at $runs, not where à, – and € stand"
  fi
}
# ---- end of every letter drawn ----
# ---- Object snap during the line command (the pick is the next point) ----
# The person draws a slanted line, starts the line tool again, clicks a first
# point, clicks the restraints palette's object-points square and then near
# the line's upper end, clicks twice more and ends with Q. The saved file
# holds three new lines: to the line's end exactly, then to each click.
story_object_snap() {
  start
  local win tools msg res f verdict
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "object snap: no drawing window or tool palette"; return; }
  move_messages 60 700
  # Palettes > Restraints, the menu's third live item.
  res=$(menu_to_window "$win" 157 3 '^Restraints$')
  [ -n "$res" ] || { give_up "object snap: Palettes > Restraints showed no palette"; return; }
  xdotool windowmove --sync "$res" 960 300 2>/dev/null
  # The slanted line: pixels (500, 500) to (700, 300) are (12.5, 5.5) to (17.5, 10.5).
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  local p
  for p in "500 500" "700 300"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  xdotool key q
  # The line tool again: a first point, the object-points square (item 10),
  # a pick on the line near its end, then two clicks of its own.
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  xdotool mousemove --window "$win" 201 152 click 1
  between_clicks
  xdotool mousemove --window "$res" 124 45 click 1
  between_clicks
  xdotool mousemove --window "$win" 692 316 click 1
  between_clicks
  for p in "302 605" "201 645"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  xdotool key q
  # Saved through Save As; the file is what tells.
  f="$work/object-snap.drw"
  save_as "$win" "$f"
  end_program
  [ "$status" -eq 0 ] || fail "object snap: the session ended with $status"
  [ -s "$f" ] || { fail "object snap: the drawing was not saved"; return; }
  # A click at pixel (h, v) is (h / 40.27, (726 - v) / 40.27) on the 0.25 increment.
  verdict=$(python3 - "$f" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
S, O = struct.unpack('>HH', d[4:8])
lines = []
for i in range(O):
    r = d[(S + i) * 128:(S + i + 1) * 128]
    if len(r) < 128 or struct.unpack('>H', r[0:2])[0] & 63 != 44 or r[78] >> 4 != 1: continue
    x, y, dx, dy = struct.unpack('>dd', r[28:44]) + struct.unpack('>dd', r[80:96])
    lines.append((x, y, x + dx, y + dy))
if len(lines) != 4:
    print('%d lines, not 4: %s' % (len(lines), lines)); sys.exit()
world = lambda h, v: (round(h / 40.27 * 4) / 4, round((726 - v) / 40.27 * 4) / 4)
near = lambda p, q: abs(p[0] - q[0]) < 1e-9 and abs(p[1] - q[1]) < 1e-9
target, a, b, c = lines
want = [(world(201, 152), target[2:]), (target[2:], world(302, 605)), (world(302, 605), world(201, 645))]
for n, ((s, e), l) in enumerate(zip(want, (a, b, c))):
    if not (near(l[:2], s) and near(l[2:], e)):
        print('line %d runs %s, not %s to %s' % (n + 1, l, s, e)); sys.exit()
print('ok')
PY
)
  if [ "$verdict" = ok ]; then pass "object snap: the pick ends a line on the line's end and the next clicks are their own"
  else fail "object snap: $verdict"; fi
}
# ---- end of object snap during the line command ----
# ---- Erasing keeps what shared its pixels (copy, paste on the original, cut) ----
# Two crossing lines drawn with the mouse; a click near the start of the first
# selects it (the click, within a unit of that start, is the reference point
# the paste lands by), Edit > Copy and Edit > Paste (Ctrl+C, Ctrl+V) put a
# copy exactly on it, Edit > Cut (Ctrl+X) takes the copy away again: the
# screenshot still has every pixel of both lines, without a Redraw.
# erase_ink samples SHOT SEGS: sample points every 8 pixels along the clicked
# segments (x1 y1 x2 y2 each) with no ink within 5 pixels (the clicks snap to
# the increment); erase_ink lost SHOT0 SHOT1 SEGS: pixels within 6 of the
# segments inked in SHOT0 but not in SHOT1, of how many (the selection's
# markers left out); erase_ink extra
# SHOT0 SHOT1 SEGS: pixels inked in SHOT1 but not in SHOT0 anywhere around;
# erase_ink column SHOT X Y: "X y" of the inked pixel of column X nearest to
# row Y (at most 6 away), or nothing.
erase_ink() {
  python3 - "$@" <<'PY'
import sys
from xwd import Dump
mode = sys.argv[1]
if mode == 'column':
    d = Dump(sys.argv[2])
    x, y = int(sys.argv[3]), int(sys.argv[4])
    rows = [r for r in range(y - 6, y + 7) if d.rgb(x, r) is not None and sum(d.rgb(x, r)) < 650]
    if rows: print(x, min(rows, key=lambda r: abs(r - y)))
    sys.exit(0)
shots = [Dump(p) for p in sys.argv[2:4 if mode != 'samples' else 3]]
v = [int(a) for a in sys.argv[4 if mode != 'samples' else 3:]]
segs = [v[i:i + 4] for i in range(0, len(v), 4)]
def ink(d, x, y):
    c = d.rgb(x, y)
    return c is not None and sum(c) < 650  # black or the highlight
def near(x, y, r):
    for x1, y1, x2, y2 in segs:
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / float(dx * dx + dy * dy)))
        if (x1 + t * dx - x) ** 2 + (y1 + t * dy - y) ** 2 <= r * r: return True
    return False
xs = [p for s in segs for p in s[0::2]]; ys = [p for s in segs for p in s[1::2]]
bx, by = min(xs) - 20, min(ys) - 20
bw, bh = max(xs) + 21 - bx, max(ys) + 21 - by
# Only inked pixels matter below: the paper is passed over quickly.
def inked_box(d): return [p for p in d.inked(bx, by, bw, bh) if ink(d, *p)]
if mode == 'samples':
    d, = shots
    missing = 0
    for x1, y1, x2, y2 in segs:
        n = max(abs(x2 - x1), abs(y2 - y1)) // 8
        for k in range(n + 1):
            x, y = x1 + (x2 - x1) * k // n, y1 + (y2 - y1) * k // n
            if not any(ink(d, x + i, y + j) for i in range(-5, 6) for j in range(-5, 6)): missing += 1
    print(missing)
elif mode == 'lost':
    # Less the selection's markers (a filled square and circle of 6 pixels,
    # each holding a solid 4 x 4 block, which no thin line does): they come and go.
    d = shots[0]
    marks = set()
    inked0 = inked_box(d)
    for x, y in inked0:
        if all(ink(d, x + i, y + j) for j in range(4) for i in range(4)):
            marks.update((x + i, y + j) for j in range(-2, 6) for i in range(-2, 6))
    was = [(x, y) for x, y in inked0 if near(x, y, 6) and (x, y) not in marks]
    print(sum(1 for x, y in was if not ink(shots[1], x, y)), len(was))
else:
    print(sum(1 for x, y in inked_box(shots[1]) if not ink(shots[0], x, y)))
PY
}
story_erase() {
  start
  local win tools msg segs="300 200 600 450 250 430 650 230" at i n lost extra
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  move_messages 60 700
  if [ -z "$win" ] || [ -z "$tools" ] || ! command -v xwd >/dev/null; then
    give_up "erase: no drawing window, tool palette or xwd"; return
  fi
  # Each line with the line tool: two clicks, Q.
  local p
  for p in "300 200 600 450" "250 430 650 230"; do
    set -- $p
    xdotool mousemove --window "$tools" 13 39 click 1
    between_clicks
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
    xdotool mousemove --window "$win" "$3" "$4" click 1
    between_clicks
    xdotool key q
  done
  # Shots with the pointer (and a cross-hair across the window) clear of the lines.
  shot() {
    xdotool mousemove --window "$win" 800 560
    xwd -silent -id "$win" >"$work/$1.xwd" 2>/dev/null
  }
  both_show() { shot erase0 && [ "$(erase_ink samples "$work/erase0.xwd" $segs)" = 0 ]; }
  if poll "$e2e_wait" both_show; then pass "erase: two crossing lines drawn with the mouse show"
  else give_up "erase: the crossing lines do not show"; return; fi
  # The first line's pixel in the column 8 right of its start.
  at=$(erase_ink column "$work/erase0.xwd" 308 207)
  [ -n "$at" ] || { give_up "erase: no pixel of the first line near its start"; return; }
  xdotool mousemove --window "$win" $at click 1
  between_clicks
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+c ctrl+v
  # The copy lands exactly on the line: nothing on the screen tells that the
  # paste is done, but the Save As dialog opens only after it.
  taken "$win" || fail "erase: the program did not take the copy and paste"
  # (Only the selection's markers may add ink.) Where the dialog was, the
  # window shows the drawing again once the program has repainted it.
  on_the_line() {
    shot erase1
    extra=$(erase_ink extra "$work/erase0.xwd" "$work/erase1.xwd" $segs)
    [ "$extra" -le 80 ]
  }
  if poll "$e2e_wait" on_the_line; then pass "erase: the pasted copy lies on the first line"
  else fail "erase: the paste added $extra pixels away from the lines"; fi
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+x
  none_lost() {
    shot erase2
    read -r lost n < <(erase_ink lost "$work/erase0.xwd" "$work/erase2.xwd" $segs)
    [ "$lost" = 0 ]
  }
  poll 5 none_lost
  if [ "$(erase_ink samples "$work/erase2.xwd" $segs)" = 0 ] && [ "$lost" = 0 ] && [ "$n" -gt 400 ]; then
    pass "erase: after Cut of the pasted copy every pixel of both lines still shows ($n pixels)"
  else
    fail "erase: Cut of the pasted copy took $lost of the lines' $n pixels, $(erase_ink samples "$work/erase2.xwd" $segs) points along them bare"
  fi
  # Saved, the drawing holds the two lines as drawn, the pasted copy cut:
  # (300, 200) to (600, 450) and (250, 430) to (650, 230) of the window on
  # the 0.25 increment.
  save_as "$win" "$work/erased.drw"
  local got
  got=$(drawing_lines "$work/erased.drw" 2>/dev/null | tr '\n' ';')
  if [ "$got" = "7.500 13.000 7.500 -6.250;6.250 7.250 10.000 5.000;" ]; then pass "erase: the saved drawing holds the two lines and no copy"
  else fail "erase: the saved drawing holds '$got'"; fi
  end_program
  [ "$status" -eq 0 ] || fail "the erase session ended with $status"
}
# ---- end of erasing ----
# ---- The changed drawing (Open over it asks; after Save As, New asks nothing) ----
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
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  xdotool mousemove --window "$changed_win" 300 200 click 1
  between_clicks
  xdotool mousemove --window "$changed_win" 520 330 click 1
  between_clicks
  xdotool key q
  poll "$e2e_wait" changed_line_shows 1 && return 0
  give_up "$label: the drawn line does not show"; return 1
}
# True when the line's middle (412, 268) shows ink ($1 1) or none ($1 0).
changed_line_shows() {
  xwd -silent -id "$changed_win" >"$work/changed.xwd" 2>/dev/null &&
    [ "$(changed_ink_near "$work/changed.xwd" 412 268)" = "$1" ]
}
# The line panned out of view with the vertical scroll bar, File > Open (its
# key) of a saved drawing asks to save the changes first; Cancel keeps the
# drawing, which saved afterwards still holds the line.
story_open_over_changed() {
  changed_draw_line "open over a changed drawing" || return
  local ww wh q _ panned=0
  eval "$(xdotool getwindowgeometry --shell "$changed_win")"
  ww=$WIDTH wh=$HEIGHT
  # The page area below the thumb, until the line has left the view.
  for _ in 1 2 3 4; do
    xdotool mousemove --window "$changed_win" $((ww - 8)) $((wh - 100)) click 1
    xdotool mousemove --window "$changed_win" 800 500
    poll 5 changed_line_shows 0 && { panned=1; break; }
  done
  [ "$panned" = 1 ] || { give_up "open over a changed drawing: the scroll bar did not pan the line away"; return; }
  xdotool windowfocus --sync "$changed_win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+o
  local dlg
  dlg=$(wait_window '^Choose a drawing to open$')
  [ -n "$dlg" ] || { give_up "open over a changed drawing: Ctrl+O showed no open dialog"; return; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool type --delay 5 "$work/plan"
  xdotool key Return
  q=$(wait_window '^Dravelin$')
  if [ -n "$q" ]; then
    pass "Open over a changed drawing out of view asks to save it"
    xdotool windowfocus --sync "$q" 2>/dev/null
    xdotool key Escape
    wait_gone '^Dravelin$'
  else
    fail "open over a changed drawing: no question; the window is '$(xdotool getwindowname "$changed_win" 2>/dev/null)'"
  fi
  if [ "$(xdotool getwindowname "$changed_win" 2>/dev/null)" = Untitled ] && save_as "$changed_win" "$work/kept-line.drw" &&
     [ "$(changed_lines "$work/kept-line.drw")" = "7.5 13 5.5 -3.25" ]; then
    pass "Cancel keeps the changed drawing and its line"
  else fail "open over a changed drawing: after Cancel the drawing holds '$(changed_lines "$work/kept-line.drw" 2>/dev/null)'"; fi
  end_program
  [ "$status" -eq 0 ] || fail "open over a changed drawing: the session ended with $status"
}
# A line drawn and saved with Save As: Ctrl+N asks nothing and shows a new,
# empty, untitled drawing.
story_new_after_save() {
  changed_draw_line "new after saving" || return
  save_as "$changed_win" "$work/saved-line.drw" || { give_up "new after saving: Save As wrote nothing"; return; }
  if [ "$(changed_lines "$work/saved-line.drw")" = "7.5 13 5.5 -3.25" ] &&
     wait_window '^saved-line\.drw$' >/dev/null; then
    pass "Save As writes the drawn line and names the window"
  else fail "new after saving: the saved file holds '$(changed_lines "$work/saved-line.drw" 2>/dev/null)'"; fi
  xdotool windowfocus --sync "$changed_win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+n
  # (Nothing shows that no question will come: within three seconds none has.)
  if poll 3 has_window '^Dravelin$'; then
    fail "new after saving: Ctrl+N asked a question"
    xdotool key Escape
  else
    pass "Ctrl+N after Save As asks nothing"
  fi
  new_and_empty() { [ "$(xdotool getwindowname "$changed_win" 2>/dev/null)" = Untitled ] && changed_line_shows 0; }
  if poll "$e2e_wait" new_and_empty; then pass "Ctrl+N shows a new untitled drawing without the line"
  else fail "new after saving: the window is '$(xdotool getwindowname "$changed_win" 2>/dev/null)', the line still shows"; fi
  end_program
  [ "$status" -eq 0 ] || fail "new after saving: the session ended with $status"
}
# ---- end of the changed drawing ----
# ---- Dialogs a newcomer meets (option areas, clipboard window, start folders, catalogs) ----
# The number of drawing objects a native file's header counts.
dlg_objects() { od -A n -t u1 -j 6 -N 2 "$1" 2>/dev/null | awk '{print $1 * 256 + $2}'; }
# Opens the save dialog of window $1 and types the name $2; sets dlg, dw, dh.
dlg_save_dialog() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --clearmodifiers ctrl+shift+s
  dlg=$(wait_window '^Save Drawing$')
  [ -n "$dlg" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$dlg" | sed 's/^/dlg_/')"
  dw=$dlg_WIDTH dh=$dlg_HEIGHT
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool type --delay 5 "$2"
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

# Save As in the PC form, chosen by clicking the format pop-up of the save
# dialog's option area and then its PC entry; the name has no extension, so
# the one the form gives shows the choice; reopened and saved natively, the
# records are the original's.
story_save_pc_by_click() {
  dlg_start_plan || { give_up "save by click: no window titled plan"; return; }
  dlg_save_dialog "$win" "$work/dlg-pc" || { give_up "save by click: no save dialog"; return; }
  # The pop-up: the right column of the area along the dialog's bottom.
  xdotool mousemove --window "$dlg" $((dw - 166)) $((dh - 27)) click 1
  local WINDOW= X= Y= SCREEN= popup pw ph
  # The list opens under the pointer.
  popup_open() { eval "$(xdotool getmouselocation --shell)"; [ -n "$WINDOW" ] && [ "$WINDOW" != "$dlg" ]; }
  poll 10 popup_open
  popup=$WINDOW
  if [ -n "$popup" ] && [ "$popup" != "$dlg" ]; then
    eval "$(xdotool getwindowgeometry --shell "$popup" | sed 's/^/pop_/')"
    pw=$pop_WIDTH ph=$pop_HEIGHT
    # Two entries, the current one over the pop-up: the PC entry is the lower.
    xdotool mousemove --window "$popup" $((pw / 2)) $((ph * 3 / 4)) click 1
    wait_gone_id "$popup"
  else
    fail "save by click: the format pop-up showed no list"
  fi
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool key alt+s
  wait_gone '^Save Drawing$'
  local v
  win=$(wait_window '^dlg-pc\.2d$')
  v=$(od -A n -t u1 -j 2 -N 2 "$work/dlg-pc.2d" 2>/dev/null | tr -s ' ')
  if [ -n "$win" ] && [ "$v" = " 70 0" ] && [ ! -e "$work/._dlg-pc.2d" ]; then
    pass "the save dialog's format pop-up, clicked, saves a PC drawing"
  else fail "save by click: no PC drawing dlg-pc.2d (version bytes '$v')"; fi
  [ -n "$win" ] && { xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key --clearmodifiers ctrl+q; }
  wait_end
  [ "$status" -eq 0 ] || { fail "save by click: quit ended with $status"; }
  [ -f "$work/dlg-pc.2d" ] || return
  start "$work/dlg-pc.2d"
  win=$(wait_window '^dlg-pc\.2d$')
  [ -n "$win" ] || { give_up "save by click: dlg-pc.2d did not open"; return; }
  wait_drawn "$win"
  if dlg_save_dialog "$win" "$work/dlg-pc-again"; then
    xdotool key alt+s
    wait_gone '^Save Drawing$'
  fi
  wait_window '^dlg-pc-again\.drw$' >/dev/null
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+q
  wait_end
  [ "$status" -eq 0 ] || { fail "save by click: quit after reopening ended with $status"; }
  if [ -f "$work/dlg-pc-again.drw" ] && cmp -s <(file_records "$work/plan") <(file_records "$work/dlg-pc-again.drw"); then
    pass "the PC drawing saved by click reads back the original's records"
  else fail "save by click: the PC drawing does not read back the original's records"; fi
}

# File > Merge Drawing with "Merge as a group" clicked in the dialog's option
# area; then Save As with "The selected group only" clicked (it is offered
# only while there is a group): the file holds just the merged objects.
story_merge_group_by_click() {
  dlg_start_plan || { give_up "merge by click: no window titled plan"; return; }
  local mdlg
  mdlg=$(menu_to_window "$win" 20 6 '^Choose a drawing to merge$') ||
    { give_up "merge by click: File > Merge Drawing showed no dialog"; return; }
  eval "$(xdotool getwindowgeometry --shell "$mdlg" | sed 's/^/m_/')"
  xdotool windowfocus --sync "$mdlg" 2>/dev/null
  xdotool type --delay 5 "$work/plan"
  # The first check box of the area along the dialog's bottom.
  xdotool mousemove --window "$mdlg" 28 $((m_HEIGHT - 52)) click 1
  between_clicks
  xdotool windowfocus --sync "$mdlg" 2>/dev/null
  xdotool key alt+o
  wait_gone '^Choose a drawing to merge$' || { give_up "merge by click: the dialog stayed"; return; }
  if dlg_save_dialog "$win" "$work/dlg-group"; then
    # The second radio button of the area: the selected group only.
    xdotool mousemove --window "$dlg" 28 $((dh - 26)) click 1
    between_clicks
    xdotool windowfocus --sync "$dlg" 2>/dev/null
    xdotool key alt+s
    wait_gone '^Save Drawing$'
  else
    fail "merge by click: no save dialog"
  fi
  wait_window '^dlg-group\.drw$' >/dev/null
  end_program
  local want got
  want=$(dlg_objects "$work/plan") got=$(dlg_objects "$work/dlg-group.drw")
  if [ -n "$want" ] && [ "$want" -gt 0 ] && [ "$got" = "$want" ]; then
    pass "a merge as a group, its box clicked, saves alone as the selected group"
  else fail "merge by click: the group saved holds '$got' objects, the merged drawing $want"; fi
}

# A click on the plan's rectangle (its bottom edge at (200, 645) of the
# window) and Copy, then Edit > Show Clipboard: a window titled Clipboard
# shows the rectangle from its top-left, eight pixels in, as large as it is
# drawn. (The whole plan would not fit the window.)
# The inked box "left top right bottom" of a window dump: of the run of ink
# through (x, y) along its row and up the left end's column with "run X Y",
# of everything inside the scroll bars with "all".
ink_box() {
  python3 - "$@" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
ink = lambda x, y: d.rgb(x, y) not in (None, (255, 255, 255))
if sys.argv[2] == 'run':
    x, y = int(sys.argv[3]), int(sys.argv[4])
    y = next((y + k for k in (0, -1, 1, -2, 2, -3, 3) if ink(x, y + k)), None)
    if y is None: sys.exit()
    l = r = x
    while ink(l - 1, y): l -= 1
    while ink(r + 1, y): r += 1
    t = y
    while ink(l, t - 1): t -= 1
    print(l, t, r, y)
else:
    pts = [(x, y) for y in range(d.h - 16) for x in range(d.w - 16) if ink(x, y)]
    if pts: print(min(p[0] for p in pts), min(p[1] for p in pts), max(p[0] for p in pts), max(p[1] for p in pts))
PY
}
story_clipboard_window() {
  dlg_start_plan || { give_up "clipboard window: no window titled plan"; return; }
  local rect want
  window_shot "$win" "$work/plan.xwd"
  rect=$(ink_box "$work/plan.xwd" run 200 645)
  set -- $rect
  [ "$#" = 4 ] && [ $(($3 - $1)) -gt 100 ] && [ $(($4 - $2)) -gt 80 ] ||
    { give_up "clipboard window: no rectangle's bottom edge at (200, 645) of the plan: '$rect'"; return; }
  want="8 8 $((8 + $3 - $1)) $((8 + $4 - $2))"
  xdotool mousemove --window "$win" 200 $4 click 1
  between_clicks
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+c
  local clip try
  # Edit opens below its title; Show Clipboard is its ninth item, 192 pixels down.
  for try in 1 2 3; do
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool mousemove --window "$win" 56 10 click 1
    poll 5 menu_open
    xdotool mousemove --window "$win" 111 211 click 1
    clip=$(wait_window '^Clipboard$')
    [ -n "$clip" ] && break
    xdotool key Escape
  done
  [ -n "$clip" ] ||
    { give_up "clipboard window: Edit > Show Clipboard showed no window titled Clipboard"; return; }
  pass "Show Clipboard opens a window titled Clipboard"
  local where
  clip_picture() {
    window_shot "$clip" "$work/clip.xwd" || return 1
    where=$(ink_box "$work/clip.xwd" all)
    [ "$where" = "$want" ]
  }
  if poll "$e2e_wait" clip_picture; then
    pass "the clipboard window shows the copied rectangle at its top-left"
  else fail "clipboard window: its picture spans '$where', not '$want' (the rectangle drawn at $rect)"; fi
  end_program
}

# File > Open Symbol Library the first time starts where the shipped libraries
# are: the bare name Archlib1 opens it. Its window shows the catalog: a door in
# the first cell, slots 6 and 7 (no symbols) blank where the numbered grid
# would write their numbers.
story_library_catalog() {
  start
  local win msg ldlg lib
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "catalog: no drawing window"; return; }
  move_messages 400 300
  ldlg=$(menu_to_window "$win" 20 8 '^Choose a Library$') ||
    { give_up "catalog: File > Open Symbol Library showed no dialog"; return; }
  xdotool windowfocus --sync "$ldlg" 2>/dev/null
  xdotool type --delay 5 Archlib1
  xdotool key Return
  lib=$(wait_window '^Archlib1$')
  if [ -n "$lib" ]; then pass "the library dialog starts in the folder of the shipped libraries"
  else fail "catalog: the bare name Archlib1 opened no library"; xdotool key Escape; end_program; return; fi
  local cells door six seven
  # The dark pixels of cells 1, 6 and 7, once the door has been drawn.
  catalog_cells() {
    # What the screen shows where the window lies: the window's own dump
    # may be blank where its content is a child window of its own.
    local X= Y= WIDTH= HEIGHT= SCREEN= WINDOW=
    eval "$(xdotool getwindowgeometry --shell "$lib" 2>/dev/null)"
    [ -n "$X" ] || return 1
    screen_shot "$work/lib.xwd" || return 1
    cells=$(python3 - "$work/lib.xwd" "$X" "$Y" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
ox, oy = int(sys.argv[2]), int(sys.argv[3])
def dark(x, y):
    c = d.rgb(ox + x, oy + y)
    return c is not None and sum(c) < 300
print(*[sum(dark(col * 23 + i, j) for i in range(2, 22) for j in range(2, 22)) for col in (0, 5, 6)])
PY
)
    read -r door six seven <<<"$cells"
    # A window not painted yet is black all over: wait for the blank cells too.
    [ "${door:-0}" -gt 10 ] && [ "$six" = 0 ] && [ "$seven" = 0 ]
  }
  poll "$e2e_wait" catalog_cells
  if [ "${door:-0}" -gt 10 ] && [ "$six" = 0 ] && [ "$seven" = 0 ]; then
    pass "the library window shows the catalog's symbols"
  else fail "catalog: dark pixels in cells 1, 6 and 7: '$cells'"; fi
  end_program
}
# ---- end of dialogs a newcomer meets ----
# ---- Palettes that show their state and stay in front ----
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
pal_frame_top() {  # id -> the height of its title bar (0 without one)
  local e
  e=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$e" ] && echo "$e" | cut -d, -f3 || echo 0
}
story_palettes() {
  local wm_pid= conf="$XDG_CONFIG_HOME/Dravelin/Dravelin.conf" win msg tools loc shot ok i
  if command -v openbox >/dev/null; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    story_pids+=("$wm_pid")
    # Up once the window its root property names says so too (the
    # property alone may be a window manager's of an earlier story).
    wm_ready() {
      local id
      id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -oE 'window id # 0x[0-9a-f]+$') || return 1
      id=${id##* }
      xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id # $id\$"
    }
    poll "$e2e_wait" wm_ready || fail "palettes: openbox did not start: $(tail -n 1 "$work/openbox.log")"
  else
    echo "e2e: skipped: palettes in front of the drawing window (no window manager: openbox is not installed)"
  fi
  # Under the window manager a palette is placed once its frame is known.
  framed() { [ -z "$wm_pid" ] || xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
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
    # Palettes > Restraints (the third live item), then its horizontal square (29, 2).
    loc=$(menu_to_window "$win" 157 3 '^Restraints$')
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
      # Palettes > Construction and Palettes > Dimensions (the fourth and fifth items) open wholly on the screen.
      local name downs id
      for name in Construct:4 Dimensions:5; do
        downs=${name#*:}; name=${name%:*}
        id=$(menu_to_window "$win" 157 "$downs" "^$name\$")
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
# ---- end of palettes ----
# ---- Drawing files out (Save As native and PC, quit, start again) ----
story_files() {
  start "$work/plan"
  local win
  win=$(wait_window '^plan$')
  [ -n "$win" ] || { give_up "files: no window titled plan"; return; }
  # No extension typed: the native one is added.
  save_as "$win" "$work/saved-native" native
  win=$(wait_window '^saved-native.drw$')
  if [ -n "$win" ] && [ -f "$work/saved-native.drw" ] && [ -f "$work/._saved-native.drw" ]; then
    pass "Save As writes a native drawing and names the window"
  else fail "Save As native: no saved-native.drw"; fi
  save_as "$win" "$work/saved-pc.2d" pc
  win=$(wait_window '^saved-pc.2d$')
  local v
  v=$(od -A n -t u1 -j 2 -N 2 "$work/saved-pc.2d" 2>/dev/null | tr -s ' ')
  if [ -n "$win" ] && [ "$v" = " 70 0" ] && [ ! -e "$work/._saved-pc.2d" ]; then
    pass "Save As writes a PC drawing"
  else fail "Save As PC: version bytes '$v'"; fi
  # Saved: File > Quit (its key) asks nothing.
  [ -n "$win" ] && { xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key --clearmodifiers ctrl+q; }
  wait_end
  [ "$status" -eq 0 ] || { fail "files: quit after saving ended with $status"; }
  [ "$(file_records "$work/plan" | wc -c)" -gt 0 ] || fail "files: the original holds no records to compare"
  if cmp -s <(file_records "$work/plan") <(file_records "$work/saved-native.drw"); then
    pass "the native file holds the original's records"
  else fail "the native file's records differ from the original's"; fi
  # Each saved file opens again and, saved natively once more, holds the same records.
  local f base
  for f in saved-native.drw saved-pc.2d; do
    start "$work/$f"
    win=$(wait_window "^${f//./\\.}\$")
    [ -n "$win" ] || { fail "files: $f did not open"; end_program; continue; }
    base=again-${f%%.*}.drw
    save_as "$win" "$work/$base" native
    wait_window "^${base//./\\.}\$" >/dev/null
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key --clearmodifiers ctrl+q
    wait_end
    [ "$status" -eq 0 ] || { fail "files: quit after reopening $f ended with $status"; }
    if [ -f "$work/$base" ] && cmp -s <(file_records "$work/plan") <(file_records "$work/$base"); then
      pass "$f reads back the original's records"
    else fail "$f does not read back the original's records"; fi
  done
}
# ---- end of drawing files out ----
# --- Selection (picking and the marquee) ---------------------------------
# On the drawing named on the command line, a press held on the drawing and
# dragged shows a marquee that selects what it touches: those objects show
# in the highlight colour. A shift-click and a plain click later are taken.
story_marquee() {
  local win ww wh before
  start "$work/plan"
  win=$(wait_window '^plan$')
  [ -n "$win" ] || { give_up "no window titled plan for the selection"; return; }
  wait_drawn "$win"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  ww=$WIDTH wh=$HEIGHT
  # The cross-hair follows the mouse: it rests at the same place before and after.
  xdotool mousemove --window "$win" $((ww - 40)) $((wh - 40))
  before=$(window_highlight "$win")
  # Round the plan's rectangle and hexagon (window pixels 81 to 282 across,
  # 455 to 645 down), from empty paper above them.
  xdotool mousemove --window "$win" 60 440 mousedown 1
  # Held past the double-click time, so that the press is a drag, and moved
  # while held, as a hand does: nothing shows that the time has passed.
  sleep 0.8
  xdotool mousemove --window "$win" 200 550
  sleep 0.3
  xdotool mousemove --window "$win" 300 662
  sleep 0.3
  xdotool mouseup 1
  if poll "$e2e_wait" highlight_above "$win" $((before + 100)); then pass "a dragged marquee shows and selects"
  else fail "the marquee drag selected nothing: $before highlighted pixels before, $(window_highlight "$win") after"; fi
  # A shift-click and a plain click on the drawing: the program goes on.
  xdotool mousemove --window "$win" $((ww / 3)) $((wh / 3)) keydown shift click 1 keyup shift
  between_clicks
  xdotool mousemove --window "$win" $((ww / 4)) $((wh / 4)) click 1
  between_clicks
  if kill -0 "$app_pid" 2>/dev/null; then pass "clicks and shift-clicks on the drawing are taken"; else fail "the program ended after a click"; fi
  end_program
  [ "$status" -eq 0 ] || fail "the selection session ended with $status"
}
# --- end of selection -----------------------------------------------------

# ---- Curves and text (placed with the mouse and the keyboard, saved, reopened) ----
# A person draws a Bezier segment with three clicks, places a line of text
# typed into the text dialog, saves the drawing, and opens it again; the
# saved file holds both records, and saving the reopened drawing keeps them.
# Checks the records of a saved drawing: one Bezier whose end lies 200
# pixels right of its start, and one text reading "Plan A".
curve_text_records() {
  file_records "$1" | python3 -c '
import struct, sys
data = sys.stdin.buffer.read()
bez = txt = 0
for i in range(0, len(data) - 127, 128):
    r = data[i:i + 128]
    if r[1] & 0x3f != 44: continue
    kind = r[78] >> 4
    f = lambda o: struct.unpack(">d", r[o:o + 8])[0]
    if kind == 6 and f(112) > 0 and abs(f(120)) < 1e-9 and f(88) > 0: bez += 1
    if kind == 4 and r[98:105] == b"Plan A\x00": txt += 1
print(bez, txt)'
}
story_curves_text() {
  start
  local win tools dlg
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  move_messages 60 700
  if [ -z "$win" ] || [ -z "$tools" ]; then
    give_up "curves: no drawing window or tool palette"; return
  fi
  # The curve tool (a Bezier chain): start, end, then the shaping click above.
  xdotool mousemove --window "$tools" 39 117 click 1
  between_clicks
  for p in "300 300" "500 300" "400 200"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key q
  # The text tool: the line typed into its dialog, dragged and dropped, then
  # an empty line ends the tool.
  xdotool mousemove --window "$tools" 39 143 click 1
  dlg=$(wait_window '^Text$')
  if [ -n "$dlg" ]; then
    pass "the text tool asks for a line"
    # Plain letters: xdotool types others by remapping a key for a moment,
    # which a busy machine can see too late.
    xdotool windowfocus --sync "$dlg" 2>/dev/null
    xdotool type --delay 30 "Plan A"
    xdotool key Return
    wait_gone '^Text$'
    # The text follows the pointer: moved, then dropped with a click.
    xdotool mousemove --window "$win" 340 420
    xdotool mousemove --window "$win" 350 450
    between_clicks
    xdotool click 1
    dlg=$(wait_window '^Text$')
    if [ -n "$dlg" ]; then
      xdotool windowfocus --sync "$dlg" 2>/dev/null
      xdotool key Return
      wait_gone '^Text$'
    else
      fail "the text tool did not ask for a second line"
    fi
  else
    fail "the text tool showed no dialog"
  fi
  save_as "$win" "$work/curves" native
  win=$(wait_window '^curves.drw$')
  [ -n "$win" ] && { xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key --clearmodifiers ctrl+q; }
  wait_end
  [ "$status" -eq 0 ] || { fail "curves: quit after saving ended with $status"; }
  if [ "$(curve_text_records "$work/curves.drw" 2>/dev/null)" = "1 1" ]; then
    pass "the saved drawing holds the curve and the text line"
  else fail "curves: the saved records are '$(curve_text_records "$work/curves.drw" 2>/dev/null)' (Bezier, text)"; fi
  # Reopened and saved again, the records come back the same.
  start "$work/curves.drw"
  win=$(wait_window '^curves\.drw$')
  if [ -n "$win" ]; then
    save_as "$win" "$work/curves-again" native
    win=$(wait_window '^curves-again\.drw$')
    [ -n "$win" ] && { xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key --clearmodifiers ctrl+q; }
  else
    fail "curves: the saved drawing did not open"
  fi
  wait_end
  [ "$status" -eq 0 ] || { fail "curves: the reopened session ended with $status"; }
  if [ -f "$work/curves-again.drw" ] && cmp -s <(file_records "$work/curves.drw") <(file_records "$work/curves-again.drw"); then
    pass "the curve and the text line read back the same"
  else fail "curves: the reopened drawing's records differ"; fi
}
# ---- end of curves and text ----

# --- Dragging the handle marker --------------------------------------------
# A line drawn with the line tool and picked shows its handle marker (a
# filled square); a press on it dragged with the mouse puts the handle where
# the button is let go, and Edit > Undo (its key, Ctrl+Z) puts it back.
# Screenshots of the window find the marker.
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
story_drag() {
  start
  local win tools msg at= moved= back=
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  move_messages 60 700
  if [ -z "$win" ] || [ -z "$tools" ]; then
    give_up "drag: no drawing window or tool palette"; return
  fi
  # The line tool, a line from (300, 300) to (600, 300), Q; then a click on it picks it.
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  xdotool mousemove --window "$win" 300 300 click 1
  between_clicks
  xdotool mousemove --window "$win" 600 300 click 1
  between_clicks
  xdotool key q
  # marker_at SHOT X Y R [line]: find_marker on a fresh dump, true when found.
  marker_at() { xwd -silent -id "$win" >"$work/$1.xwd" 2>/dev/null && at=$(find_marker "$work/$1.xwd" "${@:2}") && [ -n "$at" ]; }
  poll "$e2e_wait" marker_at drag0 450 300 10 line || { give_up "drag: the line does not show"; return; }
  xdotool mousemove --window "$win" $at click 1
  poll "$e2e_wait" marker_at drag1 450 300 200 || { give_up "drag: the picked line shows no handle marker"; return; }
  set -- $at
  local hx=$1 hy=$2
  pass "the picked line shows its handle marker at $hx,$hy"
  # Press on the marker, drag it 60 right and 40 up, let go. The button is
  # held while the pointer moves, as a hand does: nothing shows when the
  # program has taken each step. The press comes no sooner after the click
  # that picked the line than a person's: closer, the two are a double click.
  between_clicks
  xdotool mousemove --window "$win" "$hx" "$hy" mousedown 1
  sleep 0.5
  for s in 1 2 3 4; do
    xdotool mousemove --window "$win" $((hx + 15 * s)) $((hy - 10 * s))
    sleep 0.2
  done
  xdotool mouseup 1
  xdotool mousemove --window "$win" 700 500
  moved_there() { marker_at drag2 $((hx + 60)) $((hy - 40)) 6 && moved=$at && ! find_marker "$work/drag2.xwd" "$hx" "$hy" 2 | grep -q .; }
  if poll "$e2e_wait" moved_there; then
    pass "the handle marker dragged with the mouse moves there"
  else fail "drag: the marker did not move (at '$moved')"; fi
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+z
  back_again() { marker_at drag3 "$hx" "$hy" 2 && back=$at && ! find_marker "$work/drag3.xwd" $((hx + 60)) $((hy - 40)) 6 | grep -q .; }
  if poll "$e2e_wait" back_again; then
    pass "Edit > Undo puts the handle back"
  else fail "drag: Undo left the marker away (at '$back')"; fi
  # Saved, the line is as drawn: (300, 300) to (600, 300) of the window on
  # the 0.25 increment.
  save_as "$win" "$work/dragged.drw"
  local got
  got=$(drawing_lines "$work/dragged.drw" 2>/dev/null | tr '\n' ';')
  if [ "$got" = "7.500 10.500 7.500 0.000;" ]; then pass "drag: after Undo the saved line is the one drawn"
  else fail "drag: after Undo the saved drawing holds '$got'"; fi
  end_program
  [ "$status" -eq 0 ] || fail "the drag session ended with $status"
}
# --- end of dragging the handle marker -------------------------------------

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

# ---- Walls (chain mode, a room of four walls, saved and read back) ----
# The person opens the wall tool's settings, chooses one chain and a width of 1
# in its settings, draws a room of four chained walls with five clicks, ends
# with Q, saves it, and opens it again. The saved file holds two lines per
# wall; the corners between walls are mitred, the closing one is not.
story_walls() {
  start
  local win tools dlg mlin f
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "walls: no drawing window or tool palette"; return; }
  # Ctrl+Shift+F2 stands for a double click on the wall tool: its settings.
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool mousemove --window "$win" 500 400
  xdotool key --clearmodifiers ctrl+shift+F2
  dlg=$(wait_window '^Multi-line settings$')
  [ -n "$dlg" ] || { give_up "walls: the wall settings did not open"; return; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool mousemove --window "$dlg" 60 51 click 1
  xdotool mousemove --window "$dlg" 200 212 click --repeat 3 --delay 30 1 type "1"
  xdotool mousemove --window "$dlg" 180 246 click --repeat 3 --delay 30 1 type "2"
  xdotool mousemove --window "$dlg" 464 294 click 1
  wait_gone '^Multi-line settings$'
  mlin=$(wait_window '^Multi-line$')
  if [ -n "$mlin" ]; then pass "the wall command runs with the multi-line palette"; else fail "walls: no multi-line palette"; fi
  # If the double click left the command waiting, a single click starts it.
  [ -n "$mlin" ] || xdotool mousemove --window "$tools" 39 39 click 1
  between_clicks
  for p in "300 200" "650 200" "650 450" "300 450" "300 200"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  xdotool key q
  save_as "$win" "$work/room" native
  f="$work/room.drw"
  wait_window '^room\.drw$' >/dev/null
  xdotool key --clearmodifiers ctrl+q
  wait_end
  [ "$status" -eq 0 ] || { fail "walls: quit after saving ended with $status"; }
  [ -f "$f" ] || { fail "walls: room.drw was not saved"; return; }
  local verdict
  verdict=$(file_records "$f" | python3 -c '
import struct, sys
data = sys.stdin.buffer.read()
recs = [data[i:i + 128] for i in range(0, len(data), 128)]
lines = []
for r in recs:
    if struct.unpack(">H", r[0:2])[0] & 63 != 44 or r[78] >> 4 != 1:
        print("not a line record"); sys.exit()
    x, y, dx, dy = struct.unpack(">dd", r[28:44]) + struct.unpack(">dd", r[80:96])
    lines.append((dx * dx + dy * dy) ** 0.5)
if len(lines) != 8:
    print("%d records" % len(lines)); sys.exit()
# The faces of a wall differ by the width at each mitred end.
diffs = [round(abs(lines[i] - lines[i + 1]), 6) for i in range(0, 8, 2)]
print("ok" if diffs == [1, 2, 2, 1] else "face lengths differ by %s" % diffs)
')
  if [ "$verdict" = ok ]; then pass "the room's four chained walls are saved mitred"; else fail "walls: $verdict"; fi
  reopens "$f" "the saved room opens again" walls
}
# ---- end of walls ----

# ---- Clipboard (copy and paste through the desktop's clipboard) ----
# In the drawing named on the command line, Ctrl+C puts the current object on
# the desktop's clipboard, where a second process reads its records and the
# PNG image of its picture while Dravelin runs; Ctrl+V pastes the records
# back. Text another program puts on the clipboard pastes as a text object.
# The saved file holds both.
story_clipboard() {
  command -v xclip >/dev/null || { fail "clipboard: xclip is not installed"; return; }
  start "$work/plan"
  local win
  win=$(wait_window '^plan$')
  [ -n "$win" ] || { give_up "clipboard: no window titled plan"; return; }
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+c
  local got=0
  segs_on_clipboard() {
    timeout 5 xclip -selection clipboard -o -t application/x-dravelin-segs >"$work/segs" 2>/dev/null
    got=$(wc -c <"$work/segs")
    [ "$got" -gt 0 ]
  }
  poll "$e2e_wait" segs_on_clipboard
  if [ "$got" -gt 0 ] && [ $((got % 128)) -eq 0 ]; then
    pass "another process reads the copied records from the clipboard"
  else fail "clipboard: $got bytes of records on the clipboard"; fi
  timeout 5 xclip -selection clipboard -o -t image/png >"$work/copied.png" 2>/dev/null
  if [ "$(head -c 8 "$work/copied.png" | od -A n -t x1 | tr -d ' ')" = "89504e470d0a1a0a" ]; then
    pass "another process reads the copied objects as a PNG image"
  else fail "clipboard: no PNG image on the clipboard"; fi
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+v
  # Another program's text, once it holds the clipboard (after the paste
  # above has read Dravelin's own).
  text_on_clipboard() { [ "$(timeout 5 xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null)" = 'Pasted from outside' ]; }
  taken "$win" || fail "clipboard: the program did not take the paste"
  printf 'Pasted from outside' | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
  local holder=$!
  story_pids+=("$holder")
  poll "$e2e_wait" text_on_clipboard || fail "clipboard: xclip did not take the clipboard"
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+v
  save_as "$win" "$work/pasted" native
  kill "$holder" 2>/dev/null
  win=$(wait_window '^pasted.drw$')
  [ -n "$win" ] && { xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key --clearmodifiers ctrl+q; }
  wait_end
  [ "$status" -eq 0 ] || { fail "clipboard: quit ended with $status"; }
  local before after
  before=$(file_records "$work/plan" | wc -c)
  after=$( [ -f "$work/pasted.drw" ] && file_records "$work/pasted.drw" | wc -c)
  # The copied records, and the text in one record of its own.
  if [ "$got" -gt 0 ] && [ "${after:-0}" -eq $((before + got + 128)) ]; then
    pass "Ctrl+V pastes the copied records and the outside text into the drawing"
  else fail "clipboard: the saved drawing holds ${after:-no} bytes of records, $before before, $got copied"; fi
  if [ -f "$work/pasted.drw" ] && file_records "$work/pasted.drw" | grep -aq 'Pasted from outside'; then
    pass "the outside text is a text object of the drawing"
  else fail "clipboard: the outside text is not in the saved drawing"; fi
}
# ---- end of clipboard ----

# ---- Symbol libraries (open Archlib1 from the File menu, place a door) ----
# The File menu's Open Symbol Library (eighth item), the shipped Archlib1
# chosen by typing its path, a click on slot 4 (the 36-inch door) of the
# library window, a click in the drawing places it, Q ends; saved, the
# file holds the placed door and its symbol, and it opens again.
# Opens Archlib1 with the File menu's Open Symbol Library (eighth item) in
# the drawing window $1; sets lib to the library window. On failure says so
# with the label $2, ends the program and returns 1.
open_archlib1() {
  local win=$1 label=$2 msg try dlg
  # The message palette may lie over the menu bar: it goes aside first.
  move_messages 400 300
  dlg=$(menu_to_window "$win" 20 8 '^Choose a Library$')
  [ -n "$dlg" ] || { give_up "$label: File > Open Symbol Library showed no dialog"; return 1; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool type --delay 5 "$XDG_DATA_HOME/Dravelin/Archlib1"
  xdotool key Return
  lib=$(wait_window '^Archlib1$')
  [ -n "$lib" ] || { give_up "$label: no window titled Archlib1"; return 1; }
  # The catalog drawn: the door in the first cell.
  wait_ink_above "$lib" 10 2 2 20 20 || fail "$label: the library window shows no door"
}

story_library() {
  start
  local win lib dlg
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "library: no drawing window"; return; }
  [ -f "$XDG_DATA_HOME/Dravelin/Archlib1" ] || fail "library: the data folder lacks Archlib1"
  open_archlib1 "$win" library || return
  pass "Open Symbol Library shows the library window"
  # The library window lies at (100, 100): the door goes well to its right.
  xdotool mousemove --window "$lib" 80 11 click 1
  between_clicks
  # The door follows the pointer into the drawing; a click drops it.
  xdotool mousemove --window "$win" 800 500
  xdotool mousemove --window "$win" 802 502
  wait_ink_above "$win" 20 742 442 120 120 || fail "library: the door does not follow the pointer"
  xdotool click 1
  between_clicks
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key q
  save_as "$win" "$work/door" native
  wait_window '^door.drw$' >/dev/null
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+q
  wait_end
  [ "$status" -eq 0 ] || { fail "library: quit after saving ended with $status"; }
  local found
  found=$(file_records "$work/door.drw" 2>/dev/null | python3 -c '
import sys
d = sys.stdin.buffer.read()
recs = [d[i:i + 128] for i in range(0, len(d) - 127, 128)]
refs = [r for r in recs if r[1] & 31 == 12 and r[78] >> 4 == 8 and r[80:88].rstrip(b"\0") == b"Archlib1"]
ctrls = [r for r in recs if r[1] & 31 == 11 and r[11:17] == b"Door36"]
print(len(refs), len(ctrls))' 2>/dev/null)
  if [ "$found" = "1 1" ]; then pass "the saved drawing holds the placed door and its symbol"
  else fail "library: the saved drawing's door records: '$found'"; fi
  reopens "$work/door.drw" "the drawing with the door opens again" library
}
# ---- end of symbol libraries ----

# ---- Lines and shapes saved and reopened; the view-button strip -----------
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
# Saves the drawing in $1 natively under $2, quits, opens the file again,
# saves it once more and compares what the two files hold with $3.
saved_and_reopened() {
  local win=$1 name=$2 want=$3 what=$4 again
  save_as "$win" "$work/$name" native
  wait_window "^${name//./\\.}\$" >/dev/null
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+q
  wait_end
  [ "$status" -eq 0 ] || { fail "$what: quit after saving ended with $status"; }
  local got
  got=$(drawn_objects "$work/$name" 2>/dev/null)
  if [ "$got" = "$want" ]; then pass "$what: the saved file holds them"
  else fail "$what: the saved file holds '$got', not '$want'"; fi
  start "$work/$name"
  again=$(wait_window "^${name//./\\.}\$")
  [ -n "$again" ] || { give_up "$what: $name did not open"; return; }
  save_as "$again" "$work/again-$name" native
  wait_window "^again-${name//./\\.}\$" >/dev/null
  xdotool windowfocus --sync "$again" 2>/dev/null
  xdotool key --clearmodifiers ctrl+q
  wait_end
  [ "$status" -eq 0 ] || { fail "$what: quit after reopening ended with $status"; }
  if [ "$(drawn_objects "$work/again-$name" 2>/dev/null)" = "$want" ]; then pass "$what: reopened, they read back"
  else fail "$what: reopened, they do not read back"; fi
}
# Whether a view step took the view ("x left, x right, y bottom, y top")
# from the first four numbers to the last four: the down arrow keeps the
# size and moves it down, a zoom out doubles it and a zoom in halves it about
# the same middle, the full view fits the shapes' extents (x 1.75 to 19, the
# octagon's left corner to the upright ellipse's right side; y 6 to 16.5, the
# octagon's bottom to the circle's top) widened 2 % on each side.
view_step() {
  python3 - "$@" <<'PY'
import sys
what = sys.argv[1]
xl, xr, yb, yt, Xl, Xr, Yb, Yt = map(float, sys.argv[2:10])
w, W, h, H = xr - xl, Xr - Xl, yt - yb, Yt - Yb
same = lambda a, b: abs(a - b) < 1e-6
if what == 'down arrow':
    ok = same(xl, Xl) and same(xr, Xr) and same(h, H) and Yb < yb
elif what in ('zoom out', 'zoom in'):
    # The middle may move by a fraction of a pixel's worth (2 % of the width).
    k = 2 if what == 'zoom out' else 0.5
    near = lambda a, b: abs(a - b) < 0.02 * max(w, W)
    ok = same(W, k * w) and abs(H - k * h) < 1e-3 * H and near(xl + xr, Xl + Xr) and near(yb + yt, Yb + Yt)
else:
    # Widened along the side that limits, the other fitted to the window's
    # proportions about the same middle.
    lo, hi, bo, to = 1.75, 19.0, 6.0, 16.5
    wide = same(Xl, lo - 0.02 * (hi - lo)) and same(Xr, hi + 0.02 * (hi - lo)) and Yt - Yb >= 1.04 * (to - bo) - 1e-6
    tall = same(Yb, bo - 0.02 * (to - bo)) and same(Yt, to + 0.02 * (to - bo)) and Xr - Xl >= 1.04 * (hi - lo) - 1e-6
    ok = (wide or tall) and same(Xl + Xr, lo + hi) and same(Yb + Yt, bo + to)
print('ok' if ok else 'not as it should')
PY
}
# A new drawing on this screen shows about 40.27 pixels a unit: a click at
# pixel (h, v) of the drawing window is the point (h / 40.27, (726 - v) / 40.27)
# snapped to the 0.25 increment.
story_shapes_and_view() {
  local win tools input shot
  # 1. The triangle and the typed point of the line block, ended with Q:
  #    every side still shows, and the file holds the four lines.
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "gaps: no drawing window or tool palette"; return; }
  # The message palette away from the menu bar, then Palettes > Coordinate Input.
  local msg
  move_messages 60 700
  input=$(menu_to_window "$win" 157 8 '^Input$')
  [ -n "$input" ] || { give_up "gaps: no input window"; return; }
  xdotool windowmove --sync "$input" 960 80 2>/dev/null
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  for p in "400 300" "700 300" "550 520" "400 300"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  # The input window stays above the drawing: these clicks reach its fields,
  # and the keys go to it once it is in front.
  xdotool windowfocus --sync "$input" 2>/dev/null
  xdotool mousemove --window "$input" 190 70 click --repeat 3 1 type "2"
  xdotool mousemove --window "$input" 190 100 click --repeat 3 1 type "2"
  xdotool mousemove --window "$input" 246 172 click 1
  between_clicks
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool mousemove --window "$win" 450 200
  xdotool key q
  local wx wy m
  eval "$(xdotool getwindowgeometry --shell "$win")"
  wx=$X wy=$Y
  # (The typed line is the current object now, in the highlight colour.)
  if poll "$e2e_wait" tri_shows; then pass "after the typed point and Q the triangle's sides all show"
  else fail "after the typed point and Q not all of the triangle's 3 sides show"; fi
  saved_and_reopened "$win" tri.drw "line 10 10.5 7.5 0
line 17.5 10.5 -3.75 -5.5
line 13.75 5 -3.75 5.5
line 10 10.5 -8 -8.5" "the triangle and the typed line"
  # 2. One of each shape with real clicks; the next tool's click ends the
  #    running command, Q ends the last.
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "gaps: no window for the shapes"; return; }
  local shape
  for shape in "13 65 | 100 100 | 200 180" "13 91 | 300 140 | 380 140" \
               "13 117 | 460 140 | 540 140 | 500 100" "39 91 | 600 140 | 765 140 | 680 100" \
               "39 65 | 150 400 | 230 400" "13 143 | 400 400"; do
    IFS='|' read -r -a parts <<<"$shape"
    set -- ${parts[0]}
    xdotool mousemove --window "$tools" "$1" "$2" click 1
    between_clicks
    for m in "${parts[@]:1}"; do
      set -- $m
      xdotool mousemove --window "$win" "$1" "$2"
      between_clicks
      xdotool click 1
      between_clicks
    done
  done
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key q
  # 3. The view moves: the vertical bar's down arrow, then zoom out, zoom
  #    in and the full view from the buttons in the window's lower left. (A
  #    new drawing's view is the display list's closest: zoom in comes after
  #    a zoom out.) The view saved with the drawing after each step says
  #    where it went.
  local ww wh step k=0 was now verdict
  eval "$(xdotool getwindowgeometry --shell "$win")"
  ww=$WIDTH wh=$HEIGHT
  save_as "$win" "$work/view-0.drw"
  was=$(drawing_view "$work/view-0.drw")
  for step in "down arrow:$((ww - 8)) $((wh - 21))" "zoom out:38 $((wh - 7))" "zoom in:23 $((wh - 7))" \
              "full view:53 $((wh - 7))"; do
    k=$((k + 1))
    set -- ${step#*:}
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
    xdotool mousemove --window "$win" 600 600
    save_as "$win" "$work/view-$k.drw"
    now=$(drawing_view "$work/view-$k.drw")
    verdict=$(view_step "${step%%:*}" $was $now)
    if [ "$verdict" = ok ]; then pass "the ${step%%:*} moves the view as it should"
    else fail "the ${step%%:*}: $verdict (view $was, then $now)"; fi
    was=$now
  done
  saved_and_reopened "$win" shapes.drw "rect 2.5 15.5 0 2.5 -2
ellipse 7.5 14.5 0 2 2 0 0 2
ellipse 12.5 14.5 0 1 1 3.1416 0 2
ellipse 17 14.5 1.5708 1 2 0 0 2
polygon 3.75 8 0 2 8
point 10 8 0" "one of each shape"
}
# ---- end of lines and shapes saved and reopened ----------------------------

# ---- Double click on a palette square (the line tool's settings) ----
# A real double click on the line tool opens its settings window, whose
# Cancel button closes it; the program goes on and ends normally.
story_dblclick() {
  start
  local win tools dlg
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "double click: no drawing window or tool palette"; return; }
  xdotool mousemove --window "$tools" 13 39 click --repeat 2 --delay 80 1
  dlg=$(wait_window '^Line$')
  if [ -n "$dlg" ]; then
    pass "a double click on the line tool opens its settings"
    xdotool mousemove --window "$dlg" 228 84 click 1
    wait_gone '^Line$' || fail "double click: Cancel left the line settings open"
  else
    fail "double click: the line tool's settings did not open"
  fi
  end_program
  [ "$status" -eq 0 ] || { fail "double click: the session ended with $status"; }
}
# ---- end of double click on a palette square ----

# ---- Symbol placement settings (the library window's settings box) ----
# With Archlib1 open from the File menu, a click on the small box at the
# library window's bottom left opens the placement settings; Cancel closes
# them and the program ends normally.
story_placement() {
  start
  local win lib dlg msg try h
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "placement: no drawing window"; return; }
  open_archlib1 "$win" "placement" || return
  h=$(xdotool getwindowgeometry "$lib" | awk '/Geometry/ { split($2, a, "x"); print a[2] }')
  xdotool mousemove --window "$lib" 6 $((h - 6)) click 1
  dlg=$(wait_window '^Symbol placement$')
  if [ -n "$dlg" ]; then
    pass "the library window's settings box opens the placement settings"
    xdotool mousemove --window "$dlg" 216 302 click 1
    wait_gone '^Symbol placement$' || fail "placement: Cancel left the settings open"
  else
    fail "placement: the settings box opened nothing"
  fi
  end_program
  [ "$status" -eq 0 ] || { fail "placement: the session ended with $status"; }
}
# ---- end of symbol placement settings ----

# ---- Selecting and viewing (clicks, a group, a marquee, zoom and full view) ----
# Two rectangles drawn with the mouse; a click on one selects it (it shows in
# the highlight colour), shift-clicks build a group of both, a marquee dragged
# around the second alone selects only it. Then a double click on the second
# window button and a rectangle dragged around the first rectangle zoom in on
# it, the third button zooms out one step and the fourth shows the whole
# drawing: the view saved with the drawing after each says where it went.
# Answers whether the two rectangles' boxes of a window dump pass the test
# given as a python expression of a1, c1 (the first box's dark and coloured
# pixels: coloured is the highlight, neither black nor white nor grey) and
# a2, c2; prints the counts.
sv_boxes() {
  python3 - "$@" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
def counts(x0, y0, rw, rh):
    dark = coloured = 0
    for y in range(max(y0, 0), min(y0 + rh, d.h)):
        for x in range(max(x0, 0), min(x0 + rw, d.w)):
            c = d.rgb(x, y)
            if sum(c) < 300: dark += 1
            elif max(c) - min(c) > 60: coloured += 1
    return dark, coloured
a1, c1 = counts(290, 240, 120, 100)
a2, c2 = counts(540, 240, 120, 100)
print(a1, c1, a2, c2)
sys.exit(0 if eval(sys.argv[2]) else 1)
PY
}
# What the drawing window's content shows along its middle row, for a window
# dump of a window W wide and H tall with its menu bar and scroll bars: the
# first and last dark columns (-1: none), and over the whole content the
# counts of dark and of coloured (highlight) pixels.
sv_view_pixels() {
  python3 - "$@" <<'PY'
import sys
from xwd import Dump
d = Dump(sys.argv[1])
w, h = int(sys.argv[2]), int(sys.argv[3])
top, bottom, left, right = 22, h - 18, 6, w - 18
dark = lambda c: sum(c) < 300
coloured = lambda c: sum(c) >= 300 and max(c) - min(c) > 60
row = (top + bottom) // 2
cols = [x for x in range(left, right) if dark(d.rgb(x, row))]
n_dark = n_col = 0
for y in range(top, bottom, 2):
    for x in range(left, right, 2):
        c = d.rgb(x, y)
        n_dark += dark(c)
        n_col += coloured(c)
print(cols[0] if cols else -1, cols[-1] if cols else -1, n_dark, n_col)
PY
}
# The view saved in a drawing file ("x left, x right, y bottom, y top") and its
# rectangles' extents, then the check named by $2 against hand values:
#   in: the first rectangle (the leftmost) lies inside the view, the second not;
#   out R: the view is twice as wide as R (the width before) around the same middle;
#   full: the extents fitted to the view's proportions, widened 2 % on each side.
sv_view_check() {
  file_records "$1" >"$work/sv.recs"
  python3 - "$1" "$work/sv.recs" "${@:2}" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
xl, xr, yb, yt = struct.unpack('>4d', d[130:162])
recs = open(sys.argv[2], 'rb').read()
sys.argv[1:3] = []
rects = []
for i in range(0, len(recs) - 127, 128):
    r = recs[i:i + 128]
    if r[1] & 0x3f != 44 or struct.unpack('>H', r[78:80])[0] >> 12 != 2: continue
    f = lambda o: struct.unpack('>d', r[o:o + 8])[0]
    x, y, dx, dy = f(28), f(36), f(80), f(88)
    rects.append((min(x, x + dx), max(x, x + dx), min(y, y + dy), max(y, y + dy)))
rects.sort()
print('view %.4f %.4f %.4f %.4f, %d rectangles' % (xl, xr, yb, yt, len(rects)), file=sys.stderr)
ok = len(rects) == 2
if ok and sys.argv[1] == 'in':
    a, b = rects
    ok = xl <= a[0] and a[1] <= xr and yb <= a[2] and a[3] <= yt and b[0] > xr
elif ok and sys.argv[1] == 'out':
    w0, m0 = float(sys.argv[2]), float(sys.argv[3])
    ok = abs((xr - xl) - 2 * w0) < 0.02 * w0 and abs((xl + xr) / 2 - m0) < 0.02 * w0
elif ok and sys.argv[1] == 'full':
    lo, hi = min(r[0] for r in rects), max(r[1] for r in rects)
    bo, to = min(r[2] for r in rects), max(r[3] for r in rects)
    W = hi - lo
    ok = abs(xl - (lo - 0.02 * W)) < 1e-6 and abs(xr - (hi + 0.02 * W)) < 1e-6 and \
         abs((yb + yt) / 2 - (bo + to) / 2) < 1e-6 and yt - yb > to - bo
print('%.9g %.9g' % (xr - xl, (xl + xr) / 2) if ok else '')
PY
}
story_selview() {
  start
  local win tools msg
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  move_messages 60 700
  if [ -z "$win" ] || [ -z "$tools" ]; then
    give_up "select and view: no drawing window or tool palette"; return
  fi
  # Waits (a few seconds at most) until the rectangles' boxes pass the test
  # of sv_boxes; the pointer rests away from them.
  boxes() {
    xdotool mousemove --window "$win" 800 560
    boxes_pass() { xwd -silent -id "$win" >"$work/sv.xwd" 2>/dev/null && sv_boxes "$work/sv.xwd" "$1" >"$work/sv.counts"; }
    poll "$e2e_wait" boxes_pass "$1" && return 0
    echo "e2e: dark, coloured pixels of both boxes: $(cat "$work/sv.counts")" >&2
    return 1
  }
  # The rectangle tool, two rectangles of two clicks each, Q.
  xdotool mousemove --window "$tools" 13 65 click 1
  between_clicks
  local p
  for p in "300 250" "400 330" "550 250" "650 330"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2"
    xdotool click 1
    between_clicks
  done
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key q
  # (The last one drawn is the current object, in the highlight colour.)
  if boxes "a1 > 200 and a2 + c2 > 200"; then pass "two rectangles drawn with the mouse show"
  else give_up "select and view: the rectangles do not show"; return; fi
  # Their top edges, as drawn (the corners snap to the increment).
  local e1 e2
  xwd -silent -id "$win" >"$work/sv.xwd"
  e1=$(find_marker "$work/sv.xwd" 350 250 8 line)
  e2=$(find_marker "$work/sv.xwd" 600 250 8 line)
  [ -n "$e1" ] && [ -n "$e2" ] || { give_up "select and view: no top edges"; return; }
  # (Each click waits out the double-click time before the next.)
  xdotool mousemove --window "$win" $e1 click 1
  if boxes "c1 > 200 and a1 < 50 and a2 > 200"; then pass "a click on a rectangle selects it"
  else fail "a click did not select the rectangle"; fi
  between_clicks
  xdotool mousemove --window "$win" $e2 keydown shift click 1 keyup shift
  if boxes "c2 > 200"; then pass "a shift-click selects the other into the group"
  else fail "a shift-click did not add the rectangle"; fi
  between_clicks
  xdotool mousemove --window "$win" $e1 keydown shift click 1 keyup shift
  if boxes "c1 > 200 and c2 > 200"; then pass "shift-clicks build a group of both"
  else fail "shift-clicks did not make a group of both"; fi
  between_clicks
  # A marquee around the second alone: the group becomes that one.
  xdotool mousemove --window "$win" 520 220 mousedown 1
  sleep 0.8  # held past the double-click time
  xdotool mousemove --window "$win" 600 300
  xdotool mousemove --window "$win" 680 360
  xdotool mouseup 1
  if boxes "a1 > 200 and c2 > 200"; then pass "a marquee selects what it goes round"
  else fail "the marquee did not select the second rectangle alone"; fi
  between_clicks
  # Zoom in on the first: a double click on the second window button, then
  # the rectangle's corners.
  local ww wh r
  eval "$(xdotool getwindowgeometry --shell "$win")"
  ww=$WIDTH wh=$HEIGHT
  xdotool mousemove --window "$win" 23 $((wh - 7)) click --repeat 2 --delay 40 1
  between_clicks
  xdotool mousemove --window "$win" 280 230
  xdotool click 1
  between_clicks
  xdotool mousemove --window "$win" 350 290
  xdotool mousemove --window "$win" 420 350
  xdotool click 1
  # Waits until what the middle row and the content show passes the test
  # given on l, r (first and last dark column), dark and coloured; the view's
  # numbers end in $view.
  local view
  shows_now() {
    xwd -silent -id "$win" >"$work/sv.xwd" 2>/dev/null
    view=$(sv_view_pixels "$work/sv.xwd" "$ww" "$wh")
    python3 -c "import sys; l, r, dark, coloured = map(int, sys.argv[2:]); sys.exit(0 if eval(sys.argv[1]) else 1)" "$1" $view
  }
  shows() {
    xdotool mousemove --window "$win" 800 $((wh - 7))
    poll "$e2e_wait" shows_now "$1"
  }
  # The selected second rectangle (in the highlight colour) goes out of
  # view; both upright edges of the first cross the middle row, far apart.
  if shows "coloured == 0 and dark > 0 and l >= 0 and r - l > 200"; then pass "zoom in shows the first rectangle large and the selected one out of view"
  else fail "zoom in: first and last dark column, dark and coloured pixels: $view"; fi
  local in_view=$view
  save_as "$win" "$work/sv-in" native
  r=$(sv_view_check "$work/sv-in.drw" in 2>>"$work/sv.log")
  if [ -n "$r" ]; then pass "zoom in on a rectangle shows it alone"; else fail "zoom in: $(tail -1 "$work/sv.log")"; fi
  # One step out: twice as wide about the same middle.
  xdotool mousemove --window "$win" 38 $((wh - 7)) click 1
  # Twice as wide about the same middle: each upright edge of the first
  # rectangle comes half as far from the content's middle column (the
  # content is the window less its 15-pixel vertical scroll bar).
  set -- $in_view
  local l0=$1 r0=$2 mid2=$((ww - 15))
  if shows "l >= 0 and abs(2 * (2 * l - $mid2) - (2 * $l0 - $mid2)) <= 6 and abs(2 * (2 * r - $mid2) - (2 * $r0 - $mid2)) <= 6"; then
    pass "zoom out halves each edge's distance from the middle"
  else fail "zoom out: from columns $l0..$r0 to $view (content $mid2 / 2 wide)"; fi
  save_as "$win" "$work/sv-out" native
  local r2
  r2=$(sv_view_check "$work/sv-out.drw" out ${r:-1 0} 2>>"$work/sv.log")
  if [ -n "$r" ] && [ -n "$r2" ]; then pass "zoom out doubles the view"; else fail "zoom out: $(tail -1 "$work/sv.log")"; fi
  # The whole drawing.
  xdotool mousemove --window "$win" 53 $((wh - 7)) click 1
  # Both again, the selected second in the highlight colour; the view is
  # the extents widened 2 % on each side, so the first rectangle's left edge
  # lies 0.02 / 1.04 of the content's width from its left.
  local lo=$(( (ww - 15) * 2 / 104 ))
  if shows "coloured > 0 and dark > 0 and abs(l - $lo) <= 2"; then pass "the full view shows both rectangles, the first one's left edge at column $lo"
  else fail "full view: $view (the first one's left edge expected at $lo)"; fi
  save_as "$win" "$work/sv-full" native
  if [ -n "$(sv_view_check "$work/sv-full.drw" full 2>>"$work/sv.log")" ]; then
    pass "the full view fits both rectangles"
  else fail "full view: $(tail -1 "$work/sv.log")"; fi
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+q
  wait_end
  [ "$status" -eq 0 ] || { fail "select and view: the session ended with $status"; }
}
# ---- end of selecting and viewing ----

# ---- Symbol editing (the details of a library symbol) ----
# With double clicks told by the Alt key (preference DoubleClickMode 1), an
# Alt+click on slot 4 of Archlib1 opens Symbol Setup; Details shows the door
# alone, N typed three times takes its first three pieces out of the symbol
# drawn without details, Done in the Add or Remove window saves that, and Done
# closes Symbol Setup. In the library those three pieces have lost word 0
# bit 8; every other byte is as it was.
story_symbol_edit() {
  local conf="$XDG_CONFIG_HOME/Dravelin/Dravelin.conf" archlib="$XDG_DATA_HOME/Dravelin/Archlib1"
  mkdir -p "$XDG_CONFIG_HOME/Dravelin"
  python3 - "$conf" <<'PY'
import sys, re
p = sys.argv[1]
try:
    t = open(p).read()
except OSError:
    t = ""
if re.search(r"^DoubleClickMode=", t, re.M):
    t = re.sub(r"^DoubleClickMode=.*$", "DoubleClickMode=1", t, flags=re.M)
elif "[General]" in t:
    t = t.replace("[General]\n", "[General]\nDoubleClickMode=1\n", 1)
else:
    t = "[General]\nDoubleClickMode=1\n" + t
open(p, "w").write(t)
PY
  start
  local win lib dlg setup addrm msg try
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "symbol editing: no drawing window"; return; }
  open_archlib1 "$win" "symbol editing" || return
  cp "$archlib" "$work/Archlib1.before"
  xdotool mousemove --window "$lib" 80 11 keydown alt click 1 keyup alt
  setup=$(wait_window '^Symbol Setup$')
  [ -n "$setup" ] || { give_up "symbol editing: Alt+click showed no Symbol Setup"; return; }
  pass "an Alt+click on a library slot opens Symbol Setup"
  xdotool mousemove --window "$setup" 90 106 click 1
  addrm=$(wait_window '^Add or Remove$')
  [ -n "$addrm" ] || { give_up "symbol editing: Details showed no Add or Remove window"; return; }
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key n n n
  xdotool mousemove --window "$addrm" 230 24 click 1
  setup=$(wait_window '^Symbol Setup$')
  [ -n "$setup" ] && xdotool mousemove --window "$setup" 276 170 click 1
  wait_gone '^Symbol Setup$' || fail "symbol editing: Done left Symbol Setup open"
  # Done has written the library once it differs from before.
  lib_changed() { ! cmp -s "$work/Archlib1.before" "$archlib"; }
  poll "$e2e_wait" lib_changed
  end_program
  [ "$status" -eq 0 ] || { fail "symbol editing: the session ended with $status"; }
  local diff
  diff=$(python3 - "$work/Archlib1.before" "$archlib" <<'PY'
import sys
a = open(sys.argv[1], "rb").read()
b = bytearray(open(sys.argv[2], "rb").read())
ctrl = a[(3 + 4) * 128:(3 + 5) * 128]
first = int.from_bytes(ctrl[22:24], "big")
count = int.from_bytes(ctrl[24:26], "big")
objects = [first + i for i in range(count) if a[(first + i) * 128 + 1] & 31 == 12]
want = bytearray(a)
for n in objects[:3]:
    want[n * 128] &= 0xFE
print("same" if len(objects) >= 3 and len(a) == len(b) and b == want and a != b else "differs")
PY
)
  if [ "$diff" = "same" ]; then pass "Details: three pieces typed N lost their mark in the library, nothing else changed"
  else fail "symbol editing: the library after Details $diff from what was expected"; fi
}
# ---- end of symbol editing ----

# ---- A timed double click on a library slot ----
# With double clicks told by time (DoubleClickMode 0): a click on slot 4 of
# Archlib1 and ESC place nothing; a real double click on the same slot then
# opens Symbol Setup, whose Details button still works (the Add or Remove
# window comes); ESC there leaves the library as it was.
story_symbol_dblclick() {
  local archlib="$XDG_DATA_HOME/Dravelin/Archlib1"
  start
  local win lib dlg setup addrm msg try
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "double click: no drawing window"; return; }
  open_archlib1 "$win" "double click" || return
  cp "$archlib" "$work/Archlib1.dbl"
  xdotool mousemove --window "$lib" 80 11 click 1
  between_clicks
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key Escape
  # The double click below must not take the single click above as its first.
  between_clicks
  xdotool mousemove --window "$lib" 80 11 click --repeat 2 --delay 80 1
  setup=$(wait_window '^Symbol Setup$')
  [ -n "$setup" ] || { give_up "double click: a real double click showed no Symbol Setup"; return; }
  pass "a real double click on a library slot opens Symbol Setup"
  xdotool mousemove --window "$setup" 90 106 click 1
  addrm=$(wait_window '^Add or Remove$')
  if [ -n "$addrm" ]; then pass "after a pick that placed nothing, Details still edits the slot"
  else fail "double click: Details showed no Add or Remove window"; fi
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key Escape
  wait_gone '^Add or Remove$' || fail "double click: ESC left the Add or Remove window open"
  setup=$(wait_window '^Symbol Setup$')
  [ -n "$setup" ] && xdotool mousemove --window "$setup" 276 170 click 1
  wait_gone '^Symbol Setup$' || fail "double click: Done left Symbol Setup open"
  end_program
  [ "$status" -eq 0 ] || { fail "double click: the session ended with $status"; }
  if cmp -s "$work/Archlib1.dbl" "$archlib"; then pass "ESC in Details left the library as it was"
  else fail "double click: the library changed"; fi
}
# ---- end of the timed double click ----
# A story kept in a file of its own, story_NAME.sh beside this script, is
# the function story_NAME; those listed here run in this order after the
# stories above, and any other such file after them.
file_stories="story_break story_select story_fillet story_corner story_copies story_parallel story_turn
  story_tangent story_dimension story_dimension2 story_levels story_print story_hatch story_printall
  story_hpattern story_units story_plotspec story_plotscale story_geometry story_properties story_help"
file_stories=$(echo $file_stories)
for f in "$here"/story_*.sh; do
  . "$f"
  name=$(basename "$f" .sh)
  case " $file_stories " in *" $name "*) ;; *) file_stories+=" $name" ;; esac
done

all_stories="story_start_and_quit story_open_named story_lines_and_recovery story_letters story_object_snap
  story_erase story_open_over_changed story_new_after_save story_save_pc_by_click
  story_merge_group_by_click story_clipboard_window story_library_catalog story_palettes story_files
  story_marquee story_curves_text story_drag story_walls story_clipboard story_library
  story_shapes_and_view story_dblclick story_placement story_selview story_symbol_edit
  story_symbol_dblclick
  $file_stories"
for s in ${E2E_STORIES:-$all_stories}; do
  run_story "$s"
done
if [ "${#stories_failed[@]}" -ne 0 ]; then
  echo "e2e: ${#stories_failed[@]} stories failed: ${stories_failed[*]}"
  exit 1
fi
echo "e2e: all passed"
