#!/usr/bin/env bash
# Lays out a directory that lighttpd serves Oche from:
#   ROOT/www/index.cgi        the CGI program
#   ROOT/www/resources/       the static files the pages link to
#   ROOT/www/Games.csv, Rounds.csv   the data files (copied only when missing)
#   ROOT/www/Vantor.exe       the darts application, when APPLICATION is given
#   ROOT/lighttpd.conf, ROOT/log/
# lighttpd hands CGI programs none of its own environment, so a TZ set for
# this script is written into the configuration for the program to see.
# Usage: serve/layout.sh CGI_PROGRAM DATA_DIR ROOT PORT [APPLICATION]
set -euo pipefail

if [ $# -ne 4 ] && [ $# -ne 5 ]; then
  echo "usage: $0 CGI_PROGRAM DATA_DIR ROOT PORT [APPLICATION]" >&2
  exit 2
fi
program=$1 data=$2 root=$3 port=$4 application=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")

mkdir -p "$root/www" "$root/log"
root=$(cd "$root" && pwd)
install -m 0755 "$program" "$root/www/index.cgi"
[ -z "$application" ] || install -m 0755 "$application" "$root/www/Vantor.exe"
rm -rf "$root/www/resources"
cp -R "$source_dir/resources" "$root/www/resources"
for file in Games.csv Rounds.csv; do
  [ -e "$root/www/$file" ] || cp "$data/$file" "$root/www/$file"
done
sed -e "s|@ROOT@|$root|g" -e "s|@PORT@|$port|g" "$here/lighttpd.conf.in" > "$root/lighttpd.conf"
if [ -n "${TZ:-}" ]; then
  printf 'setenv.add-environment = ( "TZ" => "%s" )\n' "$TZ" >> "$root/lighttpd.conf"
fi
