#!/usr/bin/env bash
# Installs and builds what is missing, then runs every test: the optimised
# build, the 32-bit Windows build under wine (with its pages compared with
# the optimised build's, and served through lighttpd, by test programs of the
# optimised build: so that one is built first), the unit tests again under
# AddressSanitizer and UBSan, and each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
source serve/setup.sh

jobs=$(nproc)
oche_install "${oche_packages[@]}" "${oche_apache_packages[@]}"
oche_install_browser_tests
oche_install_windows
oche_build release -DOCHE_WERROR=ON
oche_layout "${PORT:-8080}"
ctest --preset release -j "$jobs"
oche_build_windows -DOCHE_WERROR=ON
ctest --preset windows -j "$jobs"
oche_build asan -DOCHE_WERROR=ON
ctest --preset asan -j "$jobs"
oche_install clang
oche_build fuzz
fuzz/run.sh
