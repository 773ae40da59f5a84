# A German architect (LC_ALL de_DE.UTF-8) works in millimetres. In the
# linear dimension's settings she chooses "Upper and lower limits", Upper
# 10, Lower 5, Precision 0, and types the dimension's points into
# Coordinate Input: (-120, 8120) and (5000, 8120), 5120 long, so its texts
# read 5130 over 5115. Architectural > Dual Dimensions… (millimetres
# written in brackets): the message line says that one dimension with
# limits was left as it is. A second one typed, (-120, 6000) to (6703,
# 6000), reads 6833 over 6818; Remove Dual Dimensions says two were left.
# Saved, the records of both dimensions and their texts are, byte for
# byte, the ones saved before. Sourced by e2e.sh, which gives the helpers
# of lib.sh (and story_assoc.sh, story_dualtol.sh, story_keyboard_only.sh).

# Each live linear dimension of drawing $1 and the two records after it,
# in hex, one a line, then their texts "upper|lower".
dual_limits_records() {
  python3 - "$1" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read()
recs = [d[i:i + 128] for i in range(0, len(d) - 127, 128)]
live = lambda r: r[1] & 0x1f == 12 and r[1] & 0x20
s = lambda t: t[98:128].split(b'\0')[0].decode('mac_roman') if live(t) and t[78] >> 4 == 4 else '-'
for i, r in enumerate(recs):
    if live(r) and r[78] >> 4 == 5 and i + 2 < len(recs):
        for t in recs[i:i + 3]:
            print(t.hex())
        print('%s|%s' % (s(recs[i + 1]), s(recs[i + 2])))
PY
}

# Palettes > Dimensions from drawing window $1, put aside, and its linear
# square's settings opened with a double click; the palette's id is left
# in linear_limits_palette, the settings window's in linear_settings_window.
# False, having given up for the story named $2, when a window did not come.
linear_settings() {
  linear_limits_palette=$(assoc_dimension_palette "$1")
  [ -n "$linear_limits_palette" ] || { give_up "$2: Palettes > Dimensions showed no palette"; return 1; }
  xdotool mousemove --window "$linear_limits_palette" 13 13 click --repeat 2 --delay 80 1
  linear_settings_window=$(wait_window '^Linear dimension settings$')
  [ -n "$linear_settings_window" ] || { give_up "$2: a double click on the linear square opened no settings"; return 1; }
}

# Palettes > Dimensions from drawing window $1, and in the linear square's
# settings the precision pop-up's entry $3 (0 for 0, 2 for 0.00) and
# "Upper and lower limits" $4 over $5; the palette's id is left in
# linear_limits_palette. False, having given up for the story named $2,
# when a window did not come or go.
linear_limits() {
  local dlg keys=(Home) n
  linear_settings "$1" "$2" || return 1
  dlg=$linear_settings_window
  xdotool windowfocus --sync "$dlg" 2>/dev/null
  xdotool mousemove --window "$dlg" 390 207 click 1
  poll "$e2e_wait" menus_open 1 || fail "$2: the precision pop-up showed no list"
  for ((n = 0; n < $3; n++)); do keys+=(Down); done
  xdotool key "${keys[@]}" Return
  poll "$e2e_wait" menus_closed || fail "$2: the precision list stayed"
  linear_tolerance "$dlg" "Upper and lower limits" "$4" "$5"
  dialog_ok "$dlg" || { give_up "$2: OK left the settings open"; return 1; }
}

# The four points of a linear dimension ("x y" each from $4 on: its ends,
# its line, its text) typed into the Input window $1, the command started
# from the palette $2; Q in the drawing window $3 ends the command. False
# when the Input window did not get the keys.
typed_dimension() {
  local p
  xdotool mousemove --window "$2" 13 13 click 1
  between_clicks
  xdotool windowfocus --sync "$1" 2>/dev/null
  poll 10 keys_in Input || return 1
  for p in "${@:4}"; do type_point "${p% *}" "${p#* }"; done
  xdotool windowfocus --sync "$3" 2>/dev/null
  xdotool mousemove --window "$3" 450 200
  xdotool key q
  between_clicks
}

# The points of a linear dimension typed into the Input window $1 (started
# from the palette $2): the two ends, the line 1000 above the first, the
# text in its middle; Q in the drawing window $3 ends the command.
dual_limits_dimension() {
  typed_dimension "$1" "$2" "$3" "$4 $5" "$6 $5" "$6 $(($5 + 1000))" "$((($4 + $6) / 2)) $(($5 + 1000))"
}

# The message palette $1's pixels as a digest, and how many are dark.
dual_limits_said() {
  window_shot "$1" "$work/said.xwd" || return 1
  python3 - "$work/said.xwd" <<'PY'
import hashlib, sys
from xwd import Dump
d = Dump(sys.argv[1])
print(hashlib.sha1(d.data[d.pix:]).hexdigest(), d.nonwhite(0, 0, d.w, d.h, lambda c: sum(c) < 384))
PY
}

