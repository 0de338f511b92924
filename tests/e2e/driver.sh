# SPDX-License-Identifier: GPL-3.0-or-later
# Starting, finding and driving the program on the test X server.
# Every case runs the installed program through its launcher, as the
# desktop entry does, with a home and runtime folder of its own.

E2E_SKIP=77
PROGRAM_PIDS=()

skip() { echo "SKIPPED: $*"; exit "$E2E_SKIP"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "  $*"; }

# needs x|pulse|cups...: load the service's settings, or skip with the
# reason its start script left.
needs() {
  local s
  for s in "$@"; do
    if [[ -f $E2E_STATE/$s.env ]]; then
      source "$E2E_STATE/$s.env"
    elif [[ -f $E2E_STATE/$s.skip ]]; then
      skip "$s: $(cat "$E2E_STATE/$s.skip")"
    else
      skip "$s: the service was not started"
    fi
  done
}

program_dir() { echo "$E2E_PREFIX/lib/brindolia"; }

# The environment of a copy of the program: only what a desktop session
# gives, pointed at the case's own folders.
program_env() {
  local pulse_conf=$CASE_DIR/pulse-client.conf
  # A program that finds no sound server must not spawn one of its own.
  [[ -f $pulse_conf ]] || echo "autospawn = no" >"$pulse_conf"
  local e=(env -i
    PATH=/usr/bin:/bin
    HOME="$CASE_DIR/home"
    TMPDIR="$CASE_DIR/tmp"
    LANG=C.UTF-8
    PULSE_CLIENTCONFIG="$pulse_conf"
    PULSE_SERVER="${PROGRAM_PULSE_SERVER-${PULSE_SERVER:-unix:$CASE_DIR/no-sound-server}}"
    CUPS_SERVER="${PROGRAM_CUPS_SERVER-${CUPS_SERVER:-$CASE_DIR/no-print-server}}")
  if [[ -n ${PROGRAM_WAYLAND_DISPLAY:-} ]]; then
    # A Wayland session, with or without XWayland: the program chooses.
    e+=(WAYLAND_DISPLAY="$PROGRAM_WAYLAND_DISPLAY" XDG_SESSION_TYPE=wayland)
    [[ -n ${PROGRAM_DISPLAY:-} ]] && e+=(DISPLAY="$PROGRAM_DISPLAY")
    [[ -n ${PROGRAM_QT_QPA_PLATFORM:-} ]] && e+=(QT_QPA_PLATFORM="$PROGRAM_QT_QPA_PLATFORM")
    # The client's side of the protocol, to read the requests it made.
    [[ -n ${PROGRAM_WAYLAND_DEBUG:-} ]] && e+=(WAYLAND_DEBUG=client)
  else
    e+=(DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb)
  fi
  # PROGRAM_RUNTIME names another runtime folder; set empty, there is none.
  local runtime=${PROGRAM_RUNTIME-$CASE_DIR/runtime}
  [[ -n $runtime ]] && e+=(XDG_RUNTIME_DIR="$runtime")
  [[ -n ${PROGRAM_SESSION_MANAGER:-} ]] && e+=(SESSION_MANAGER="$PROGRAM_SESSION_MANAGER")
  # The program's diagnostics, e.g. PROGRAM_LOGGING_RULES='brindolia.*=true'.
  [[ -n ${PROGRAM_LOGGING_RULES:-} ]] && e+=(QT_LOGGING_RULES="$PROGRAM_LOGGING_RULES")
  # A desktop scale the user chose (QT_SCALE_FACTOR), and a session with
  # assistive technology on (needs a11y).
  [[ -n ${PROGRAM_SCALE:-} ]] && e+=(QT_SCALE_FACTOR="$PROGRAM_SCALE")
  [[ -n ${PROGRAM_A11Y:-} ]] && e+=(DBUS_SESSION_BUS_ADDRESS="$E2E_SESSION_BUS" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
  [[ -n ${ASAN_OPTIONS:-} ]] && e+=(ASAN_OPTIONS="$ASAN_OPTIONS")
  [[ -n ${UBSAN_OPTIONS:-} ]] && e+=(UBSAN_OPTIONS="$UBSAN_OPTIONS")
  printf '%s\n' "${e[@]}"
}

# use_if_available SERVICE...: load a service's settings when it runs,
# without skipping when it does not.
use_if_available() {
  local s
  for s in "$@"; do
    [[ -f $E2E_STATE/$s.env ]] && source "$E2E_STATE/$s.env"
  done
  return 0
}

# private_install [DIR]: the case gets its own copy of the installed
# program (in DIR, by default the case's "install" folder), free to be
# broken (files removed or spoiled); later starts use it.
private_install() {
  local dir=${1:-$CASE_DIR/install}
  rm -rf "$dir"
  mkdir -p "$(dirname "$dir")"
  cp -a "$E2E_PREFIX" "$dir"
  PROGRAM_PREFIX=$dir
}

# Folders listed in PROGRAM_HIDE are empty for the program, those in
# PROGRAM_READONLY read-only, and each SOURCE=TARGET of PROGRAM_BIND shows
# the folder SOURCE in place of TARGET: it runs in a mount namespace of its
# own with an empty tmpfs over each of the first, each of the second mounted
# again read-only over itself, and each SOURCE bound over its TARGET (paths
# without blanks).
PROGRAM_HIDE=()
PROGRAM_READONLY=()
PROGRAM_BIND=()

# read_only_for_program DIR: copies started next may not write in DIR: by
# its mode for an ordinary user; root, whom modes do not stop, gets a
# read-only mount of it.
read_only_for_program() {
  if (($(id -u) == 0)); then
    PROGRAM_READONLY+=("$1")
  else
    chmod a-w "$1"
    CLEANUP_COMMANDS+=("chmod u+w '$1'")
  fi
}

# start_program [LOG]: starts a copy from the case's working folder;
# sets PROGRAM_PID. With PROGRAM_START_GATE naming a file, the copy waits
# until the file is there (open_start_gate), so that copies start together.
start_program() {
  local log=${1:-$CASE_DIR/program.log}
  local prefix=${PROGRAM_PREFIX:-$E2E_PREFIX}
  local -a envv wrap=()
  mapfile -t envv < <(program_env)
  if ((${#PROGRAM_HIDE[@]} + ${#PROGRAM_READONLY[@]} + ${#PROGRAM_BIND[@]})); then
    unshare -m true 2>/dev/null \
      || skip "cannot hide ${PROGRAM_HIDE[*]}, make ${PROGRAM_READONLY[*]} read-only or replace ${PROGRAM_BIND[*]}: no private mount namespace"
    # unshare and the shell exec in turn, so the pid stays the program's.
    wrap=(unshare -m --propagation private sh -c 'for d in $HIDE; do mount -t tmpfs none "$d" || exit 97; done
      for d in $READONLY; do mount --bind "$d" "$d" && mount -o remount,bind,ro "$d" || exit 97; done
      for b in $BIND; do mount --bind "${b%%=*}" "${b#*=}" || exit 97; done
      exec "$@"' _)
    envv+=(HIDE="${PROGRAM_HIDE[*]}" READONLY="${PROGRAM_READONLY[*]}" BIND="${PROGRAM_BIND[*]}")
  fi
  local gate=${PROGRAM_START_GATE:-/}
  (cd "$CASE_DIR/cwd" && until [[ -e $gate ]]; do sleep 0.005; done && exec "${envv[@]}" "${wrap[@]}" "$prefix/bin/brindolia" >>"$log" 2>&1) &
  PROGRAM_PID=$!
  PROGRAM_PIDS+=("$PROGRAM_PID")
}

# open_start_gate: every copy waiting at PROGRAM_START_GATE starts at once.
open_start_gate() { : >"$PROGRAM_START_GATE"; }

alive() { kill -0 "$1" 2>/dev/null && [[ $(ps -o stat= -p "$1") != Z* ]]; }
ended() { ! alive "$1"; }

# wait_window PID TITLE [SECONDS]: id of the visible window with exactly
# that title that belongs to PID.
wait_window() {
  local pid=$1 title=$2 secs=${3:-20} id
  local deadline=$((SECONDS + secs))
  while ((SECONDS < deadline)); do
    for id in $(xdotool search --all --onlyvisible --pid "$pid" --name "^${title}\$" 2>/dev/null); do
      echo "$id"
      return 0
    done
    alive "$pid" || fail "the program (pid $pid) ended while waiting for \"$title\": $(tail -5 "$CASE_DIR/program.log" 2>/dev/null)"
    sleep 0.1
  done
  fail "no window \"$title\" of pid $pid within $secs s"
}

# wait_exit PID [SECONDS]: true when the process ended in time.
wait_exit() {
  local pid=$1 secs=${2:-10}
  local deadline=$((SECONDS + secs))
  while ((SECONDS < deadline)); do
    alive "$pid" || { wait "$pid" 2>/dev/null || true; return 0; }
    sleep 0.1
  done
  return 1
}

# Outer frame of a window as "x y w h" in screen pixels, decorations included.
frame_geometry() {
  local id=$1 x y w h l r t b
  eval "$(xwininfo -id "$id" | awk '
    /Absolute upper-left X/ {print "x=" $NF}
    /Absolute upper-left Y/ {print "y=" $NF}
    /^ *Width:/ {print "w=" $NF}
    /^ *Height:/ {print "h=" $NF}')"
  read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',')
  echo "$((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))"
}

# Inner size of a window as "w h".
inner_size() {
  xwininfo -id "$1" | awk '/^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print w, h}'
}

screen_size() {
  xwininfo -root | awk '/^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print w, h}'
}

# screenshot OUT.png [WINDOW]: the window's inner area, or the whole screen.
screenshot() {
  local out=$1 id=${2:-root}
  if [[ $id == root ]]; then
    xwd -root -silent | convert xwd:- "$out"
  else
    xwd -id "$id" -silent | convert xwd:- "$out"
  fi
}

# screenshot_painted OUT.png WINDOW: a screenshot of the window once it
# shows more than one colour (a window just mapped may not be painted yet).
screenshot_painted() {
  local deadline=$((SECONDS + 5))
  while :; do
    screenshot "$1" "$2"
    (($(identify -format '%k' "$1") > 1)) && return 0
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# pixel PNG X Y: the colour at a pixel as "r,g,b" in 0..255.
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# click WINDOW X Y [BUTTON]: a real pointer click at a point of the
# window's inner area.
click() {
  local id=$1 x=$2 y=$3 button=${4:-1}
  xdotool mousemove --window "$id" "$x" "$y" sleep 0.05 click "$button"
}

# A snapshot of every file under the given folders: path, size, mtime.
snapshot() {
  local d
  for d in "$@"; do
    find "$d" -printf '%p %s %T@ %m\n' 2>/dev/null
  done | sort
}

# Commands a case queues to undo what it changed in a shared service.
CLEANUP_COMMANDS=()

case_cleanup() {
  local pid cmd
  for cmd in "${CLEANUP_COMMANDS[@]}"; do
    eval "$cmd" || true
  done
  for pid in "${PROGRAM_PIDS[@]}"; do
    if alive "$pid"; then
      # It may end on its own between the look and the kill.
      kill -KILL "$pid" 2>/dev/null || true
      # The launcher execs the program, so the pid is the program's own.
      wait "$pid" 2>/dev/null || true
    fi
  done
  # A sanitizer report from any copy fails the case, whatever it checked.
  if grep -l -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$CASE_DIR"/*.log 2>/dev/null; then
    echo "FAIL: sanitizer report in the program's output" >&2
    grep -h -A20 -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$CASE_DIR"/*.log >&2
    exit 1
  fi
  return 0
}

# press_key WINDOW KEY...: activates the window and types the keys on the
# real keyboard, as a person would.
press_key() {
  local id=$1; shift
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id"
  sleep 0.1
  xdotool key --delay 50 "$@"
}

# cpu_ticks PID: processor time the process has used so far, user and
# system, in clock ticks (getconf CLK_TCK a second).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# The sound server going away and coming back, as when it crashes or a
# desktop restarts it (needs pulse): the same socket, a fresh server.
sound_server_kill() {
  local pid; pid=$(cat "$E2E_STATE/pulse/pulseaudio.pid")
  kill -KILL "$pid"
  while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
  # Whatever the case does next, later cases get a sound server again.
  CLEANUP_COMMANDS+=('[[ -f $E2E_STATE/pulse/pulseaudio.pid ]] && kill -0 "$(cat "$E2E_STATE/pulse/pulseaudio.pid")" 2>/dev/null || sound_server_start >/dev/null')
}
sound_server_start() {
  bash "$E2E_DIR/pulse-start.sh" || return 1
  source "$E2E_STATE/pulse.env"
}

# Recording what reaches the null sink (needs pulse), as raw samples that
# can be read while the recording goes on; record_stop leaves OUT.wav.
# record_start OUT.wav; ...; record_stop
RECORD_FRAME_BYTES=4 # 16-bit stereo
record_start() {
  RECORD_OUT=$1
  RECORD_RAW=${1%.wav}.raw
  parec --device="$E2E_SINK.monitor" --latency-msec=20 --rate=44100 --channels=2 --format=s16le --raw "$RECORD_RAW" &
  RECORD_PID=$!
  # The stream must be connected before the sound it should catch.
  eventually 20 recording_connected || fail "the recording did not connect to the sound server"
}
recording_connected() {
  pactl list source-outputs 2>/dev/null | grep -q "application.process.id = \"$RECORD_PID\""
}
record_stop() {
  [[ -n ${RECORD_PID:-} ]] || return 0
  kill -INT "$RECORD_PID" 2>/dev/null || true
  wait "$RECORD_PID" 2>/dev/null || true
  RECORD_PID=
  sox -t raw -r 44100 -e signed -b 16 -c 2 "$RECORD_RAW" "$RECORD_OUT"
}
# recorded_ms: how much sound the recording holds so far, in milliseconds.
recorded_ms() {
  local bytes; bytes=$(stat -c %s "$RECORD_RAW" 2>/dev/null || echo 0)
  echo $((bytes * 1000 / (RECORD_FRAME_BYTES * 44100)))
}
# record_for SECONDS [LIMIT]: records until the recording holds SECONDS of
# sound, counted from its first sound, or for LIMIT seconds (30) when
# nothing more comes; then stops it.
record_for() {
  local ms; ms=$(awk -v s="$1" 'BEGIN { print int(s * 1000) }')
  eventually "${2:-30}" recorded_at_least "$ms" || note "the recording holds $(recorded_ms) ms of sound, not ${ms}"
  record_stop
}
recorded_at_least() { (($(recorded_ms) >= $1)); }
# record_until_audible [LIMIT]: records until the recording is more than
# silence, or for LIMIT seconds (10); then stops it. True when it is.
record_until_audible() {
  local heard=0
  eventually "${1:-10}" raw_audible && heard=1
  record_stop
  ((heard))
}
raw_audible() {
  local rms
  rms=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$RECORD_RAW" -n stat 2>&1 | awk '/^RMS +amplitude/ {print $3}')
  awk -v r="${rms:-0}" 'BEGIN { exit !(r > 0.001) }'
}
# sound_rms WAV [FROM [LENGTH]]: RMS amplitude (0..1) of a stretch in seconds.
sound_rms() {
  local wav=$1 from=${2:-0} len=${3:-}
  sox "$wav" -n trim "$from" ${len:+"$len"} stat 2>&1 | awk '/^RMS +amplitude/ {print $3}'
}
# audible WAV [FROM [LENGTH]]: true when the stretch is more than silence.
audible() {
  local rms; rms=$(sound_rms "$@")
  awk -v r="${rms:-0}" 'BEGIN { exit !(r > 0.001) }'
}

# Printed output of the cups-pdf queue (needs cups).
# wait_pdfs COUNT [SECONDS]: the PDFs in the queue's folder, once COUNT are there.
wait_pdfs() {
  local count=$1 secs=${2:-30} deadline
  deadline=$((SECONDS + secs))
  while ((SECONDS < deadline)); do
    mapfile -t PDFS < <(find "$E2E_PDF_DIR" -name '*.pdf' -newer "$CASE_DIR" | sort)
    # cups-pdf writes the file as it goes: it is complete once the queue
    # holds no job and the file reads as a PDF.
    if ((${#PDFS[@]} >= count)) && [[ -z $(lpstat -o 2>/dev/null) ]] \
       && pdfinfo "${PDFS[-1]}" >/dev/null 2>&1; then
      printf '%s\n' "${PDFS[@]}"
      return 0
    fi
    sleep 0.2
  done
  return 1
}
pdf_pages() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }
# pdf_render PDF OUT.png: the first page at 72 dots per inch.
pdf_render() { pdftoppm -r 72 -png -singlefile "$1" "${2%.png}"; }

# close_box WINDOW: a real click on the close button of the window
# manager's frame (openbox draws it at the right end of the title bar).
close_box() {
  local fx fy fw fh
  read -r fx fy fw fh < <(frame_geometry "$1")
  xdotool mousemove $((fx + fw - 11)) $((fy + 9)) sleep 0.2 click 1
}

# answer_question BOX yes|no: answers the exit question from the keyboard;
# No is the default button, Yes lies one Tab away from it.
answer_question() {
  local box=$1 answer=$2
  if [[ $answer == yes ]]; then
    press_key "$box" Tab space
  else
    press_key "$box" Return
  fi
}

# gone PID TITLE: true when no window with that title of PID is visible.
window_gone() {
  ! xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" >/dev/null 2>&1
}
wait_window_gone() {
  local deadline=$((SECONDS + ${3:-5}))
  until window_gone "$1" "$2"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# find_white_area PNG X0 Y0 W H: a point "x y" inside the rectangle whose
# 9 x 9 neighbourhood is pure white: somewhere a fill can be seen.
find_white_area() {
  local png=$1 x0=$2 y0=$3 w=$4 h=$5
  convert "$png" -crop "${w}x${h}+${x0}+${y0}" +repage -depth 8 txt:- | awk -v x0="$x0" -v y0="$y0" '
    /^#/ { next }
    {
      split($1, p, /[,:]/)
      if ($3 == "#FFFFFF") white[p[1] "," p[2]] = 1
      if (p[1] > maxx) maxx = p[1]
      if (p[2] > maxy) maxy = p[2]
    }
    END {
      for (y = 8; y <= maxy - 8; y += 6)
        for (x = 8; x <= maxx - 8; x += 6) {
          ok = 1
          for (dy = -4; dy <= 4 && ok; dy++)
            for (dx = -4; dx <= 4 && ok; dx++)
              if (!((x + dx) "," (y + dy) in white)) ok = 0
          if (ok) { print x + x0, y + y0; exit }
        }
      exit 1
    }'
}

# count_colour PNG R,G,B: how many pixels have exactly that colour.
count_colour() {
  convert "$1" -depth 8 txt:- | awk -v c="$2" '
    BEGIN { split(c, v, ","); want = sprintf("#%02X%02X%02X", v[1], v[2], v[3]) }
    $3 == want { n++ } END { print n + 0 }'
}

# eventually SECONDS CHECK...: runs CHECK until it succeeds; false when it
# has not within SECONDS. For what a busy machine may show late.
eventually() {
  local secs=$1 deadline
  shift
  deadline=$((SECONDS + secs))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# window_centred WINDOW: the window's outer frame sits in the middle of the
# screen (centring is done in twips and may round by one pixel either way).
window_centred() {
  local sw sh fx fy fw fh ex ey
  read -r sw sh < <(screen_size)
  read -r fx fy fw fh < <(frame_geometry "$1")
  ex=$(((sw - fw) / 2)) ey=$(((sh - fh) / 2))
  ((fw > 0 && fx >= ex - 1 && fx <= ex + 1 && fy >= ey - 1 && fy <= ey + 1))
}
# wait_centred WINDOW: once the window manager has framed the window and put
# it where the program asked, in the middle of the screen.
wait_centred() {
  eventually 20 window_centred "$1" || fail "window $1 is not centred: frame $(frame_geometry "$1") on a $(screen_size | tr ' ' x) screen"
}

# frame_moved WINDOW GEOMETRY: the window's frame is no longer where it was.
frame_moved() { [[ $(frame_geometry "$1") != "$2" ]]; }

# visible_windows PID: how many windows of the process show.
visible_windows() { xdotool search --all --onlyvisible --pid "$1" --name '' 2>/dev/null | wc -l; }
# open_menu WINDOW: Alt+F on the window, once its menu shows.
open_menu() {
  local pid before
  pid=$(xdotool getwindowpid "$1")
  before=$(visible_windows "$pid")
  press_key "$1" alt+f
  eventually 10 more_windows "$pid" "$before" || fail "Alt+F opened no menu"
}
more_windows() { (($(visible_windows "$1") > $2)); }

# window_shows_drawing WINDOW: the colouring window shows its drawing.
window_shows_drawing() {
  screenshot "$CASE_DIR/shots/poll.png" "$1" && (($(count_colour "$CASE_DIR/shots/poll.png" 0,0,0) > 20000))
}

# shows_colours WINDOW X Y R,G,B [X Y R,G,B...]: the window shows each colour
# at its point.
shows_colours() {
  local id=$1
  shift
  screenshot "$CASE_DIR/shots/poll.png" "$id" || return 1
  while (($#)); do
    [[ $(pixel "$CASE_DIR/shots/poll.png" "$1" "$2") == "$3" ]] || return 1
    shift 3
  done
}

# threads PID: how many threads the process has.
threads() { awk '/^Threads:/ { print $2 }' "/proc/$1/status"; }
# server_connections PID: how many connections to the sound server the
# process holds: the sound server's client library runs each in a thread
# of its own, named threaded-ml.
server_connections() { cat /proc/"$1"/task/*/comm 2>/dev/null | grep -cx threaded-ml; }
no_server_connections() { (($(server_connections "$1") == 0)); }
# warmed_up PID: the program has loaded its sound module and the
# synthesizer, as it does once its window shows.
warmed_up() { grep -q libbrindolia_soundeffects "/proc/$1/maps" && grep -q libfluidsynth "/proc/$1/maps"; }

# ---- A Wayland session (needs wayland) ------------------------------------

# wayland_session [xwayland]: copies started next run in the compositor's
# session; with xwayland it offers XWayland too, and the X11 helpers above
# work on XWayland's display.
wayland_session() {
  PROGRAM_WAYLAND_DISPLAY=$E2E_WAYLAND_DISPLAY
  if [[ ${1:-} == xwayland ]]; then
    PROGRAM_DISPLAY=$E2E_XWAYLAND_DISPLAY
    export DISPLAY=$E2E_XWAYLAND_DISPLAY
  fi
  # The copies of an earlier case may still be leaving the screen.
  wait_screen "$CASE_DIR/shots/empty.png" 20 screen_clear || fail "the compositor still shows a window of an earlier case"
}

# screen_clear PNG: true when the screen shows nothing but the background
# and the pointer.
screen_clear() {
  local box
  box=$(convert "$1" -bordercolor "rgb($E2E_WAYLAND_BACKGROUND)" -border 1 -format '%@' info:)
  [[ $box =~ ^([0-9]+)x([0-9]+) ]] && ((BASH_REMATCH[1] <= 40 && BASH_REMATCH[2] <= 40))
}

# The compositor's whole screen, as a person sees it.
compositor_screenshot() {
  DISPLAY=$E2E_WAYLAND_SCREEN xwd -root -silent | convert xwd:- -crop 1024x768+0+0 +repage "$1"
}

# seat_click X Y [BUTTON]: a click of the compositor's pointer at a point of
# its screen. weston's X11 back end takes the pointer's place when it enters
# the compositor's window and follows it by steps, so it steps in afresh.
# Afterwards the pointer rests in the screen's bottom-right corner, where
# its picture covers nothing on the next screenshot.
seat_click() {
  DISPLAY=$E2E_WAYLAND_SCREEN xdotool mousemove 1060 790 sleep 0.05 mousemove "$1" "$2" sleep 0.1 click "${3:-1}" \
    sleep 0.1 mousemove 1023 767
}

# seat_keys KEY...: keys typed on the compositor's keyboard; they go to the
# window that has the compositor's focus.
seat_keys() {
  DISPLAY=$E2E_WAYLAND_SCREEN xdotool windowfocus "$E2E_WAYLAND_WINDOW" sleep 0.1 key --delay 100 "$@"
}

# seat_menu PID KEY: Alt+F typed on the compositor's keyboard and, once the
# program shows the menu on XWayland, KEY: a key typed before the menu is up
# would reach the window under it.
seat_menu() {
  local before
  before=$(visible_windows "$1")
  seat_keys alt+f
  eventually 10 more_windows "$1" "$before" || fail "Alt+F on the compositor's keyboard opened no menu"
  seat_keys "$2"
}

# x_focus_on WINDOW: the X server gives WINDOW its keyboard focus.
x_focus_on() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }

# colour_box PNG R,G,B: "x y w h", the bounding box of the pixels of that
# colour; fails when there are none.
colour_box() {
  local box
  box=$(convert "$1" -fill black +opaque "rgb($2)" -fill white -opaque "rgb($2)" \
    -bordercolor black -border 1 -format '%@' info:)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  ((BASH_REMATCH[1] > 0 && BASH_REMATCH[2] > 0 && BASH_REMATCH[1] < $(identify -format '%w' "$1"))) || return 1
  echo "$((BASH_REMATCH[3] - 1)) $((BASH_REMATCH[4] - 1)) ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}

# colouring_origin PNG: "x y", the top-left of the colouring window's client
# area on a screenshot: where its top bar starts, in the first row with 500
# black pixels side by side. Fails when no colouring window shows.
colouring_origin() {
  local y
  # Rows by their share of black pixels, then the first row with enough.
  y=$(convert "$1" -fill white +opaque black -negate -scale "1x$(identify -format '%h' "$1")!" -depth 8 txt:- \
    | awk '/^#/ { next } { split($1, p, /[,:]/); split($2, v, /[(),]/); if (v[2] >= 500 * 255 / 1024) { print p[2]; exit } }')
  [[ -n $y ]] || return 1
  convert "$1" -crop "x1+0+$y" +repage -depth 8 txt:- | awk -v y="$y" '
    /^#/ { next }
    {
      split($1, p, /[,:]/)
      if ($3 == "#000000") {
        if (++run == 500) { print p[1] - 499, y; found = 1; exit }
      } else run = 0
    }
    END { exit !found }'
}

# wait_screen OUT.png SECONDS TEST [ARGS...]: screenshots of the compositor
# until TEST OUT.png ARGS... succeeds; prints what it printed.
wait_screen() {
  local out=$1 secs=$2 test=$3; shift 3
  local deadline=$((SECONDS + secs))
  while :; do
    compositor_screenshot "$out"
    "$test" "$out" "$@" 2>/dev/null && return 0
    ((SECONDS < deadline)) || return 1
    sleep 0.3
  done
}

# screen_shows PNG X Y R,G,B: the screenshot shows that colour at the point.
screen_shows() { [[ $(pixel "$1" "$2" "$3") == "$4" ]]; }

# toplevel_request LOG TITLE: the id of the Wayland toplevel the program
# titled so, and the id of its parent if it asked for one ("19 7", "19 -").
toplevel_request() {
  awk -v title="$2" '
    match($0, /xdg_toplevel@[0-9]+\.set_parent\(xdg_toplevel@[0-9]+\)/) {
      split(substr($0, RSTART, RLENGTH), t, /[@.()]/)
      parent[t[2]] = t[5]
    }
    match($0, /xdg_toplevel@[0-9]+\.set_parent\(nil\)/) {
      split(substr($0, RSTART, RLENGTH), t, /[@.]/)
      delete parent[t[2]]
    }
    index($0, ".set_title(\"" title "\")") && match($0, /xdg_toplevel@[0-9]+/) {
      id = substr($0, RSTART + 13, RLENGTH - 13)
      found = id " " ((id in parent) ? parent[id] : "-")
    }
    END { if (found == "") exit 1; print found }' "$1"
}

# centring_request WINDOW: checks that an X11 window asked the window
# manager for the centred position. WM_NORMAL_HINTS carry the position the
# program asked for: of the outer frame (north-west gravity) or of the inner
# area (static gravity). The frame is the one the program knew: none before
# the window manager framed the window (weston announces no frame extents),
# or the frame that then stands around it.
centring_request() {
  local id=$1 x y w h gravity sw sh l t r b fx fy fw fh ax ay frame parent
  read -r x y w h gravity < <(xprop -id "$id" WM_NORMAL_HINTS | awk '
    /user specified location/ { gsub(",", ""); x = $(NF - 1); y = $NF }
    /user specified size/ { w = $(NF - 2); h = $NF }
    /window gravity/ { g = $NF }
    END { print x, y, w, h, (g == "" ? "NorthWest" : g) }')
  [[ -n $x && -n $w ]] || fail "window $id asks for no position: $(xprop -id "$id" WM_NORMAL_HINTS | tr '\n' ' ')"
  read -r sw sh < <(screen_size)
  # The frame: the window's ancestor just below the root.
  frame=$id
  while parent=$(xwininfo -id "$frame" -tree | awk '/Parent window id/ {print $4}') \
        && [[ -n $parent && $parent != "$(xwininfo -root | awk '/Window id/ {print $4}')" ]]; do
    frame=$parent
  done
  read -r ax ay < <(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
  read -r fx fy fw fh < <(xwininfo -id "$frame" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}')
  l=$((ax - fx)) t=$((ay - fy)) r=$((fw - w - (ax - fx))) b=$((fh - h - (ay - fy)))
  note "window $id asks for ${w}x${h} at $x,$y ($gravity); screen ${sw}x${sh}; frame $l $t $r $b"
  local margins ex ey
  for margins in "0 0 0 0" "$l $t $r $b"; do
    read -r l t r b <<<"$margins"
    ex=$(((sw - (w + l + r)) / 2)) ey=$(((sh - (h + t + b)) / 2))
    [[ $gravity == Static ]] && ex=$((ex + l)) ey=$((ey + t))
    # Centring is done in twips and may round by one pixel either way.
    ((x >= ex - 1 && x <= ex + 1 && y >= ey - 1 && y <= ey + 1)) && return 0
  done
  fail "window $id asks for $x,$y: not centred on the ${sw}x${sh} screen, with or without its frame"
}

# now_ms: the clock in milliseconds.
now_ms() { date +%s%3N; }

# within SINCE_MS LIMIT_MS WHAT CHECK...: runs CHECK until it succeeds and
# fails the case unless a try begun within LIMIT_MS of SINCE_MS succeeded.
within() {
  local since=$1 limit=$2 what=$3 t
  shift 3
  while :; do
    t=$(now_ms)
    if "$@"; then
      note "$what after $((t - since)) ms"
      return 0
    fi
    ((t - since <= limit)) || fail "$what: not within $limit ms"
    sleep 0.05
  done
}

# window_shown PID TITLE: a visible window with exactly that title.
window_shown() {
  xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" >/dev/null 2>&1
}

# shows_colour WINDOW X Y R,G,B: the window shows that colour at the point.
shows_colour() {
  screenshot "$CASE_DIR/shots/poll.png" "$1" && [[ $(pixel "$CASE_DIR/shots/poll.png" "$2" "$3") == "$4" ]]
}

# end_normally PID WINDOW: the exit question from the main window's close
# box, answered Yes; the program must end.
end_normally() {
  close_box "$2"
  local box; box=$(wait_window "$1" Uscita 10)
  answer_question "$box" yes
  wait_exit "$1" 10 || fail "the program still runs 10 s after Yes"
}

# a11y PID COMMAND...: the assistive technology client (a11y_client.py) on
# the accessibility bus of the a11y service, reading or pressing the
# accessible objects of the copy with that pid.
a11y() {
  env -i PATH=/usr/bin:/bin HOME="$CASE_DIR/home" DBUS_SESSION_BUS_ADDRESS="$E2E_SESSION_BUS" \
    AT_SPI_BUS_ADDRESS="$E2E_A11Y_BUS" "$E2E_A11Y_PYTHON" "$E2E_DIR/a11y_client.py" "$@"
}
