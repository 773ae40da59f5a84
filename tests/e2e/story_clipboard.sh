# Clipboard (copy and paste through the desktop's clipboard)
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
