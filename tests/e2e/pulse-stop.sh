#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
set -uo pipefail
source "$(dirname "$0")/lib.sh"
stop_pidfile "$E2E_STATE/pulse/pulseaudio.pid" pulseaudio
rm -f "$E2E_STATE/pulse.env"
