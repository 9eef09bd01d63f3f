#!/usr/bin/env bash
# Runs every fuzz target of the fuzz preset over its seed corpus and then for
# SECONDS seconds each (20 unless given), in Europe/Berlin so that the
# timestamp target meets a zone with daylight saving. New inputs go to a
# scratch corpus, never into the committed seeds. Any crash, sanitizer report
# or broken rule fails the run and leaves the input in build/fuzz/findings/.
#   fuzz/run.sh            # what ./test.sh runs
#   SECONDS_EACH=3600 fuzz/run.sh form   # an hour on one target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${SECONDS_EACH:-20}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(form launcher timestamp csv pages)
findings=build/fuzz/findings
mkdir -p "$findings"
for target in "${targets[@]}"; do
  scratch=$(mktemp -d)
  cp fuzz/corpus/"$target"/* "$scratch"/
  echo "fuzz_$target: ${seconds}s"
  TZ=Europe/Berlin build/fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/$target-" -print_final_stats=0 "$scratch" 2>"$findings/$target.log" ||
    { tail -n 40 "$findings/$target.log"; rm -rf "$scratch"; exit 1; }
  grep -E '^(#[0-9]+\s+DONE|Done)' "$findings/$target.log" | tail -n 1 || true
  rm -rf "$scratch"
done
