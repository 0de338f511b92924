#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
set -uo pipefail
source "$(dirname "$0")/lib.sh"
dir=$E2E_STATE/a11y
# The registry and anything else the accessibility bus started, then the
# bus, its launcher and the session bus.
if [[ -f $dir/a11y-bus.pid ]]; then
  for child in $(ps -o pid= --ppid "$(cat "$dir/a11y-bus.pid")" 2>/dev/null); do
    name=$(cat /proc/"$child"/comm 2>/dev/null) || continue
    echo "$child" >"$dir/child.pid"
    stop_pidfile "$dir/child.pid" "$name"
  done
fi
stop_pidfile "$dir/a11y-bus.pid" dbus-daemon
stop_pidfile "$dir/launcher.pid" at-spi-bus-laun
stop_pidfile "$dir/session-bus.pid" dbus-daemon
rm -f "$E2E_STATE/a11y.env"
