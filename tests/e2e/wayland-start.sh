#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a private Wayland desktop for the test run: the weston compositor
# with XWayland, its own runtime folder and configuration. weston draws its
# screen into a private Xvfb and takes its pointer and keyboard from there
# (its X11 back end, software rendering): the headless back end has no seat,
# so a Wayland client there gets no input at all, and XWayland ends on the
# first synthetic pointer event. Writes wayland.env (the compositor's
# socket, XWayland's display, the display that shows the compositor's
# screen and its window there) or wayland.skip (the reason).
set -uo pipefail
source "$(dirname "$0")/lib.sh"
dir=$E2E_STATE/wayland
bash "$(dirname "$0")/wayland-stop.sh"  # leftovers of an interrupted run
rm -rf "$dir" "$E2E_STATE/wayland.env" "$E2E_STATE/wayland.skip"
mkdir -p "$dir/runtime"
chmod 0700 "$dir/runtime"

skip_service() { echo "$1" >"$E2E_STATE/wayland.skip"; echo "wayland: not started: $1"; exit 0; }
give_up() { bash "$(dirname "$0")/wayland-stop.sh"; skip_service "$1"; }
for tool in weston Xwayland Xvfb xdotool xwininfo xprop xwd convert; do
  command -v "$tool" >/dev/null || skip_service "$tool is not installed"
done

exec 3>"$dir/screen-display"
# Wider and higher than weston's screen: weston learns where the pointer is
# when it enters its window, so the seat's pointer steps out and in again.
Xvfb -displayfd 3 -screen 0 1088x800x24 -nolisten tcp -auth "$dir/none" >"$dir/xvfb.log" 2>&1 &
echo $! >"$dir/xvfb.pid"
exec 3>&-
for _ in $(seq 300); do
  [[ -s $dir/screen-display ]] && break
  sleep 0.1
done
[[ -s $dir/screen-display ]] || give_up "Xvfb did not start: $(tail -2 "$dir/xvfb.log" | tr '\n' ' ')"
screen=:$(head -1 "$dir/screen-display")

# A plain screen: one colour, no panel, no animations.
cat >"$dir/weston.ini" <<INI
[core]
idle-time=0

[shell]
background-color=0xff103050
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none

[keyboard]
keymap_layout=us
INI

socket=brindolia-wayland
DISPLAY=$screen XDG_RUNTIME_DIR=$dir/runtime HOME=$dir \
  weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 \
    --socket="$socket" --config="$dir/weston.ini" --xwayland --log="$dir/weston.log" \
    >"$dir/weston.out" 2>&1 &
echo $! >"$dir/weston.pid"

xwayland=
for _ in $(seq 300); do
  xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$dir/weston.log" 2>/dev/null | tail -1)
  [[ -S $dir/runtime/$socket && -n $xwayland ]] && break
  kill -0 "$(cat "$dir/weston.pid")" 2>/dev/null || break
  sleep 0.1
done
[[ -S $dir/runtime/$socket ]] || give_up "weston did not start: $(tail -3 "$dir/weston.log" "$dir/weston.out" 2>/dev/null | tr '\n' ' ')"
[[ -n $xwayland ]] || give_up "weston started no XWayland: $(tail -3 "$dir/weston.log" | tr '\n' ' ')"
# XWayland starts with its first client and ends with its last one; a
# client of the fixture's own keeps it for the whole run, as a desktop
# session's own X11 clients do.
DISPLAY=$xwayland timeout 20 xprop -root >/dev/null 2>&1 \
  || give_up "XWayland did not answer on $xwayland: $(tail -3 "$dir/weston.log" | tr '\n' ' ')"
DISPLAY=$xwayland xprop -root -spy _NET_ACTIVE_WINDOW >/dev/null 2>&1 &
echo $! >"$dir/keeper.pid"

# The compositor has the keyboard, and its pointer rests in a corner.
compositor=
for _ in $(seq 100); do
  compositor=$(DISPLAY=$screen xdotool search --class '^Weston Compositor$' 2>/dev/null | head -1)
  [[ -n $compositor ]] && break
  sleep 0.1
done
[[ -n $compositor ]] || give_up "weston shows no window on $screen"
DISPLAY=$screen xdotool windowfocus "$compositor" mousemove 1060 790 mousemove 1023 767 \
  || give_up "weston's window takes no input"

cat >"$E2E_STATE/wayland.env" <<ENV
export E2E_WAYLAND_DISPLAY=$dir/runtime/$socket
export E2E_XWAYLAND_DISPLAY=$xwayland
export E2E_WAYLAND_SCREEN=$screen
export E2E_WAYLAND_WINDOW=$compositor
export E2E_WAYLAND_BACKGROUND=16,48,80
ENV
echo "wayland: weston on $dir/runtime/$socket, XWayland on $xwayland, screen and input on $screen"
