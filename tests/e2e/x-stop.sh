#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
set -uo pipefail
source "$(dirname "$0")/lib.sh"
stop_pidfile "$E2E_STATE/x/openbox.pid" openbox
stop_pidfile "$E2E_STATE/x/xvfb.pid" Xvfb
rm -f "$E2E_STATE/x.env"
