#!/usr/bin/env bash
# Lays out a directory that lighttpd or Apache serves Oche from:
#   ROOT/www/index.cgi        the CGI program
#   ROOT/www/resources/       the static files the pages link to
#   ROOT/www/Games.csv, Rounds.csv   the data files (copied only when missing)
#   ROOT/www/Vantor.exe       the darts application, when APPLICATION is given
#   ROOT/lighttpd.conf        for lighttpd -D -f ROOT/lighttpd.conf
#   ROOT/apache.conf, ROOT/apache-site.conf
#                             for apache2 -DFOREGROUND -f ROOT/apache.conf
#   ROOT/log/, ROOT/run/
# Taken from the environment:
#   BIND    the address to listen on, 127.0.0.1 unless given (0.0.0.0: every
#           network interface)
#   TZ      the time zone the program reads the games in; neither server
#           hands its own environment to CGI programs, so it is written into
#           both configurations. Without it the program uses the system's.
#   SERVER  apache: as root, hand the serving directory and the data files
#           to www-data, whom Apache runs the program and the darts
#           application as, so that the application can record games.
# Usage: serve/layout.sh CGI_PROGRAM DATA_DIR ROOT PORT [APPLICATION]
set -euo pipefail

if [ $# -ne 4 ] && [ $# -ne 5 ]; then
  echo "usage: $0 CGI_PROGRAM DATA_DIR ROOT PORT [APPLICATION]" >&2
  exit 2
fi
program=$1 data=$2 root=$3 port=$4 application=${5:-}
bind=${BIND:-127.0.0.1}
zone=${TZ:-}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")

# The values go into configuration files as they are.
if ! [[ $port =~ ^[0-9]+$ ]]; then
  echo "$0: the port must be a number: $port" >&2
  exit 2
fi
if ! [[ $bind =~ ^[0-9A-Za-z.-]+$ ]]; then
  echo "$0: BIND must be an IPv4 address such as 127.0.0.1 or 0.0.0.0, or a host name: $bind" >&2
  exit 2
fi
if ! [[ $zone =~ ^[0-9A-Za-z_+:/.,-]*$ ]]; then
  echo "$0: TZ must be a zone name such as Europe/Berlin: $zone" >&2
  exit 2
fi

mkdir -p "$root/www" "$root/log" "$root/run"
root=$(cd "$root" && pwd)
install -m 0755 "$program" "$root/www/index.cgi"
[ -z "$application" ] || install -m 0755 "$application" "$root/www/Vantor.exe"
rm -rf "$root/www/resources"
cp -R "$source_dir/resources" "$root/www/resources"
for file in Games.csv Rounds.csv; do
  [ -e "$root/www/$file" ] || cp "$data/$file" "$root/www/$file"
done

# Fills in a template; a line whose value is empty is left out.
fill() {
  local drop=()
  [ -n "$zone" ] || drop=(-e '/@TZ@/d')
  sed "${drop[@]}" -e "s|@ROOT@|$root|g" -e "s|@WWW@|$root/www|g" -e "s|@PORT@|$port|g" \
    -e "s|@BIND@|$bind|g" -e "s|@TZ@|$zone|g" "$here/$1" > "$root/$2"
}
fill lighttpd.conf.in lighttpd.conf
fill apache.conf.in apache.conf
fill apache-site.conf.in apache-site.conf

if [ "${SERVER:-}" = apache ] && [ "$(id -u)" -eq 0 ]; then
  # The workers need to reach the directory, which mktemp makes private.
  chmod 0755 "$root"
  chown www-data:www-data "$root/www" "$root/www/Games.csv" "$root/www/Rounds.csv"
fi
