#!/usr/bin/env bash
# Installs and builds what is missing, then serves Oche with a generated
# history of games and a simulated darts application until interrupted.
#   PORT=9000      another port than 8080
#   BIND=0.0.0.0   every network interface, for the club's phones (default
#                  127.0.0.1: this machine only)
#   TZ=Europe/Berlin   the zone the games are recorded and read in (default
#                  the system's)
#   SERVER=apache  Apache instead of lighttpd, from a private configuration
set -euo pipefail
cd "$(dirname "$0")"
source serve/setup.sh

port=${PORT:-8080}
bind=${BIND:-127.0.0.1}
server=${SERVER:-lighttpd}
case $server in
  lighttpd) oche_install "${oche_packages[@]}" ;;
  apache) oche_install "${oche_packages[@]}" "${oche_apache_packages[@]}" ;;
  *) echo "SERVER must be lighttpd or apache, not $server" >&2; exit 2 ;;
esac
oche_build release
oche_layout "$port"

if [ "$bind" = 0.0.0.0 ]; then
  echo "Serving Oche on port $port of every network interface (Ctrl-C stops):"
  echo "  http://127.0.0.1:$port/ on this machine"
  for address in $(hostname -I 2>/dev/null); do
    case $address in *:*) ;; *) echo "  http://$address:$port/ from the network" ;; esac
  done
else
  echo "Serving Oche on http://$bind:$port/ (Ctrl-C stops)"
fi
echo "Pages read times in the zone ${TZ:-of this system}."
if [ "$server" = apache ]; then
  # As root, Apache runs the program and the darts application as www-data.
  if [ "$(id -u)" -eq 0 ] && ! runuser -u www-data -- test -x build/serve/www/index.cgi; then
    echo "www-data cannot reach $PWD/build/serve/www: serve from a directory it can read." >&2
    exit 1
  fi
  exec apache2 -DFOREGROUND -f "$PWD/build/serve/apache.conf"
fi
exec lighttpd -D -f "$PWD/build/serve/lighttpd.conf"
