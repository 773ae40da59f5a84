# A person chooses Mechanical > Geometric Tolerance…, the first choice
# (straightness), OK, clicks where the frame goes and types "0.05", OK: the
# saved drawing holds head symbol 1, the text and three frame lines, and
# Mechanical > Undo takes them away. Then Architectural > Text Note…, "A1"
# with the straight leader, OK, a click for the tip and one for the bubble,
# Cancel: the line, the circle and the text are saved. The mechanical undo
# item stays disabled, and Mechanical's Text Note… opens. Sourced by e2e.sh, which gives the helpers of lib.sh.

# The live objects of a saved drawing, one a line: "line", "circle",
# "symbol N" or "text T", sorted.
geotol_objects() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
S, O = struct.unpack('>2H', data[4:8])
out = []
for i in range(S * 128, min(len(data), (S + O) * 128) - 127, 128):
    r = data[i:i + 128]
    if not (r[1] & 0x1f == 12 and r[1] & 0x20):
        continue
    kind = r[78] >> 4
    if kind == 1:
        out.append('line')
    elif kind == 2:
        out.append('rect')
    elif kind == 3:
        out.append('circle')
    elif kind == 4:
        n = (struct.unpack('>H', r[96:98])[0] >> 1) & 0x7f
        out.append('text ' + r[98:98 + min(n, 29)].decode('latin-1'))
    elif kind == 8:
        # The library number, stored from 0.
        out.append('symbol %d' % ((((r[89] & 0x7f) << 8) | r[90]) + 1))
    else:
        out.append('kind %d' % kind)
print(';'.join(sorted(out)))
PY
}

story_geotol() {
  local win dlg tol got f="$work/geotol.drw" undone="$work/geotol-undone.drw" notes="$work/notes.drw"
  start
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "geotol: no drawing window"; return; }
  move_messages 960 600
  # Mechanical's sixth item; the first choice, OK.
  dlg=$(menu_window "$win" '^Geometric Tolerance$' Mechanical "Geometric Tolerance")
  [ -n "$dlg" ] || { give_up "geotol: Mechanical > Geometric Tolerance showed no chooser"; return; }
  xdotool mousemove --window "$dlg" 89 61 click 1
  dialog_ok "$dlg" || { give_up "geotol: OK left the chooser open"; return; }
  # The head symbol follows the cursor and stays at the click.
  xdotool mousemove --window "$win" 480 300
  between_clicks
  xdotool mousemove --window "$win" 500 300 click 1
  tol=$(wait_window '^Tolerance$')
  [ -n "$tol" ] || { give_up "geotol: no tolerance dialog after the click"; return; }
  xdotool windowfocus --sync "$tol" 2>/dev/null
  xdotool type --delay 5 0.05
  dialog_ok "$tol" || { give_up "geotol: OK left the tolerance dialog open"; return; }
  save_as "$win" "$f" || { give_up "geotol: the frame was not saved"; return; }
  got=$(geotol_objects "$f")
  if [ "$got" = "line;line;line;symbol 1;text 0.05" ]; then pass "geotol: the frame holds its head symbol, its text and three lines"
  else fail "geotol: the saved frame holds $got"; fi
  # Mechanical > Undo.
  menu_item "$win" Mechanical Undo
  taken "$win" || fail "geotol: the program did not take the undo"
  save_as "$win" "$undone" || { give_up "geotol: the drawing after Undo was not saved"; return; }
  got=$(geotol_objects "$undone")
  if [ -z "$got" ]; then pass "geotol: Mechanical > Undo took the frame away"
  else fail "geotol: after Undo the drawing holds $got"; fi

  # Architectural > Text Note…: "A1", the straight leader, OK.
  dlg=$(menu_window "$win" '^Text Note$' Architectural "Text Note")
  [ -n "$dlg" ] || { give_up "geotol: Architectural > Text Note showed no dialog"; return; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool key ctrl+a
  xdotool type --delay 5 A1
  xdotool mousemove --window "$dlg" 176 189 click 1
  dialog_ok "$dlg" || { give_up "geotol: OK left the note dialog open"; return; }
  # The tip, then the bubble dragged to its place.
  xdotool mousemove --window "$win" 400 420 click 1
  between_clicks
  xdotool mousemove --window "$win" 540 330
  between_clicks
  xdotool mousemove --window "$win" 560 330 click 1
  dlg=$(wait_window '^Text Note$')
  [ -n "$dlg" ] || { give_up "geotol: the next note was not asked for"; return; }
  xdotool mousemove --window "$dlg" 310 309 click 1
  wait_gone_id "$dlg" || { give_up "geotol: Cancel left the note dialog open"; return; }
  save_as "$win" "$notes" || { give_up "geotol: the note was not saved"; return; }
  got=$(geotol_objects "$notes")
  if [ "$got" = "circle;line;text A1" ]; then pass "geotol: the note's leader, circle and text were saved"
  else fail "geotol: the saved note holds $got"; fi
  # With Mechanical > Undo disabled the fourth item is Text Note….
  dlg=$(menu_window "$win" '^Text Note$' Mechanical "Text Note")
  if [ -n "$dlg" ]; then
    pass "geotol: Mechanical > Undo stays disabled and Mechanical > Text Note… opens"
    xdotool mousemove --window "$dlg" 310 309 click 1
    wait_gone_id "$dlg" || fail "geotol: Cancel left the note dialog open"
  else
    fail "geotol: Mechanical's fourth item opened no Text Note dialog"
  fi
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "geotol: quit ended with $status"
}
