# A person draws two parallel lines as a wall and sets the 3-foot door into
# it four times, once with each choice of "Place the Door": Upper, as
# placed (hinged at the left jamb, opening up), Turned over (right, up),
# Lower, mirrored (left, down) and Turned round (right, down). After each
# OK the screen shows the leaf on the chosen jamb and the saved drawing's
# door, its placement and its copied definition taken together, is hinged
# there too; the module's Undo then gives the wall back for the next.
# Sourced by e2e.sh, which gives the helpers of lib.sh (and
# story_wall_symbol.sh).

# "library number hinge leaf jamb1 jamb2 up1 up2 down1 down2" of the door in the
# saved drawing $1, the wall of $2 drawn from pixel x 150 to 900 at pixel
# y 425 (lower face) and 400 (upper face): hinge "left" or "right" (the
# jamb its leaf stands on), leaf "up" or "down" (the face it opens from),
# the jambs' pixel x, and the pixel rows from 1.2 to 1.8 feet beyond the
# upper and the lower face, where a leaf and no arc passes.
wall_mirror_door() {
  python3 - "$1" "$2" <<'PY'
import math, struct, sys
def records(path):
    d = open(path, 'rb').read()
    S, O, C, P = struct.unpack('>4H', d[4:12])
    return d, S, O
def lines_of(d, S, O):
    out = []
    for i in range(S, S + O):
        r = d[i * 128:i * 128 + 128]
        if len(r) == 128 and r[1] & 0x1f == 12 and r[1] & 0x20 and r[78] >> 4 == 1:
            out.append(struct.unpack('>dd', r[28:44]) + struct.unpack('>dd', r[80:96]))
    return out
b, bS, bO = records(sys.argv[2])
wall = lines_of(b, bS, bO)
x0 = min(min(l[0], l[0] + l[2]) for l in wall)
x1 = max(max(l[0], l[0] + l[2]) for l in wall)
low = min(l[1] for l in wall)
high = max(l[1] for l in wall)
k = 750 / (x1 - x0)
px = lambda x: 150 + (x - x0) * k
d, S, O = records(sys.argv[1])
jambs = sorted(l[0] for l in lines_of(d, S, O) if abs(l[2]) < 1e-9 and abs(abs(l[3]) - (high - low)) < 1e-9)
door = None
for i in range(S, S + O):
    r = d[i * 128:i * 128 + 128]
    if r[1] & 0x1f == 12 and r[1] & 0x20 and r[78] >> 4 == 8:
        door = r
if door is None or len(jambs) != 2:
    print('no door or jambs', len(jambs)); sys.exit()
name = door[80:89].split(b'\0')[0].decode('latin-1')
number = ((door[89] & 0x7f) << 8 | door[90]) + 1
rx, ry = struct.unpack('>dd', door[28:44])
rot, = struct.unpack('>d', door[60:68])
sx, sy = struct.unpack('>dd', door[108:124])
ctrl, = struct.unpack('>h', door[124:126])
c = d[ctrl * 128:ctrl * 128 + 128]
first, count = struct.unpack('>hh', c[22:26])
width = jambs[1] - jambs[0]
def world(x, y):
    x, y = sx * x, sy * y
    return rx + x * math.cos(rot) - y * math.sin(rot), ry + x * math.sin(rot) + y * math.cos(rot)
leaf = None
for i in range(first, first + count):
    p = d[i * 128:i * 128 + 128]
    if p[78] >> 4 != 1:
        continue
    x, y = struct.unpack('>dd', p[28:44])
    dx, dy = struct.unpack('>dd', p[80:96])
    if abs(dx) < 1e-9 and abs(abs(dy) - width) < 1e-6:
        leaf = (world(x, y), world(x + dx, y + dy))
if leaf is None:
    print('no leaf'); sys.exit()
(ax, ay), (bx, by) = leaf
foot = ax if abs(ay - low) < 1e-6 or abs(ay - high) < 1e-6 else bx
hinge = 'left' if abs(foot - jambs[0]) < 1e-6 else 'right' if abs(foot - jambs[1]) < 1e-6 else 'at %g' % foot
tip = by if abs(ay - low) < 1e-6 or abs(ay - high) < 1e-6 else ay
leafdir = 'up' if tip > high else 'down'
up = (round(400 - 1.8 * width / 3 * k), round(400 - 1.2 * width / 3 * k))
down = (round(425 + 1.2 * width / 3 * k), round(425 + 1.8 * width / 3 * k))
print(name, number, hinge, leafdir, round(px(jambs[0])), round(px(jambs[1])), *up, *down)
PY
}

