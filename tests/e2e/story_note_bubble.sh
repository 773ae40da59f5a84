# A person scrolls a new, empty drawing down until the point half a window
# from the origin has left the view, chooses Architectural > Text Note…,
# types "N1" and takes the circle without a leader, OK, and clicks where the
# note goes, then Cancel: the saved circle is centred on the click, where
# the note's text is centred too, inside the view. Sourced by e2e.sh, which
# gives the helpers of lib.sh.

# "xl xr yb yt" of the saved view, the saved circle's centre and the middle
# of the saved text from its point, its "N1" 1.5 * 2 - 0.5 widths wide and
# its height: "ok" when the point half a window from the origin lies outside
# the view and circle and text share their middle inside it.
note_bubble_verdict() {
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
xl, xr, yb, yt = struct.unpack('>4d', d[130:162])
S, O = struct.unpack('>2H', d[4:8])
circle = text = None
for i in range(S * 128, min(len(d), (S + O) * 128) - 127, 128):
    r = d[i:i + 128]
    if not (r[1] & 0x1f == 12 and r[1] & 0x20):
        continue
    kind = r[78] >> 4
    x, y = struct.unpack('>2d', r[28:44])
    if kind == 3:
        circle = (x, y)
    elif kind == 4:
        w, = struct.unpack('>f', r[80:84])
        h, = struct.unpack('>f', r[88:92])
        text = (x + 2.5 * w / 2, y + h / 2)
hx, hy = (xr - xl) / 2, (yt - yb) / 2
if xl <= hx <= xr and yb <= hy <= yt:
    print('the point half a window from the origin is in the view %s' % ((xl, xr, yb, yt),))
elif circle is None or text is None:
    print('the note is not all there: circle %s, text %s' % (circle, text))
elif abs(circle[0] - text[0]) > 1e-6 or abs(circle[1] - text[1]) > 1e-6:
    print('the circle is centred on %.4f %.4f, the click on %.4f %.4f' % (circle + text))
elif not (xl < circle[0] < xr and yb < circle[1] < yt):
    print('the note lies outside the view at %.4f %.4f' % circle)
else:
    print('ok')
PY
}

story_note_bubble() {
  local win dlg coords got k f="$work/note-bubble.drw"
  start
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "note bubble: no drawing window"; return; }
  move_messages 960 600
  # The coordinates palette opens over the vertical bar: moved aside first.
  coords=$(window_named '^Coordinates$')
  [ -n "$coords" ] && xdotool windowmove --sync "$coords" 40 80 2>/dev/null
  eval "$(xdotool getwindowgeometry --shell "$win")"
  # The vertical bar's trough under its thumb, twice: two pages down.
  for k in 1 2; do
    xdotool mousemove --window "$win" $((WIDTH - 8)) $((HEIGHT - 60)) click 1
    between_clicks
  done
  # Architectural's fourth item: "N1", the circle, no leader, OK.
  dlg=$(menu_window "$win" '^Text Note$' Architectural "Text Note")
  [ -n "$dlg" ] || { give_up "note bubble: Architectural > Text Note showed no dialog"; return; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool key ctrl+a
  xdotool type --delay 5 N1
  xdotool mousemove --window "$dlg" 70 87 click 1
  between_clicks
  xdotool mousemove --window "$dlg" 70 189 click 1
  dialog_ok "$dlg" || { give_up "note bubble: OK left the note dialog open"; return; }
  between_clicks
  xdotool mousemove --window "$win" 380 300
  between_clicks
  xdotool mousemove --window "$win" 400 320 click 1
  dlg=$(wait_window '^Text Note$')
  [ -n "$dlg" ] || { give_up "note bubble: the next note was not asked for"; return; }
  xdotool mousemove --window "$dlg" 310 309 click 1
  wait_gone_id "$dlg" || { give_up "note bubble: Cancel left the note dialog open"; return; }
  save_as "$win" "$f" || { give_up "note bubble: the note was not saved"; return; }
  got=$(note_bubble_verdict "$f")
  if [ "$got" = ok ]; then pass "note bubble: the circle is centred on the click, with its text"
  else fail "note bubble: $got"; fi
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "note bubble: quit ended with $status"
}
