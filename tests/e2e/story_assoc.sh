# A person draws a linear dimension with the dimension palette, then works
# it from the Architectural menu: Dual Dimensions… in millimetres written
# in brackets, Remove Dual Dimensions, Edit Dimensions… with another marker,
# Associative Stretch over one end, Associative Edit to a typed length and
# the menu's Undo; then chooses each of the five Mechanical twins once.
# Each step is saved and the saved dimension and its text read back.
# Sourced by e2e.sh, which gives the helpers of lib.sh (and story_dimension.sh).

# Chooses the item titled $2 of the Architectural or Mechanical menu of
# window $1 (the dimension commands close both module menus).
assoc_arch() { menu_item "$1" Architectural "$2"; }
assoc_mech() { menu_item "$1" Mechanical "$2"; }

# "length text marker" of the one live linear dimension of drawing $1: its
# measured length, its text and its marker type.
assoc_dimension() {
  python3 - "$1" <<'PY'
import math, struct, sys
d = open(sys.argv[1], 'rb').read()
recs = [d[i:i + 128] for i in range(0, len(d) - 127, 128)]
for i, r in enumerate(recs):
    if not (r[1] & 0x1f == 12 and r[1] & 0x20) or r[78] >> 4 != 5 or i + 1 >= len(recs):
        continue
    dx, dy = struct.unpack('>dd', r[80:96])
    mode = struct.unpack('>H', r[120:122])[0]
    n = abs(dx) if mode & 1 else abs(dy) if mode & 2 else math.hypot(dx, dy)
    t = recs[i + 1][98:128].split(b'\0')[0].decode('mac_roman')
    print('%.4f|%s|%d' % (n, t, (mode >> 6) & 15))
    break
PY
}

# True when the saved text reads the saved length (to its last place).
assoc_text_is_length() {
  python3 - "$1" <<'PY'
import sys
n, t, _ = sys.argv[1].split('|')
try:
    places = len(t.split('.')[1]) if '.' in t else 0
    print('yes' if abs(float(t) - float(n)) <= 0.5 * 10 ** -places + 1e-9 else 'no')
except ValueError:
    print('no')
PY
}

# Opens Palettes > Dimensions from drawing window $1 and puts it aside;
# prints its id, nothing when no palette came.
assoc_dimension_palette() {
  local dim
  dim=$(menu_window "$1" '^Dimensions$' Palettes Dimensions)
  [ -n "$dim" ] || return 1
  xdotool windowmove --sync "$dim" 960 300 2>/dev/null
  between_clicks
  echo "$dim"
}

# With the linear dimension command running, a dimension of drawing window
# $1 from pixel $2 to $3, its line and text through $4 ("x y" each), then Q.
assoc_dimension_clicks() {
  local win=$1 p
  for p in "$2" "$3" "$4" "$4"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  xdotool key q
  between_clicks
}

# With the dimension palette (opened from Palettes, put aside), a linear
# dimension of drawing window $1 from pixel $2 to $3, its line and text
# through $4 ("x y" each), then Q; false when no palette came.
assoc_draw_dimension() {
  local dim
  dim=$(assoc_dimension_palette "$1")
  [ -n "$dim" ] || return 1
  xdotool mousemove --window "$dim" 13 13 click 1
  between_clicks
  assoc_dimension_clicks "$@"
}

# Architectural > Dual Dimensions… in drawing window $1: millimetres,
# written in brackets, OK; false when no dialog came or it stayed open.
assoc_dual_brackets() {
  local dlg
  assoc_arch "$1" "Dual Dimensions"
  dlg=$(wait_window '^Dual Dimensions$')
  [ -n "$dlg" ] || return 1
  xdotool mousemove --window "$dlg" 60 149 click 1
  between_clicks
  xdotool mousemove --window "$dlg" 260 101 click 1
  dialog_ok "$dlg"
}

