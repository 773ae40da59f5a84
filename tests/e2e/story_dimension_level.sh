# A person draws a linear dimension, opens Edit > Object Properties… for
# its number (the object in hand), types level 3 (a level a new drawing
# keeps hidden) and presses OK: the number, the dimension line, its ticks
# and extension lines all leave the screen. Saved, every record of the
# dimension lies on level 3.
# Then, in a new run, a note "TYP" typed just right of the number is put
# on level 3: the note leaves the screen, the dimension stays; the
# dimension picked by its line and put on level 2 leaves the note on 3.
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
# The note dropped at (540, 350) reaches up and right of it; the dimension
# left of x 530.
dimension_note_gone() { [ "$(window_ink "$1" 532 300 100 52)" -eq 0 ]; }

dimension_level_note() {
  local win tools dlg f="$work/dimension-note.drw" got ink
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "dimension note: no drawing window or tool palette"; return; }
  wait_drawn "$win" || true
  draw_linear_dimension "$win" || { give_up "dimension note: Palettes > Dimensions showed no palette"; return; }
  wait_ink_above "$win" 0 250 300 280 170 || { give_up "dimension note: no dimension was drawn"; return; }
  ink=$(window_ink "$win" 250 300 280 170)
  # The text tool: TYP typed and dropped just right of the number.
  xdotool mousemove --window "$tools" 39 143 click 1
  dlg=$(wait_window '^Text$') || { give_up "dimension note: the text tool showed no dialog"; return; }
  drop_text_line "$win" "$dlg" "TYP" "540 350" 30 || { give_up "dimension note: the text tool asked no second line"; return; }
  wait_ink_above "$win" 0 532 300 100 52 || { give_up "dimension note: the note does not show"; return; }
  # The note is the object in hand.
  dlg=$(menu_window "$win" '^Text Properties$' Edit "Object Properties") ||
    { give_up "dimension note: Edit > Object Properties… showed no properties of the note"; return; }
  props_set_level "$dlg" 3 || { give_up "dimension note: OK left the properties open"; return; }
  if poll "$e2e_wait" dimension_note_gone "$win"; then
    if [ "$(window_ink "$win" 250 300 280 170)" -eq "$ink" ]; then
      pass "dimension note: on hidden level 3 the note left the screen, the dimension stayed"
    else fail "dimension note: the note on level 3 took $ink dimension pixels to $(window_ink "$win" 250 300 280 170)"; fi
  else fail "dimension note: on hidden level 3 the note still shows"; fi
  # The dimension line clicked left of the number (the pick may give the
  # number), put on level 2.
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool mousemove --window "$win" 350 350 click 1
  between_clicks
  dlg=$(menu_window "$win" '^(Linear Dimension|Text) Properties$' Edit "Object Properties") ||
    { give_up "dimension note: Edit > Object Properties… showed no properties of the dimension"; return; }
  props_set_level "$dlg" 2 || { give_up "dimension note: OK left the dimension's properties open"; return; }
  save_as "$win" "$f" || fail "dimension note: the drawing was not saved"
  quit_program "$win"
  got=$(dimension_level_records "$f" | tr '\n' ';')
  if [ "$got" = "5 2;4 2;4 3;" ]; then pass "dimension note: saved, the dimension and its number on level 2, the note on 3"
  else fail "dimension note: the saved records (kind level) are '$got'"; fi
}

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
  dlg=$(menu_window "$win" '^Text Properties$' Edit "Object Properties") ||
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
  dimension_level_note
}
