#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program is not linked to the libraries it loads only once its main
# window is up: linked, they and everything they need would be loaded
# before the window could show.
#
#   check-startup-libraries.sh PROGRAM SOUND_EFFECT_MODULE
set -euo pipefail
program=$1
module=$2

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

status=0
for lib in $(needed "$program"); do
  case $lib in
    libfluidsynth.*|libpulse*|libsndfile.*)
      echo "FAIL: $program is linked to $lib" >&2
      status=1 ;;
  esac
done
# The module is where the sound server's client comes from; finding it there
# also shows that the lists above were read at all.
needed "$module" | grep -q '^libpulse-simple\.' || { echo "FAIL: $module is not linked to the sound server's client" >&2; status=1; }
exit $status
