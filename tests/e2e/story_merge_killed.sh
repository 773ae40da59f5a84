# A merge is never lost by a kill: 30,000 lines merged into the saved plan
# (Object size raised to hold them), the program killed (kill -9) the moment
# the workfile's header holds the merged count. The next start offers a
# copy of the plan with every merged line.

# The object count the workfile's header holds (slots, the settings' 36
# among them); nothing when there is no workfile.
merge_work_count() { dlg_objects "$XDG_DATA_HOME/Dravelin/workfile"; }
merge_count_settled() {
  local n
  n=$(merge_work_count)
  [ -n "$n" ] && [ "$n" -gt 36 ] && [ "$n" = "${merge_last_count:-}" ] && return 0
  merge_last_count=$n
  return 1
}

story_merge_killed() {
  printf 'ObjectSize=31000\n' >>"$XDG_CONFIG_HOME/Dravelin/Dravelin.conf"
  # The plan's settings and its first line, copied down the page.
  python3 - "$work/plan" "$work/many.drw" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
S = struct.unpack('>H', d[4:6])[0]
line = next(d[i * 128:(i + 1) * 128] for i in range(S, len(d) // 128)
            if d[i * 128 + 1] & 0x3f == 0x2c and d[i * 128 + 78] >> 4 == 1)
out = bytearray(d[:S * 128])
for i in range(30000):
    r = bytearray(line)
    x, y = struct.unpack('>dd', r[28:44])
    struct.pack_into('>dd', r, 28, x + 0.0625 * (i % 200), y - 0.03125 * (i // 200))
    out += r
struct.pack_into('>4H', out, 4, S, 30000, 0, 0)
open(sys.argv[2], 'wb').write(bytes(out))
PY
  [ "$(dlg_objects "$work/many.drw")" = 30000 ] || { fail "merge killed: the drawing to merge was not made"; return; }

  dlg_start_plan || { give_up "merge killed: no window titled plan"; return; }
  # The plan as opened: the count its workfile holds at every wait.
  local base mdlg limit=$e2e_wait
  merge_last_count=
  poll "$e2e_wait" merge_count_settled || { give_up "merge killed: the workfile never held the plan"; return; }
  base=$(merge_work_count)
  mdlg=$(menu_window "$win" '^Choose a drawing to merge$' File "Merge Drawing") ||
    { give_up "merge killed: File > Merge Drawing showed no dialog"; return; }
  eval "$(xdotool getwindowgeometry --shell "$mdlg" | sed 's/^/m_/')"
  dlg_name "$mdlg" "$m_HEIGHT" "$work/many.drw"
  # Reads the header as fast as it can and kills the program the moment it
  # holds the merged count; says what it saw.
  [ -n "${e2e_slowdown:-}" ] && limit=$(stretch "$limit")
  python3 - "$XDG_DATA_HOME/Dravelin/workfile" "$app_pid" $((base + 30000)) "$limit" >"$work/watch.out" 2>&1 <<'PY' &
import os, signal, struct, sys, time
path, pid, want, limit = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
end = time.monotonic() + limit
while time.monotonic() < end:
    try:
        with open(path, 'rb') as f:
            head = f.read(8)
    except OSError:
        head = b''
    if len(head) == 8 and struct.unpack('>H', head[6:8])[0] == want:
        os.kill(pid, signal.SIGKILL)
        print('killed')
        sys.exit(0)
    time.sleep(0.001)
print('never')
sys.exit(1)
PY
  local watcher=$!
  story_pids+=("$watcher")
  xdotool key alt+o
  wait "$watcher" 2>/dev/null
  if [ "$(cat "$work/watch.out")" != killed ]; then
    give_up "merge killed: the workfile's header never held $((base + 30000)) (the merged count)"
    return
  fi
  wait_end 2>/dev/null
  [ "$status" -eq 137 ] || fail "merge killed: the program ended with $status, not by the kill"

  start
  local alert copy
  alert=$(wait_window '^Dravelin$')
  [ -n "$alert" ] || { give_up "merge killed: the next start named no recovery copy"; return; }
  xdotool windowfocus --sync "$alert" 2>/dev/null
  xdotool key Return
  wait_gone_id "$alert"
  copy=$(ls "$XDG_DATA_HOME/Dravelin"/Recovered\ plan\ *.drw 2>/dev/null | head -n 1)
  end_program
  [ -n "$copy" ] || { fail "merge killed: no copy 'Recovered plan ...' in the data folder"; return; }
  # The copy holds the plan's objects, then the 30,000 lines as merged:
  # each where many.drw has it.
  local said
  said=$(python3 - "$copy" "$work/many.drw" $((base - 36)) <<'PY'
import struct, sys
c, m, before = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read(), int(sys.argv[3])
cS, cO = struct.unpack('>2H', c[4:8])
mS = struct.unpack('>H', m[4:6])[0]
if cO != before + 30000:
    print(f'the copy holds {cO} objects, not {before} + 30000')
    sys.exit(1)
for i in range(30000):
    got = c[(cS + before + i) * 128:(cS + before + i + 1) * 128]
    want = m[(mS + i) * 128:(mS + i + 1) * 128]
    if len(got) < 128 or got[28:44] != want[28:44] or got[80:96] != want[80:96]:
        print(f'merged line {i} is not where the merged drawing has it')
        sys.exit(1)
print('whole')
PY
)
  if [ "$said" = whole ]; then pass "a merge killed once the workfile held its count comes back whole in 'Recovered plan'"
  else fail "merge killed: $said"; fi
}
