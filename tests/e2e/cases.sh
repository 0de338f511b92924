# SPDX-License-Identifier: GPL-3.0-or-later
# The end-to-end cases, one function each: case_NAME. A case declares the
# services it needs with `needs`, drives the program with the helpers of
# driver.sh and fails with `fail`. Register a new case in CMakeLists.txt.

MAIN_TITLE=Brindolia
MAIN_CLIENT_W=729
MAIN_CLIENT_H=498

# The main window sits in the middle of the screen, measured on its outer
# frame, and its inner area is the layout's client area plus the menu bar.
case_main_window_centred() {
  needs x
  start_program
  local id; id=$(wait_window "$PROGRAM_PID" "$MAIN_TITLE")
  wait_centred "$id"
  local sw sh fx fy fw fh w h
  read -r sw sh < <(screen_size)
  read -r fx fy fw fh < <(frame_geometry "$id")
  read -r w h < <(inner_size "$id")
  note "screen ${sw}x${sh}, frame ${fw}x${fh} at $fx,$fy, inner ${w}x${h}"
  ((w == MAIN_CLIENT_W)) || fail "inner width $w, expected $MAIN_CLIENT_W"
  local menu=$((h - MAIN_CLIENT_H))
  ((menu >= 15 && menu <= 40)) || fail "inner height $h leaves $menu px for the menu bar"
  ((fw > w && fh > h)) || fail "the frame ${fw}x${fh} has no decorations around ${w}x${h}"
  # Centring is done in twips and may round by one pixel either way.
  local ex=$(((sw - fw) / 2)) ey=$(((sh - fh) / 2))
  ((fx >= ex - 1 && fx <= ex + 1)) || fail "frame left $fx, centred would be $ex"
  ((fy >= ey - 1 && fy <= ey + 1)) || fail "frame top $fy, centred would be $ey"
}

# A second copy shows its message box with the application title and ends
# after OK; the first copy's window stays where it was and keeps running.
case_second_copy_refused() {
  needs x
  start_program
  local first=$PROGRAM_PID
  local id; id=$(wait_window "$first" "$MAIN_TITLE")
  wait_centred "$id"
  local before; before=$(frame_geometry "$id")
  screenshot_painted "$CASE_DIR/shots/first-before.png" "$id" || fail "the first copy's window shows nothing"

  start_program "$CASE_DIR/second.log"
  local second=$PROGRAM_PID
  local box; box=$(wait_window "$second" Pintallo)
  xdotool search --all --pid "$second" --onlyvisible --name "^${MAIN_TITLE}\$" >/dev/null 2>&1 \
    && fail "the second copy showed a main window"
  screenshot "$CASE_DIR/shots/message.png" "$box"
  # The box is modal and waits for its answer.
  sleep 1
  alive "$second" || fail "the second copy ended before its message was answered"

  press_key "$box" Return
  wait_exit "$second" 10 || fail "the second copy still runs after OK"

  alive "$first" || fail "the first copy ended"
  xwininfo -id "$id" >/dev/null 2>&1 || fail "the first copy's main window is gone"
  [[ $(frame_geometry "$id") == "$before" ]] || fail "the first copy's window moved: $before -> $(frame_geometry "$id")"
  screenshot "$CASE_DIR/shots/first-after.png" "$id"
  local diff
  diff=$(compare -metric AE "$CASE_DIR/shots/first-before.png" "$CASE_DIR/shots/first-after.png" null: 2>&1 || true)
  [[ $diff == 0 ]] || fail "the first copy's window changed ($diff pixels)"
  # Still the only copy: a third one is refused as well.
  start_program "$CASE_DIR/third.log"
  wait_window "$PROGRAM_PID" Pintallo >/dev/null
}

# A copy killed outright leaves its lock behind; the next start is not
# refused because of it.
case_stale_lock_after_kill() {
  needs x
  start_program
  local first=$PROGRAM_PID
  wait_window "$first" "$MAIN_TITLE" >/dev/null
  [[ -e $CASE_DIR/runtime/brindolia.lock ]] || fail "no lock in the runtime folder while a copy runs"
  kill -KILL "$first"
  wait_exit "$first" 5 || fail "the killed copy does not end"
  [[ -e $CASE_DIR/runtime/brindolia.lock ]] || note "the killed copy left no lock (nothing stale to test)"

  start_program
  local next=$PROGRAM_PID
  local deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)); do
    xdotool search --all --onlyvisible --pid "$next" --name '^Pintallo$' >/dev/null 2>&1 \
      && fail "the stale lock refused the next start"
    xdotool search --all --onlyvisible --pid "$next" --name "^${MAIN_TITLE}\$" >/dev/null 2>&1 && return 0
    alive "$next" || fail "the next copy ended: $(tail -5 "$CASE_DIR/program.log")"
    sleep 0.1
  done
  fail "the next copy showed no main window"
}

# A run writes nothing but its lock: the home, runtime, temporary and
# working folders and the program's own folder are as they were.
case_writes_only_lock() {
  needs x
  local folders=("$CASE_DIR/home" "$CASE_DIR/runtime" "$CASE_DIR/tmp" "$CASE_DIR/cwd" "$(program_dir)")
  # Desktop-session files the launcher set-up itself made before any run.
  snapshot "${folders[@]}" >"$CASE_DIR/before.txt"
  start_program
  local id; id=$(wait_window "$PROGRAM_PID" "$MAIN_TITLE")
  # Open and close both menus, then a refused second copy, so that more
  # than a bare start is covered.
  press_key "$id" alt+f && sleep 0.3 && xdotool key Escape
  click "$id" 49 10 && sleep 0.3 && xdotool key Escape
  start_program "$CASE_DIR/second.log"
  local box; box=$(wait_window "$PROGRAM_PID" Pintallo)
  press_key "$box" Return
  wait_exit "$PROGRAM_PID" 10 || fail "the second copy still runs after OK"
  snapshot "${folders[@]}" | grep -v "^$CASE_DIR/runtime/brindolia.lock " \
    | grep -vx "$CASE_DIR/runtime [0-9]* [0-9.]* 700" >"$CASE_DIR/after.txt"
  grep -vx "$CASE_DIR/runtime [0-9]* [0-9.]* 700" "$CASE_DIR/before.txt" >"$CASE_DIR/before-cmp.txt"
  if ! diff -u "$CASE_DIR/before-cmp.txt" "$CASE_DIR/after.txt" >"$CASE_DIR/written.diff"; then
    cat "$CASE_DIR/written.diff"
    fail "files written outside the lock"
  fi
}

# A whole visit, with a sound server and a printer, writes nothing the
# README does not name: the lock, gone at the exit; the sound server's key,
# which its client library makes in the home folder when there is none; and
# the print system's files in the temporary folder, gone once the page is
# handed over (the folder's time changes, nothing is left in it).
case_visit_writes_only_named_files() {
  needs x pulse cups
  local folders=("$CASE_DIR/home" "$CASE_DIR/runtime" "$CASE_DIR/tmp" "$CASE_DIR/cwd" "$(program_dir)")
  snapshot "${folders[@]}" >"$CASE_DIR/before.txt"
  start_program
  open_season 1
  fill_and_check 10 1 filled >/dev/null
  click "$COLOUR_ID" "${PRINT_XY[@]}"
  wait_pdfs 1 60 >/dev/null || fail "no PDF came out of the default printer"
  click "$COLOUR_ID" "${BACK_XY[@]}"
  wait_window_gone "$PROGRAM_PID" "$COLOUR_TITLE" || fail "the back button left the colouring window open"
  end_normally "$PROGRAM_PID" "$MAIN_ID"
  local key=$CASE_DIR/home/.config/pulse/cookie
  [[ -f $key ]] || note "the sound server's client library found a key of its own"
  # The folders that hold the key, and those whose times changed.
  local changed=(-e "$CASE_DIR/home [0-9]* [0-9.]* [0-7]*" -e "$CASE_DIR/runtime [0-9]* [0-9.]* 700"
    -e "$CASE_DIR/tmp [0-9]* [0-9.]* [0-7]*")
  snapshot "${folders[@]}" | grep -v -e "^$CASE_DIR/home/.config " -e "^$CASE_DIR/home/.config/pulse " \
    -e "^$key " | grep -vx "${changed[@]}" >"$CASE_DIR/after.txt"
  grep -vx "${changed[@]}" "$CASE_DIR/before.txt" >"$CASE_DIR/before-cmp.txt"
  if ! diff -u "$CASE_DIR/before-cmp.txt" "$CASE_DIR/after.txt" >"$CASE_DIR/written.diff"; then
    cat "$CASE_DIR/written.diff"
    fail "files written that the README does not name"
  fi
}

# The sound server of the fixture carries sound to the null sink and the
# recording hears it: without this the sound cases would prove nothing.
case_fixture_records_sound() {
  needs pulse
  sox -n -r 44100 -c 2 "$CASE_DIR/tone.wav" synth 1 sine 440 vol 0.5
  record_start "$CASE_DIR/rec.wav"
  env -i PULSE_SERVER="$PULSE_SERVER" PULSE_CLIENTCONFIG=/dev/null paplay "$CASE_DIR/tone.wav"
  record_until_audible || fail "the tone played to the null sink was not recorded"
  # And silence stays silence.
  record_start "$CASE_DIR/quiet.wav"
  sleep 1
  record_stop
  audible "$CASE_DIR/quiet.wav" 0.1 && fail "the recording hears sound where none was played"
  return 0
}

# The fixture's default printer turns a print job into a one-page PDF in
# its folder: without this the print cases would prove nothing.
case_fixture_prints_pdf() {
  needs cups
  [[ $(lpstat -d) == *"$E2E_PRINTER"* ]] || fail "$E2E_PRINTER is not the default printer: $(lpstat -d)"
  printf '%%!PS\n0 0 1 setrgbcolor 100 100 200 200 rectfill showpage\n' >"$CASE_DIR/page.ps"
  lp "$CASE_DIR/page.ps" >/dev/null
  local pdf; pdf=$(wait_pdfs 1) || fail "no PDF came out of $E2E_PRINTER"
  [[ $(pdf_pages "$pdf") == 1 ]] || fail "the PDF has $(pdf_pages "$pdf") pages"
  pdf_render "$pdf" "$CASE_DIR/page.png"
  # The blue square at 100..300 pt from the bottom-left of the page.
  local h; h=$(identify -format '%h' "$CASE_DIR/page.png")
  [[ $(pixel "$CASE_DIR/page.png" 200 $((h - 200))) == 0,0,255 ]] \
    || fail "the rendered page does not show the printed square: $(pixel "$CASE_DIR/page.png" 200 $((h - 200)))"
}

# The "?" menu, reached from the keyboard, shows both information
# messages; each waits for OK and leaves the main window as it was.
case_information_messages() {
  needs x
  start_program
  local id; id=$(wait_window "$PROGRAM_PID" "$MAIN_TITLE")
  wait_centred "$id"
  local before; before=$(frame_geometry "$id")
  local keys
  for keys in "Right Return" "Right Down Return"; do
    # Alt+F opens "&File"; the arrow moves on to "?".
    open_menu "$id"
    # shellcheck disable=SC2086
    xdotool key --delay 150 $keys
    local box; box=$(wait_window "$PROGRAM_PID" Informazioni 10)
    screenshot_painted "$CASE_DIR/shots/info-${keys// /-}.png" "$box" || fail "the message after \"$keys\" shows nothing"
    press_key "$box" Return
    local deadline=$((SECONDS + 5))
    while xdotool search --all --onlyvisible --pid "$PROGRAM_PID" --name '^Informazioni$' >/dev/null 2>&1; do
      ((SECONDS < deadline)) || fail "the message after \"$keys\" does not close on OK"
      sleep 0.1
    done
  done
  alive "$PROGRAM_PID" || fail "the program ended"
  [[ $(frame_geometry "$id") == "$before" ]] || fail "the main window moved"
  # The two messages differ: the author's and the idea's.
  local diff
  diff=$(compare -metric AE "$CASE_DIR/shots/info-Right-Return.png" "$CASE_DIR/shots/info-Right-Down-Return.png" null: 2>&1 || true)
  [[ $diff != 0 ]] || fail "both menu items showed the same message"
}

# ---- Leaving the program -------------------------------------------------

# exit_question_flow HOW: asks the exit question through HOW (close_box or
# menu), answers No (the default) and then Yes; the program must survive
# the first and end on the second, with no second question.
exit_question_flow() {
  local how=$1 id box before
  id=$(wait_window "$PROGRAM_PID" "$MAIN_TITLE")
  wait_centred "$id"
  before=$(frame_geometry "$id")
  ask() {
    if [[ $how == close_box ]]; then
      close_box "$id"
    else
      open_menu "$id" && xdotool key e
    fi
    wait_window "$PROGRAM_PID" Uscita 10
  }
  box=$(ask)
  screenshot_painted "$CASE_DIR/shots/question-$how.png" "$box" || fail "the question shows nothing"
  answer_question "$box" no
  wait_window_gone "$PROGRAM_PID" Uscita || fail "the question stays open after No"
  sleep 0.5
  alive "$PROGRAM_PID" || fail "the program ended on No"
  xwininfo -id "$id" >/dev/null 2>&1 || fail "the main window is gone after No"
  [[ $(frame_geometry "$id") == "$before" ]] || fail "the main window moved after No"

  box=$(ask)
  answer_question "$box" yes
  local pid=$PROGRAM_PID deadline=$((SECONDS + 10))
  local w
  while alive "$pid"; do
    # Yes ends the program outright: a second question would be a fault.
    for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '^Uscita$' 2>/dev/null); do
      [[ $w == "$box" ]] || fail "a second exit question appeared after Yes"
    done
    ((SECONDS < deadline)) || fail "the program still runs 10 s after Yes"
    sleep 0.1
  done
}

case_exit_close_box_no_then_yes() {
  needs x
  start_program
  exit_question_flow close_box
}

