# Shared set-up of run.sh and test.sh: installs what is missing from Debian's
# packages and builds with the CMake presets. Sourced, not run.

# Packages every build needs; lighttpd serves the program and the web tests.
oche_packages=(cmake ninja-build g++ libgtest-dev lighttpd)
# The web tests run behind Apache too. Debian's package "apache2" would also
# start a system-wide server on port 80; its binaries alone start nothing.
oche_apache_packages=(apache2-bin)

oche_as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "Installing packages needs root: run this as root or install sudo." >&2
    return 1
  fi
}

# Installs the named Debian packages that are not installed yet.
oche_install() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing ${missing[*]}"
  oche_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  oche_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What the browser tests need: Chromium with a font to draw text, Node and
# npm to drive it, and the test directory's pinned packages. A Node installed
# from elsewhere (NodeSource's bundles npm) is used as it is.
oche_install_browser_tests() {
  local missing=(chromium fonts-dejavu-core)
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
  oche_install "${missing[@]}"
  local tests=tests/web/browser
  if [ ! -e "$tests/node_modules/.package-lock.json" ] ||
     [ "$tests/package-lock.json" -nt "$tests/node_modules/.package-lock.json" ]; then
    (cd "$tests" && npm ci --no-audit --no-fund)
  fi
}

# What the Windows build and its tests need: the mingw-w64 cross compilers
# (the posix-thread ones, which can build GoogleTest) and wine with its
# 32-bit half, which needs Debian's i386 architecture.
oche_install_windows() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Adding the i386 architecture for 32-bit wine"
    oche_as_root dpkg --add-architecture i386
  fi
  oche_install g++-mingw-w64-i686-posix wine wine32:i386 wine64
}

# Builds the 32-bit Windows program and its tests (build/windows); ctest
# --preset windows then runs the tests under wine.
oche_build_windows() {
  oche_build windows "$@"
}

# Configures (idempotent) and builds one preset; extra arguments go to the
# configure step.
oche_build() {
  local preset=$1
  shift
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset"
}

# Lays out build/serve with the release program and the simulator as the
# darts application, over a generated history of games: 400 games of the two
# years up to today, made once and then kept, with the games played since
# appended. It is made in the zone the program will read it in: TZ when it is
# set (serve/layout.sh hands it to the program), else the system's. BIND and
# SERVER pass through to serve/layout.sh.
oche_layout() {
  local www=build/serve/www
  if [ ! -e "$www/Games.csv" ] && [ ! -e "$www/Rounds.csv" ]; then
    mkdir -p "$www"
    build/release/oche-sim batch --games 400 --seed 1 \
      --start "$(date -d '2 years ago' +%F)" --end "$(date +%F)" --out "$www"
  fi
  serve/layout.sh build/release/oche.cgi demo build/serve "$1" build/release/oche-sim
}
