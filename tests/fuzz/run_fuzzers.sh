#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer over the whole core) and runs each of them.
#
# Usage: tests/fuzz/run_fuzzers.sh [SECONDS_PER_TARGET | --runs N [--budget S]] [TARGET...]
#   SECONDS_PER_TARGET  fuzz each target this long (default 60), one after the
#                       other; the build folder keeps what the runs find
#                       (corpus/, crashes in artifacts/).
#   --runs N            a bounded, repeatable run instead: N inputs per target
#                       with -seed=1, starting from the seeds alone and keeping
#                       nothing (make fuzz runs this).
#   --budget S          with --runs: stop each target after S seconds too, so
#                       a run's time is bounded whatever the machine (make
#                       test runs this); the inputs tried are the same ones,
#                       as far as the time reaches.
# Targets: fuzz_is_numeric and fuzz_conversion unless named. The build folder
# is $FUZZ_BUILD_DIR (default build-fuzz), the compiler $CXX_FUZZ (clang++).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
me=$(basename "$0")

usage_error() {
  echo "$me: $1" >&2
  echo "usage: $me [SECONDS_PER_TARGET | --runs N] [TARGET...] (see the comment at its top)" >&2
  exit 2
}

seconds=60
runs=
budget=
case "${1:-}" in
  --runs)
    [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || usage_error "--runs needs a positive count"
    runs=$2
    shift 2
    if [[ "${1:-}" == --budget ]]; then
      [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || usage_error "--budget needs a positive number of seconds"
      budget=$2
      shift 2
    fi ;;
  -h|--help)
    sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
    exit 0 ;;
  [0-9]*)
    [[ "$1" =~ ^[0-9]+$ ]] || usage_error "$1: not a number of seconds"
    seconds=$1
    shift ;;
  -*) usage_error "$1: unknown option" ;;
esac
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(fuzz_is_numeric fuzz_conversion)
for target in "${targets[@]}"; do
  [[ -d "$here/corpus/${target#fuzz_}" ]] || usage_error "$target: no such target"
done
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $sanitizers -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
  -DTOMREL32_BUILD_GUI=OFF -DTOMREL32_FUZZ=ON -DTOMREL32_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

# A bounded run's threads take turns on one processor. On a machine of many
# processors, a virtual one above all, handing a tiny chunk to a thread on
# another processor costs more than converting it (three times the time of
# the whole run, seen on 15), and these runs are there for their inputs;
# ThreadSanitizer's stage runs the threads side by side.
pinned=()
if [[ -n "$runs" ]] && command -v taskset > /dev/null; then
  first_cpu=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*\([0-9]*\).*/\1/p' /proc/self/status)
  [[ -z $first_cpu ]] || pinned=(taskset -c "$first_cpu")
fi

status=0
for target in "${targets[@]}"; do
  seeds="$here/corpus/${target#fuzz_}"
  artifacts="$build/artifacts/$target/"
  if [[ -n "$runs" ]]; then
    # A fresh copy of the seeds: inputs found by an earlier run would change
    # what this one does.
    corpus="$build/bounded-corpus/$target"
    rm -rf "$corpus"
    bounds=(-seed=1 -runs="$runs")
    if [[ -n "$budget" ]]; then
      bounds+=(-max_total_time="$budget")
      echo "== $target: $runs inputs from seed 1, at most ${budget}s"
    else
      echo "== $target: $runs inputs from seed 1"
    fi
  else
    corpus="$build/corpus/$target"
    bounds=(-max_total_time="$seconds")
    echo "== $target: ${seconds}s"
  fi
  mkdir -p "$corpus" "$artifacts"
  cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  # The 257-name seeds need a few kilobytes; longer inputs only run slower.
  "${pinned[@]}" "$build/tests/fuzz/$target" "$corpus" "${bounds[@]}" -max_len=8192 \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts" \
    || status=$?
done
exit "$status"
