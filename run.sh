#!/usr/bin/env bash
# Installs and builds what is missing, then serves Oche with a generated
# history of games and a simulated darts application on
# http://127.0.0.1:8080/ (PORT overrides) until interrupted.
set -euo pipefail
cd "$(dirname "$0")"
source serve/setup.sh

port=${PORT:-8080}
oche_install "${oche_packages[@]}"
oche_build release
oche_layout "$port"
echo "Serving Oche on http://127.0.0.1:$port/ (Ctrl-C stops)"
exec lighttpd -D -f build/serve/lighttpd.conf
