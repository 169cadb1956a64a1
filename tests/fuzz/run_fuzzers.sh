#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer over the whole core) and runs each for a bounded
# time. Usage: tests/fuzz/run_fuzzers.sh [SECONDS_PER_TARGET [TARGET...]]
# Default: 60 s each for fuzz_is_numeric and fuzz_conversion, one after the
# other. The seed corpus in tests/fuzz/corpus/ is copied into the build folder,
# which keeps what the run finds (corpus/, crashes in artifacts/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(fuzz_is_numeric fuzz_conversion)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $sanitizers -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
  -DTOMREL32_BUILD_GUI=OFF -DTOMREL32_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
  seeds="$here/corpus/${target#fuzz_}"
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target/"
  mkdir -p "$corpus" "$artifacts"
  cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  echo "== $target: ${seconds}s"
  # The 257-name seeds need a few kilobytes; longer inputs only run slower.
  "$build/tests/fuzz/$target" "$corpus" -max_total_time="$seconds" -max_len=8192 \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts" \
    || status=$?
done
exit "$status"