case_exit_menu_no_then_yes() {
  needs x
  start_program
  local id box
  id=$(wait_window "$PROGRAM_PID" "$MAIN_TITLE")
  wait_centred "$id"
  close_box "$id"
  box=$(wait_window "$PROGRAM_PID" Uscita 10)
  screenshot_painted "$CASE_DIR/shots/question-close.png" "$box" || fail "the question shows nothing"
  answer_question "$box" no
  wait_window_gone "$PROGRAM_PID" Uscita || fail "the question stays open after No"
  exit_question_flow menu
  # The menu and the close box ask differently worded questions.
  local diff
  diff=$(compare -metric AE "$CASE_DIR/shots/question-close.png" "$CASE_DIR/shots/question-menu.png" null: 2>&1 || true)
  [[ $diff != 0 ]] || fail "the menu asked the close box's question"
}

# The keyboard's close command (Alt+F4 in the window manager) asks the
# close question as the close box does.
case_exit_keyboard_close_no() {
  needs x
  start_program
  local id box
  id=$(wait_window "$PROGRAM_PID" "$MAIN_TITLE")
  wait_centred "$id"
  press_key "$id" alt+F4
  box=$(wait_window "$PROGRAM_PID" Uscita 10)
  answer_question "$box" no
  wait_window_gone "$PROGRAM_PID" Uscita || fail "the question stays open after No"
  sleep 0.5
  alive "$PROGRAM_PID" || fail "the program ended on No"
  xwininfo -id "$id" >/dev/null 2>&1 || fail "the main window is gone after No"
}

# The exit question is accompanied by the exit sound, heard on the sound
# server's null sink.
case_exit_sound_heard() {
  needs x pulse
  start_program
  local id; id=$(wait_window "$PROGRAM_PID" "$MAIN_TITLE")
  wait_centred "$id"
  # The sound output opens after the window shows.
  eventually 30 warmed_up "$PROGRAM_PID" || fail "the program did not load its sound output"
  record_start "$CASE_DIR/before.wav"
  sleep 1
  record_stop
  audible "$CASE_DIR/before.wav" 0.1 && fail "sound plays before the question"
  record_start "$CASE_DIR/exit.wav"
  close_box "$id"
  local box; box=$(wait_window "$PROGRAM_PID" Uscita 10)
  record_until_audible || fail "no exit sound reached the sound server"
  answer_question "$box" yes
  wait_exit "$PROGRAM_PID" 10 || fail "the program still runs after Yes"
}

# ---- Faults survived ------------------------------------------------------

# fault_then_exit: the program, started with a fault in place, shows its
# window, asks the exit question, keeps running on No and ends on Yes.
fault_then_exit() {
  start_program
  open_season 0
  fill_and_check 10 1 fault >/dev/null
  click "$COLOUR_ID" "${BACK_XY[@]}"
  wait_window_gone "$PROGRAM_PID" "$COLOUR_TITLE" || fail "the back button left the colouring window open"
  exit_question_flow close_box
}

case_fault_no_sound_server() {
  needs x
  PROGRAM_PULSE_SERVER=unix:$CASE_DIR/no-sound-server
  fault_then_exit
}

case_fault_missing_suoni() {
  needs x
  use_if_available pulse
  private_install
  rm -rf "$PROGRAM_PREFIX/lib/brindolia/suoni"
  fault_then_exit
}

