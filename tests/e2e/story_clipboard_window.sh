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
  clip=$(menu_window "$win" '^Clipboard$' Edit "Show Clipboard")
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
