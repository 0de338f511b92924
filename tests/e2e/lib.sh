# SPDX-License-Identifier: GPL-3.0-or-later
# Shared helpers of the end-to-end suite. E2E_STATE is the fixture folder
# that the start scripts fill and the cases read.
: "${E2E_STATE:?E2E_STATE must name the fixture folder}"
mkdir -p "$E2E_STATE"

# Stops the process named in a pid file, only if it is still the program
# that was started (a recycled pid is left alone).
stop_pidfile() {
  local pidfile=$1 name=$2 pid
  [[ -f $pidfile ]] || return 0
  pid=$(cat "$pidfile")
  rm -f "$pidfile"
  [[ -n $pid ]] || return 0
  if [[ $(cat /proc/"$pid"/comm 2>/dev/null) == "$name"* ]]; then
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || return 0
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
  fi
  return 0
}
