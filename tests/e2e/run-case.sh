#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one end-to-end case: run-case.sh NAME calls case_NAME from cases.sh
# in a sandbox of its own (home, runtime folder, temporary folder, working
# folder). Exit 0 passed, 77 skipped (the reason is printed), else failed.
set -euo pipefail
E2E_DIR=$(cd "$(dirname "$0")" && pwd)
source "$E2E_DIR/lib.sh"
source "$E2E_DIR/driver.sh"
source "$E2E_DIR/cases.sh"

name=$1
declare -F "case_$name" >/dev/null || { echo "no case $name" >&2; exit 2; }

CASE_DIR=$E2E_STATE/cases/$name
rm -rf "$CASE_DIR"
mkdir -p "$CASE_DIR"/{home,runtime,tmp,cwd,shots}
chmod 0700 "$CASE_DIR/runtime"
trap case_cleanup EXIT
"case_$name"
echo "PASS: $name"
