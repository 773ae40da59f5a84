# Opening a drawing is no unsaved work: while a drawing of 300 lines opens
# at the start and by File > Open, and one of 30,000 (Object size raised to
# hold it) opens by File > Open, the session's mark never says unsaved. A
# line drawn afterwards does make it say so.

# Reads the session's mark as fast as the shell can, the words it held in
# open_words, until COMMAND... succeeds (asked every twentieth of a second)
# or the wait is over (false).
open_watch() {
  local word end next=0 limit=$e2e_wait
  [ -n "${e2e_slowdown:-}" ] && limit=$(stretch "$limit")
  open_words=" "
  e2e_seconds "$limit"; end=$e2e_usec
  e2e_now; end=$((end + e2e_usec))
  while :; do
    word=
    read -r word 2>/dev/null <"$XDG_DATA_HOME/Dravelin/.running"
    [[ -z $word || $open_words == *" $word "* ]] || open_words+="$word "
    e2e_now
    if [ "$e2e_usec" -ge "$next" ]; then
      "$@" && return 0
      [ "$e2e_usec" -ge "$end" ] && return 1
      next=$((e2e_usec + 50000))
    fi
  done
}
open_saw_unsaved() { [[ $open_words == *" unsaved "* ]]; }
# The watch in the background until the window titled $1 shows: the words
# it read go to the file $2, its last line "shown" once the window showed.
open_watch_until() {
  { open_watch has_window "$1" && open_words+="
shown"; echo "$open_words" >"$2"; } &
  open_watcher=$!
  story_pids+=("$open_watcher")
}
# What the watch of file $1 saw of the opening $2; false when the drawing
# did not open.
open_watched() {
  wait "$open_watcher"
  local seen
  seen=$(cat "$1" 2>/dev/null)
  case $seen in
  *" unsaved "*$'\n'shown) fail "open never unsaved: $2: the mark said unsaved (it said:${seen%%$'\n'*})" ;;
  *" running "*$'\n'shown) pass "$2: the mark said running and never unsaved" ;;
  *$'\n'shown) fail "open never unsaved: $2: the mark was never read" ;;
  *) fail "open never unsaved: $2: the drawing did not open"; return 1 ;;
  esac
}
# Ctrl+O in window $1, the file $2 typed into the open dialog and Return.
open_by_keys() {
  local dlg
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --clearmodifiers ctrl+o
  dlg=$(wait_window '^Choose a drawing to open$')
  [ -n "$dlg" ] || return 1
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool type --delay 5 "$2"
  xdotool key Return
}

story_open_never_unsaved() {
  printf 'ObjectSize=30100\n' >>"$XDG_CONFIG_HOME/Dravelin/Dravelin.conf"
  # The plan's settings and its first line, copied down the page.
  python3 - "$work/plan" "$work/few.drw" "$work/many.drw" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
S = struct.unpack('>H', d[4:6])[0]
line = next(d[i * 128:(i + 1) * 128] for i in range(S, len(d) // 128)
            if d[i * 128 + 1] & 0x3f == 0x2c and d[i * 128 + 78] >> 4 == 1)
for path, n in (sys.argv[2], 300), (sys.argv[3], 30000):
    out = bytearray(d[:S * 128])
    for i in range(n):
        r = bytearray(line)
        x, y = struct.unpack('>dd', r[28:44])
        struct.pack_into('>dd', r, 28, x + 0.0625 * (i % 200), y - 0.03125 * (i // 200))
        out += r
    struct.pack_into('>4H', out, 4, S, n, 0, 0)
    open(path, 'wb').write(bytes(out))
PY
  [ "$(dlg_objects "$work/many.drw")" = 30000 ] || { fail "open never unsaved: the drawings were not made"; return; }

  local win tools
  open_watch_until '^few\.drw$' "$work/start.seen"
  start "$work/few.drw"
  open_watched "$work/start.seen" "a start with a 300-line drawing" || { end_program; return; }
  win=$(wait_window '^few\.drw$')
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "open never unsaved: no drawing window or tool palette"; return; }
  move_messages 60 700

  open_watch_until '^many\.drw$' "$work/many.seen"
  open_by_keys "$win" "$work/many.drw" || { give_up "open never unsaved: Ctrl+O showed no open dialog"; return; }
  open_watched "$work/many.seen" "File > Open of a 30,000-line drawing" || { end_program; return; }

  open_watch_until '^few\.drw$' "$work/few.seen"
  open_by_keys "$win" "$work/few.drw" || { give_up "open never unsaved: Ctrl+O showed no open dialog"; return; }
  open_watched "$work/few.seen" "File > Open of a 300-line drawing" || { end_program; return; }

  # The same watch sees a change.
  line_tool_line "$win" "$tools" 300 200 520 330
  if open_watch open_saw_unsaved; then pass "a line drawn after the open makes the mark say unsaved"
  else fail "open never unsaved: after a line was drawn the mark said${open_words}"; fi
  end_program
  [ "$status" -eq 0 ] || fail "open never unsaved: the session ended with $status"
}