# True once the message palette $1 shows something other than the digest
# $2, in some dark letters; what it shows is left in dual_limits_now.
dual_limits_new_message() {
  dual_limits_now=$(dual_limits_said "$1") || return 1
  [ "${dual_limits_now% *}" != "$2" ] && [ "${dual_limits_now#* }" -gt 20 ]
}

story_dual_limits() {
  local win msg dim dlg input before first both got said
  decimal_comma_locale || { fail "dual limits: no de_DE.UTF-8 with a decimal comma (localedef, package locales)"; return; }
  start
  win=$(drawing_window)
  [ -n "$win" ] || { give_up "dual limits: no drawing window"; return; }
  msg=$(wait_window '^Messages$')
  [ -n "$msg" ] || { give_up "dual limits: no message palette"; return; }
  xdotool windowmove --sync "$msg" 60 700 2>/dev/null
  wait_drawn "$win" || true
  units_millimetres "$win" || { give_up "dual limits: the drawing is not in millimetres"; return; }

  # The linear square's settings: limits 10 over 5, no decimals.
  linear_limits "$win" "dual limits" 0 10 5 || return
  dim=$linear_limits_palette

  input=$(menu_window "$win" '^Input$' Palettes "Coordinate Input")
  [ -n "$input" ] || { give_up "dual limits: Palettes > Coordinate Input opened no window"; return; }
  xdotool windowmove --sync "$input" 960 80 2>/dev/null
  dual_limits_dimension "$input" "$dim" "$win" -120 8120 5000 ||
    { give_up "dual limits: the Input window did not get the keys"; return; }
  save_as "$win" "$work/drawn.drw" || { give_up "dual limits: the dimension was not saved"; return; }
  first=$(dual_limits_records "$work/drawn.drw")
  got=$(tail -n 1 <<<"$first")
  [ "$got" = "5130|5115" ] || { give_up "dual limits: the drawn dimension's texts read '$got', not 5130 over 5115"; return; }
  pass "dual limits: the typed dimension shows 5130 over 5115"

  before=$(dual_limits_said "$msg") || { give_up "dual limits: the message palette could not be read"; return; }
  assoc_dual_brackets "$win" || { give_up "dual limits: Dual Dimensions… showed no dialog or kept it open"; return; }
  if poll "$e2e_wait" dual_limits_new_message "$msg" "${before% *}"; then
    said=${dual_limits_now% *}
    pass "dual limits: after Dual Dimensions the message line says something new"
  else fail "dual limits: after Dual Dimensions the message line shows nothing new"; fi
  save_as "$win" "$work/dual.drw" || { give_up "dual limits: not saved after Dual Dimensions"; return; }
  got=$(dual_limits_records "$work/dual.drw")
  if [ "$got" = "$first" ]; then pass "dual limits: Dual Dimensions left 5130 over 5115 byte for byte"
  else fail "dual limits: after Dual Dimensions the texts read '$(tail -n 1 <<<"$got")', the records changed"; fi

  dual_limits_dimension "$input" "$dim" "$win" -120 6000 6703 ||
    { give_up "dual limits: the Input window did not get the keys for the second dimension"; return; }
  save_as "$win" "$work/second.drw" || { give_up "dual limits: the second dimension was not saved"; return; }
  both=$(dual_limits_records "$work/second.drw")
  got=$(sed -n '4p;8p' <<<"$both" | tr '\n' ' ')
  [ "$got" = "5130|5115 6833|6818 " ] || { give_up "dual limits: the two dimensions read '$got'"; return; }
  before=$(dual_limits_said "$msg") || { give_up "dual limits: the message palette could not be read"; return; }
  # Remove Dual Dimensions: another count, another message.
  assoc_arch "$win" "Remove Dual Dimensions"
  if poll "$e2e_wait" dual_limits_new_message "$msg" "${before% *}" && [ "${dual_limits_now% *}" != "${said:-}" ]; then
    pass "dual limits: after Remove Dual Dimensions the message line says something new again"
  else fail "dual limits: after Remove Dual Dimensions the message line shows nothing new"; fi
  save_as "$win" "$work/single.drw" || { give_up "dual limits: not saved after Remove Dual Dimensions"; return; }
  quit_program "$win"
  got=$(dual_limits_records "$work/single.drw")
  if [ "$got" = "$both" ]; then pass "dual limits: Remove Dual Dimensions left 5130 over 5115 and 6833 over 6818 byte for byte"
  else fail "dual limits: after Remove Dual Dimensions the texts read '$(sed -n '4p;8p' <<<"$got" | tr '\n' ' ')', the records changed"; fi
}
