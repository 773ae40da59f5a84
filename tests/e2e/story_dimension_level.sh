# A person draws a linear dimension, opens Edit > Object Properties… for
# its number (the object in hand), types level 3 (a level a new drawing
# keeps hidden) and presses OK: the number, the dimension line, its ticks
# and extension lines all leave the screen. Saved, every record of the
# dimension lies on level 3.
# Sourced by e2e.sh, which gives the helpers of lib.sh.

# "kind level" of every live object of the saved drawing $1.
dimension_level_records() {
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
S, O = struct.unpack('>2H', d[4:8])
for i in range(S * 128, min(len(d), (S + O) * 128) - 127, 128):
    r = d[i:i + 128]
    if r[1] & 0x1f == 12 and r[1] & 0x20:
        print(r[78] >> 4, r[2])
PY
}

dimension_level_no_ink() { [ "$(window_ink "$1" 250 300 500 170)" -le "$2" ]; }

story_dimension_level() {
  local win dlg f="$work/dimension-level.drw" got ink
  start
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "dimension level: no drawing window"; return; }
  wait_drawn "$win" || true
  ink=$(window_ink "$win" 250 300 500 170)
  draw_linear_dimension "$win" || { give_up "dimension level: Palettes > Dimensions showed no palette"; return; }
  wait_ink_above "$win" "$ink" 250 300 500 170 || { give_up "dimension level: no dimension was drawn"; return; }
  # The number just placed is the object in hand: Edit > Object
  # Properties…, fifth from the menu's bottom.
  dlg=$(menu_to_window "$win" 58 -5 '^Text Properties$') ||
    { give_up "dimension level: Edit > Object Properties… showed no properties of the number"; return; }
  props_set_level "$dlg" 3 || { give_up "dimension level: OK left the properties open"; return; }
  if poll "$e2e_wait" dimension_level_no_ink "$win" "$ink"; then
    pass "dimension level: on hidden level 3 the whole dimension, its number too, left the screen"
  else fail "dimension level: on hidden level 3, $(window_ink "$win" 250 300 500 170) pixels still show where $ink did"; fi
  save_as "$win" "$f" || fail "dimension level: the drawing was not saved"
  quit_program "$win"
  got=$(dimension_level_records "$f" | tr '\n' ';')
  if [ "$got" = "5 3;4 3;" ]; then pass "dimension level: the saved dimension and its number lie on level 3"
  else fail "dimension level: the saved records (kind level) are '$got'"; fi
}
