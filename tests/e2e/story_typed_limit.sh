# A Brazilian mechanical engineer (LC_ALL pt_BR.UTF-8, a decimal comma)
# works in millimetres. In the linear dimension's settings she chooses
# Precision 0.00 and "Upper and lower limits", Upper 0,2 and Lower 0,1,
# and types a dimension 12 long into Coordinate Input: it reads 12.20 over
# 11.90. Mechanical > Edit Dimensions…, the upper limit retyped as an ISO
# fit, 12,018, OK: 12,018 over 11.90, the lower straight under the upper.
# Mechanical > Associative Stretch, a fence round the whole dimension,
# moved by about (5, 2): the dimension and both texts move by one same
# step. A fence round the first point, stretched about 5 mm inwards: the
# limits stay 12,018 over 11.90 on the shorter line, the lower under the
# upper. Mechanical > Undo: the dimension and its texts are, byte for
# byte, as after the move. Sourced by e2e.sh, which gives the helpers of
# lib.sh (and story_dualtol.sh, story_dual_limits.sh,
# story_stretch_limits.sh).

# "x y" of the first point of the one live linear dimension of drawing $1
# and of its two texts, one a line, to 6 places.
typed_limit_places() {
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
recs = [d[i:i + 128] for i in range(0, len(d) - 127, 128)]
live = lambda r: r[1] & 0x1f == 12 and r[1] & 0x20
for i, r in enumerate(recs):
    if live(r) and r[78] >> 4 == 5 and i + 2 < len(recs):
        for t in recs[i:i + 3]:
            print('%.6f %.6f' % struct.unpack('>dd', t[28:44]))
        break
PY
}

# True when every line of $2 stands from the same line of $1 by one same
# step, the first's, to 1e-6; the step is left in typed_limit_step.
typed_limit_same_step() {
  typed_limit_step=$(python3 - "$1" "$2" <<'PY'
import sys
a = [tuple(map(float, l.split())) for l in sys.argv[1].splitlines()]
b = [tuple(map(float, l.split())) for l in sys.argv[2].splitlines()]
if len(a) != 3 or len(b) != 3: sys.exit(1)
sx, sy = b[0][0] - a[0][0], b[0][1] - a[0][1]
ok = all(abs(q[0] - p[0] - sx) < 1e-6 and abs(q[1] - p[1] - sy) < 1e-6 for p, q in zip(a, b))
print('%.4f %.4f' % (sx, sy))
sys.exit(0 if ok else 1)
PY
)
}