case_fault_empty_suoni() {
  needs x
  use_if_available pulse
  private_install
  local f
  for f in "$PROGRAM_PREFIX"/lib/brindolia/suoni/*.wav; do
    : >"$f"
  done
  fault_then_exit
}

case_fault_no_soundfont() {
  needs x
  use_if_available pulse
  PROGRAM_HIDE=(/usr/share/sounds)
  fault_then_exit
}

# ---- The colouring window ------------------------------------------------

COLOUR_TITLE="E ora prova a colorare  con il mouse"
COLOUR_CLIENT_W=730
COLOUR_CLIENT_H=517
# Season buttons of the main window: centre x, centre y below the menu bar.
SEASON_X=364
SEASON_Y=(100 188 276 364)
# Places on the colouring window's client area.
VISIBLE_CANVAS=(30 30 490 420) # x y w h, inside the black bars
PENCIL_X=600
declare -A PENCIL_Y=([3]=88 [10]=312 [11]=344)
declare -A PENCIL_RGB=([3]=0,0,192 [10]=255,0,0 [11]=0,128,0)
PRINT_XY=(48 490)
RESTART_XY=(304 492)
BACK_XY=(704 496)

# open_season INDEX: presses the season button; sets MAIN_ID and COLOUR_ID.
open_season() {
  local index=$1 w h menu
  MAIN_ID=$(wait_window "$PROGRAM_PID" "$MAIN_TITLE")
  read -r w h < <(inner_size "$MAIN_ID")
  menu=$((h - MAIN_CLIENT_H))
  click "$MAIN_ID" "$SEASON_X" $((menu + SEASON_Y[index]))
  COLOUR_ID=$(wait_window "$PROGRAM_PID" "$COLOUR_TITLE" 10)
  # The drawing is painted once the window shows.
  eventually 10 window_shows_drawing "$COLOUR_ID" || fail "the colouring window shows no drawing"
}

# fill_and_check PENCIL BUTTON SHOT: picks the pencil, fills a white area
# with the mouse button and checks the screen pixel; prints "x y".
fill_and_check() {
  local pencil=$1 button=$2 shot=$3 x y
  # The program takes the clicks in turn: the pencil is in hand before
  # the click on the drawing.
  click "$COLOUR_ID" "$PENCIL_X" "${PENCIL_Y[$pencil]}"
  screenshot "$CASE_DIR/shots/$shot-before.png" "$COLOUR_ID"
  read -r x y < <(find_white_area "$CASE_DIR/shots/$shot-before.png" "${VISIBLE_CANVAS[@]}") \
    || fail "no white area left on the drawing"
  click "$COLOUR_ID" "$x" "$y" "$button"
  eventually 10 shows_colours "$COLOUR_ID" "$x" "$y" "${PENCIL_RGB[$pencil]}"
  screenshot "$CASE_DIR/shots/$shot.png" "$COLOUR_ID"
  local got; got=$(pixel "$CASE_DIR/shots/$shot.png" "$x" "$y")
  [[ $got == "${PENCIL_RGB[$pencil]}" ]] \
    || fail "button $button with pencil $pencil at $x,$y gave $got, expected ${PENCIL_RGB[$pencil]}"
  echo "$x $y"
}

# Every season opens the colouring window, centred, with its size and a
# drawing on it; the back button closes it and shows the main window again.
case_season_opens_colouring_window() {
  needs x
  start_program
  local index sw sh fx fy fw fh w h
  read -r sw sh < <(screen_size)
  for index in 0 1 2 3; do
    open_season "$index"
    read -r w h < <(inner_size "$COLOUR_ID")
    ((w == COLOUR_CLIENT_W && h == COLOUR_CLIENT_H)) || fail "season $index: colouring window ${w}x${h}"
    read -r fx fy fw fh < <(frame_geometry "$COLOUR_ID")
    local ex=$(((sw - fw) / 2)) ey=$(((sh - fh) / 2))
    ((fx >= ex - 1 && fx <= ex + 1 && fy >= ey - 1 && fy <= ey + 1)) \
      || fail "season $index: colouring window at $fx,$fy, centred would be $ex,$ey"
    screenshot "$CASE_DIR/shots/season$index.png" "$COLOUR_ID"
    local black; black=$(count_colour "$CASE_DIR/shots/season$index.png" 0,0,0)
    local white; white=$(count_colour "$CASE_DIR/shots/season$index.png" 255,255,255)
    ((white > 50000 && black > 20000)) || fail "season $index: no drawing shown ($white white, $black black pixels)"
    click "$COLOUR_ID" "${BACK_XY[@]}"
    wait_window_gone "$PROGRAM_PID" "$COLOUR_TITLE" || fail "season $index: the back button left the window open"
  done
  # Four different drawings.
  local a b
  for a in 0 1 2; do
    for b in $(seq $((a + 1)) 3); do
      [[ $(compare -metric AE "$CASE_DIR/shots/season$a.png" "$CASE_DIR/shots/season$b.png" null: 2>&1 || true) != 0 ]] \
        || fail "seasons $a and $b show the same drawing"
    done
  done
}

# A pencil and a fill with the left button, another pencil and a fill with
# the right one, both seen on the screen; the restart clears both.
case_pencil_fill_restart() {
  needs x
  start_program
  open_season 2
  local p1 p2
  p1=$(fill_and_check 10 1 left)
  p2=$(fill_and_check 3 3 right)
  [[ $(pixel "$CASE_DIR/shots/right.png" $p1) == "${PENCIL_RGB[10]}" ]] || fail "the second fill undid the first"
  click "$COLOUR_ID" "${RESTART_XY[@]}"
  # shellcheck disable=SC2086
  eventually 10 shows_colours "$COLOUR_ID" $p1 255,255,255 $p2 255,255,255
  screenshot "$CASE_DIR/shots/restart.png" "$COLOUR_ID"
  [[ $(pixel "$CASE_DIR/shots/restart.png" $p1) == 255,255,255 ]] || fail "the restart kept the first fill"
  [[ $(pixel "$CASE_DIR/shots/restart.png" $p2) == 255,255,255 ]] || fail "the restart kept the second fill"
  # The colour stays: the next fill is blue again.
  local x y
  read -r x y <<<"$p2"
  click "$COLOUR_ID" "$x" "$y"
  eventually 10 shows_colours "$COLOUR_ID" "$x" "$y" "${PENCIL_RGB[3]}"
  screenshot "$CASE_DIR/shots/after-restart.png" "$COLOUR_ID"
  [[ $(pixel "$CASE_DIR/shots/after-restart.png" "$x" "$y") == "${PENCIL_RGB[3]}" ]] || fail "the restart changed the colour"
}

# canvas_diff SHOT_A SHOT_B: how many pixels of the visible canvas differ
# between two screenshots of the colouring window in shots/.
canvas_diff() {
  local crop="${VISIBLE_CANVAS[2]}x${VISIBLE_CANVAS[3]}+${VISIBLE_CANVAS[0]}+${VISIBLE_CANVAS[1]}" shot
  for shot in "$1" "$2"; do
    convert "$CASE_DIR/shots/$shot.png" -crop "$crop" +repage "$CASE_DIR/shots/$shot-canvas.png"
  done
  compare -metric AE "$CASE_DIR/shots/$1-canvas.png" "$CASE_DIR/shots/$2-canvas.png" null: 2>&1 || true
}

# Ctrl+Z takes the fills and a restart back one at a time, down to the
# drawing as it opened; Ctrl+Y and Ctrl+Shift+Z bring them back.
case_undo_redo_keys() {
  needs x
  start_program
  open_season 2
  local p1 p2
  p1=$(fill_and_check 10 1 first)
  p2=$(fill_and_check 3 1 second)
  local white=255,255,255 red=${PENCIL_RGB[10]} blue=${PENCIL_RGB[3]}
  # undo_step ACTION SHOT FIRST SECOND: does ACTION (keys, or "restart") and
  # expects the two filled places to show those colours.
  undo_step() {
    if [[ $1 == restart ]]; then
      click "$COLOUR_ID" "${RESTART_XY[@]}"
    else
      press_key "$COLOUR_ID" "$1"
    fi
    # shellcheck disable=SC2086
    eventually 10 shows_colours "$COLOUR_ID" $p1 "$3" $p2 "$4"
    screenshot "$CASE_DIR/shots/$2.png" "$COLOUR_ID"
    local got1 got2
    got1=$(pixel "$CASE_DIR/shots/$2.png" $p1)
    got2=$(pixel "$CASE_DIR/shots/$2.png" $p2)
    [[ $got1 == "$3" && $got2 == "$4" ]] || fail "after $1 ($2): $got1 and $got2, expected $3 and $4"
  }
  undo_step ctrl+z undo-second "$red" "$white"
  undo_step ctrl+z undo-first "$white" "$white"
  local diff; diff=$(canvas_diff first-before undo-first)
  [[ $diff == 0 ]] || fail "taking back both fills left $diff pixels unlike the drawing as it opened"
  undo_step ctrl+z nothing-to-undo "$white" "$white"
  diff=$(canvas_diff undo-first nothing-to-undo)
  [[ $diff == 0 ]] || fail "Ctrl+Z with nothing to take back changed $diff pixels"
  undo_step ctrl+y redo-first "$red" "$white"
  undo_step ctrl+shift+z redo-second "$red" "$blue"
  undo_step ctrl+y nothing-to-redo "$red" "$blue"
  diff=$(canvas_diff redo-second nothing-to-redo)
  [[ $diff == 0 ]] || fail "Ctrl+Y with nothing to bring back changed $diff pixels"
  undo_step restart restart "$white" "$white"
  undo_step ctrl+z undo-restart "$red" "$blue"
  diff=$(canvas_diff second undo-restart)
  [[ $diff == 0 ]] || fail "taking back the restart left $diff pixels unlike the drawing before it"
  undo_step ctrl+shift+z redo-restart "$white" "$white"
}

# The print button prints the window on the default printer: one page
# whose picture has the window's proportions; the drawing stays.
case_print_one_page() {
  needs x cups
  start_program
  open_season 0
  local p; p=$(fill_and_check 11 1 filled)
  click "$COLOUR_ID" "${PRINT_XY[@]}"
  local pdf; pdf=$(wait_pdfs 1 60) || fail "no PDF came out of the default printer"
  [[ $(pdf_pages "$pdf") == 1 ]] || fail "the print has $(pdf_pages "$pdf") pages"
  pdf_render "$pdf" "$CASE_DIR/page.png"
  local w h
  read -r w h < <(convert "$CASE_DIR/page.png" -trim -format '%w %h\n' info:)
  note "printed picture ${w}x${h}"
  # 730 x 517 within 3 %.
  awk -v w="$w" -v h="$h" 'BEGIN { r = (w / h) / (730 / 517); exit !(r > 0.97 && r < 1.03) }' \
    || fail "the printed picture is ${w}x${h}, not the window's proportions"
  (($(count_colour "$CASE_DIR/page.png" 0,128,0) > 0)) || fail "the printed page does not show the fill"
  screenshot "$CASE_DIR/shots/after-print.png" "$COLOUR_ID"
  [[ $(pixel "$CASE_DIR/shots/after-print.png" $p) == "${PENCIL_RGB[11]}" ]] || fail "printing changed the canvas"
}

# The colouring window's close box closes it alone; the main window stays.
case_colouring_close_box() {
  needs x
  start_program
  open_season 1
  wait_centred "$MAIN_ID"
  wait_centred "$COLOUR_ID"
  local before; before=$(frame_geometry "$MAIN_ID")
  close_box "$COLOUR_ID"
  wait_window_gone "$PROGRAM_PID" "$COLOUR_TITLE" || fail "the close box left the colouring window open"
  sleep 0.5
  alive "$PROGRAM_PID" || fail "the program ended"
  window_gone "$PROGRAM_PID" Uscita || fail "closing the colouring window asked the exit question"
  [[ $(frame_geometry "$MAIN_ID") == "$before" ]] || fail "the main window moved"
  # The next season loads the window afresh.
  open_season 3
}

# Closing the main window while the colouring window is open, moved aside
# with a fill on its drawing: the close question comes as for any close;
# No leaves both windows where they were and the drawing as it was, Yes
# ends the program with both windows.
case_close_main_while_colouring() {
  needs x
  start_program
  open_season 2
  wait_centred "$MAIN_ID"
  wait_centred "$COLOUR_ID"
  # Aside: the main window's close box at the right end of its title bar
  # comes into view.
  local placed; placed=$(frame_geometry "$COLOUR_ID")
  xdotool windowmove "$COLOUR_ID" 0 200
  eventually 10 frame_moved "$COLOUR_ID" "$placed" || fail "the colouring window was not moved aside"
  local p; p=$(fill_and_check 10 1 filled)
  local main_before colour_before
  main_before=$(frame_geometry "$MAIN_ID")
  colour_before=$(frame_geometry "$COLOUR_ID")
  screenshot "$CASE_DIR/shots/drawing-before.png" "$COLOUR_ID"

  close_box "$MAIN_ID"
  local box; box=$(wait_window "$PROGRAM_PID" Uscita 10)
  answer_question "$box" no
  wait_window_gone "$PROGRAM_PID" Uscita || fail "the question stays open after No"
  sleep 0.5
  alive "$PROGRAM_PID" || fail "the program ended on No"
  window_gone "$PROGRAM_PID" "$MAIN_TITLE" && fail "the main window is gone after No"
  window_gone "$PROGRAM_PID" "$COLOUR_TITLE" && fail "the colouring window is gone after No"
  [[ $(frame_geometry "$MAIN_ID") == "$main_before" ]] || fail "the main window moved after No: $main_before -> $(frame_geometry "$MAIN_ID")"
  [[ $(frame_geometry "$COLOUR_ID") == "$colour_before" ]] || fail "the colouring window moved after No: $colour_before -> $(frame_geometry "$COLOUR_ID")"
  # The click on its close box raised the main window over part of the
  # colouring window: brought to the front again, the drawing shows whole.
  xdotool windowraise "$COLOUR_ID"
  # shellcheck disable=SC2086
  eventually 10 shows_colours "$COLOUR_ID" $p "${PENCIL_RGB[10]}"
  screenshot "$CASE_DIR/shots/drawing-after.png" "$COLOUR_ID"
  [[ $(pixel "$CASE_DIR/shots/drawing-after.png" $p) == "${PENCIL_RGB[10]}" ]] || fail "the fill is gone after No"
  # The drawing as a whole: the canvas inside the black bars, unchanged.
  local diff; diff=$(canvas_diff drawing-before drawing-after)
  [[ $diff == 0 ]] || fail "the drawing changed after No ($diff pixels)"

  close_box "$MAIN_ID"
  box=$(wait_window "$PROGRAM_PID" Uscita 10)
  answer_question "$box" yes
  wait_exit "$PROGRAM_PID" 10 || fail "the program still runs 10 s after Yes"
}

# A desktop logout (a session manager asking the program to save itself
# for a shutdown, interaction allowed) asks the close question: No keeps
# the program and cancels the logout, Yes ends the program.
case_logout_question() {
  needs x
  [[ -x ${E2E_SESSION_MANAGER:-} ]] || skip "no session manager was built"
  local sm_log=$CASE_DIR/session-manager.log sm_id=$CASE_DIR/session-manager.id
  "$E2E_SESSION_MANAGER" "$sm_id" >"$sm_log" 2>&1 &
  local sm=$!
  CLEANUP_COMMANDS+=("kill $sm 2>/dev/null; wait $sm 2>/dev/null")
  # sm_says LINE [SECONDS]: waits for the session manager to log the line.
  sm_says() {
    local deadline=$((SECONDS + ${2:-10}))
    until grep -qxF "$1" "$sm_log"; do
      ((SECONDS < deadline)) || fail "the session manager never logged \"$1\": $(tr '\n' '|' <"$sm_log")"
      sleep 0.1
    done
  }
  local deadline=$((SECONDS + 10))
  until [[ -s $sm_id ]]; do
    ((SECONDS < deadline)) || fail "the session manager did not start: $(cat "$sm_log")"
    sleep 0.1
  done
  PROGRAM_SESSION_MANAGER=$(cat "$sm_id")
  start_program
  local id; id=$(wait_window "$PROGRAM_PID" "$MAIN_TITLE")
  sm_says "registered 1"
  # The first save, with no interaction allowed and no shutdown, asks nothing.
  sm_says "save-yourself-done 1 success=1"
  sleep 0.5
  window_gone "$PROGRAM_PID" Uscita || fail "a save without a logout asked the exit question"
  wait_centred "$id"
  local before; before=$(frame_geometry "$id")

  # The close box's question, to set the logout's beside.
  close_box "$id"
  local box; box=$(wait_window "$PROGRAM_PID" Uscita 10)
  screenshot_painted "$CASE_DIR/shots/question-close.png" "$box" || fail "the close question shows nothing"
  answer_question "$box" no
  wait_window_gone "$PROGRAM_PID" Uscita || fail "the question stays open after No"
  sleep 0.3

  kill -USR1 "$sm"
  sm_says "interact-request 1"
  box=$(wait_window "$PROGRAM_PID" Uscita 10)
  screenshot_painted "$CASE_DIR/shots/question-logout.png" "$box" || fail "the logout question shows nothing"
  local diff
  diff=$(compare -metric AE "$CASE_DIR/shots/question-close.png" "$CASE_DIR/shots/question-logout.png" null: 2>&1 || true)
  [[ $diff == 0 ]] || fail "the logout asked another question than the close box ($diff pixels differ)"
  answer_question "$box" no
  wait_window_gone "$PROGRAM_PID" Uscita || fail "the question stays open after No"
  sm_says "shutdown-cancelled 1"
  # No is the program's one answer for the interaction: the logout cancelled.
  grep -q '^interact-done 1 cancel-shutdown=0$' "$sm_log" && fail "the program let the logout go on: $(tr '\n' '|' <"$sm_log")"
  sleep 0.5
  alive "$PROGRAM_PID" || fail "the program ended on No"
  window_gone "$PROGRAM_PID" "$MAIN_TITLE" && fail "the main window is gone after No"
  [[ $(frame_geometry "$id") == "$before" ]] || fail "the main window moved after No"
  grep -q '^closed 1$' "$sm_log" && fail "the program left the session on No"

  kill -USR1 "$sm"
  box=$(wait_window "$PROGRAM_PID" Uscita 10)
  answer_question "$box" yes
  wait_exit "$PROGRAM_PID" 10 || fail "the program still runs 10 s after Yes"
  sm_says "closed 1"
  (($(grep -c '^interact-done 1 cancel-shutdown=1$' "$sm_log") == 1)) || fail "Yes cancelled the logout: $(tr '\n' '|' <"$sm_log")"
}

case_fault_missing_music() {
  needs x
  use_if_available pulse
  private_install
  rm -f "$PROGRAM_PREFIX"/lib/brindolia/musica*.mid
  fault_then_exit
}

case_fault_corrupt_music() {
  needs x
  use_if_available pulse
  private_install
  # One file of noise, one cut short after its header.
  head -c 6000 /dev/urandom >"$PROGRAM_PREFIX/lib/brindolia/musica1.mid"
  fault_then_exit
  private_install
  head -c 30 "$E2E_PREFIX/lib/brindolia/musica1.mid" >"$PROGRAM_PREFIX/lib/brindolia/musica1.mid"
  fault_then_exit
}

# print_survives [COMMAND...]: with printing broken (by COMMAND, run just
# before the press, if given), the print button neither ends the program
# nor shows anything nor changes the canvas, and a fill right after the
# press shows at once.
print_survives() {
  start_program
  open_season 0
  local p; p=$(fill_and_check 11 1 filled)
  local x y mark
  read -r x y < <(find_white_area "$CASE_DIR/shots/filled.png" "${VISIBLE_CANVAS[@]}") \
    || fail "no white area left on the drawing"
  (($# == 0)) || "$@"
  mark=$(now_ms)
  click "$COLOUR_ID" "${PRINT_XY[@]}"
  click "$COLOUR_ID" "$x" "$y"
  within "$mark" 1000 "a fill right after the press shows" shows_colour "$COLOUR_ID" "$x" "$y" "${PENCIL_RGB[11]}"
  sleep 3
  alive "$PROGRAM_PID" || fail "the program ended on printing"
  local n; n=$(xdotool search --all --onlyvisible --pid "$PROGRAM_PID" --name '.' 2>/dev/null | wc -l)
  ((n == 2)) || fail "printing showed $((n - 2)) more windows"
  screenshot "$CASE_DIR/shots/after-print.png" "$COLOUR_ID"
  [[ $(pixel "$CASE_DIR/shots/after-print.png" $p) == "${PENCIL_RGB[11]}" ]] || fail "printing changed the canvas"
  click "$COLOUR_ID" "${BACK_XY[@]}"
  exit_question_flow close_box
}

case_fault_no_printer() {
  needs x
  PROGRAM_CUPS_SERVER=$CASE_DIR/no-print-server
  print_survives
}

case_fault_printer_disabled() {
  needs x cups
  cupsdisable "$E2E_PRINTER"
  CLEANUP_COMMANDS+=('cancel -a "$E2E_PRINTER" 2>/dev/null; cupsenable "$E2E_PRINTER"')
  print_survives
}

# Hundreds of rapid clicks with random buttons anywhere on the colouring
# window but its back button: the program keeps running and the drawing
# stays on the screen.
case_random_clicks() {
  needs x
  PROGRAM_CUPS_SERVER=$CASE_DIR/no-print-server
  start_program
  open_season 1
  local i x y args=()
  RANDOM=7
  for i in $(seq 400); do
    x=$((RANDOM % COLOUR_CLIENT_W)) y=$((RANDOM % COLOUR_CLIENT_H))
    ((x >= BACK_XY[0] - 20 && y >= BACK_XY[1] - 20)) && continue
    args+=(mousemove --window "$COLOUR_ID" "$x" "$y" click $((RANDOM % 3 + 1)))
  done
  xdotool "${args[@]}"
  sleep 2
  alive "$PROGRAM_PID" || fail "the program ended under the clicks"
  window_gone "$PROGRAM_PID" "$COLOUR_TITLE" && fail "the colouring window closed"
  screenshot "$CASE_DIR/shots/after-clicks.png" "$COLOUR_ID"
  local black; black=$(count_colour "$CASE_DIR/shots/after-clicks.png" 0,0,0)
  ((black > 20000)) || fail "the drawing is lost ($black black pixels)"
  # And it still answers: the restart gives the clean drawing back.
  click "$COLOUR_ID" "${RESTART_XY[@]}"
  eventually 10 shows_clean_drawing "$COLOUR_ID" || fail "the restart after the clicks shows no clean drawing"
}

# shows_clean_drawing WINDOW: much of the drawing is white again.
shows_clean_drawing() {
  screenshot "$CASE_DIR/shots/restarted.png" "$1" && (($(count_colour "$CASE_DIR/shots/restarted.png" 255,255,255) > 50000))
}

# Choosing a season is heard (its effects, then its music) on the sound
# server; the music goes on during the exit question and stops with the
# program.
case_music_plays_and_stops() {
  needs x pulse
  start_program
  wait_window "$PROGRAM_PID" "$MAIN_TITLE" >/dev/null
  eventually 30 warmed_up "$PROGRAM_PID" || fail "the program did not load its sound output"
  record_start "$CASE_DIR/season.wav"
  open_season 0
  record_for 4.5
  audible "$CASE_DIR/season.wav" 0 1 || fail "no sound on choosing a season"
  audible "$CASE_DIR/season.wav" 2.5 2 || fail "no music a few seconds after choosing a season"
  click "$COLOUR_ID" "${BACK_XY[@]}"
  wait_window_gone "$PROGRAM_PID" "$COLOUR_TITLE" || fail "the back button left the colouring window open"
  wait_centred "$MAIN_ID"
  close_box "$MAIN_ID"
  local box; box=$(wait_window "$PROGRAM_PID" Uscita 10)
  sleep 1.5 # past the exit sound
  record_start "$CASE_DIR/question.wav"
  record_for 1.5 10
  audible "$CASE_DIR/question.wav" || fail "the music stopped while the question was open"
  answer_question "$box" yes
  wait_exit "$PROGRAM_PID" 10 || fail "the program still runs after Yes"
  record_start "$CASE_DIR/after.wav"
  sleep 1.5
  record_stop
  audible "$CASE_DIR/after.wav" 0.2 && fail "sound goes on after the program ended"
  return 0
}

# The sound server dies while the music plays and is started again, as when
# it crashes or the desktop restarts it for new headphones. While it is away
# the program answers at once and idles; once it is back, the next effect
# and the next season's music are heard, in the same run.
case_sound_server_restart() {
  needs x pulse
  start_program
  wait_window "$PROGRAM_PID" "$MAIN_TITLE" >/dev/null
  eventually 30 warmed_up "$PROGRAM_PID" || fail "the program did not load its sound output"
  record_start "$CASE_DIR/before.wav"
  open_season 0
  record_for 3
  audible "$CASE_DIR/before.wav" 2 1 || fail "no music before the sound server went away"

  sound_server_kill
  click "$COLOUR_ID" "${BACK_XY[@]}"
  wait_window_gone "$PROGRAM_PID" "$COLOUR_TITLE" || fail "the back button left the colouring window open"
  local hz start menu w h
  hz=$(getconf CLK_TCK)
  start=$(cpu_ticks "$PROGRAM_PID")
  read -r w h < <(inner_size "$MAIN_ID")
  menu=$((h - MAIN_CLIENT_H))
  click "$MAIN_ID" "$SEASON_X" $((menu + SEASON_Y[1]))
  COLOUR_ID=$(wait_window "$PROGRAM_PID" "$COLOUR_TITLE" 3) # a program waiting on the server would be late
  sleep 4
  local used=$(($(cpu_ticks "$PROGRAM_PID") - start))
  note "without a sound server: $used ticks of processor time in about 4.5 s ($hz a second)"
  # A retry loop would take a whole core; a quarter of one is generous.
  ((used * 4 < hz * 9 / 2)) || fail "the program keeps the processor busy while the sound server is away ($used ticks)"
  alive "$PROGRAM_PID" || fail "the program ended while the sound server was away"

  sound_server_start >/dev/null || fail "the sound server did not start again"
  record_start "$CASE_DIR/effect.wav"
  click "$COLOUR_ID" "$PENCIL_X" "${PENCIL_Y[3]}"
  record_until_audible || fail "no effect once the sound server is back"
  click "$COLOUR_ID" "${BACK_XY[@]}"
  wait_window_gone "$PROGRAM_PID" "$COLOUR_TITLE" || fail "the back button left the colouring window open"
  record_start "$CASE_DIR/season.wav"
  open_season 2
  record_for 4.5
  audible "$CASE_DIR/season.wav" 0 1 || fail "no effect on choosing a season once the sound server is back"
  audible "$CASE_DIR/season.wav" 2.5 2 || fail "no music once the sound server is back"
  click "$COLOUR_ID" "${BACK_XY[@]}"
  close_box "$MAIN_ID"
  local box; box=$(wait_window "$PROGRAM_PID" Uscita 10)
  answer_question "$box" yes
  wait_exit "$PROGRAM_PID" 10 || fail "the program still runs after Yes"
}

# A sound server that stops answering (a hung server, or one that is busy
# for a long while): the windows keep answering, each press of a pencil does
# not leave another connection waiting, and the program goes on normally
# once the server answers again.
case_sound_server_frozen() {
  needs x pulse
  start_program
  MAIN_ID=$(wait_window "$PROGRAM_PID" "$MAIN_TITLE")
  eventually 30 warmed_up "$PROGRAM_PID" || fail "the program did not load its sound output"
  local server; server=$(cat "$E2E_STATE/pulse/pulseaudio.pid")
  kill -STOP "$server"
  CLEANUP_COMMANDS+=("kill -CONT $server 2>/dev/null")
  local w h menu mark threads i
  read -r w h < <(inner_size "$MAIN_ID")
  menu=$((h - MAIN_CLIENT_H))
  mark=$(now_ms)
  click "$MAIN_ID" "$SEASON_X" $((menu + SEASON_Y[0]))
  within "$mark" 3000 "the colouring window shows" window_shown "$PROGRAM_PID" "$COLOUR_TITLE"
  COLOUR_ID=$(wait_window "$PROGRAM_PID" "$COLOUR_TITLE")
  sleep 0.5
  threads=$(threads "$PROGRAM_PID")
  for i in 1 2 3 4 5 6 7 8 9 10; do
    click "$COLOUR_ID" "$PENCIL_X" "${PENCIL_Y[3]}"
    sleep 0.1
  done
  fill_and_check 10 1 frozen >/dev/null
  local now; now=$(threads "$PROGRAM_PID")
  note "threads: $threads before ten pencil presses, $now after"
  ((now - threads <= 4)) || fail "each press left a thread waiting on the server ($threads threads, then $now)"
  note "connections waiting on the server: $(server_connections "$PROGRAM_PID")"
  kill -CONT "$server"
  # The server answers again. Until it has answered the playings that
  # waited on it (too late to be heard, they then end), a press is not
  # heard, as with a server that does not answer; so wait for that, which
  # a busy machine may take a while to do.
  eventually 30 pactl info >/dev/null 2>&1 || fail "the sound server does not answer after it was let go"
  eventually 30 no_server_connections "$PROGRAM_PID" \
    || fail "$(server_connections "$PROGRAM_PID") connections still wait on the server"
  record_start "$CASE_DIR/effect.wav"
  click "$COLOUR_ID" "$PENCIL_X" "${PENCIL_Y[11]}"
  record_until_audible || fail "no effect once the sound server answers again"
  click "$COLOUR_ID" "${BACK_XY[@]}"
  wait_window_gone "$PROGRAM_PID" "$COLOUR_TITLE" || fail "the back button left the colouring window open"
  exit_question_flow close_box
}

# The program installed in a folder whose path holds blanks, both kinds of
# quote and accented letters, and is longer than the open command's buffer:
# its music plays.
case_music_from_odd_folder() {
  needs x pulse
  local dir="$CASE_DIR/Disegni di Giò \"il piccolo\" l'artista"
  while ((${#dir} < 320)); do
    dir+="/cartella con spazi, virgolette \"doppie\" e 'semplici', àèìòù"
  done
  private_install "$dir/usr"
  note "program folder: ${#dir} characters before /usr/lib/brindolia"
  start_program
  wait_window "$PROGRAM_PID" "$MAIN_TITLE" >/dev/null
  eventually 30 warmed_up "$PROGRAM_PID" || fail "the program did not load its sound output"
  record_start "$CASE_DIR/season.wav"
  open_season 3
  record_for 4.5
  audible "$CASE_DIR/season.wav" 0 1 || fail "no effect on choosing a season"
  audible "$CASE_DIR/season.wav" 2.5 2 || fail "no music from a program folder named $dir"
}

# ---- Wayland sessions -------------------------------------------------------

MAIN_BACK_RGB=255,255,192 # the main window's client background

# In a Wayland session that offers XWayland the program is an X11 client:
# its main window is an X11 window that asks for the centred position (weston
# places X11 windows by its own rule; GNOME and KDE follow the request), a
# season opens the centred colouring window, a fill shows on the
# compositor's screen, and the exit question ends the program.
case_wayland_session_through_xwayland() {
  needs wayland
  wayland_session xwayland
  start_program
  local id; id=$(wait_window "$PROGRAM_PID" "$MAIN_TITLE")
  sleep 0.5
  grep -q 'libqxcb' "/proc/$PROGRAM_PID/maps" || fail "the program did not load the X11 platform"
  centring_request "$id"
  open_season 0
  centring_request "$COLOUR_ID"
  fill_and_check 10 1 fill >/dev/null
  # The same fill on the screen the compositor shows, wherever it put the
  # window: a red area of the same size and the same number of pixels.
  compositor_screenshot "$CASE_DIR/shots/screen.png"
  local in_window on_screen
  in_window=$(colour_box "$CASE_DIR/shots/fill.png" "${PENCIL_RGB[10]}") || fail "no fill in the window"
  on_screen=$(colour_box "$CASE_DIR/shots/screen.png" "${PENCIL_RGB[10]}") || fail "no fill on the compositor's screen"
  note "fill at ${in_window% * *} in the window, at ${on_screen% * *} on the screen"
  [[ ${in_window#* * } == "${on_screen#* * }" ]] \
    && (($(count_colour "$CASE_DIR/shots/fill.png" "${PENCIL_RGB[10]}") == $(count_colour "$CASE_DIR/shots/screen.png" "${PENCIL_RGB[10]}"))) \
    || fail "the compositor's screen shows another fill ($on_screen) than the window ($in_window)"
  click "$COLOUR_ID" "${BACK_XY[@]}"
  wait_window_gone "$PROGRAM_PID" "$COLOUR_TITLE" || fail "the back button left the colouring window open"
  # The question from the menu through the compositor's keyboard, which
  # serves the window it has given the focus to; No, then Yes.
  local box
  box=$(xwayland_exit_question "$id" main)
  seat_keys Return
  wait_window_gone "$PROGRAM_PID" Uscita || fail "the question stays open after No"
  sleep 0.5
  alive "$PROGRAM_PID" || fail "the program ended on No"
  box=$(xwayland_exit_question "$id" main-again)
  screenshot "$CASE_DIR/shots/question.png" "$box"
  seat_keys Tab space
  wait_exit "$PROGRAM_PID" 10 || fail "the program still runs 10 s after Yes"
}

# xwayland_exit_question MAIN SHOT: the main window (MAIN, on XWayland)
# clicked on the compositor's screen (shots/SHOT.png), then File, Esci typed
# on the compositor's keyboard; prints the question's window once it has the
# keyboard. A busy machine may pass the click's focus on to XWayland late.
xwayland_exit_question() {
  local box
  seat_focus_main "$CASE_DIR/shots/$2.png" >/dev/null
  eventually 10 x_focus_on "$1" || fail "the compositor's click did not give the main window the keyboard ($2)"
  seat_menu "$PROGRAM_PID" e
  # Run in a command substitution, which clears errexit: a failed wait ends it here.
  box=$(wait_window "$PROGRAM_PID" Uscita 10) || return 1
  eventually 10 x_focus_on "$box" || fail "the exit question did not get the keyboard ($2)"
  echo "$box"
}

# seat_focus_main SHOT.png: a click of the compositor's pointer on the main
# window's background gives it the compositor's focus; prints the window's
# client area "x y w h" on the screen.
seat_focus_main() {
  local box
  box=$(wait_screen "$1" 5 colour_box "$MAIN_BACK_RGB") || fail "the main window is not on the compositor's screen"
  read -r x y _ _ <<<"$box"
  seat_click $((x + 4)) $((y + 4))
  sleep 0.3
  echo "$box"
}

# A platform the user chose is kept: asked for Wayland in a session that
# offers XWayland, the program shows its window on the compositor and has
# none on XWayland.
case_wayland_user_choice_kept() {
  needs wayland
  wayland_session xwayland
  PROGRAM_QT_QPA_PLATFORM=wayland
  start_program
  wait_screen "$CASE_DIR/shots/screen.png" 20 colour_box "$MAIN_BACK_RGB" >/dev/null \
    || fail "no main window on the compositor's screen: $(tail -3 "$CASE_DIR/program.log")"
  alive "$PROGRAM_PID" || fail "the program ended"
  xdotool search --all --pid "$PROGRAM_PID" --name . >/dev/null 2>&1 && fail "the program made X11 windows"
  grep -q 'libqwayland' "/proc/$PROGRAM_PID/maps" || fail "the program did not load the Wayland platform"
}

# With Wayland alone the program runs as a Wayland client, driven through
# the compositor's own pointer and keyboard: the main window shows, a season
# opens the colouring window transient for it, pencils, fills, the restart
# and the print work, the back button closes the colouring window, and the
# exit question, asked from the keyboard and attached to the main window,
# ends the program.
case_wayland_alone() {
  needs wayland cups
  wayland_session
  PROGRAM_WAYLAND_DEBUG=1
  start_program
  local mx my mw mh
  read -r mx my mw mh < <(wait_screen "$CASE_DIR/shots/main.png" 20 colour_box "$MAIN_BACK_RGB") \
    || fail "no main window on the compositor's screen: $(grep -v '^\[' "$CASE_DIR/program.log" | tail -3)"
  note "main window client area ${mw}x${mh} at $mx,$my"
  ((mw == MAIN_CLIENT_W && mh == MAIN_CLIENT_H)) || fail "the main window's client area is ${mw}x${mh}"

  seat_click $((mx + SEASON_X)) $((my + SEASON_Y[0]))
  local cx cy
  read -r cx cy < <(wait_screen "$CASE_DIR/shots/colouring.png" 10 colouring_origin) || fail "no colouring window"
  note "colouring window client area at $cx,$cy"
  local main colouring
  main=$(toplevel_request "$CASE_DIR/program.log" "$MAIN_TITLE") || fail "no main window in the protocol log"
  colouring=$(toplevel_request "$CASE_DIR/program.log" "$COLOUR_TITLE") || fail "no colouring window in the protocol log"
  [[ ${colouring#* } == "${main% *}" ]] || fail "the colouring window (toplevel, parent: $colouring) is not transient for the main window ($main)"

  # A green fill on the drawing, printed; the restart clears it.
  seat_click $((cx + PENCIL_X)) $((cy + PENCIL_Y[11]))
  sleep 0.3
  compositor_screenshot "$CASE_DIR/shots/before-fill.png"
  local x y
  read -r x y < <(find_white_area "$CASE_DIR/shots/before-fill.png" $((cx + VISIBLE_CANVAS[0])) $((cy + VISIBLE_CANVAS[1])) \
    "${VISIBLE_CANVAS[2]}" "${VISIBLE_CANVAS[3]}") || fail "no white area on the drawing"
  seat_click "$x" "$y"
  wait_screen "$CASE_DIR/shots/fill.png" 10 screen_shows "$x" "$y" "${PENCIL_RGB[11]}" \
    || fail "the fill at $x,$y shows $(pixel "$CASE_DIR/shots/fill.png" "$x" "$y")"
  seat_click $((cx + PRINT_XY[0])) $((cy + PRINT_XY[1]))
  local pdf; pdf=$(wait_pdfs 1 60) || fail "no PDF came out of the default printer"
  pdf_render "$pdf" "$CASE_DIR/page.png"
  (($(count_colour "$CASE_DIR/page.png" "${PENCIL_RGB[11]}") > 0)) || fail "the printed page does not show the fill"
  seat_click $((cx + RESTART_XY[0])) $((cy + RESTART_XY[1]))
  wait_screen "$CASE_DIR/shots/restart.png" 10 screen_shows "$x" "$y" 255,255,255 || fail "the restart kept the fill"

  seat_click $((cx + BACK_XY[0])) $((cy + BACK_XY[1]))
  local deadline=$((SECONDS + 5))
  while compositor_screenshot "$CASE_DIR/shots/back.png" && colouring_origin "$CASE_DIR/shots/back.png" >/dev/null; do
    ((SECONDS < deadline)) || fail "the back button left the colouring window open"
    sleep 0.3
  done

  # The menu from the keyboard, on the main window given the focus.
  seat_focus_main "$CASE_DIR/shots/back.png" >/dev/null
  seat_keys alt+f e
  local question deadline=$((SECONDS + 10))
  until question=$(toplevel_request "$CASE_DIR/program.log" Uscita); do
    ((SECONDS < deadline)) || fail "no exit question"
    sleep 0.2
  done
  [[ ${question#* } == "${main% *}" ]] || fail "the exit question (toplevel, parent: $question) is not attached to the main window ($main)"
  sleep 0.5
  compositor_screenshot "$CASE_DIR/shots/question.png"
  seat_keys Tab space
  wait_exit "$PROGRAM_PID" 10 || fail "the program still runs 10 s after Yes"
}

case_fault_printer_rejecting() {
  needs x cups
  cupsreject "$E2E_PRINTER"
  CLEANUP_COMMANDS+=('cupsaccept "$E2E_PRINTER"')
  print_survives
}

# The default printer's queue is deleted while the colouring window is open.
case_fault_printer_removed() {
  needs x cups
  CLEANUP_COMMANDS+=('lpadmin -p "$E2E_PRINTER" -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd && lpadmin -d "$E2E_PRINTER"')
  print_survives lpadmin -x "$E2E_PRINTER"
}

# ---- A print server that never answers ---------------------------------

# start_hung_print_server: the program's print server accepts and never
# answers (a hung cupsd, a server on a machine gone to sleep).
start_hung_print_server() {
  [[ -x ${E2E_HUNG_PRINT_SERVER:-} ]] || skip "no hung print server was built"
  HUNG_LOG=$CASE_DIR/hung-print-server.log
  local sock=$CASE_DIR/hung-cups.sock
  "$E2E_HUNG_PRINT_SERVER" "$sock" >"$HUNG_LOG" 2>&1 &
  local pid=$!
  CLEANUP_COMMANDS+=("kill $pid 2>/dev/null; wait $pid 2>/dev/null")
  local deadline=$((SECONDS + 10))
  until grep -qx listening "$HUNG_LOG"; do
    ((SECONDS < deadline)) || fail "the hung print server did not start: $(cat "$HUNG_LOG")"
    sleep 0.05
  done
  PROGRAM_CUPS_SERVER=$sock
}

# press_print_on_hung_server [TIMES]: presses the print button and waits
# until the program has reached the server, whose answer never comes.
press_print_on_hung_server() {
  local i
  for i in $(seq "${1:-1}"); do
    click "$COLOUR_ID" "${PRINT_XY[@]}"
  done
  local deadline=$((SECONDS + 10))
  until grep -q '^accepted' "$HUNG_LOG"; do
    ((SECONDS < deadline)) || fail "the program never reached the print server"
    sleep 0.05
  done
}

# Print pressed (three times) against a server that never answers: the
# window goes on answering at once: a fill shows, the back button closes
# the colouring window and the close box asks the exit question, each
# within a second.
case_print_server_hangs() {
  needs x
  start_hung_print_server
  start_program
  open_season 0
  click "$COLOUR_ID" "$PENCIL_X" "${PENCIL_Y[11]}"
  sleep 0.2
  screenshot "$CASE_DIR/shots/before.png" "$COLOUR_ID"
  local x y mark
  read -r x y < <(find_white_area "$CASE_DIR/shots/before.png" "${VISIBLE_CANVAS[@]}") \
    || fail "no white area on the drawing"
  press_print_on_hung_server 3

  mark=$(now_ms)
  click "$COLOUR_ID" "$x" "$y"
  within "$mark" 1000 "the fill shows" shows_colour "$COLOUR_ID" "$x" "$y" "${PENCIL_RGB[11]}"

  mark=$(now_ms)
  click "$COLOUR_ID" "${BACK_XY[@]}"
  within "$mark" 1000 "the back button closes the colouring window" window_gone "$PROGRAM_PID" "$COLOUR_TITLE"

  mark=$(now_ms)
  close_box "$MAIN_ID"
  within "$mark" 1000 "the exit question shows" window_shown "$PROGRAM_PID" Uscita
  local box; box=$(wait_window "$PROGRAM_PID" Uscita 1)
  answer_question "$box" no
  wait_window_gone "$PROGRAM_PID" Uscita || fail "the question stays open after No"
  sleep 0.5
  alive "$PROGRAM_PID" || fail "the program ended on No"
}

# Leaving while a print job hangs on the server: Yes ends the program
# within 2 s; it does not wait for the server.
case_exit_while_print_hangs() {
  needs x
  start_hung_print_server
  start_program
  open_season 2
  press_print_on_hung_server
  open_menu "$MAIN_ID" && xdotool key e
  local box; box=$(wait_window "$PROGRAM_PID" Uscita 5)
  answer_question "$box" yes
  local mark; mark=$(now_ms)
  within "$mark" 2000 "the program ends" ended "$PROGRAM_PID"
}

# ---- The single-copy guard -----------------------------------------------

# first_copy_shows PID: the copy shows its main window, not the message
# that another copy runs.
first_copy_shows() {
  local pid=$1 deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)); do
    window_shown "$pid" Pintallo && fail "refused to start: \"Programma già in esecuzione!\""
    window_shown "$pid" "$MAIN_TITLE" && return 0
    alive "$pid" || fail "the copy ended: $(tail -5 "$CASE_DIR"/*.log)"
    sleep 0.1
  done
  fail "no main window within 20 s"
}

# second_copy_refused: a further copy shows the message and ends on OK.
second_copy_refused() {
  start_program "$CASE_DIR/second.log"
  local box; box=$(wait_window "$PROGRAM_PID" Pintallo)
  window_shown "$PROGRAM_PID" "$MAIN_TITLE" && fail "the second copy showed a main window"
  press_key "$box" Return
  wait_exit "$PROGRAM_PID" 10 || fail "the second copy still runs after OK"
}

# Whatever a crash, a power cut or an older copy left at the guard's place
# never refuses a start; the guard still keeps a second copy out, nothing
# is written through a link, and a normal exit leaves the place as the
# copy found it or empty.
case_left_over_locks() {
  needs x
  local lock=$CASE_DIR/runtime/brindolia.lock outside=$CASE_DIR/outside shape dead
  mkdir -p "$outside"
  sleep 0 & dead=$!
  wait "$dead"
  for shape in empty-old garbage foreign-host dead-process folder dangling-link; do
    note "$shape"
    rm -rf "$lock"
    case $shape in
      empty-old) : >"$lock"; touch -d '1 hour ago' "$lock" ;;
      garbage) head -c 300 /dev/urandom >"$lock" ;;
      foreign-host) printf '%s\n' 4242 brindolia elsewhere.example.org >"$lock" ;;
      dead-process) printf '%s\n' "$dead" brindolia "$(hostname)" >"$lock" ;;
      folder) mkdir "$lock" ;;
      dangling-link) ln -s "$outside/lock" "$lock" ;;
    esac
    start_program "$CASE_DIR/$shape.log"
    local first=$PROGRAM_PID
    first_copy_shows "$first"
    second_copy_refused
    end_normally "$first" "$(wait_window "$first" "$MAIN_TITLE")"
    [[ -z $(ls -A "$outside") ]] || fail "$shape: written outside the runtime folder: $(ls -A "$outside")"
    if [[ $shape == folder ]]; then
      [[ -d $lock ]] || fail "$shape: the folder left there is gone"
    else
      [[ -e $lock || -L $lock ]] && fail "$shape: left at the guard's place after the exit: $(ls -l "$lock")"
    fi
  done
  return 0
}

# Two copies started at the same instant, ten times: each time exactly one
# main window and one refusal.
case_two_copies_at_once() {
  needs x
  local round a b deadline
  for round in $(seq 10); do
    PROGRAM_START_GATE=$CASE_DIR/gate-$round
    start_program "$CASE_DIR/round$round-a.log"; a=$PROGRAM_PID
    start_program "$CASE_DIR/round$round-b.log"; b=$PROGRAM_PID
    sleep 0.2
    open_start_gate
    deadline=$((SECONDS + 20))
    until (window_shown "$a" "$MAIN_TITLE" || window_shown "$a" Pintallo) \
          && (window_shown "$b" "$MAIN_TITLE" || window_shown "$b" Pintallo); do
      ((SECONDS < deadline)) || fail "round $round: the copies did not both show a window"
      sleep 0.1
    done
    sleep 0.3 # a late second main window would show by now
    local mains=0 pid
    for pid in "$a" "$b"; do
      window_shown "$pid" "$MAIN_TITLE" && mains=$((mains + 1))
    done
    ((mains == 1)) || fail "round $round: $mains main windows"
    kill -KILL "$a" "$b"
    wait_exit "$a" 5 && wait_exit "$b" 5 || fail "round $round: the copies do not end"
  done
  unset PROGRAM_START_GATE
}

# Without a usable runtime folder (none named, or one that is not there)
# the program starts and the guard still keeps a second copy out.
case_no_runtime_folder() {
  needs x
  local runtime
  for runtime in "" "$CASE_DIR/no-such-folder"; do
    note "runtime folder \"$runtime\""
    PROGRAM_RUNTIME=$runtime
    start_program
    local first=$PROGRAM_PID
    first_copy_shows "$first"
    second_copy_refused
    end_normally "$first" "$(wait_window "$first" "$MAIN_TITLE")"
  done
}

# ---- Diagnostics ------------------------------------------------------------

# visit_with_faults LOG SHOT: a visit with no sound server and no printer,
# into LOG: a season, a pencil and a fill, the print button, back, and the
# exit question answered No and then Yes.
visit_with_faults() {
  PROGRAM_PULSE_SERVER=unix:$CASE_DIR/no-sound-server
  PROGRAM_CUPS_SERVER=$CASE_DIR/no-print-server
  start_program "$1"
  open_season 0
  fill_and_check 10 1 "$2" >/dev/null
  click "$COLOUR_ID" "${PRINT_XY[@]}"
  click "$COLOUR_ID" "${BACK_XY[@]}"
  wait_window_gone "$PROGRAM_PID" "$COLOUR_TITLE" || fail "the back button left the colouring window open"
  exit_question_flow close_box
}

# A default run writes nothing, not even with the sound server and the
# printer missing. With the program's categories turned on, the same visit
# tells why nothing was heard or printed, in lines of its own categories.
case_diagnostics_off_by_default() {
  needs x
  visit_with_faults "$CASE_DIR/default.log" default
  [[ -s $CASE_DIR/default.log ]] && fail "a default run wrote: $(head -c 2000 "$CASE_DIR/default.log")"

  PROGRAM_LOGGING_RULES='brindolia.*=true'
  visit_with_faults "$CASE_DIR/diagnostics.log" diagnosed
  local expected
  for expected in \
    '^brindolia\.sound: sound effect "[^"]*/suoni/conferma\.wav" not heard: no sound server: .+' \
    '^brindolia\.sound: music output: no sound server: .+' \
    '^brindolia\.print: print system unreachable at "[^"]*/no-print-server": the page is dropped'; do
    grep -m1 -E "$expected" "$CASE_DIR/diagnostics.log" >"$CASE_DIR/line.txt" \
      || fail "no line like /$expected/ in: $(head -c 2000 "$CASE_DIR/diagnostics.log")"
    note "$(cat "$CASE_DIR/line.txt")"
  done
  grep -v -E '^brindolia\.(sound|print|lock|history): ' "$CASE_DIR/diagnostics.log" >"$CASE_DIR/other.txt" \
    && fail "lines from elsewhere: $(head -c 2000 "$CASE_DIR/other.txt")"
  return 0
}

# ---- A damaged installation --------------------------------------------------

# spoil SHAPE SIZE FILE...: each file as a damaged installation may leave it:
# deleted, cut to half its size, random bytes in place of its own, a FIFO,
# or grown to SIZE megabytes: a wave file holds that much sound (silence),
# any other file is followed by zeros that take no room on the disk.
spoil() {
  local shape=$1 size=$2 f length
  shift 2
  for f in "$@"; do
    length=$(stat -c %s "$f")
    case $shape in
      deleted) rm -f "$f" ;;
      truncated) truncate -s $((length / 2)) "$f" ;;
      random) head -c "$length" /dev/urandom >"$f.random" && mv "$f.random" "$f" ;;
      fifo) rm -f "$f" && mkfifo "$f" ;;
      grown)
        if [[ $f == *.wav ]]; then
          # 16-bit stereo at 44.1 kHz: 176400 bytes a second.
          [[ -f $CASE_DIR/grown.wav ]] \
            || sox -n -r 44100 -c 2 -b 16 "$CASE_DIR/grown.wav" trim 0 $((size * 1048576 / 176400)) \
            || fail "no wave of $size MB could be made"
          ln -f "$CASE_DIR/grown.wav" "$f"
        else
          truncate -s "${size}M" "$f"
        fi ;;
      *) fail "no shape $shape" ;;
    esac
  done
}

