#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a private D-Bus session bus and, on it, the accessibility bus
# (at-spi-bus-launcher, with the bus it launches and the registry that bus
# starts) for the test run, so that an assistive technology client (pyatspi)
# can read and drive the program. Writes a11y.env (the session bus, the
# accessibility bus and the client's Python) or a11y.skip (the reason).
set -uo pipefail
source "$(dirname "$0")/lib.sh"
dir=$E2E_STATE/a11y
bash "$(dirname "$0")/a11y-stop.sh"  # leftovers of an interrupted run
rm -rf "$dir" "$E2E_STATE/a11y.env" "$E2E_STATE/a11y.skip"
mkdir -p "$dir/runtime" "$dir/home"
chmod 0700 "$dir/runtime"

skip_service() { echo "$1" >"$E2E_STATE/a11y.skip"; echo "a11y: not started: $1"; exit 0; }
command -v dbus-daemon >/dev/null || skip_service "dbus-daemon is not installed"
command -v dbus-send >/dev/null || skip_service "dbus-send is not installed"
launcher=
for l in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [[ -x $l ]] && launcher=$l && break
done
[[ -n $launcher ]] || skip_service "at-spi-bus-launcher (at-spi2-core) is not installed"
# Debian's pyatspi is a module of the system's Python.
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || skip_service "python3-pyatspi is not installed"

# The session bus: private socket, nothing activated on demand.
cat >"$dir/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$dir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
exec 3>"$dir/address"
dbus-daemon --config-file="$dir/session.conf" --nofork --nopidfile --print-address=3 >"$dir/dbus.log" 2>&1 &
echo $! >"$dir/session-bus.pid"
exec 3>&-
for _ in $(seq 100); do
  [[ -s $dir/address ]] && break
  sleep 0.1
done
[[ -s $dir/address ]] || { bash "$(dirname "$0")/a11y-stop.sh"; skip_service "the session bus did not start: $(tail -2 "$dir/dbus.log" | tr '\n' ' ')"; }
session=$(head -1 "$dir/address")

# The accessibility bus, launched at once and switched on, as a desktop
# with assistive technology turned on has it. No DISPLAY: it leaves the
# X server's root window alone.
env -i PATH=/usr/bin:/bin HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" DBUS_SESSION_BUS_ADDRESS="$session" \
  "$launcher" --launch-immediately --a11y=1 >"$dir/launcher.log" 2>&1 &
echo $! >"$dir/launcher.pid"
a11y=
for _ in $(seq 100); do
  a11y=$(DBUS_SESSION_BUS_ADDRESS=$session dbus-send --session --print-reply=literal --dest=org.a11y.Bus \
    /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' \n')
  [[ -n $a11y ]] && break
  sleep 0.1
done
[[ -n $a11y ]] || { bash "$(dirname "$0")/a11y-stop.sh"; skip_service "the accessibility bus did not start: $(tail -2 "$dir/launcher.log" | tr '\n' ' ')"; }

# The registry answers a client: the desktop can be read.
if ! env -i PATH=/usr/bin:/bin HOME="$dir/home" DBUS_SESSION_BUS_ADDRESS="$session" AT_SPI_BUS_ADDRESS="$a11y" \
    timeout 30 "$python" -c 'import pyatspi; pyatspi.Registry.getDesktop(0).childCount' >"$dir/registry.log" 2>&1; then
  bash "$(dirname "$0")/a11y-stop.sh"
  skip_service "the accessibility registry does not answer: $(tail -2 "$dir/registry.log" | tr '\n' ' ')"
fi
# What the launcher started, so that the stop script stops exactly that:
# its bus, and the registry that bus started.
bus=$(ps -o pid= --ppid "$(cat "$dir/launcher.pid")" | head -1 | tr -d ' ')
[[ -n $bus ]] && echo "$bus" >"$dir/a11y-bus.pid"

cat >"$E2E_STATE/a11y.env" <<ENV
export E2E_SESSION_BUS=$session
export E2E_A11Y_BUS=$a11y
export E2E_A11Y_PYTHON=$python
ENV
echo "a11y: session bus $session, accessibility bus $a11y"