story_assoc() {
  local win dim dlg got before after stretched edited
  start
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "assoc: no drawing window"; return; }
  wait_drawn "$win" || true
  # A linear dimension from (300,450) to (700,450), its line and text at y 350.
  assoc_draw_dimension "$win" "300 450" "700 450" "500 350" || { give_up "assoc: Palettes > Dimensions showed no palette"; return; }
  save_as "$win" "$work/drawn.drw" || { give_up "assoc: the dimension was not saved"; return; }
  before=$(assoc_dimension "$work/drawn.drw")
  [ -n "$before" ] || { give_up "assoc: no linear dimension was drawn"; return; }

  # Dual Dimensions…: millimetres, written in brackets.
  assoc_dual_brackets "$win" || { give_up "assoc: Dual Dimensions… showed no dialog or kept it open"; return; }
  save_as "$win" "$work/dual.drw" || fail "assoc: not saved after Dual Dimensions"
  got=$(assoc_dimension "$work/dual.drw")
  case $(cut -d'|' -f2 <<<"$got") in
  *" ["*"]") pass "assoc: Dual Dimensions wrote $(cut -d'|' -f2 <<<"$got")" ;;
  *) fail "assoc: after Dual Dimensions the text reads $(cut -d'|' -f2 <<<"$got")" ;;
  esac

  # Remove Dual Dimensions: the length alone.
  assoc_arch "$win" "Remove Dual Dimensions"
  save_as "$win" "$work/single.drw" || fail "assoc: not saved after Remove Dual Dimensions"
  got=$(assoc_dimension "$work/single.drw")
  if [ "$(assoc_text_is_length "$got")" = yes ]; then pass "assoc: Remove Dual Dimensions left $(cut -d'|' -f2 <<<"$got")"
  else fail "assoc: after Remove Dual Dimensions: $got"; fi

  # The dimension picked by its text; Edit Dimensions…, the third marker, OK.
  xdotool mousemove --window "$win" 500 345 click 1
  between_clicks
  assoc_arch "$win" "Edit Dimensions"
  dlg=$(wait_window '^Edit Dimension$')
  [ -n "$dlg" ] || { give_up "assoc: Edit Dimensions… showed no dialog"; return; }
  xdotool mousemove --window "$dlg" 246 116 click 1
  dialog_ok "$dlg" || fail "assoc: the edit dimension dialog stayed open"
  save_as "$win" "$work/marker.drw" || fail "assoc: not saved after Edit Dimensions"
  got=$(assoc_dimension "$work/marker.drw")
  if [ "$(cut -d'|' -f3 <<<"$got")" = 2 ]; then pass "assoc: Edit Dimensions set marker 2"
  else fail "assoc: after Edit Dimensions: $got"; fi

  # Associative Stretch: a fence over the first point, then 50 pixels right.
  assoc_arch "$win" "Associative Stretch"
  for p in "270 420" "330 480" "300 450" "350 450"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  save_as "$win" "$work/stretched.drw" || fail "assoc: not saved after Associative Stretch"
  stretched=$(assoc_dimension "$work/stretched.drw")
  if [ "$(assoc_text_is_length "$stretched")" = yes ] &&
    python3 -c "import sys; a, b = float(sys.argv[1]), float(sys.argv[2]); sys.exit(0 if b < a * 0.95 else 1)" \
      "${got%%|*}" "${stretched%%|*}"; then
    pass "assoc: Associative Stretch shortened the dimension to ${stretched%%|*}, its text $(cut -d'|' -f2 <<<"$stretched")"
  else fail "assoc: after Associative Stretch: $stretched (before: $got)"; fi

  # Associative Edit: the same end fenced, the dimension picked by its text
  # (the grid put the line 3 pixels below the click that placed it), 5 typed.
  assoc_arch "$win" "Associative Edit"
  for p in "320 420" "380 480" "530 353"; do
    set -- $p
    xdotool mousemove --window "$win" "$1" "$2" click 1
    between_clicks
  done
  dlg=$(wait_window '^Question$')
  [ -n "$dlg" ] || { give_up "assoc: Associative Edit asked no length (a message instead?)"; return; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool key ctrl+a
  xdotool type --delay 5 "5"
  xdotool key Return
  wait_gone '^Question$' || fail "assoc: the length question stayed open"
  save_as "$win" "$work/edited.drw" || fail "assoc: not saved after Associative Edit"
  edited=$(assoc_dimension "$work/edited.drw")
  if [ "${edited%%|*}" = 5.0000 ] && [ "$(assoc_text_is_length "$edited")" = yes ]; then
    pass "assoc: Associative Edit made the dimension 5 long, its text $(cut -d'|' -f2 <<<"$edited")"
  else fail "assoc: after Associative Edit to 5: $edited"; fi

  # Architectural > Undo: the stretched length is back.
  assoc_menu_down_first "$win"
  save_as "$win" "$work/undone.drw" || fail "assoc: not saved after Undo"
  got=$(assoc_dimension "$work/undone.drw")
  if [ "${got%%|*}" = "${stretched%%|*}" ] && [ "$(cut -d'|' -f2 <<<"$got")" = "$(cut -d'|' -f2 <<<"$stretched")" ]; then
    pass "assoc: Architectural > Undo gave back ${got%%|*} and its text"
  else fail "assoc: after Undo: $got (stretched: $stretched)"; fi

  # Each Mechanical twin once: the stretch and edit prompt for their first
  # corner and are left there by choosing the selection tool, the two
  # dialogs cancelled, the removal run.
  local msg quiet tools
  msg=$(window_named '^Messages$')
  tools=$(window_named '^Tools$')
  for item in "Associative Stretch" "Associative Edit"; do
    quiet=$(window_ink "$msg" 0 0 890 20)
    assoc_mech "$win" "$item"
    wait_ink_above "$msg" "$quiet" 0 0 890 20 || fail "assoc: Mechanical > $item asked for no corner"
    xdotool mousemove --window "$tools" 13 13 click 1
    poll "$e2e_wait" ink_at_most "$msg" "$quiet" 0 0 890 20 || fail "assoc: the selection tool left the corner prompt"
    between_clicks
  done
  assoc_mech "$win" "Edit Dimensions"
  dlg=$(wait_window '^Edit Dimension$')
  [ -n "$dlg" ] && xdotool mousemove --window "$dlg" 280 275 click 1 || fail "assoc: Mechanical > Edit Dimensions… showed no dialog"
  wait_gone '^Edit Dimension$' || fail "assoc: Mechanical edit dialog stayed open"
  assoc_mech "$win" "Dual Dimensions"
  dlg=$(wait_window '^Dual Dimensions$')
  [ -n "$dlg" ] && xdotool mousemove --window "$dlg" 280 313 click 1 || fail "assoc: Mechanical > Dual Dimensions… showed no dialog"
  wait_gone '^Dual Dimensions$' || fail "assoc: Mechanical dual dialog stayed open"
  assoc_mech "$win" "Remove Dual Dimensions"
  save_as "$win" "$work/mech.drw" || fail "assoc: not saved after the Mechanical items"
  after=$(assoc_dimension "$work/mech.drw")
  if [ "${after%%|*}" = "${got%%|*}" ] && [ "$(assoc_text_is_length "$after")" = yes ]; then
    pass "assoc: the five Mechanical items ran and left the dimension as it was"
  else fail "assoc: after the Mechanical items: $after (before: $got)"; fi
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "assoc: quit ended with $status"
}

# Chooses the Architectural menu's Undo.
assoc_menu_down_first() { menu_item "$1" Architectural Undo; }
