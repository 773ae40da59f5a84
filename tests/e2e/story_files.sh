# Drawing files out (Save As native and PC, quit, start again)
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
