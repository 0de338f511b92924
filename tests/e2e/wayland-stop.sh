#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
set -uo pipefail
source "$(dirname "$0")/lib.sh"
# weston ends its XWayland and its helpers itself.
stop_pidfile "$E2E_STATE/wayland/keeper.pid" xprop
stop_pidfile "$E2E_STATE/wayland/weston.pid" weston
stop_pidfile "$E2E_STATE/wayland/xvfb.pid" Xvfb
rm -f "$E2E_STATE/wayland.env"
