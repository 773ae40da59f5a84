# A drawing named on the command line as a person types it in a terminal:
# a bare name, ./ and ../ forms, the whole path, a name beginning with "-",
# and names holding letters a drawing's text lacks (Polish, Japanese). The
# window shows the file's own name; a line drawn and Ctrl+S write that file,
# one object more read back from it, and no other file anywhere under the
# folders.
story_saved_where_opened() {
  local plans="$work/plans" case dir typed file win tools before after listing expected
  for case in "site|x.drw|x.drw" "site|./x.drw|x.drw" "roof|../site/x.drw|x.drw" "roof|=|x.drw" \
              "site|-x.drw|-x.drw" "site|Łódź.drw|Łódź.drw" "roof|../site/図面.drw|図面.drw"; do
    IFS='|' read -r dir typed file <<<"$case"
    rm -rf "$plans"
    mkdir -p "$plans/site" "$plans/roof"
    cp "$work/plan" "$plans/site/$file"
    # The mirror of "Łódź.drw" in a drawing's text: a lossy save would write it.
    cp "$work/plan" "$plans/site/?ód?.drw"
    [ "$typed" = "=" ] && typed="$plans/site/$file"
    before=$(dlg_objects "$plans/site/$file")
    pushd "$plans/$dir" >/dev/null || return
    start "$typed"
    popd >/dev/null || return
    win=$(wait_window "^${file//./\\.}\$")
    tools=$(wait_window '^Tools$')
    if [ -z "$win" ] || [ -z "$tools" ]; then
      give_up "$typed from $dir: no window titled $file, or no tool palette"; continue
    fi
    move_messages 60 700
    line_tool_line "$win" "$tools" 300 200 520 330
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key --clearmodifiers ctrl+s
    one_more() { [ "$(dlg_objects "$plans/site/$file")" = $((before + 1)) ]; }
    if poll "$e2e_wait" one_more && wait_file "$plans/site/._$file"; then
      pass "$typed typed in $dir: Ctrl+S writes $file with the line"
    else
      fail "$typed typed in $dir: $file holds $(dlg_objects "$plans/site/$file") objects, $before before"
    fi
    # Saved: the session's end writes no recovery copy and asks nothing.
    end_program
    [ "$status" -eq 0 ] || fail "$typed typed in $dir: the session ended with $status"
    listing=$(cd "$plans" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
    expected=$(printf '%s\n' "./site/$file" "./site/._$file" "./site/?ód?.drw" | LC_ALL=C sort | tr '\n' ' ')
    [ "$listing" = "$expected" ] || fail "$typed typed in $dir: the folders hold $listing"
    cmp -s "$work/plan" "$plans/site/?ód?.drw" || fail "$typed typed in $dir: ?ód?.drw was written"
  done
}
