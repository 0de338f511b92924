#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Stops the private scheduler started by cups-start.sh, and only that one.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
dir=$E2E_STATE/cups
stop_pidfile "$dir/cupsd.pid" cupsd
rm -f "$E2E_STATE/cups.env"