story_typed_limit() {
  local win tools msg dim dlg input line x y yt ylt ux uy fence1 fence2 p0 to drawn typed moved got places_typed
  desktop_locale pt_BR.UTF-8 , . ||
    { fail "typed limit: no pt_BR.UTF-8 with a decimal comma (localedef, package locales)"; return; }
  limits_dimension_typed "typed limit" 12 || return
  drawn=$(stretch_limits_dimension "$work/drawn.drw")
  case $(head -n 1 <<<"$drawn") in
  "12.0000|12.20|11.90|0.000|-1.500") pass "typed limit: the typed dimension reads 12.20 over 11.90" ;;
  *) give_up "typed limit: the drawn dimension: '$(head -n 1 <<<"$drawn")'"; return ;;
  esac

  # The upper limit clicked with the selection tool; Mechanical > Edit
  # Dimensions…, 12,018 typed over the text, OK.
  read -r ux uy < <(stretch_limits_dimension "$work/drawn.drw" inside)
  xdotool windowmove --sync "$input" 960 620 2>/dev/null
  xdotool mousemove --window "$tools" 13 13 click 1
  between_clicks
  stretch_limits_clicks "$win" "$(stretch_limits_pixel "$line" "$ux" "$uy")"
  menu_item "$win" Mechanical "Edit Dimensions"
  dlg=$(wait_window '^Edit Dimension$')
  [ -n "$dlg" ] || { give_up "typed limit: Edit Dimensions… showed no dialog"; return; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool key ctrl+a
  xdotool type --delay 5 "12,018"
  dialog_ok "$dlg" || fail "typed limit: the edit dimension dialog stayed open"
  save_as "$win" "$work/typed.drw" || { give_up "typed limit: not saved after Edit Dimensions"; return; }
  typed=$(stretch_limits_dimension "$work/typed.drw")
  case $(head -n 1 <<<"$typed") in
  "12.0000|12,018|11.90|0.000|-1.500") pass "typed limit: Edit Dimensions wrote 12,018 over 11.90" ;;
  *) give_up "typed limit: after Edit Dimensions: '$(head -n 1 <<<"$typed")'"; return ;;
  esac
  places_typed=$(typed_limit_places "$work/typed.drw")

  # Mechanical > Associative Stretch: a fence round both ends, from the
  # first point to 5 right and 2 up.
  p0=$(stretch_limits_pixel "$line" "$x" "$y")
  fence1=$(stretch_limits_pixel "$line" "$((x - 2))" "$y" -2)
  fence2=$(stretch_limits_pixel "$line" "$((x + 14))" "$y" 2)
  to=$(stretch_limits_pixel "$line" "$((x + 5))" "$y" 2)
  menu_item "$win" Mechanical "Associative Stretch"
  between_clicks
  stretch_limits_clicks "$win" "$fence1" "$fence2" "$p0" "$to"
  save_as "$win" "$work/moved.drw" || { give_up "typed limit: not saved after the move"; return; }
  moved=$(stretch_limits_dimension "$work/moved.drw")
  if [ "$(head -n 1 <<<"$moved")" = "12.0000|12,018|11.90|0.000|-1.500" ] &&
    typed_limit_same_step "$places_typed" "$(typed_limit_places "$work/moved.drw")" &&
    [ "$typed_limit_step" != "0.0000 0.0000" ]; then
    pass "typed limit: moved whole by ($typed_limit_step), both texts went along by the same step"
  else fail "typed limit: after the move: '$(head -n 1 <<<"$moved")', step ($typed_limit_step)"; fi

  # A fence round the moved first point, stretched 5 mm right.
  read -r x y < <(typed_limit_places "$work/moved.drw" | head -n 1)
  p0=$(stretch_limits_pixel "$line" "$x" "$y")
  fence1=$(python3 -c "import sys; print('%d %d' % (int(sys.argv[1]) - 20, int(sys.argv[2]) + 20))" $p0)
  fence2=$(python3 -c "import sys; print('%d %d' % (int(sys.argv[1]) + 20, int(sys.argv[2]) - 20))" $p0)
  to=$(python3 -c "import sys; x, y, dx, dy = map(float, sys.argv[1].split()); print('%d %s' % (int(sys.argv[2]) + round(5 * 700 / dx), sys.argv[3]))" "$line" $p0)
  menu_item "$win" Mechanical "Associative Stretch"
  between_clicks
  stretch_limits_clicks "$win" "$fence1" "$fence2" "$p0" "$to"
  save_as "$win" "$work/stretched.drw" || { give_up "typed limit: not saved after the stretch"; return; }
  got=$(stretch_limits_dimension "$work/stretched.drw" | head -n 1)
  if python3 - "$got" <<'PY'
import sys
n, up, low, along, across = sys.argv[1].split('|')
sys.exit(0 if 5 < float(n) < 9 and (up, low, along, across) == ('12,018', '11.90', '0.000', '-1.500') else 1)
PY
  then pass "typed limit: stretched to ${got%%|*}, the limits stay 12,018 over 11.90, the lower under the upper"
  else fail "typed limit: after the stretch: '$got'"; fi

  # Mechanical > Undo: the stretch taken back, texts and all.
  menu_item "$win" Mechanical Undo
  save_as "$win" "$work/undone.drw" || { give_up "typed limit: not saved after Undo"; return; }
  quit_program "$win"
  got=$(stretch_limits_dimension "$work/undone.drw")
  if [ "$got" = "$moved" ] && [ "$(typed_limit_places "$work/undone.drw")" = "$(typed_limit_places "$work/moved.drw")" ]; then
    pass "typed limit: Undo gave back the moved dimension and both texts byte for byte"
  else fail "typed limit: after Undo: '$(head -n 1 <<<"$got")' (moved: '$(head -n 1 <<<"$moved")')"; fi
}
