# A person draws a rectangle, opens Palettes > Hatch, picks the rectangle
# (Pick, a click on it, A, Done), builds the boundary and hatches it with a
# spacing typed into the values dialog; the lines show; Ctrl+Z takes them
# away and Ctrl+Z again brings them back; saved and opened again, the
# drawing's hatch lines carry hatch number 1. Sourced by e2e.sh, which gives
# the helpers of lib.sh.
# Draws the rectangle with corners at pixels (300, 250) and (700, 450) in
# window $1 with the tool palette $2, opens Palettes > Hatch (its id in
# $hat), picks the rectangle whole (Pick, a click on its bottom side, A,
# Done) and builds the boundary. $3 names the story in messages; false,
# having given up, when a window does not come.
hatch_built_rectangle() {
  local win=$1 tools=$2 name=$3
  xdotool mousemove --window "$tools" 13 65 click 1
  between_clicks
  xdotool mousemove --window "$win" 300 250 click 1
  between_clicks
  xdotool mousemove --window "$win" 700 450 click 1
  between_clicks
  xdotool key q
  wait_ink_above "$win" 100 290 240 420 220 || fail "$name: no rectangle drawn: $(window_ink "$win" 290 240 420 220) pixels"
  # Palettes > Hatch.
  hat=$(menu_window "$win" '^Hatch$' Palettes Hatch)
  [ -n "$hat" ] || { give_up "$name: Palettes > Hatch showed no palette"; return 1; }
  xdotool windowmove --sync "$hat" 960 200 2>/dev/null
  # Pick (its second button), a click on the rectangle's bottom side, A, Done.
  xdotool mousemove --window "$hat" 70 56 click 1
  between_clicks
  xdotool mousemove --window "$win" 500 450 click 1
  between_clicks
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key a
  between_clicks
  xdotool mousemove --window "$hat" 70 218 click 1
  between_clicks
  # Build (the third button).
  xdotool mousemove --window "$hat" 70 88 click 1
  between_clicks
}
# Hatch (the palette $hat's fourth button) with the spacing $1 typed into
# the values dialog; $2 names the story in messages. False, having given
# up, when no dialog came.
hatch_spaced() {
  local dlg
  xdotool mousemove --window "$hat" 70 120 click 1
  dlg=$(wait_window '^Hatch values$')
  [ -n "$dlg" ] || { give_up "$2: Hatch showed no values dialog"; return 1; }
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool key ctrl+a
  xdotool type --delay 5 "$1"
  xdotool key Return
  wait_gone '^Hatch values$' || fail "$2: the values dialog stayed"
}

story_hatch() {
  local win tools hat f="$work/hatch.drw" again="$work/hatch-again.drw" got n ink_on ink_off
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  [ -n "$win" ] && [ -n "$tools" ] || { give_up "hatch: no drawing window or tool palette"; return; }
  hatch_built_rectangle "$win" "$tools" hatch || return
  # Hatch (the fourth button).
  hatch_spaced 0.5 hatch || return
  # Inside the rectangle, away from its sides: the hatch lines' ink.
  if wait_ink_above "$win" 40 320 290 360 110; then pass "hatch: the lines show inside the rectangle"
  else fail "hatch: no lines inside the rectangle"; fi
  ink_on=$(window_ink "$win" 320 290 360 110)
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key --clearmodifiers ctrl+z
  gone() { [ "$(window_ink "$win" 320 290 360 110)" -lt 5 ]; }
  if poll "$e2e_wait" gone; then pass "hatch: Ctrl+Z took the lines away"
  else fail "hatch: after Ctrl+Z $(window_ink "$win" 320 290 360 110) pixels inked inside"; fi
  xdotool key --clearmodifiers ctrl+z
  if wait_ink_above "$win" $((ink_on / 2)) 320 290 360 110; then pass "hatch: Ctrl+Z again brought them back"
  else fail "hatch: after the second Ctrl+Z $(window_ink "$win" 320 290 360 110) pixels inked, before $ink_on"; fi
  save_as "$win" "$f" || fail "hatch: the drawing was not saved"
  quit_program "$win"
  [ "$status" -eq 0 ] || fail "hatch: quit after saving ended with $status"
  hatch_numbers() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
for i in range(0, len(data) - 127, 128):
    r = data[i:i + 128]
    if r[1] & 0x1f == 12 and r[1] & 0x20 and r[78] >> 4 == 1:
        print(struct.unpack('>h', r[96:98])[0])
PY
  }
  got=$(hatch_numbers "$f" | sort | uniq -c | tr -s ' ')
  n=$(hatch_numbers "$f" | grep -c '^1$')
  if [ "$n" -ge 3 ] && ! hatch_numbers "$f" | grep -qv '^1$'; then pass "hatch: $n saved lines carry hatch number 1"
  else fail "hatch: the saved lines' hatch numbers: $got"; fi
  start "$f"
  win=$(wait_window '^hatch\.drw$')
  [ -n "$win" ] || { give_up "hatch: hatch.drw did not open"; return; }
  save_as "$win" "$again"
  end_program
  if [ -s "$again" ] && [ "$(hatch_numbers "$again" | grep -c '^1$')" = "$n" ]; then
    pass "hatch: reopened, the lines still carry hatch number 1"
  else fail "hatch: reopened, the drawing saved other hatch numbers"; fi
}
