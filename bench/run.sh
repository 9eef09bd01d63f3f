#!/usr/bin/env bash
# Benchmarks of the data pages on a large history: builds the release preset,
# generates about a million rounds (some 60 MB) over ten years once, and
# prints the wall time and peak memory of the whole CGI program for each data
# page beside `cat` of the two files as the floor, then the time of
# load_game_store alone. Best of RUNS runs (default 5).
#
# A history is written in the local time of one zone and must be read in the
# same zone, so there is one data set per zone: Europe/Berlin, and the
# system's zone for the runs with TZ unset. Same seed, so the same games and
# rounds; only the times differ.
set -euo pipefail
cd "$(dirname "$0")/.."
source serve/setup.sh

runs=${RUNS:-5}
oche_install "${oche_packages[@]}"
oche_build release >/dev/null

# Makes the data set in DIR, with the environment changes that follow, once.
oche_bench_data() {
  local directory=$1
  shift
  [ -e "$directory/Games.csv" ] && return 0
  rm -rf "$directory"
  mkdir -p "$directory"
  echo "Generating $directory"
  env "$@" build/release/oche-sim batch --games 27000 --seed 1 --start 2015-01-05 --end 2025-01-01 --out "$directory"
}
oche_bench_data build/bench/berlin TZ=Europe/Berlin
oche_bench_data build/bench/local -u TZ

for zone in Europe/Berlin unset; do
  if [ "$zone" = unset ]; then data=build/bench/local zone_env=(-u TZ) zone_arg=()
  else data=build/bench/berlin zone_env=(TZ="$zone") zone_arg=("$zone"); fi
  echo
  echo "TZ=$zone: $data, $(wc -l <"$data/Games.csv") games, $(wc -l <"$data/Rounds.csv") rounds," \
    "$(du -cm "$data"/*.csv | tail -1 | cut -f1) MB"
  build/release/bench/cgi_bench "$runs" "$data" "$(pwd)/build/release/oche.cgi" "Ann Lee" "${zone_arg[@]}"
  (cd "$data" && env "${zone_env[@]}" ../../release/bench/load_bench "$runs")
done
