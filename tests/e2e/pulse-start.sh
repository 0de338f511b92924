#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a private PulseAudio daemon for the test run: its own runtime
# folder and socket, no default configuration, one null sink whose monitor
# the cases record. Writes pulse.env (PULSE_SERVER, sink) or pulse.skip.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
dir=$E2E_STATE/pulse
bash "$(dirname "$0")/pulse-stop.sh"  # leftovers of an interrupted run
rm -rf "$dir" "$E2E_STATE/pulse.env" "$E2E_STATE/pulse.skip"
mkdir -p "$dir/runtime" "$dir/home" "$dir/config"
chmod 0700 "$dir/runtime"

skip_service() { echo "$1" >"$E2E_STATE/pulse.skip"; echo "pulse: not started: $1"; exit 0; }
for tool in pulseaudio pactl parec; do
  command -v "$tool" >/dev/null || skip_service "$tool is not installed"
done

socket=$dir/native
sink=brindolia_null
HOME=$dir/home XDG_RUNTIME_DIR=$dir/runtime XDG_CONFIG_HOME=$dir/config PULSE_RUNTIME_PATH=$dir/runtime \
  pulseaudio --daemonize=no -n --use-pid-file=no --exit-idle-time=-1 --disable-shm=yes \
    --system=false --log-target=stderr \
    --load="module-native-protocol-unix socket=$socket auth-anonymous=1" \
    --load="module-null-sink sink_name=$sink rate=44100 channels=2" \
    --load="module-always-sink" \
    >"$dir/pulseaudio.log" 2>&1 &
echo $! >"$dir/pulseaudio.pid"

export PULSE_SERVER=unix:$socket
for _ in $(seq 300); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$(cat "$dir/pulseaudio.pid")" 2>/dev/null || break
  sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
  reason=$(grep -E '^E:' "$dir/pulseaudio.log" | tail -2 | tr '\n' ' ')
  bash "$(dirname "$0")/pulse-stop.sh"
  skip_service "pulseaudio did not start: ${reason:-no answer on $socket}"
fi
pactl set-default-sink "$sink"

cat >"$E2E_STATE/pulse.env" <<ENV
export PULSE_SERVER=$PULSE_SERVER
export E2E_SINK=$sink
ENV
echo "pulse: PulseAudio on $socket with null sink $sink"
