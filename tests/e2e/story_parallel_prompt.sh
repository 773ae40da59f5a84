# The parallel's longest prompt shows whole in the first message palette
# A first start (no preferences) on a screen of 1024 x 768 under a window
# manager: a slanted line drawn, the angle-step restraint chosen, the
# Construct palette's parallel clicked, the line picked and the side
# clicked. The message palette, at its first size, shows the prompt that
# follows ("Move to the end of the parallel and click (... one rotation
# step).") whole: its letters reach into the palette's last sixth and end
# before its last four columns, on the screen itself.
story_parallel_prompt_screen=1024x768

# True once the message palette $1 shows the prompt whole; prompt_why
# says what the last look found.
prompt_whole() {
  local x y w h far edge
  set -- $(pal_geometry "$1")
  x=$1 y=$2 w=$3 h=$4
  screen_shot "$work/prompt.xwd" || return 1
  far=$(probe dark "$work/prompt.xwd" $((x + w * 5 / 6)) "$y" $((w / 6 - 4)) "$h")
  edge=$(probe dark "$work/prompt.xwd" $((x + w - 4)) "$y" 4 "$h")
  prompt_why="$far dark pixels in its last sixth, $edge in its last four columns (of $w)"
  [ "${far:-0}" -gt 10 ] && [ "${edge:-1}" -eq 0 ]
}

story_parallel_prompt() {
  local win tools msg loc con
  needs_window_manager story_parallel_prompt || return
  start
  win=$(drawing_window)
  tools=$(wait_window '^Tools$')
  msg=$(wait_window '^Messages$')
  [ -n "$win" ] && [ -n "$tools" ] && [ -n "$msg" ] || { give_up "parallel prompt: no drawing window, tools or messages"; return; }
  line_tool_line "$win" "$tools" 300 400 600 300
  # Palettes > Restraints (third item): its angle-step square, fourth in the top row.
  loc=$(menu_window "$win" '^Restraints$' Palettes Restraints)
  [ -n "$loc" ] || { give_up "parallel prompt: Palettes > Restraints opened no palette"; return; }
  poll "$e2e_wait" framed "$loc"
  xdotool mousemove --window "$loc" 97 16 click 1
  between_clicks
  # Palettes > Construction (fourth item): the parallel, second in the bottom row.
  con=$(menu_window "$win" '^Construct$' Palettes Construction)
  [ -n "$con" ] || { give_up "parallel prompt: Palettes > Construction opened no palette"; return; }
  poll "$e2e_wait" framed "$con"
  xdotool mousemove --window "$con" 39 39 click 1
  between_clicks
  # The line at its middle, then the side below it.
  xdotool mousemove --window "$win" 450 350 click 1
  between_clicks
  xdotool mousemove --window "$win" 500 420 click 1
  between_clicks
  xdotool mousemove --window "$win" 520 430
  prompt_why=
  if poll "$e2e_wait" prompt_whole "$msg"; then pass "parallel prompt: the message palette shows it whole"
  else fail "parallel prompt: the message palette shows $prompt_why"; fi
  xdotool key Escape
  end_program
}