# peak_memory_kb PID: the most memory the process has held at once.
peak_memory_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }

# visit_damaged NAME: a copy with its diagnostics on, into NAME.log: the
# season press shows the colouring window within 2 s, a fill shows, and the
# exit question ends it; sets PEAK_KB, its memory at the height of the visit.
visit_damaged() {
  local name=$1 w h menu mark
  PROGRAM_LOGGING_RULES='brindolia.*=true'
  start_program "$CASE_DIR/$name.log"
  MAIN_ID=$(wait_window "$PROGRAM_PID" "$MAIN_TITLE")
  read -r w h < <(inner_size "$MAIN_ID")
  menu=$((h - MAIN_CLIENT_H))
  mark=$(now_ms)
  click "$MAIN_ID" "$SEASON_X" $((menu + SEASON_Y[0]))
  within "$mark" 2000 "$name: the colouring window shows" window_shown "$PROGRAM_PID" "$COLOUR_TITLE"
  COLOUR_ID=$(wait_window "$PROGRAM_PID" "$COLOUR_TITLE")
  screenshot_painted "$CASE_DIR/shots/$name-drawing.png" "$COLOUR_ID" || fail "$name: no drawing shows"
  fill_and_check 10 1 "$name" >/dev/null
  PEAK_KB=$(peak_memory_kb "$PROGRAM_PID")
  click "$COLOUR_ID" "${BACK_XY[@]}"
  wait_window_gone "$PROGRAM_PID" "$COLOUR_TITLE" || fail "$name: the back button left the colouring window open"
  end_normally "$PROGRAM_PID" "$MAIN_ID"
}

