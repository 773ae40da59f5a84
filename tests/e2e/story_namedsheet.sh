# A person draws a line, picks A3 and Landscape in Page Setup, sets 1:50
# with the ratio form, stores the set-up as "A3 1:50", OK, saves and quits:
# record 7 of the file is that set-up, its sheet A3 landscape's printable
# area (1155 by 784 points). Started again on the file, Page Setup (Letter,
# as every start without a printer queue under the C locale), Return, the set-up recalled with a double click, OK,
# Ctrl+P and Return: the PDF's page is A3 landscape, 1191 by 842 points, as
# the preview showed, and the line prints its saved length over 50.
# Sourced by e2e.sh, which gives the helpers of lib.sh, story_plotspec.sh,
# story_plotscale.sh, story_pagesetup.sh and story_tabloid.sh.

story_namedsheet() {
  local win tools ps f="$work/a3plan.drw" rec pdf why
  start_at_tools || { give_up "named sheet: no drawing window or tool palette"; return; }
  draw_test_line "$win" "$tools" || { give_up "named sheet: the line was not drawn"; return; }
  ps=$(page_setup_paper "$win" A3)
  [ -n "$ps" ] || { give_up "named sheet: Page Setup with A3 showed no plot style dialog"; return; }
  why=$(plot_style_ratio "$ps" 1 50) || { give_up "named sheet: $why"; return; }
  store_spec_save_quit "$ps" "A3 1:50" "$win" "$f" ||
    { give_up "named sheet: storing \"A3 1:50\", saving and quitting did not end"; return; }
  rec=$(python3 - "$f" <<'PY'
import struct, sys
r = open(sys.argv[1], 'rb').read()[7 * 128:8 * 128]
if len(r) == 128:
    sheet = struct.unpack('>4d', r[74:106])
    print(r[1] & 0x1f, r[66:74].split(b'\0')[0].decode('latin-1'), '%.2f %.2f %.2f %.2f' % tuple(v * 72 for v in sheet))
PY
)
  if [ "$rec" = "10 A3 1:50 0.00 1155.00 0.00 784.00" ]; then
    pass "named sheet: record 7 keeps \"A3 1:50\" with A3 landscape's sheet"
  else
    fail "named sheet: record 7 of the saved drawing is \"$rec\""; return
  fi

  start "$f"
  win=$(wait_window '^a3plan')
  [ -n "$win" ] || { give_up "named sheet: the saved drawing did not open"; return; }
  why=$(recall_first_spec "$win") || { give_up "named sheet: recalling \"A3 1:50\": $why"; return; }
  pdf=$(print_now "$win" "$HOME/a3plan.pdf") || { give_up "named sheet: the print wrote no PDF"; return; }
  end_program
  page_and_scale "named sheet" "$pdf" "1191 842" "$f" 50
}
