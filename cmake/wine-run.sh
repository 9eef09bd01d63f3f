#!/bin/sh
# Runs a Windows program of the build under wine; ctest's emulator for the
# windows preset.
#
#   wine-run.sh PREFIX LAUNCHER PROGRAM [ARGUMENT...]
#
# PREFIX is the build's own wine prefix, made on first use; LAUNCHER is the
# build's without-tz.exe. The program runs in the zone of OCHE_WINE_TZ,
# Europe/Berlin by default, the zone the tests are written for: wine takes
# its zone from the Unix TZ of its first process, while the launcher keeps
# TZ itself from the Windows side, whose runtime misreads zone names. One
# wine process tree has one zone; OCHE_TEST_ZONE tells the tests which.
set -eu
prefix=$1
launcher=$2
shift 2
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export TZ="${OCHE_WINE_TZ:-Europe/Berlin}"
export OCHE_TEST_ZONE="$TZ"

# A fresh prefix takes a while; concurrent tests wait for the first to make it.
if [ ! -e "$prefix/.ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  flock "$prefix.lock" sh -c '
    [ -e "$WINEPREFIX/.ready" ] && exit 0
    rm -rf "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 && wineserver -w && touch "$WINEPREFIX/.ready"'
fi

# Absolute Unix paths as Windows paths of drive Z:, which is the Unix root.
windows_path() {
  case $1 in
    /*) printf 'Z:%s' "$1" | tr / '\\' ;;
    *) printf '%s' "$1" ;;
  esac
}
program=$(windows_path "$1")
shift
# The wine server outlives the programs; started by wine itself it would
# hold this test's output open until it ends, and ctest would wait for it.
wineserver -p10 </dev/null >/dev/null 2>&1 || true
exec wine "$launcher" "$program" "$@"