# Ink in the column of pixel x $2 (5 either side) between rows $3 and $4 of window $1.
wall_mirror_column_ink() { window_ink "$1" $(($2 - 5)) "$3" 11 $(($4 - $3)); }

story_wall_mirror() {
  local win tools dlg b="$work/wall-mirror-before.drw" f choice item label want got ink hinge other rows
  start_at_tools || { give_up "wall mirror: no drawing window or tool palette"; return; }
  move_messages 960 600
  wall_draw "$win" "$tools"
  save_as "$win" "$b" || { give_up "wall mirror: the two lines were not saved"; return; }
  # item's centre in "Place the Door", what it is called, and what the door must be.
  for choice in "84 57|Upper, as placed|ArchLib1 4 left up" "224 57|Turned over|ArchLib2 4 right up" \
    "84 101|Lower, mirrored|ArchLib2 4 left down" "224 101|Turned round|ArchLib1 4 right down"; do
    item=${choice%%|*}
    label=${choice#*|}
    want=${label#*|}
    label=${label%%|*}
    dlg=$(menu_window "$win" '^Insert Symbol in Wall$' Architectural "Insert Symbol in Wall") ||
      { give_up "wall mirror: no Insert Symbol in Wall dialog"; return; }
    xdotool mousemove --window "$dlg" 84 57 click 1
    between_clicks
    xdotool windowfocus --sync "$dlg" 2>/dev/null
    xdotool key Return
    wait_gone_id "$dlg" || { give_up "wall mirror: the kinds dialog stayed"; return; }
    xdotool mousemove --window "$win" 300 425 click 1
    between_clicks
    xdotool mousemove --window "$win" 600 400 click 1
    between_clicks
    dlg=$(wait_window '^Place the Door$') || true
    [ -n "$dlg" ] || { give_up "wall mirror: no Place the Door dialog for $label"; return; }
    xdotool mousemove --window "$dlg" $item click 1
    between_clicks
    xdotool windowfocus --sync "$dlg" 2>/dev/null
    xdotool key Return
    wait_gone_id "$dlg" || { give_up "wall mirror: Place the Door stayed after $label"; return; }
    f="$work/wall-mirror-${item// /-}.drw"
    save_as "$win" "$f" || { give_up "wall mirror: the drawing was not saved after $label"; return; }
    got=$(wall_mirror_door "$f" "$b")
    if [ "${got% * * * * * *}" = "$want" ]; then pass "wall mirror: $label is saved as $want"
    else fail "wall mirror: $label should be saved as '$want', the saved drawing holds '$got'"; fi
    # On screen: the leaf in the hinge's column, nothing in the other's, in
    # the rows beyond the face it opens from.
    set -- $want $got
    rows=${*:13:2}
    [ "$4" = up ] && rows=${*:11:2}
    if [ "$3" = left ]; then hinge=$9 other=${10}; else hinge=${10} other=$9; fi
    ink=$(wall_mirror_column_ink "$win" "$hinge" $rows)
    if [ "$ink" -gt 3 ] && [ "$(wall_mirror_column_ink "$win" "$other" $rows)" -eq 0 ]; then
      pass "wall mirror: $label shows its leaf on the $3 jamb, opening $4"
    else fail "wall mirror: $label shows $ink pixels in the hinge's column $hinge, $(wall_mirror_column_ink "$win" "$other" $rows) in the other's, $other"; fi
    # Architectural's first item, the module's Undo, gives the wall back.
    menu_item "$win" Architectural Undo
    between_clicks
  done
  end_program
}
