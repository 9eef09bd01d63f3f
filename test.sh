#!/usr/bin/env bash
# Installs and builds what is missing, then runs every test: the optimised
# build, and the unit tests again under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
source serve/setup.sh

jobs=$(nproc)
oche_install "${oche_packages[@]}" "${oche_apache_packages[@]}"
oche_install_browser_tests
oche_build release -DOCHE_WERROR=ON
oche_layout "${PORT:-8080}"
ctest --preset release -j "$jobs"
oche_build asan -DOCHE_WERROR=ON
ctest --preset asan -j "$jobs"