# damaged_installation WHAT SIZE FIFO_LINE GROWN_LINE: the program with
# WHAT (the sound module, the tunes, the effects or the SoundFont) in each
# damaged shape answers as a healthy one does, in memory not far beyond a
# healthy copy's; the FIFO and the file grown to SIZE megabytes are passed
# over with the lines given (patterns of what follows the category).
damaged_installation() {
  local what=$1 size=$2 shape healthy files=() line
  local -A lines=([fifo]=$3 [grown]=$4)
  needs x
  use_if_available pulse
  private_install
  visit_damaged healthy
  healthy=$PEAK_KB
  note "healthy: $((healthy / 1024)) MB at most"
  for shape in deleted truncated random fifo grown; do
    private_install
    case $what in
      module) files=("$PROGRAM_PREFIX/lib/brindolia/libbrindolia_soundeffects.so") ;;
      music) files=("$PROGRAM_PREFIX"/lib/brindolia/musica*.mid) ;;
      effects) files=("$PROGRAM_PREFIX"/lib/brindolia/suoni/*.wav) ;;
      soundfont)
        # The program sees this folder in place of the system's SoundFonts.
        rm -rf "$CASE_DIR/sounds" && mkdir -p "$CASE_DIR/sounds/sf2"
        cp /usr/share/sounds/sf2/TimGM6mb.sf2 "$CASE_DIR/sounds/sf2/" || skip "no TimGM6mb SoundFont installed"
        PROGRAM_BIND=("$CASE_DIR/sounds=/usr/share/sounds")
        files=("$CASE_DIR/sounds/sf2/TimGM6mb.sf2") ;;
    esac
    spoil "$shape" "$size" "${files[@]}"
    visit_damaged "$shape"
    note "$shape: $((PEAK_KB / 1024)) MB at most"
    ((PEAK_KB <= healthy + 100 * 1024)) || fail "$shape: $((PEAK_KB / 1024)) MB, a healthy copy takes $((healthy / 1024)) MB"
    line=${lines[$shape]:-}
    if [[ -n $line ]]; then
      grep -m1 -E "^brindolia\.sound: $line" "$CASE_DIR/$shape.log" >"$CASE_DIR/line.txt" \
        || fail "$shape: no line like /$line/ in: $(head -c 2000 "$CASE_DIR/$shape.log")"
      note "$(cat "$CASE_DIR/line.txt")"
    fi
  done
  PROGRAM_BIND=()
}

case_damaged_sound_module() {
  local module='sound module "[^"]*/libbrindolia_soundeffects\.so" refused: '
  damaged_installation module 200 "${module}a FIFO, not a regular file" \
    "${module}200 MiB, more than the 64 MiB allowed"
}
# A FIFO in place of a tune is refused by the device, which says so.
case_damaged_music() {
  damaged_installation music 200 'music file "[^"]*/musica1\.mid" refused: a FIFO, not a regular file' \
    'music file "[^"]*/musica1\.mid" refused: 200 MiB, more than the 1 MiB allowed'
}
# A FIFO among the effects is refused by their reader as well.
case_damaged_effects() {
  damaged_installation effects 200 'sound effect "[^"]*/suoni/conferma\.wav" refused: a FIFO, not a regular file' \
    'sound effect "[^"]*/suoni/conferma\.wav" refused: [0-9]+ bytes, more than the 16 MiB allowed'
}
# A SoundFont may take hundreds of megabytes: only one grown past the
# program's limit is refused.
case_damaged_soundfont() {
  local font='music: SoundFont "[^"]*/TimGM6mb\.sf2" refused: '
  damaged_installation soundfont 600 "${font}a FIFO, not a regular file" \
    "${font}600 MiB, more than the 512 MiB allowed"
}

