#!/usr/bin/env bash
# Usage: scripts/threads-test.sh BUILD_DIR
# Runs, in a ThreadSanitizer build, the cases that start a run's worker
# threads, and the command line on an input that grows during the run. The
# cases on one thread alone gain nothing from it and take long under it: the
# line reader's, the count of workers, the error numbers and standard
# streams, and the inputs and outputs refused before a run starts. Nor do
# the conversion's cases that repeat the same handoffs many times over
# (tests/convert/many_handoff_cases.txt).
#
# Each unit's cases are split into as many shards as there are processors
# (GoogleTest's own sharding), run side by side: a case's threads are few
# and wait on each other much of the time.
set -euo pipefail
build_dir=${1:?usage: scripts/threads-test.sh BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
shards=${JOBS:-$(nproc)}
units=(tests/test_conversion tests/test_file_layer tests/faults/test_faults)
one_thread='Workers.*:FileErrorNumbers.*:StandardStreams.*:Faults.EndlessOrBlockingInputsAreRefusedAtOnce'
one_thread+=':Faults.OutputFifoWithoutReaderFailsInsteadOfWaiting:Faults.FolderWithoutWritePermissionIsAccessDenied'
one_thread+=':Faults.NameAtAndOverTheLengthLimit:Faults.PathAtAndOverTheLengthLimit'
many_handoffs=$(grep -v '^#' "$source_dir/tests/convert/many_handoff_cases.txt" | paste -sd:)
export LC_ALL=C.UTF-8 TSAN_OPTIONS=halt_on_error=1 GTEST_TOTAL_SHARDS=$shards

status=0
for unit in "${units[@]}"; do
  pids=()
  for ((shard = 0; shard < shards; ++shard)); do
    GTEST_SHARD_INDEX=$shard "$build_dir/$unit" --gtest_brief=1 --gtest_filter="-$one_thread:$many_handoffs" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || status=1
  done
done
unset GTEST_TOTAL_SHARDS
python3 "$source_dir/tests/cli/test_tomrel32_convert.py" "$build_dir/app/tomrel32-convert" \
  "$build_dir/tests/cli/locales" -k input_appended_to || status=1
exit "$status"
