#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Stops the private scheduler started by cups-start.sh, and only that one,
# and removes the folder it shared with lp.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
state=$E2E_STATE/cups
stop_pidfile "$state/cupsd.pid" cupsd
if [[ -f $state/shared ]]; then
  shared=$(cat "$state/shared")
  # Only a folder of the kind cups-start.sh makes.
  [[ $shared =~ ^/tmp/brindolia-cups\.[A-Za-z0-9]{8}$ && -d $shared && ! -L $shared ]] && rm -rf "$shared"
  rm -f "$state/shared"
fi
rm -f "$E2E_STATE/cups.env"