# wait_line LOG PATTERN [SECONDS]: the first line of LOG like PATTERN, once
# it is there.
wait_line() {
  local log=$1 pattern=$2 deadline=$((SECONDS + ${3:-30}))
  until grep -m1 -E "$pattern" "$log" 2>/dev/null; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

# A printer that refuses jobs, and one that is stopped: with diagnostics
# on, a print press says which, in the print system's own words.
case_diagnostics_printer() {
  needs x cups
  CLEANUP_COMMANDS+=('cancel -a "$E2E_PRINTER" 2>/dev/null; cupsaccept "$E2E_PRINTER"; cupsenable "$E2E_PRINTER"')
  PROGRAM_LOGGING_RULES='brindolia.print=true'
  start_program
  open_season 0
  local state expected line
  for state in rejecting stopped; do
    case $state in
      rejecting) cupsreject "$E2E_PRINTER"
        expected="^brindolia\\.print: the printer \"$E2E_PRINTER\" did not take the page: .+" ;;
      stopped) cupsaccept "$E2E_PRINTER" && cupsdisable "$E2E_PRINTER"
        expected="^brindolia\\.print: the default printer \"$E2E_PRINTER\" is stopped: the page waits in its queue" ;;
    esac
    click "$COLOUR_ID" "${PRINT_XY[@]}"
    line=$(wait_line "$CASE_DIR/program.log" "$expected") \
      || fail "$state: no line like /$expected/ in: $(head -c 2000 "$CASE_DIR/program.log")"
    note "$line"
  done
  grep -v -E '^brindolia\.print: ' "$CASE_DIR/program.log" >"$CASE_DIR/other.txt" \
    && fail "lines from elsewhere: $(head -c 2000 "$CASE_DIR/other.txt")"
  return 0
}

# ---- Keeping a picture ---------------------------------------------------

SAVE_TITLE="Salva una copia del disegno"
# The visible canvas inside the black bars: w x h + x + y on the colouring
# window's client area.
CANVAS_CROP=503x431+25+25

# pictures_folder NAME: the user's pictures folder is $HOME/NAME, made
# empty, as the desktop names it in user-dirs.dirs; prints its path.
pictures_folder() {
  local dir=$CASE_DIR/home/$1
  mkdir -p "$dir" "$CASE_DIR/home/.config"
  echo "XDG_PICTURES_DIR=\"\$HOME/$1\"" >"$CASE_DIR/home/.config/user-dirs.dirs"
  echo "$dir"
}

# colouring_aside [X Y]: the colouring window moved, by default to the
# screen's top-left corner. On the test's X server a window opened over both
# centred windows is not drawn until it moves (any Qt program shows this;
# plain Xlib windows do not): aside, the dialogs opened over the colouring
# window show on the screenshots as a person sees them.
colouring_aside() {
  xdotool windowmove "$COLOUR_ID" "${1:-0}" "${2:-0}"
  eventually 10 window_aside "$COLOUR_ID" || fail "the colouring window was not moved aside"
  eventually 10 window_shows_drawing "$COLOUR_ID" || fail "the colouring window shows no drawing once moved"
}
window_aside() { ! window_centred "$1"; }

# same_canvas PNG SHOT: the picture in PNG is, pixel for pixel, the canvas
# as the screenshot shots/SHOT.png of the colouring window shows it.
same_canvas() {
  convert "$CASE_DIR/shots/$2.png" -crop "$CANVAS_CROP" +repage "$CASE_DIR/shots/$2-visible.png"
  local diff
  diff=$(compare -metric AE "$1" "$CASE_DIR/shots/$2-visible.png" null: 2>&1) || true
  [[ $(identify -format '%wx%h' "$1") == 503x431 && $diff == 0 ]] \
    || fail "$1 ($(identify -format '%wx%h' "$1")) differs from the screen's canvas in $diff pixels"
}

# canvas_shows SHOT REF: waits until the colouring window's canvas shows what
# shots/REF.png showed, keeping the screenshot as shots/SHOT.png.
canvas_shows() {
  local deadline=$((SECONDS + 5))
  until screenshot "$CASE_DIR/shots/$1.png" "$COLOUR_ID" && [[ $(canvas_diff "$1" "$2") == 0 ]]; do
    ((SECONDS < deadline)) || fail "the canvas ($1) still differs from $2 in $(canvas_diff "$1" "$2") pixels"
    sleep 0.1
  done
}

# home_files OUT: every file under the case's home with its size and time,
# and every folder by name (a folder's time changes with what it holds),
# apart from the sound server's client cookie.
home_files() {
  { find "$CASE_DIR/home" -type f -printf '%p %s %T@\n'; find "$CASE_DIR/home" -type d -printf '%p/\n'; } \
    | grep -v '/.config/pulse' | sort >"$1"
}

# home_written BEFORE: what was written under the case's home since
# home_files BEFORE.
home_written() {
  diff "$1" <(home_files /dev/stdout) | grep '^[<>]' || true
}

# Ctrl+S opens the desktop's save dialog, in Italian, in the pictures folder
# with the season's name; Return saves the canvas as the screen shows it,
# with the season and the program's version in the PNG, and nothing else is
# written. A name that exists and is refused, or a cancel, leaves the file
# as it was.
case_save_copy_keys() {
  needs x
  local pictures; pictures=$(pictures_folder Immagini)
  start_program
  open_season 0
  fill_and_check 10 1 filled >/dev/null
  colouring_aside
  screenshot "$CASE_DIR/shots/before-save.png" "$COLOUR_ID"
  local before=$CASE_DIR/home-before.txt
  home_files "$before"

  press_key "$COLOUR_ID" ctrl+s
  local dialog; dialog=$(wait_window "$PROGRAM_PID" "$SAVE_TITLE" 10)
  screenshot_painted "$CASE_DIR/shots/save-dialog.png" "$dialog" || fail "the save dialog shows nothing"
  press_key "$dialog" Return
  wait_window_gone "$PROGRAM_PID" "$SAVE_TITLE" || fail "the save dialog stays open after Return"
  local saved=$pictures/Primavera.png
  [[ -f $saved ]] || fail "nothing saved as $saved: $(home_written "$before")"
  same_canvas "$saved" before-save
  [[ $(identify -format '%[Title]' "$saved") == Primavera ]] || fail "the PNG's title is \"$(identify -format '%[Title]' "$saved")\""
  [[ $(identify -format '%[Software]' "$saved") =~ ^Brindolia\ [0-9]{4}\.[0-9]+$ ]] \
    || fail "the PNG names its program \"$(identify -format '%[Software]' "$saved")\""
  local written; written=$(home_written "$before")
  [[ $(grep -c . <<<"$written") == 1 && $written == *"$saved "* ]] || fail "written besides the picture: $written"
  canvas_shows after-save before-save

  # A name that exists and is refused, then a cancel: the file stays.
  cp "$saved" "$CASE_DIR/saved-first.png"
  fill_and_check 3 1 more >/dev/null
  home_files "$before"
  press_key "$COLOUR_ID" ctrl+s
  dialog=$(wait_window "$PROGRAM_PID" "$SAVE_TITLE" 10)
  press_key "$dialog" Return
  # The dialog's own question, over it, with its title: No is the default.
  local deadline=$((SECONDS + 10)) question=
  while ((SECONDS < deadline)); do
    question=$(xdotool search --all --onlyvisible --pid "$PROGRAM_PID" --name "^$SAVE_TITLE\$" 2>/dev/null | grep -vx "$dialog" | head -1)
    [[ -n $question ]] && break
    sleep 0.1
  done
  [[ -n $question ]] || fail "no question before replacing $saved"
  press_key "$question" Return
  sleep 0.3
  window_shown "$PROGRAM_PID" "$SAVE_TITLE" || fail "refusing to replace the file closed the dialog"
  press_key "$dialog" Escape
  wait_window_gone "$PROGRAM_PID" "$SAVE_TITLE" || fail "the save dialog stays open after Escape"
  cmp -s "$saved" "$CASE_DIR/saved-first.png" || fail "a refused and cancelled save changed $saved"
  written=$(home_written "$before")
  [[ -z $written ]] || fail "a cancelled save wrote: $written"
  window_gone "$PROGRAM_PID" Pintallo || fail "a cancelled save showed a message"
}

