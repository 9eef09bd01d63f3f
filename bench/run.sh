#!/usr/bin/env bash
# Benchmarks of the pages on large histories, side by side: the program as
# built here, the program as of an earlier commit (BASELINE, by default
# 2642c9c, the last before the work on speed), and `cat` of the two data
# files as the floor. For each page every program runs in turn, RUNS times
# over (RUNS_10M at ten million rounds), so that changes in the machine's
# load hit them alike; cgi_bench prints the best and median wall time, the
# best CPU time, the peak memory and the ratios to the baseline and to cat,
# and fails when the programs' pages differ by a byte. Then the time of
# load_game_store alone in each program, and how fast the statistics page's
# peak memory grows per round from one size to the other.
#
# Data: a million rounds (27,000 games over ten years, some 60 MB) and ten
# million (270,000 games over twenty years, some 600 MB), generated once by
# oche-sim under build/bench/. A history is written in the local time of
# one zone and must be read in the same zone, so there is one data set per
# zone: Europe/Berlin, and the system's zone for the runs with TZ unset.
#
#   bench/run.sh                 # both sizes
#   SIZES=1m bench/run.sh        # a million rounds only
set -euo pipefail
cd "$(dirname "$0")/.."
source serve/setup.sh

runs=${RUNS:-7}
runs_10m=${RUNS_10M:-3}
sizes=${SIZES:-"1m 10m"}
baseline=${BASELINE:-2642c9c}
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2}

oche_install "${oche_packages[@]}"
oche_build release >/dev/null

# The baseline program, from the commit's sources, built once.
base=build/baseline/$baseline
if [ ! -x "$base/build/oche.cgi" ] || [ ! -x "$base/build/bench/load_bench" ]; then
  echo "Building the program as of $baseline in $base"
  rm -rf "$base"
  mkdir -p "$base/src"
  git archive "$baseline" | tar -x -C "$base/src"
  cmake -S "$base/src" -B "$base/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOCHE_TESTS=OFF >/dev/null
  cmake --build "$base/build" --target oche_cgi load_bench >/dev/null
fi

# Makes the data set in DIR with GAMES games from START to END, in the zone
# that the environment changes after them give, once.
oche_bench_data() {
  local directory=$1 games=$2 start=$3 end=$4
  shift 4
  [ -e "$directory/Games.csv" ] && return 0
  rm -rf "$directory"
  mkdir -p "$directory"
  echo "Generating $directory"
  env "$@" build/release/oche-sim batch --games "$games" --seed 1 --start "$start" --end "$end" --out "$directory" >/dev/null
}

declare -A peak rounds_of
for size in $sizes; do
  case $size in
    1m) games=27000 start=2015-01-05 end=2025-01-01 size_runs=$runs ;;
    10m) games=270000 start=2005-01-03 end=2025-01-01 size_runs=$runs_10m ;;
    *) echo "unknown size $size (1m or 10m)" >&2; exit 2 ;;
  esac
  for zone in Europe/Berlin unset; do
    if [ "$zone" = unset ]; then
      data=build/bench/$size/local zone_env=(-u TZ) zone_arg=-
    else
      data=build/bench/$size/berlin zone_env=(TZ="$zone") zone_arg=$zone
    fi
    oche_bench_data "$data" "$games" "$start" "$end" "${zone_env[@]}"
    rounds=$(wc -l <"$data/Rounds.csv")
    echo
    echo "== TZ=$zone: $(wc -l <"$data/Games.csv") games, $rounds rounds, $(du -cm "$data"/*.csv | tail -1 | cut -f1) MB;" \
      "load average $(cut -d' ' -f1-3 /proc/loadavg)"
    out=$(build/release/bench/cgi_bench "$size_runs" "$data" "Ann Lee" "$zone_arg" \
      "base=$(pwd)/$base/build/oche.cgi" "new=$(pwd)/build/release/oche.cgi") || { echo "$out"; exit 1; }
    echo "$out"
    # The statistics page's peak memory, for the growth per round below.
    peak[$size,$zone,base]=$(echo "$out" | awk '/^page=statistics$/ {s=1} s && $1=="base" {print $8; exit}')
    peak[$size,$zone,new]=$(echo "$out" | awk '/^page=statistics$/ {s=1} s && $1=="new" {print $8; exit}')
    rounds_of[$size,$zone]=$rounds
    echo "load_game_store alone:"
    (cd "$data" && env "${zone_env[@]}" "$OLDPWD/$base/build/bench/load_bench" "$size_runs" | sed 's/^/  base  /')
    (cd "$data" && env "${zone_env[@]}" "$OLDPWD/build/release/bench/load_bench" "$size_runs" | sed 's/^/  new   /')
  done
done

if [[ " $sizes " == *" 1m "* && " $sizes " == *" 10m "* ]]; then
  echo
  echo "== Peak memory of the statistics page, growth per round from a million rounds to ten million"
  for zone in Europe/Berlin unset; do
    for program in base new; do
      awk -v a="${peak[1m,$zone,$program]}" -v b="${peak[10m,$zone,$program]}" \
        -v ra="${rounds_of[1m,$zone]}" -v rb="${rounds_of[10m,$zone]}" -v p="$program" -v z="$zone" \
        'BEGIN { printf "  TZ=%-14s %-5s %7.1f MB -> %7.1f MB: %5.2f bytes per round\n", z, p, a, b, (b - a) * 1048576 / (rb - ra) }'
    done
  done
fi
