# A person draws two lines meeting at a right angle and a circle, opens
# Palettes > Dimensions, measures the angle between the lines with the
# angular square, the circle's radius with the radial square and the
# distances of the far corner from the lines' corner with the datum square,
# and saves: the file holds the angular dimension with its text 90.0, the
# radius text with its three lines and the four datum texts with their
# leaders. Opened again, the texts are drawn.
# Sourced by e2e.sh, which gives the helpers of lib.sh.

# The live records of a drawing file after the drawn shapes, one a line:
# "line", "circle", "angle", or "text" and its string.
drawing_kinds_texts() {
  file_records "$1" | python3 -c '
import sys
d = sys.stdin.buffer.read()
names = {1: "line", 3: "circle", 9: "angle"}
for i in range(0, len(d) - 127, 128):
    r = d[i:i + 128]
    if not (r[1] & 0x1f == 12 and r[1] & 0x20):
        continue
    kind = r[78] >> 4
    if kind == 4: print("text " + r[98:98 + ((r[97] >> 1) & 0x7f)].decode("mac_roman"))
    else: print(names.get(kind, "kind %d" % kind))
'
}

# A new drawing shows about 40.27 pixels a unit: pixel (h, v) is the point
# (h / 40.27, (726 - v) / 40.27) on the 0.25 increment. The clicks below lie
# on that lattice: the corner (5, 8) at (201, 404), the lines' far ends
# (12.5, 8) and (5, 14), the circle of radius 2 about (15, 12).
story_dimension2() {
  local win tools dim f="$work/dimensions2.drw" got want again
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "dimensions 2: no drawing window or tool palette"; return; }
  wait_drawn "$win" || true
  # Two lines from (12.5, 8) over the corner up to (5, 14), Q.
  xdotool mousemove --window "$tools" 13 39 click 1
  between_clicks
  for p in "503 404" "201 404" "201 162"; do
    xdotool mousemove --window "$win" $p click 1
    between_clicks
  done
  xdotool key q
  between_clicks
  # The circle tool: centre (15, 12), a point at (17, 12), Q.
  xdotool mousemove --window "$tools" 13 91 click 1
  between_clicks
  xdotool mousemove --window "$win" 604 243 click 1
  between_clicks
  xdotool mousemove --window "$win" 685 243 click 1
  between_clicks
  xdotool key q
  between_clicks
  local blank_angle blank_radius blank_datum
  blank_angle=$(window_ink "$win" 400 150 70 50)
  blank_radius=$(window_ink "$win" 720 150 50 20)
  blank_datum=$(window_ink "$win" 495 80 20 42)
  dim=$(menu_window "$win" '^Dimensions$' Palettes Dimensions)
  [ -n "$dim" ] || { give_up "dimensions 2: Palettes > Dimensions showed no palette"; return; }
  xdotool windowmove --sync "$dim" 960 300 2>/dev/null
  between_clicks
  # The palette is one row of four squares. The angular square (the second):
  # the horizontal line, then
  # the upright one, the arc's radius, the text; Q.
  xdotool mousemove --window "$dim" 39 13 click 1
  between_clicks
  for p in "402 404" "201 283" "503 283" "402 283"; do
    xdotool mousemove --window "$win" $p click 1
    between_clicks
  done
  xdotool key q
  between_clicks
  # The radial square (the third): the circle at its right, the
  # text up and right at (18, 14); Q.
  xdotool mousemove --window "$dim" 65 13 click 1
  between_clicks
  xdotool mousemove --window "$win" 685 243 click 1
  between_clicks
  xdotool mousemove --window "$win" 725 162 click 1
  between_clicks
  xdotool key q
  between_clicks
  # The datum square (the fourth and last): the origin at the corner and
  # its two texts at height 9 and at x 6, then the far corner (12.5, 14) and
  # its texts at height 15 and at x 14; Q.
  xdotool mousemove --window "$dim" 91 13 click 1
  between_clicks
  for p in "201 404" "201 364" "241 404" "503 162" "503 122" "564 162"; do
    xdotool mousemove --window "$win" $p click 1
    between_clicks
  done
  xdotool key q
  between_clicks
  save_as "$win" "$f" || fail "dimensions 2: the drawing was not saved"
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "dimensions 2: quit after saving ended with $status"
  got=$(drawing_kinds_texts "$f" | tr '\n' ';')
  want="line;line;circle;angle;text 90.0;text 2.0000 R;line;line;line;"
  want="${want}text 0.0000;line;text 0.0000;line;text 7.5000;line;text 6.0000;line;"
  if [ "$got" = "$want" ]; then pass "dimensions 2: saved, the angle 90.0, the radius 2.0000 R with its three lines and the datum texts read back"
  else fail "dimensions 2: the saved drawing holds '$got', not '$want'"; fi
  # Opened again, the angle's, the radius's and the datum's texts show.
  start "$f"
  again=$(wait_window '^dimensions2\.drw$')
  [ -n "$again" ] || { give_up "dimensions 2: dimensions2.drw did not open"; return; }
  wait_drawn "$again" || true
  if wait_ink_above "$again" "$blank_angle" 400 150 70 50 &&
    wait_ink_above "$again" "$blank_radius" 720 150 50 20 &&
    wait_ink_above "$again" "$blank_datum" 495 80 20 42; then
    pass "dimensions 2: reopened, the angle, radius and datum texts are drawn"
  else
    fail "dimensions 2: reopened, a text is missing from the window"
  fi
  quit_program "$again"
}
