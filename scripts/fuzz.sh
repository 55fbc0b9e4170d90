#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset: clang, ASan, UBSan) and runs each for a
# bounded time, starting from the seeds in fuzz/corpus/<target>. New inputs go to
# build-fuzz/corpus/<target>, inputs that crash to build-fuzz/findings/. Prints, per target, how
# many inputs ran and whether anything was found; exits non-zero when something was.
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
# clang and its libFuzzer runtime among them.
./scripts/install-deps.sh
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=()
  for f in fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake --preset fuzz "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j3 --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
mkdir -p build-fuzz/findings
found=0
printf '%-14s %12s %s\n' target executions result
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  log="build-fuzz/fuzz-$t.log"
  status=0
  "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=100000 -rss_limit_mb=2048 \
    -timeout=10 -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$t-" \
    "build-fuzz/corpus/$t" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  if [ "$status" -ne 0 ]; then
    found=1
    printf '%-14s %12s %s\n' "$t" "$runs" "FOUND: $(grep -m1 -E 'ERROR|SUMMARY|Test unit written' "$log")"
    # The report itself, for a run whose files are gone afterwards (CI).
    tail -n 60 "$log" >&2
  else
    printf '%-14s %12s %s\n' "$t" "$runs" "nothing found"
  fi
done
exit $found
