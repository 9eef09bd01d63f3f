#!/bin/sh
# The CGI program for a web server on Linux that serves the Windows build:
# runs oche.cgi.exe, which lies beside this script, under wine. Install it
# under the name the server runs (index.cgi), with without-tz.exe from the
# same build beside it.
#
# The wine prefix is WINEPREFIX if the server sets it, else wine-prefix in
# the directory above this one (outside the served tree); a missing one is
# made on the first request, which then takes half a minute.
#
# Time zone: wine takes its zone from the Unix TZ of the first wine process,
# so the server's TZ (lighttpd: setenv.add-environment) is the program's
# zone. The Windows side must not see TZ itself, whose zone names the
# Microsoft C runtime misreads: without-tz.exe removes it and runs the program.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
export PATH="${PATH:-/usr/bin:/bin}"
export WINEPREFIX="${WINEPREFIX:-$(dirname "$here")/wine-prefix}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

if [ ! -e "$WINEPREFIX/.ready" ]; then
  flock "$WINEPREFIX.lock" sh -c '
    [ -e "$WINEPREFIX/.ready" ] && exit 0
    rm -rf "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 && wineserver -w && touch "$WINEPREFIX/.ready"' </dev/null >/dev/null 2>&1
fi
# A wine server started by wine itself would hold the response open as long
# as it runs: start it apart from this request's streams.
wineserver -p10 </dev/null >/dev/null 2>&1 || true
# The program named as Windows sees it: drive Z: is the Unix root.
exec wine "$here/without-tz.exe" "Z:$(printf '%s' "$here/oche.cgi.exe" | tr / '\\')"