# A save into a read-only folder says why in an Italian message box, writes
# nothing anywhere, and leaves the program and the canvas as they were.
case_save_read_only_folder() {
  needs x
  local pictures; pictures=$(pictures_folder Immagini)
  local locked=$pictures/sola-lettura
  mkdir -p "$locked"
  read_only_for_program "$locked"
  start_program
  open_season 3
  fill_and_check 11 1 filled >/dev/null
  colouring_aside
  screenshot "$CASE_DIR/shots/before-save.png" "$COLOUR_ID"
  local before=$CASE_DIR/home-before.txt
  home_files "$before"

  press_key "$COLOUR_ID" ctrl+s
  local dialog; dialog=$(wait_window "$PROGRAM_PID" "$SAVE_TITLE" 10)
  press_key "$dialog" ctrl+a
  xdotool type --delay 20 "$locked/Inverno.png"
  xdotool key Return
  local box; box=$(wait_window "$PROGRAM_PID" Pintallo 10)
  screenshot_painted "$CASE_DIR/shots/failed-save.png" "$box" || fail "the message box shows nothing"
  note "the message: shots/failed-save.png"
  press_key "$box" Return
  wait_window_gone "$PROGRAM_PID" Pintallo || fail "the message stays after OK"
  window_gone "$PROGRAM_PID" "$SAVE_TITLE" || fail "the save dialog is back after the message"
  alive "$PROGRAM_PID" || fail "the program ended"
  local written; written=$(home_written "$before")
  [[ -z $written ]] || fail "a failed save wrote: $written"
  [[ -z $(ls -A "$locked") ]] || fail "the read-only folder holds $(ls -A "$locked")"
  canvas_shows after-save before-save
}

# Ctrl+C puts the canvas, as the screen shows it, on the X11 clipboard as a
# PNG image that another program reads.
case_copy_to_clipboard() {
  needs x
  command -v xclip >/dev/null || skip "xclip is not installed"
  start_program
  open_season 1
  fill_and_check 3 1 filled >/dev/null
  screenshot "$CASE_DIR/shots/copied.png" "$COLOUR_ID"
  press_key "$COLOUR_ID" ctrl+c
  local deadline=$((SECONDS + 5))
  until xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png; do
    ((SECONDS < deadline)) || fail "the clipboard offers no image/png: $(xclip -selection clipboard -t TARGETS -o 2>&1 | tr '\n' ' ')"
    sleep 0.1
  done
  xclip -selection clipboard -t image/png -o >"$CASE_DIR/clipboard.png" || fail "xclip read nothing"
  same_canvas "$CASE_DIR/clipboard.png" copied
  canvas_shows after-copy copied
}

# A page left by the back arrow, the close box, or another season chosen
# from the main window comes back: reopened, the season shows a clean page,
# Ctrl+Z shows the page as it was left, pixel for pixel, and Ctrl+Y clears
# it again.
case_page_comes_back() {
  needs x
  start_program
  open_season 1
  screenshot "$CASE_DIR/shots/clean.png" "$COLOUR_ID"
  local way
  for way in back close other; do
    fill_and_check 10 1 "$way-red" >/dev/null
    fill_and_check 3 1 "$way-left" >/dev/null
    case $way in
      back)
        click "$COLOUR_ID" "${BACK_XY[@]}"
        wait_window_gone "$PROGRAM_PID" "$COLOUR_TITLE" || fail "the back button left the window open"
        ;;
      close)
        close_box "$COLOUR_ID"
        wait_window_gone "$PROGRAM_PID" "$COLOUR_TITLE" || fail "the close box left the window open"
        ;;
      other)
        # Aside, right of the main window's season buttons, so that they
        # can be reached; choosing a season centres it again.
        colouring_aside 700 0
        open_season 2
        wait_centred "$COLOUR_ID"
        colouring_aside 700 0
        ;;
    esac
    open_season 1
    canvas_shows "$way-reopened" clean
    press_key "$COLOUR_ID" ctrl+z
    canvas_shows "$way-undone" "$way-left"
    press_key "$COLOUR_ID" ctrl+z
    canvas_shows "$way-nothing-older" "$way-left"
    press_key "$COLOUR_ID" ctrl+y
    canvas_shows "$way-redone" clean
  done
}

# ---- Without a mouse ------------------------------------------------------

# count_near PNG R,G,B: how many pixels have nearly that colour (a printed
# page's colours may be a step off).
count_near() {
  convert "$1" -fuzz 2% -fill black +opaque "rgb($2)" -fill white -opaque "rgb($2)" -format '%[fx:round(mean*w*h)]' info:
}

# tree_has TREE LINE...: the client's tree (a file in the case folder) holds
# each line, as "role | name | actions: ...", from its start.
tree_has() {
  local tree=$CASE_DIR/$1 want; shift
  for want in "$@"; do
    sed 's/^ *//' "$tree" | grep -qxF -- "$want" || grep -q "^ *$(printf '%s' "$want" | sed 's/[][\.*^$/]/\\&/g') |" "$tree" \
      || fail "the accessible tree $1 has no \"$want\": $(tr '\n' '/' <"$tree")"
  done
}

# A whole visit by an assistive technology alone (a screen reader or a
# switch device on AT-SPI): every control that a click works on is pressed
# through its accessible action, and what the program tells is read back:
# a season, a pencil with the indicator naming its colour, a fill of the
# area the canvas describes, seen on the screen, the print, back, and the
# exit question answered through its Yes button. The accessible trees of
# the three windows are kept in the case folder.
case_accessible_visit() {
  needs x a11y cups
  PROGRAM_A11Y=1
  start_program
  MAIN_ID=$(wait_window "$PROGRAM_PID" "$MAIN_TITLE")
  a11y "$PROGRAM_PID" wait "push button" "Pintallo l'Inverno" || fail "the main window's buttons are not on the accessibility bus"
  a11y "$PROGRAM_PID" tree >"$CASE_DIR/tree-main.txt"
  cat "$CASE_DIR/tree-main.txt"
  local season
  for season in "Pintallo la Primavera" "Pintallo l'Estate" "Pintallo l'Autunno" "Pintallo l'Inverno"; do
    tree_has tree-main.txt "push button | $season | actions: Press, SetFocus"
  done
  tree_has tree-main.txt "frame | $MAIN_TITLE | actions: -" "menu item | File | actions: ShowMenu"
  [[ $(a11y "$PROGRAM_PID" focused) == "push button | Pintallo l'Inverno" ]] \
    || fail "the focus at start is on $(a11y "$PROGRAM_PID" focused), not the winter button"

  a11y "$PROGRAM_PID" do "push button" "Pintallo la Primavera" Press || fail "no press action on the spring button"
  COLOUR_ID=$(wait_window "$PROGRAM_PID" "$COLOUR_TITLE" 10)
  a11y "$PROGRAM_PID" wait frame "$COLOUR_TITLE" || fail "the colouring window is no frame on the accessibility bus"
  a11y "$PROGRAM_PID" tree >"$CASE_DIR/tree-colouring.txt"
  cat "$CASE_DIR/tree-colouring.txt"
  local pencil
  for pencil in marrone arancione blu "rosa salmone" gialla "grigio chiaro" grigia "verde oliva" "rosa chiaro" \
                rossa "verde scuro" verde bianca "azzurro chiaro"; do
    tree_has tree-colouring.txt "push button | Matita $pencil"
    grep -q "push button | Matita $pencil | actions: Press" "$CASE_DIR/tree-colouring.txt" || fail "the pencil \"Matita $pencil\" cannot be pressed"
  done
  tree_has tree-colouring.txt "frame | $COLOUR_TITLE | actions: -" "image | Colore attuale: nero | actions: -" \
    "push button | Indietro | actions: Press, SetFocus" "push button | Ricomincia | actions: Press, SetFocus" \
    "push button | Stampa | actions: Press, SetFocus" "canvas | Disegno da colorare"
  grep -q "^ *canvas | Disegno da colorare | actions: Press, NextArea, PreviousArea, SetFocus | Cursore sul punto " "$CASE_DIR/tree-colouring.txt" \
    || fail "the canvas has not its actions and description"

  # A pencil: the indicator names its colour. The blue pencil's picture
  # shows azure, so that its blue on the printed page can only be the fill.
  a11y "$PROGRAM_PID" do "push button" "Matita blu" Press || fail "the blue pencil has no press action"
  a11y "$PROGRAM_PID" wait image "Colore attuale: blu" 5 || fail "the indicator does not name the blue colour"

  # The canvas: from the area under the cursor to the next white one, then
  # a fill there, seen on the screen at the point the canvas describes.
  local canvas="Disegno da colorare" description x y i found=
  note "canvas: $(a11y "$PROGRAM_PID" get canvas "$canvas" description)"
  for i in $(seq 100); do
    a11y "$PROGRAM_PID" do canvas "$canvas" NextArea || fail "the canvas has no action NextArea"
    description=$(a11y "$PROGRAM_PID" get canvas "$canvas" description)
    # White, and large enough to show on a printed page.
    [[ $description =~ ^Cursore\ sul\ punto\ ([0-9]+),\ ([0-9]+):\ area\ bianca\ di\ ([0-9]+)\ punti ]] \
      && ((BASH_REMATCH[3] >= 2000)) && found=1 && break
  done
  [[ -n $found ]] || fail "no large white area reached: $description"
  x=${BASH_REMATCH[1]} y=${BASH_REMATCH[2]}
  note "canvas: $description"
  screenshot "$CASE_DIR/shots/before-fill.png" "$COLOUR_ID"
  [[ $(pixel "$CASE_DIR/shots/before-fill.png" "$x" "$y") == 255,255,255 ]] || fail "the canvas shows no white at $x,$y"
  a11y "$PROGRAM_PID" do canvas "$canvas" Press || fail "the canvas has no press action"
  local mark; mark=$(now_ms)
  within "$mark" 5000 "the fill shows at $x,$y" shows_colour "$COLOUR_ID" "$x" "$y" "${PENCIL_RGB[3]}"
  [[ $(a11y "$PROGRAM_PID" get canvas "$canvas" description) == *"area blu di"* ]] || fail "the canvas does not describe the filled area as blue"

  # Print, back.
  a11y "$PROGRAM_PID" do "push button" Stampa Press || fail "the print button has no press action"
  local pdf; pdf=$(wait_pdfs 1 60) || fail "no PDF came out of the default printer"
  pdf_render "$pdf" "$CASE_DIR/page.png"
  (($(count_near "$CASE_DIR/page.png" "${PENCIL_RGB[3]}") > 1000)) || fail "the printed page does not show the fill"
  a11y "$PROGRAM_PID" do "push button" Indietro Press || fail "the back button has no press action"
  wait_window_gone "$PROGRAM_PID" "$COLOUR_TITLE" || fail "the back button left the colouring window open"
  a11y "$PROGRAM_PID" gone frame "$COLOUR_TITLE" 5 || fail "the colouring window is still on the accessibility bus"

  # The exit: the File menu opened and its item pressed through their
  # actions. The press waits for the answer, so it runs aside.
  a11y "$PROGRAM_PID" do "menu item" File ShowMenu || fail "the File menu cannot be opened"
  a11y "$PROGRAM_PID" wait "menu item" Esci 5 || fail "the File menu shows no Esci"
  a11y "$PROGRAM_PID" do "menu item" Esci Press >"$CASE_DIR/esci.log" 2>&1 &
  local presser=$!
  CLEANUP_COMMANDS+=("kill $presser 2>/dev/null; wait $presser 2>/dev/null")
  wait_window "$PROGRAM_PID" Uscita 10 >/dev/null
  a11y "$PROGRAM_PID" wait "push button" "Sì" 5 || fail "the exit question has no Yes button on the accessibility bus"
  a11y "$PROGRAM_PID" tree >"$CASE_DIR/tree-question.txt"
  cat "$CASE_DIR/tree-question.txt"
  a11y "$PROGRAM_PID" do "push button" "Sì" Press || fail "the Yes button has no press action"
  wait_exit "$PROGRAM_PID" 10 || fail "the program still runs 10 s after Yes"
}

# The whole canvas that the bars leave in view: x y w h.
CANVAS_IN_VIEW=(25 25 503 431)

# same_page SHOT SEASON: the canvas in view on a screenshot of the
# colouring window is that season's page as the art folder holds it (but
# for the white dot lying over it).
same_page() {
  local crop=503x431+25+25 diff
  convert "$E2E_DIR/../../art/$2.bmp" -crop "$crop" +repage "$CASE_DIR/shots/$2-page.png"
  convert "$CASE_DIR/shots/$1.png" -crop "$crop" +repage "$CASE_DIR/shots/$1-page.png"
  diff=$(compare -metric AE "$CASE_DIR/shots/$2-page.png" "$CASE_DIR/shots/$1-page.png" null: 2>&1 || true)
  ((diff <= 1)) || fail "the colouring window shows another page than $2 ($diff pixels differ)"
}

# colour_in SHOT X Y W H R,G,B: pixels of a colour in a part of a screenshot.
colour_in() {
  convert "$CASE_DIR/shots/$1.png" -crop "$4x$5+$2+$3" +repage "$CASE_DIR/shots/part.png"
  count_colour "$CASE_DIR/shots/part.png" "$6"
}

# shows_count WINDOW X Y W H R,G,B N: the window shows exactly N pixels of
# that colour in that part.
shows_count() {
  screenshot "$CASE_DIR/shots/poll.png" "$1" && (($(colour_in poll "$2" "$3" "$4" "$5" "$6") == $7))
}

