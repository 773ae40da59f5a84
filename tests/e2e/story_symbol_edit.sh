# Symbol editing (the details of a library symbol)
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
