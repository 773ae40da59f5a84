# A person prints through a real print service: the story's own cupsd on a
# socket in its folder (no port, no browsing), one queue "Plotter" whose
# small PPD offers A2, A3, A4 and A5 (A4 by default) with 10 mm unprintable
# edges, and a backend that keeps every job cupsd hands it. A line drawn;
# Page Setup A4, Whole sheet, 1:20 and the scale locked. Ctrl+P: A2 picked
# in the queue's Properties, OK, Copies 2, Print: cupsd logs media=A2
# copies=2 and the job is a 1191 x 1684 pt page with the line at 1:20. The
# next print: the Properties show A2, where the queue's own paper is A4;
# Landscape picked there, Copies 2: A2 landscape, 1684 x 1191 pt. Then A5
# and Portrait picked: the drawing part does not fit at the locked scale,
# the program says it was cut, and the job is a 420 x 595 pt page. The
# story ends its cupsd by its process id.
# Sourced by e2e.sh, which gives the helpers of lib.sh, story_plotspec.sh,
# story_plotscale.sh, story_pagesetup.sh and story_tabloid.sh.

# Starts the print service in $work/cups; sets CUPS_SERVER and cupsd_pid.
# False, with the reason in cupsd_why, when it did not start or took no queue.
cupsd_start() {
  local svc=$work/cups tool
  for tool in cupsd lpadmin; do
    PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null || { cupsd_why="$tool is not installed (tools/bootstrap)"; return 1; }
  done
  mkdir -p "$svc"/{etc,spool,tmp,cache,state,log,out,bin/backend}
  ln -s /usr/lib/cups/daemon "$svc/bin/daemon"
  # The backend keeps the job as handed. Private (0700), so that a cupsd
  # run by root runs it as root and it may write into the story's folder.
  cat >"$svc/bin/backend/keep" <<'EOF'
#!/bin/sh
[ $# -eq 0 ] && { echo 'file keep "Unknown" "Keeps every job"'; exit 0; }
dir=${DEVICE_URI#keep:}
if [ -n "$6" ]; then cat "$6"; else cat; fi >"$dir/job-$1.part" && mv "$dir/job-$1.part" "$dir/job-$1.pdf"
EOF
  chmod 700 "$svc/bin/backend/keep"
  cat >"$svc/etc/cupsd.conf" <<EOF
Listen $svc/socket
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
PageLogFormat %p %j media=%{media} copies=%{copies}
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
  cat >"$svc/etc/cups-files.conf" <<EOF
ServerRoot $svc/etc
RequestRoot $svc/spool
TempDir $svc/tmp
CacheDir $svc/cache
StateDir $svc/state
ErrorLog $svc/log/error_log
AccessLog $svc/log/access_log
PageLog $svc/log/page_log
ServerBin $svc/bin
DataDir /usr/share/cups
FileDevice No
EOF
  # Our PDF goes to the backend as it is: no filter.
  cat >"$svc/plotter.ppd" <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PLOTTER.PPD"
*Manufacturer: "Dravelin"
*Product: "(Plotter)"
*ModelName: "Story Plotter"
*ShortNickName: "Story Plotter"
*NickName: "Story Plotter"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*cupsFilter2: "application/pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A2/A2: "<</PageSize[1191 1684]/ImagingBBox null>>setpagedevice"
*PageSize A3/A3: "<</PageSize[842 1191]/ImagingBBox null>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageSize A5/A5: "<</PageSize[420 595]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A2/A2: "<</PageSize[1191 1684]/ImagingBBox null>>setpagedevice"
*PageRegion A3/A3: "<</PageSize[842 1191]/ImagingBBox null>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageRegion A5/A5: "<</PageSize[420 595]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A2/A2: "28.35 28.35 1162.65 1655.65"
*ImageableArea A3/A3: "28.35 28.35 813.65 1162.65"
*ImageableArea A4/A4: "28.35 28.35 566.65 813.65"
*ImageableArea A5/A5: "28.35 28.35 391.65 566.65"
*DefaultPaperDimension: A4
*PaperDimension A2/A2: "1191 1684"
*PaperDimension A3/A3: "842 1191"
*PaperDimension A4/A4: "595 842"
*PaperDimension A5/A5: "420 595"
EOF
  PATH=$PATH:/usr/sbin cupsd -f -c "$svc/etc/cupsd.conf" -s "$svc/etc/cups-files.conf" >"$svc/log/cupsd.out" 2>&1 &
  cupsd_pid=$!
  story_pids+=("$cupsd_pid")
  export CUPS_SERVER="$svc/socket"
  poll "$e2e_wait" test -S "$svc/socket" || { cupsd_why="cupsd did not start: $(cat "$svc/log/"* 2>/dev/null)"; return 1; }
  PATH=$PATH:/usr/sbin lpadmin -p Plotter -v "keep:$svc/out" -P "$svc/plotter.ppd" -E 2>/dev/null &&
    PATH=$PATH:/usr/sbin lpadmin -d Plotter 2>/dev/null || { cupsd_why="cupsd took no queue: $(cat "$svc/log/error_log" 2>/dev/null)"; return 1; }
}
# Ends the story's cupsd by its process id and waits for it.
cupsd_stop() {
  [ -n "${cupsd_pid:-}" ] || return 0
  kill "$cupsd_pid" 2>/dev/null
  wait "$cupsd_pid" 2>/dev/null
  cupsd_pid=
}
# cupsd's page log has $1 lines.
cupsd_logged() { [ "$(wc -l 2>/dev/null <"$work/cups/log/page_log" || echo 0)" -ge "$1" ]; }
# The page log's line of job $1, less the queue and the job: "media=A2 copies=2".
cupsd_log_of() { awk -v j="$1" '$2 == j { $1 = ""; $2 = ""; sub(/^ +/, ""); print }' "$work/cups/log/page_log"; }
# "W H" of the MediaBox of the PDF job $1 the backend kept.
cupsd_box_of() {
  python3 - "$work/cups/out/job-$1.pdf" <<'PY'
import re, sys
m = re.search(rb'/MediaBox \[0 0 ([\d.]+) ([\d.]+)\]', open(sys.argv[1], 'rb').read())
print('%s %s' % (m.group(1).decode(), m.group(2).decode()) if m else 'none')
PY
}

# Page Setup in window $1 with the paper $2, Return; then
# in the plot style dialog Whole sheet, the paper's padlock (the paper area
# kept, the drawing part follows the scale), 1:20, the scale's padlock and
# OK. False, saying what did not come.
cupsd_a4_at_1_20() {
  local dlg ps why papers
  dlg=$(page_setup_opened "$1") || { echo "Page Setup did not show"; return 1; }
  mapfile -t papers < <(sheet_names)
  popup_pick "$dlg" 225 29 "$2" "${papers[@]}" || { echo "Page Setup's paper pop-up showed no list"; return 1; }
  xdotool key Return
  ps=$(wait_window '^Plot style$')
  [ -n "$ps" ] || { echo "Page Setup showed no plot style dialog"; return 1; }
  xdotool windowactivate --sync "$ps" 2>/dev/null
  plotstyle_whole_sheet "$ps"
  between_clicks
  xdotool mousemove --window "$ps" 280 276 click 1
  between_clicks
  why=$(plot_style_ratio "$ps" 1 20) || { echo "$why"; return 1; }
  xdotool windowactivate --sync "$ps" 2>/dev/null
  xdotool mousemove --window "$ps" 30 353 click 1
  between_clicks
  xdotool key Return
  wait_gone_id "$ps" || { echo "OK left the plot style dialog open"; return 1; }
}

# Ctrl+P in window $1; with $2 (Home: the first paper, End: the last) that
# paper picked in the queue's Properties, with $4 (portrait, landscape)
# that side, and OK; Copies $3; Print. False, saying what did not come.
cupsd_print() {
  local dlg props
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key --clearmodifiers ctrl+p
  dlg=$(wait_window '^Print$')
  [ -n "$dlg" ] || { echo "Ctrl+P showed no print dialog"; return 1; }
  xdotool windowactivate --sync "$dlg" 2>/dev/null
  if [ -n "$2${4:-}" ]; then
    xdotool mousemove --window "$dlg" 275 50 click 1
    props=$(wait_window '^Printer Properties$')
    [ -n "$props" ] || { echo "Properties showed no printer properties"; return 1; }
    xdotool windowactivate --sync "$props" 2>/dev/null
    if [ -n "$2" ]; then
      xdotool mousemove --window "$props" 230 113 click 1
      between_clicks
      xdotool key "$2" Return
      between_clicks
    fi
    case ${4:-} in
    portrait) xdotool mousemove --window "$props" 42 211 click 1; between_clicks ;;
    landscape) xdotool mousemove --window "$props" 42 237 click 1; between_clicks ;;
    esac
    xdotool mousemove --window "$props" 358 534 click 1
    wait_gone_id "$props" || { echo "OK left the printer properties open"; return 1; }
    xdotool windowactivate --sync "$dlg" 2>/dev/null
  fi
  # Options >> shows the copies.
  xdotool mousemove --window "$dlg" 60 159 click 1
  between_clicks
  xdotool mousemove --window "$dlg" 365 223 click --repeat 3 1
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "$3"
  xdotool mousemove --window "$dlg" 301 348 click 1
  wait_gone_id "$dlg" || { echo "Print left the print dialog open"; return 1; }
}

