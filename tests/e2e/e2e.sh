#!/usr/bin/env bash
# End to end: the real program on a virtual X server, driven with real mouse
# and keyboard input as a person would. Usage: e2e.sh PATH/TO/dravelin [STORY...]
# Every file story_NAME.sh beside this script holds the story story_NAME
# (what a person does, start to end). Each story runs on an X server of its
# own, in a subshell of its own with its own program, its own files, data
# and preferences folders, and ends whatever it started even when it fails.
# The stories named (or those of E2E_STORIES="story_a story_b", or else
# all) run one after another; ctest runs each as a test of its own
# (EndToEnd.story_NAME), side by side. E2E_KEEP=1 keeps their files.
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
shift
here=$(cd "$(dirname "$0")" && pwd)
# The system's own interpreter (ctest passes the one found at configure
# time): a version manager's shim in its place costs a second or two at
# every start, and the stories start it hundreds of times.
python=${E2E_PYTHON:-}
[ -x "$python" ] || python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
for tool in Xvfb xdotool xwd xkbcomp "$python"; do
  command -v "$tool" >/dev/null || { echo "e2e: skipped: ${tool##*/} is not installed"; exit 77; }
done

top=$(mktemp -d)
mkdir "$top/bin"
ln -s "$python" "$top/bin/python3"
export PATH="$top/bin:$PATH"
# tests/e2e/xwd.py reads the screenshots.
export PYTHONPATH="$here${PYTHONPATH:+:$PYTHONPATH}"
xvfb_pid=
story_pid=
stop_display() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}
cleanup() {
  [ -n "$story_pid" ] && kill -TERM "$story_pid" 2>/dev/null && wait "$story_pid" 2>/dev/null
  stop_display
  if [ -n "${E2E_KEEP:-}" ]; then echo "e2e: the stories' files are kept in $top"; else rm -rf "$top"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# Starts an X server of the story's own and sets DISPLAY; false when none
# would start. A display number drawn at random above 100 rather than the
# lowest free one: other runs start and end servers meanwhile, and where a
# clean-up of /tmp took a server's lock file the lowest number is taken
# twice. The server writes its number to -displayfd once it takes
# connections; one that found the number taken ends and writes nothing.
start_display() {
  local n fd line try size=${1:-1280x800}
  for ((try = 0; try < 20; try++)); do
    n=$((100 + RANDOM % 800))
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    # -noreset: the server otherwise resets whenever its last client
    # leaves, and a client connecting meanwhile (the program, the window
    # manager, a poll) is refused.
    exec {fd}< <(exec Xvfb ":$n" -screen 0 ${size}x24 -nolisten tcp -noreset -displayfd 3 3>&1 >>"$top/xvfb.log" 2>&1)
    xvfb_pid=$!
    line=
    read -r -t 60 -u "$fd" line
    exec {fd}<&-
    if [ "$line" = "$n" ]; then
      export DISPLAY=":$n"
      return 0
    fi
    stop_display
  done
  return 1
}

. "$here/lib.sh"
for f in "$here"/story_*.sh; do . "$f"; done

# The drawing most stories open: the reader's seed file, less its leading mode byte.
tail -c +2 "$here/../fuzz/corpus/reader/every-kind-native" >"$top/plan"

# Runs the story $1 in a subshell on a display of its own: a work folder of
# its own (with a copy of the plan), fresh home, data and config folders, so
# that nothing one story leaves behind meets the next. Whatever it started
# (the program, pids it adds to story_pids) is killed when it returns, fails
# or is interrupted.
stories_failed=()
run_story() {
  local name=$1 began=$SECONDS rc
  if ! declare -F "$name" >/dev/null; then
    echo "e2e: -- $name: no such story (a file story_NAME.sh defines story_NAME)"
    stories_failed+=("$name")
    return
  fi
  # A story may ask for a screen of its own size: story_NAME_screen=WxH.
  local size_var=${name}_screen
  if ! start_display "${!size_var:-}"; then
    echo "e2e: skipped: Xvfb did not start"; cat "$top/xvfb.log"; exit 77
  fi
  (
    work="$top/$name"
    mkdir -p "$work"/{home,data,config/Dravelin,runtime}
    chmod 700 "$work/runtime"
    export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
    export XDG_RUNTIME_DIR="$work/runtime"
    # No print service: a queue of the machine's would be the print
    # dialog's first choice. A story that prints to a queue starts its own.
    export CUPS_SERVER="$work/runtime/no-print-service"
    unset PRINTER LPDEST
    # A short double-click time, so that the clicks a story keeps apart
    # need not wait long (between_clicks).
    printf '[General]\nDoubleClickTime=%s\n' "$e2e_double_click" >"$work/config/Dravelin/Dravelin.conf"
    cp "$top/plan" "$work/plan"
    app_pid= failures=0 story_pids=()
    story_end() {
      local p
      [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null
      for p in "${story_pids[@]}"; do kill "$p" 2>/dev/null; done
      wait 2>/dev/null
      if [ "$failures" -ne 0 ] && [ -s "$work/app.log" ]; then
        echo "e2e: $name: the program said:"; sed 's/^/  /' "$work/app.log" | tail -n 20
      fi
      [ -n "${E2E_KEEP:-}" ] || rm -rf "$work"
    }
    trap story_end EXIT
    trap 'exit 130' TERM INT
    echo "e2e: -- $name (display $DISPLAY)"
    probe_start || fail "the probe did not start"
    "$name"
    [ "$failures" -eq 0 ]
  ) &
  story_pid=$!
  wait "$story_pid"; rc=$?
  story_pid=
  stop_display
  echo "e2e: -- $name: $([ "$rc" -eq 0 ] && echo passed || echo FAILED) in $((SECONDS - began)) s"
  [ "$rc" -eq 0 ] || stories_failed+=("$name")
}

all_stories=
for f in "$here"/story_*.sh; do f=${f##*/}; all_stories+=" ${f%.sh}"; done
stories=${*:-${E2E_STORIES:-$all_stories}}
for s in $stories; do
  run_story "$s"
done
if [ "${#stories_failed[@]}" -ne 0 ]; then
  echo "e2e: ${#stories_failed[@]} stories failed: ${stories_failed[*]}"
  exit 1
fi
echo "e2e: all passed"
