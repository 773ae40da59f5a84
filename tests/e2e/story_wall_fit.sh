# A person draws two parallel lines as a wall, chooses Architectural >
# Insert Symbol in Wall…, the first kind (a door) at its first size, OK,
# and clicks the lower line 20 pixels before its right end and the upper
# line beyond that, where the door has no room: a message says so, no
# door is placed, and the saved drawing still holds the two wall lines
# whole and no symbol. Sourced by e2e.sh, which gives the helpers of lib.sh
# (and story_wall_symbol.sh).

# "lines symbols" of the saved drawing $1: its live lines and symbol references.
wall_fit_counts() {
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
S, O = struct.unpack('>2H', d[4:8])
kinds = [d[i + 78] >> 4 for i in range(S * 128, min(len(d), (S + O) * 128) - 127, 128)
         if d[i + 1] & 0x1f == 12 and d[i + 1] & 0x20]
print(kinds.count(1), kinds.count(8))
PY
}

story_wall_fit() {
  local win tools dlg msg b="$work/wall-fit-before.drw" f="$work/wall-fit.drw"
  start_at_tools || { give_up "wall fit: no drawing window or tool palette"; return; }
  # The wall: lines from pixel (150, 425) to (900, 425) and (150, 400) to (900, 400).
  wall_draw "$win" "$tools"
  save_as "$win" "$b" || { give_up "wall fit: the two lines were not saved"; return; }
  dlg=$(menu_window "$win" '^Insert Symbol in Wall$' Architectural "Insert Symbol in Wall") ||
    { give_up "wall fit: no Insert Symbol in Wall dialog"; return; }
  xdotool mousemove --window "$dlg" 84 57 click 1
  between_clicks
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool key Return
  wait_gone_id "$dlg" || { give_up "wall fit: the kinds dialog stayed"; return; }
  xdotool mousemove --window "$win" 880 425 click 1
  between_clicks
  xdotool mousemove --window "$win" 895 400 click 1
  between_clicks
  msg=$(wait_window '^Message$') || true
  if [ -z "$msg" ]; then
    has_window '^Place the Door$' && fail "wall fit: a door too wide for the wall's rest was placed"
    give_up "wall fit: no message said the door does not fit"
    return
  fi
  pass "wall fit: a message says the door does not fit there"
  xdotool windowfocus --sync "$msg" 2>/dev/null
  xdotool key Return
  wait_gone_id "$msg" || fail "wall fit: the message stayed"
  has_window '^Place the Door$' && fail "wall fit: the door was placed after the message"
  save_as "$win" "$f" || fail "wall fit: the drawing was not saved"
  quit_program "$win"
  if [ "$(wall_fit_counts "$f")" = "2 0" ] && [ "$(drawing_lines "$f")" = "$(drawing_lines "$b")" ]; then
    pass "wall fit: the saved wall lines are whole and no door was added"
  else
    fail "wall fit: the saved drawing holds $(wall_fit_counts "$f") lines and symbols: $(drawing_lines "$f" | tr '\n' ';')"
  fi
}