# A whole visit with the keyboard alone: the winter button has the focus and
# its mark from the start, Return opens its page; in the colouring window
# Tab reaches the palette, the arrows a pencil and Return chooses it; Tab
# reaches the canvas, whose cursor the arrows move onto a white area and
# Space fills; Page Down jumps to the next area and Return fills it; Ctrl+Z
# takes that back; print, "Ricomincia" and back by Shift+Tab and Return or
# Space; the autumn page by Tab and Enter; the exit question from the menu.
case_keyboard_visit() {
  needs x cups
  start_program
  MAIN_ID=$(wait_window "$PROGRAM_PID" "$MAIN_TITLE")
  local w h menu
  read -r w h < <(inner_size "$MAIN_ID")
  menu=$((h - MAIN_CLIENT_H))
  screenshot_painted "$CASE_DIR/shots/main.png" "$MAIN_ID" || fail "the main window shows nothing"
  # The focus mark: a black ring just inside the winter button's bevel,
  # none on the autumn button.
  [[ $(pixel "$CASE_DIR/shots/main.png" 211 $((menu + 364))) == 0,0,0 ]] || fail "no focus mark on the winter button at start"
  [[ $(pixel "$CASE_DIR/shots/main.png" 211 $((menu + 276))) == 192,192,192 ]] || fail "a focus mark on the autumn button"

  press_key "$MAIN_ID" Return
  COLOUR_ID=$(wait_window "$PROGRAM_PID" "$COLOUR_TITLE" 10)
  screenshot_painted "$CASE_DIR/shots/winter.png" "$COLOUR_ID" || fail "the colouring window shows nothing"
  within "$(now_ms)" 5000 "the winter page shows" same_page_quiet winter winter
  convert "$CASE_DIR/shots/winter.png" -crop 145x33+376+472 +repage "$CASE_DIR/shots/indicator-black.png"
  # The first stop is the back button, with its mark.
  within "$(now_ms)" 3000 "the back button shows its focus mark" shows_colour "$COLOUR_ID" 688 496 0,0,0

  # The palette: Tab to its first pencil, Down twice to the blue one, Return.
  press_key "$COLOUR_ID" Tab Tab Tab Down Down
  within "$(now_ms)" 3000 "the blue pencil shows its focus mark" shows_colour "$COLOUR_ID" 600 74 0,0,0
  screenshot "$CASE_DIR/shots/palette.png" "$COLOUR_ID"
  [[ $(pixel "$CASE_DIR/shots/palette.png" 600 108) != 0,0,0 ]] || fail "a focus mark on the pencil below the blue one"
  local blue=${PENCIL_RGB[3]}
  press_key "$COLOUR_ID" Return
  # The blue pencil's picture goes to the indicator.
  within "$(now_ms)" 3000 "the indicator changes" indicator_changed

  # The canvas: its cursor in the middle, moved onto a white area, Space.
  press_key "$COLOUR_ID" Tab
  within "$(now_ms)" 3000 "the canvas cursor shows" shows_colour "$COLOUR_ID" 278 240 0,0,0
  screenshot "$CASE_DIR/shots/cursor.png" "$COLOUR_ID"
  [[ $(pixel "$CASE_DIR/shots/cursor.png" 279 240),$(pixel "$CASE_DIR/shots/cursor.png" 280 240) == 255,255,255,0,0,0 ]] \
    || fail "the cursor's rings are not round the middle of the canvas"
  local x y
  read -r x y < <(find_white_area "$CASE_DIR/shots/winter.png" "${VISIBLE_CANVAS[@]}") || fail "no white area on the page"
  press_key "$COLOUR_ID" $(cursor_keys 276 240 "$x" "$y") space
  within "$(now_ms)" 3000 "the fill at $x,$y" shows_colour "$COLOUR_ID" "$x" "$y" "$blue"
  # Counted with the focus on the palette, where the cursor's mark is gone.
  press_key "$COLOUR_ID" shift+Tab
  within "$(now_ms)" 3000 "the cursor's mark goes with the focus" shows_colour "$COLOUR_ID" $((x + 2)) "$y" "$blue"
  screenshot "$CASE_DIR/shots/filled.png" "$COLOUR_ID"
  local filled; filled=$(colour_in filled "${CANVAS_IN_VIEW[@]}" "$blue")

  # Back on the canvas, the cursor where it was: Page Down and Return fill
  # the next area too (counted from the palette again); Ctrl+Z takes it back.
  press_key "$COLOUR_ID" Tab Next Return shift+Tab
  within "$(now_ms)" 3000 "the next area fills" more_of "$blue" "$filled"
  press_key "$COLOUR_ID" ctrl+z
  within "$(now_ms)" 3000 "Ctrl+Z takes the second fill back" shows_count "$COLOUR_ID" "${CANVAS_IN_VIEW[@]}" "$blue" "$filled"

  # Print: Shift+Tab from the palette to the print button, Return.
  press_key "$COLOUR_ID" shift+Tab Return
  local pdf; pdf=$(wait_pdfs 1 60) || fail "no PDF came out of the default printer"
  pdf_render "$pdf" "$CASE_DIR/page.png"
  (($(count_near "$CASE_DIR/page.png" "$blue") > 1000)) || fail "the printed page does not show the fill"
  # "Ricomincia" with Space, the back button with Return.
  press_key "$COLOUR_ID" shift+Tab space
  within "$(now_ms)" 3000 "the restart clears the fill" shows_colour "$COLOUR_ID" "$x" "$y" 255,255,255
  press_key "$COLOUR_ID" shift+Tab Return
  wait_window_gone "$PROGRAM_PID" "$COLOUR_TITLE" || fail "Return on the back button left the colouring window open"

  # The main window again: its focus where it was; Tab to autumn, Enter.
  press_key "$MAIN_ID" Tab KP_Enter
  COLOUR_ID=$(wait_window "$PROGRAM_PID" "$COLOUR_TITLE" 10)
  within "$(now_ms)" 5000 "the autumn page shows" same_page_quiet autumn autumn
  press_key "$COLOUR_ID" Return
  wait_window_gone "$PROGRAM_PID" "$COLOUR_TITLE" || fail "Return on the back button left the colouring window open"
  open_menu "$MAIN_ID" && xdotool key e
  local box; box=$(wait_window "$PROGRAM_PID" Uscita 10)
  answer_question "$box" yes
  wait_exit "$PROGRAM_PID" 10 || fail "the program still runs 10 s after Yes"
}

# same_page_quiet SHOT SEASON: same_page on a fresh screenshot, true or false.
same_page_quiet() {
  screenshot "$CASE_DIR/shots/$1.png" "$COLOUR_ID" && (same_page "$1" "$2") >/dev/null 2>&1
}

# indicator_changed: the indicator shows the blue pencil's picture, which
# has azure where the black pencil has black.
indicator_changed() {
  screenshot "$CASE_DIR/shots/indicator.png" "$COLOUR_ID"
  convert "$CASE_DIR/shots/indicator.png" -crop 145x33+376+472 +repage "$CASE_DIR/shots/indicator-part.png"
  [[ $(compare -metric AE "$CASE_DIR/shots/indicator-part.png" "$CASE_DIR/shots/indicator-black.png" null: 2>&1 || true) != 0 ]]
}

# more_of R,G,B N: the canvas in view shows more than N pixels of the colour.
more_of() {
  screenshot "$CASE_DIR/shots/poll.png" "$COLOUR_ID" && (($(colour_in poll "${CANVAS_IN_VIEW[@]}" "$1") > $2))
}

# cursor_keys X0 Y0 X Y: the arrow keys that take the canvas cursor from
# one point to the other, ten pixels with Shift, then one at a time.
cursor_keys() {
  local dx=$(($3 - $1)) dy=$(($4 - $2)) keys=() i
  local h=Right v=Down
  ((dx < 0)) && h=Left dx=$((-dx))
  ((dy < 0)) && v=Up dy=$((-dy))
  for ((i = 0; i < dx / 10; i++)); do keys+=("shift+$h"); done
  for ((i = 0; i < dx % 10; i++)); do keys+=("$h"); done
  for ((i = 0; i < dy / 10; i++)); do keys+=("shift+$v"); done
  for ((i = 0; i < dy % 10; i++)); do keys+=("$v"); done
  echo "${keys[@]}"
}

# line_edges SHOT X Y LENGTH across|down: along a line of device pixels of
# a screenshot (from X,Y to the right, or downwards), the first edge from
# black to white and the first from white to black with two pixels of one
# colour on each side: "POSITION FROM TO" each, POSITION the last pixel
# before the edge (an x across, a y down), FROM and TO black or white.
line_edges() {
  local shot=$1 x=$2 y=$3 len=$4 dir=$5 geometry
  if [[ $dir == across ]]; then geometry="${len}x1+$x+$y"; else geometry="1x$len+$x+$y"; fi
  convert "$shot" -crop "$geometry" +repage -depth 8 txt:- | awk -v start=$([[ $dir == across ]] && echo "$x" || echo "$y") -v dir="$dir" '
    /^#/ { next }
    {
      split($1, p, /[,:]/)
      i = (dir == "across") ? p[1] : p[2]
      c[i] = ($3 == "#000000") ? "black" : ($3 == "#FFFFFF") ? "white" : "other"
      if (i > n) n = i
    }
    END {
      for (i = 1; i + 2 <= n; i++) {
        a = c[i]; b = c[i + 1]
        if (a == "other" || b == "other" || a == b || c[i - 1] != a || c[i + 2] != b || (a b) in seen) continue
        seen[a b] = 1
        print start + i, a, b
      }
    }'
}

# press_on_screen X Y: a click of the left button at a point of the screen.
press_on_screen() { xdotool mousemove --sync "$1" "$2" click 1; }

# screen_pixel_is X Y R,G,B: the screen shows that colour at the point.
screen_pixel_is() { screenshot "$CASE_DIR/shots/screen-poll.png" && [[ $(pixel "$CASE_DIR/shots/screen-poll.png" "$1" "$2") == "$3" ]]; }

# At a display scale above 1 a pixel of the drawing covers more than one
# pixel of the screen. On each side of the edges of the page's outlines,
# across and down, a press on either of the two screen pixels next to the
# edge fills the area whose colour the screen shows under the pointer: the
# pixel pressed turns red, the one across the edge keeps its colour.
scaled_presses() {
  local scale=$1
  needs x
  PROGRAM_SCALE=$scale
  start_program
  MAIN_ID=$(wait_window "$PROGRAM_PID" "$MAIN_TITLE")
  press_key "$MAIN_ID" Return # the winter page: the first season has the focus
  COLOUR_ID=$(wait_window "$PROGRAM_PID" "$COLOUR_TITLE" 10)
  local ox oy sw sh
  read -r sw sh < <(screen_size)
  # At this scale the window is larger than the test's screen, and centred
  # it reaches past every edge; Xvfb then leaves it black at 1.5 until it
  # moves. At the top left, the canvas is on the screen.
  xdotool windowmove --sync "$COLOUR_ID" 0 0 >/dev/null 2>&1 || xdotool windowmove "$COLOUR_ID" 0 0
  read -r ox oy < <(xwininfo -id "$COLOUR_ID" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
  device() { awk -v v="$1" -v s="$scale" -v o="$2" 'BEGIN { printf "%d", o + int((v + 0.5) * s) }'; }
  note "colouring window's client area at $ox,$oy on a ${sw}x${sh} screen, scale $scale"
  # The red pencil, from the keyboard: the palette lies past the screen's edge.
  press_key "$COLOUR_ID" Tab Tab Tab Down Down Down Down Down Down Down Down Down Return
  local red=${PENCIL_RGB[10]}
  # The canvas in view that the screen shows, in screen pixels, a little inside.
  local x0 y0 x1 y1
  x0=$(device 30 "$ox") y0=$(device 30 "$oy") x1=$(device 520 "$ox") y1=$(device 450 "$oy")
  ((x0 < 0)) && x0=0
  ((y0 < 0)) && y0=0
  ((x1 >= sw)) && x1=$((sw - 1))
  ((y1 >= sh)) && y1=$((sh - 1))
  local mx=$(((x0 + x1) / 2)) my=$(((y0 + y1) / 2))
  screenshot_painted "$CASE_DIR/shots/window.png" "$COLOUR_ID" || fail "the colouring window shows nothing"
  local shot=$CASE_DIR/shots/page.png edges=() line
  screenshot "$shot"
  while read -r line; do edges+=("across $my $line"); done < <(line_edges "$shot" "$x0" "$my" $((x1 - x0)) across)
  while read -r line; do edges+=("down $mx $line"); done < <(line_edges "$shot" "$mx" "$y0" $((y1 - y0)) down)
  ((${#edges[@]} == 4)) || fail "found ${#edges[@]} of the 4 kinds of edges on the page: ${edges[*]}"
  local edge dir at pos from to k p px py ax ay expect keep
  for edge in "${edges[@]}"; do
    read -r dir at pos from to <<<"$edge"
    # Two screen pixels on the near side of the edge, two on the far side.
    for k in -1 0 1 2; do
      p=$((pos + k))
      if [[ $dir == across ]]; then px=$p py=$at; else px=$at py=$p; fi
      # The pixel across the edge from the one pressed.
      if ((k <= 0)); then expect=$from keep=$to a=$((pos + 1)); else expect=$to keep=$from a=$pos; fi
      if [[ $dir == across ]]; then ax=$a ay=$at; else ax=$at ay=$a; fi
      local was; was=$([[ $expect == black ]] && echo 0,0,0 || echo 255,255,255)
      local stays; stays=$([[ $keep == black ]] && echo 0,0,0 || echo 255,255,255)
      press_on_screen "$px" "$py"
      within "$(now_ms)" 5000 "$dir edge at $pos, screen pixel $px,$py ($expect) fills" screen_pixel_is "$px" "$py" "$red"
      [[ $(pixel "$CASE_DIR/shots/screen-poll.png" "$ax" "$ay") == "$stays" ]] \
        || fail "a press at $px,$py ($expect) filled the $keep area across the edge too: $ax,$ay shows $(pixel "$CASE_DIR/shots/screen-poll.png" "$ax" "$ay")"
      press_key "$COLOUR_ID" ctrl+z
      within "$(now_ms)" 5000 "Ctrl+Z takes the fill back" screen_pixel_is "$px" "$py" "$was"
    done
  done
}

case_scaled_presses_1_5() { scaled_presses 1.5; }
case_scaled_presses_2() { scaled_presses 2; }