# Job $1 of story $2, once cupsd logged it and the backend kept it: cupsd
# logged "$3" and the PDF's page is "$4" points. False when it never came.
cupsd_job_is() {
  local log box
  poll "$e2e_wait" cupsd_logged "$1" || { fail "$2: the print reached no queue"; return 1; }
  poll "$e2e_wait" test -s "$work/cups/out/job-$1.pdf" || { fail "$2: the backend kept no job $1"; return 1; }
  log=$(cupsd_log_of "$1")
  box=$(cupsd_box_of "$1")
  if [ "$log" = "$3" ]; then pass "$2: cupsd logs $3"
  else fail "$2: cupsd logs '$log', not $3"; fi
  if [ "$box" = "$4" ]; then pass "$2: the job is a $4 pt page"
  else fail "$2: the job's page is '$box' pt, not $4"; fi
}

cupsd_alert_or_job() { [ -n "$(xdotool search --onlyvisible --name '^Dravelin$' 2>/dev/null)" ] || cupsd_logged 3; }

story_cupsd() {
  local win tools why alert cupsd_why=
  cupsd_start || { fail "cupsd: $cupsd_why"; cupsd_stop; return; }
  start_at_tools || { give_up "cupsd: no drawing window or tool palette"; cupsd_stop; return; }
  draw_test_line "$win" "$tools" || { give_up "cupsd: the line was not drawn"; cupsd_stop; return; }
  # Letter, Legal, Tabloid, A5, A4.
  why=$(cupsd_a4_at_1_20 "$win" A4) || { give_up "cupsd: $why"; cupsd_stop; return; }

  why=$(cupsd_print "$win" Home 2) || { give_up "cupsd: A2: $why"; cupsd_stop; return; }
  cupsd_job_is 1 "cupsd: A2 picked in Properties" "media=A2 copies=2" "1191 1684" || { end_program; cupsd_stop; return; }

  why=$(cupsd_print "$win" "" 2 landscape) || { give_up "cupsd: the next print: $why"; cupsd_stop; return; }
  cupsd_job_is 2 "cupsd: the next print, Landscape picked" "media=A2 copies=2" "1684 1191" || { end_program; cupsd_stop; return; }

  why=$(cupsd_print "$win" End 2 portrait) || { give_up "cupsd: A5: $why"; cupsd_stop; return; }
  poll "$e2e_wait" cupsd_alert_or_job
  alert=$(xdotool search --onlyvisible --name '^Dravelin$' 2>/dev/null | head -n 1)
  if [ -n "$alert" ]; then
    pass "cupsd: A5 at the locked 1:20 says the drawing part was cut"
    xdotool windowactivate --sync "$alert" 2>/dev/null
    xdotool key Return
    wait_gone_id "$alert"
  else
    fail "cupsd: A5 at the locked 1:20 said nothing of the cut drawing part"
  fi
  cupsd_job_is 3 "cupsd: A5 and Portrait picked in Properties" "media=A5 copies=2" "420 595" || { end_program; cupsd_stop; return; }

  save_as "$win" "$work/wall" || { give_up "cupsd: the drawing was not saved"; cupsd_stop; return; }
  end_program
  cupsd_stop
  # The A2 page: the line at the locked 1:20, moved onto the bigger sheet whole.
  page_and_scale "cupsd: A2" "$work/cups/out/job-1.pdf" "1191 1684" "$work/wall.drw" 20
}
