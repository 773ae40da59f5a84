# Erasing keeps what shared its pixels (copy, paste on the original, cut)
# Two crossing lines drawn with the mouse; a click near the start of the first
# selects it (the click, within a unit of that start, is the reference point
# the paste lands by), Edit > Copy and Edit > Paste (Ctrl+C, Ctrl+V) put a
# copy exactly on it, Edit > Cut (Ctrl+X) takes the copy away again: the
# screenshot still has every pixel of both lines, without a Redraw.
# erase_ink samples SHOT SEGS: sample points every 8 pixels along the clicked
# segments (x1 y1 x2 y2 each) with no ink within 5 pixels (the clicks snap to
# the increment); erase_ink lost SHOT0 SHOT1 SEGS: pixels within 6 of the
# segments inked in SHOT0 but not in SHOT1, of how many (the selection's
# markers left out); erase_ink extra
# SHOT0 SHOT1 SEGS: pixels inked in SHOT1 but not in SHOT0 anywhere around;
# erase_ink column SHOT X Y: "X y" of the inked pixel of column X nearest to
# row Y (at most 6 away), or nothing.
erase_ink() {
  python3 - "$@" <<'PY'
import sys
from xwd import Dump
mode = sys.argv[1]
if mode == 'column':
    d = Dump(sys.argv[2])
    x, y = int(sys.argv[3]), int(sys.argv[4])
    rows = [r for r in range(y - 6, y + 7) if d.rgb(x, r) is not None and sum(d.rgb(x, r)) < 650]
    if rows: print(x, min(rows, key=lambda r: abs(r - y)))
    sys.exit(0)
shots = [Dump(p) for p in sys.argv[2:4 if mode != 'samples' else 3]]
v = [int(a) for a in sys.argv[4 if mode != 'samples' else 3:]]
segs = [v[i:i + 4] for i in range(0, len(v), 4)]
def ink(d, x, y):
    c = d.rgb(x, y)
    return c is not None and sum(c) < 650  # black or the highlight
def near(x, y, r):
    for x1, y1, x2, y2 in segs:
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / float(dx * dx + dy * dy)))
        if (x1 + t * dx - x) ** 2 + (y1 + t * dy - y) ** 2 <= r * r: return True
    return False
xs = [p for s in segs for p in s[0::2]]; ys = [p for s in segs for p in s[1::2]]
bx, by = min(xs) - 20, min(ys) - 20
bw, bh = max(xs) + 21 - bx, max(ys) + 21 - by
# Only inked pixels matter below: the paper is passed over quickly.
def inked_box(d): return [p for p in d.inked(bx, by, bw, bh) if ink(d, *p)]
if mode == 'samples':
    d, = shots
    missing = 0
    for x1, y1, x2, y2 in segs:
        n = max(abs(x2 - x1), abs(y2 - y1)) // 8
        for k in range(n + 1):
            x, y = x1 + (x2 - x1) * k // n, y1 + (y2 - y1) * k // n
            if not any(ink(d, x + i, y + j) for i in range(-5, 6) for j in range(-5, 6)): missing += 1
    print(missing)
elif mode == 'lost':
    # Less the selection's markers (a filled square and circle of 6 pixels,
    # each holding a solid 4 x 4 block, which no thin line does): they come and go.
    d = shots[0]
    marks = set()
    inked0 = inked_box(d)
    for x, y in inked0:
        if all(ink(d, x + i, y + j) for j in range(4) for i in range(4)):
            marks.update((x + i, y + j) for j in range(-2, 6) for i in range(-2, 6))
    was = [(x, y) for x, y in inked0 if near(x, y, 6) and (x, y) not in marks]
    print(sum(1 for x, y in was if not ink(shots[1], x, y)), len(was))
else:
    print(sum(1 for x, y in inked_box(shots[1]) if not ink(shots[0], x, y)))
PY
}
story_erase() {
  start
  local win tools msg segs="300 200 600 450 250 430 650 230" at i n lost extra
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  move_messages 60 700
  if [ -z "$win" ] || [ -z "$tools" ] || ! command -v xwd >/dev/null; then
    give_up "erase: no drawing window, tool palette or xwd"; return
  fi
  # Each line with the line tool: two clicks, Q.
  local p
  for p in "300 200 600 450" "250 430 650 230"; do
    line_tool_line "$win" "$tools" $p
  done
  # Shots with the pointer (and a cross-hair across the window) clear of the lines.
  shot() {
    xdotool mousemove --window "$win" 800 560
    xwd -silent -id "$win" >"$work/$1.xwd" 2>/dev/null
  }
  both_show() { shot erase0 && [ "$(erase_ink samples "$work/erase0.xwd" $segs)" = 0 ]; }
  if poll "$e2e_wait" both_show; then pass "erase: two crossing lines drawn with the mouse show"
  else give_up "erase: the crossing lines do not show"; return; fi
  # The first line's pixel in the column 8 right of its start.
  at=$(erase_ink column "$work/erase0.xwd" 308 207)
  [ -n "$at" ] || { give_up "erase: no pixel of the first line near its start"; return; }
  xdotool mousemove --window "$win" $at click 1
  between_clicks
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+c ctrl+v
  # The copy lands exactly on the line: nothing on the screen tells that the
  # paste is done, but the Save As dialog opens only after it.
  taken "$win" || fail "erase: the program did not take the copy and paste"
  # (Only the selection's markers may add ink.) Where the dialog was, the
  # window shows the drawing again once the program has repainted it.
  on_the_line() {
    shot erase1
    extra=$(erase_ink extra "$work/erase0.xwd" "$work/erase1.xwd" $segs)
    [ "$extra" -le 80 ]
  }
  if poll "$e2e_wait" on_the_line; then pass "erase: the pasted copy lies on the first line"
  else fail "erase: the paste added $extra pixels away from the lines"; fi
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+x
  none_lost() {
    shot erase2
    read -r lost n < <(erase_ink lost "$work/erase0.xwd" "$work/erase2.xwd" $segs)
    [ "$lost" = 0 ]
  }
  poll 5 none_lost
  if [ "$(erase_ink samples "$work/erase2.xwd" $segs)" = 0 ] && [ "$lost" = 0 ] && [ "$n" -gt 400 ]; then
    pass "erase: after Cut of the pasted copy every pixel of both lines still shows ($n pixels)"
  else
    fail "erase: Cut of the pasted copy took $lost of the lines' $n pixels, $(erase_ink samples "$work/erase2.xwd" $segs) points along them bare"
  fi
  # Saved, the drawing holds the two lines as drawn, the pasted copy cut:
  # (300, 200) to (600, 450) and (250, 430) to (650, 230) of the window on
  # the 0.25 increment.
  save_as "$win" "$work/erased.drw"
  local got
  got=$(drawing_lines "$work/erased.drw" 2>/dev/null | tr '\n' ';')
  if [ "$got" = "7.500 13.000 7.500 -6.250;6.250 7.250 10.000 5.000;" ]; then pass "erase: the saved drawing holds the two lines and no copy"
  else fail "erase: the saved drawing holds '$got'"; fi
  end_program
  [ "$status" -eq 0 ] || fail "the erase session ended with $status"
}
