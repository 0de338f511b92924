#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a private CUPS scheduler for the test run: its own configuration,
# spool and socket, and one default printer, a cups-pdf queue that writes
# its PDFs into a folder of the run's. The cups-pdf backend only reads its
# settings from /etc/cups, so the scheduler runs in its own mount namespace
# where a private folder stands in for /etc/cups; nothing of the machine's
# own printing set-up is read or changed.
#
# The filters run as user lp, which must reach the spool, the printer's
# PPD and the temporary folder. A checkout may sit where lp cannot enter
# (a home folder of mode 0700), so all the scheduler shares with lp lives
# in a folder made for the run under the system's temporary folder;
# cups-stop.sh removes it. Only the logs, written by the scheduler and the
# backend as root, stay in the fixture folder.
# Writes cups.env (CUPS_SERVER, the PDF folder) or cups.skip (the reason).
set -uo pipefail
source "$(dirname "$0")/lib.sh"
state=$E2E_STATE/cups
bash "$(dirname "$0")/cups-stop.sh"  # leftovers of an interrupted run
rm -rf "$state" "$E2E_STATE/cups.env" "$E2E_STATE/cups.skip"
mkdir -p "$state/log"

skip_service() { echo "$1" >"$E2E_STATE/cups.skip"; echo "cups: not started: $1"; exit 0; }

command -v cupsd >/dev/null || skip_service "cupsd is not installed"
[[ -x /usr/lib/cups/backend/cups-pdf ]] || skip_service "the cups-pdf backend is not installed"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[[ -r $ppd ]] || skip_service "the cups-pdf PPD is missing"
[[ $(id -u) -eq 0 ]] || skip_service "a private cups-pdf queue needs root (cups-pdf runs as root and reads /etc/cups)"
unshare -m true 2>/dev/null || skip_service "cannot create a private mount namespace for the cups-pdf settings"

# /tmp itself, not TMPDIR: a temporary folder of the user's own may be
# closed to lp as well.
dir=$(mktemp -d /tmp/brindolia-cups.XXXXXXXX) || skip_service "cannot make a folder under /tmp"
echo "$dir" >"$state/shared"
log=$state/log
mkdir -p "$dir"/{root/ppd,spool/tmp,cache,state,etc,pdf,pdfspool}
chmod 0755 "$dir" "$dir"/{root,cache,state,etc,pdf}
chmod 1777 "$dir/pdfspool" "$dir/spool/tmp"
chown root:lp "$dir/spool"; chmod 0710 "$dir/spool"

cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir/root
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $log/access_log
ErrorLog $log/error_log
PageLog $log/page_log
User lp
Group lp
SystemGroup root
FileDevice No
CONF

cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
Browsing No
WebInterface No
LogLevel info
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

cat >"$dir/etc/cups-pdf.conf" <<CONF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/pdfspool
Log $log
UserUMask 0022
Grp root
LogType 3
CONF

# Only the scheduler and its children see the stand-in folder.
unshare -m --propagation private bash -c '
  mount --bind "$1/etc" /etc/cups || exit 97
  exec cupsd -f -c "$1/cupsd.conf" -s "$1/cups-files.conf"
' _ "$dir" >"$log/cupsd.out" 2>&1 &
echo $! >"$state/cupsd.pid"

export CUPS_SERVER=$dir/cups.sock
for _ in $(seq 300); do
  [[ -S $CUPS_SERVER ]] && lpstat -r >/dev/null 2>&1 && break
  kill -0 "$(cat "$state/cupsd.pid")" 2>/dev/null || skip_service "cupsd exited: $(tail -3 "$log/cupsd.out" "$log/error_log" 2>/dev/null | tr '\n' ' ')"
  sleep 0.1
done
lpstat -r >/dev/null 2>&1 || { bash "$(dirname "$0")/cups-stop.sh"; skip_service "cupsd did not answer on its socket"; }

queue=brindolia-pdf
if ! lpadmin -p "$queue" -E -v "cups-pdf:/" -P "$ppd" 2>"$log/lpadmin.err" || ! lpadmin -d "$queue" 2>>"$log/lpadmin.err"; then
  bash "$(dirname "$0")/cups-stop.sh"
  skip_service "lpadmin failed: $(tr '\n' ' ' <"$log/lpadmin.err")"
fi

cat >"$E2E_STATE/cups.env" <<ENV
export CUPS_SERVER=$CUPS_SERVER
export E2E_PRINTER=$queue
export E2E_PDF_DIR=$dir/pdf
ENV
echo "cups: scheduler on $CUPS_SERVER, default printer $queue writing to $dir/pdf"
