#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a private X server (Xvfb, 1024 x 768) with the openbox window
# manager for the test run. Writes x.env (DISPLAY) or x.skip (the reason).
set -uo pipefail
source "$(dirname "$0")/lib.sh"
dir=$E2E_STATE/x
bash "$(dirname "$0")/x-stop.sh"  # leftovers of an interrupted run
rm -rf "$dir" "$E2E_STATE/x.env" "$E2E_STATE/x.skip"
mkdir -p "$dir"

skip_service() { echo "$1" >"$E2E_STATE/x.skip"; echo "x: not started: $1"; exit 0; }
for tool in Xvfb openbox xdotool xwininfo xwd convert; do
  command -v "$tool" >/dev/null || skip_service "$tool is not installed"
done

# Xvfb picks a free display itself and reports its number on the fd given.
exec 3>"$dir/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -auth "$dir/none" >"$dir/xvfb.log" 2>&1 &
echo $! >"$dir/xvfb.pid"
exec 3>&-
for _ in $(seq 300); do
  [[ -s $dir/display ]] && break
  sleep 0.1
done
[[ -s $dir/display ]] || { bash "$(dirname "$0")/x-stop.sh"; skip_service "Xvfb did not start: $(tail -2 "$dir/xvfb.log" | tr '\n' ' ')"; }
export DISPLAY=:$(head -1 "$dir/display")

# A new Xvfb may turn a first client away while it resets (openbox then
# says it cannot open the display): a window manager that ends at once is
# started again, three times at most.
for _ in 1 2 3; do
  HOME=$dir XDG_CONFIG_HOME=$dir/config openbox --sm-disable >>"$dir/openbox.log" 2>&1 &
  echo $! >"$dir/openbox.pid"
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break 2
    kill -0 "$(cat "$dir/openbox.pid")" 2>/dev/null || break
    sleep 0.1
  done
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
  || { bash "$(dirname "$0")/x-stop.sh"; skip_service "openbox did not start"; }

echo "export DISPLAY=$DISPLAY" >"$E2E_STATE/x.env"
echo "x: Xvfb with openbox on $DISPLAY"
