#!/usr/bin/env bash
# Times tomrel32-convert on two generated view text files -- the project's
# own mix, and one of short items (--short-items) -- against the floor of
# reading the input twice and writing it once, on every processor and on one
# (taskset -c 0), and against a two-pass awk script (bench/peer.awk). Page
# cache warm, median of three runs each.
#
# Usage: bench/run.sh [--size 1G] [--short-size 300M] [--seed N] [--no-peer]
#                     [--keep] [--dir WORK_DIR] [--build BUILD_DIR]
set -euo pipefail
export LC_ALL=C

size=1G
short_size=300M
seed=1
with_peer=1
keep=0
work_dir=/tmp/tomrel32-bench
build_dir=./build
runs=3

usage() {
    sed -n '2,10s/^# \{0,1\}//p' "$0"
    exit "${1:-0}"
}

while (($#)); do
    case "$1" in
    --size) size=${2:?--size needs a value}; shift 2 ;;
    --short-size) short_size=${2:?--short-size needs a value}; shift 2 ;;
    --seed) seed=${2:?--seed needs a value}; shift 2 ;;
    --no-peer) with_peer=0; shift ;;
    --keep) keep=1; shift ;;
    --dir) work_dir=${2:?--dir needs a value}; shift 2 ;;
    --build) build_dir=${2:?--build needs a value}; shift 2 ;;
    -h | --help) usage 0 ;;
    *) echo "run.sh: unknown argument: $1" >&2; usage 2 >&2 ;;
    esac
done

bench_dir=$(cd "$(dirname "$0")" && pwd)
converter=$build_dir/app/tomrel32-convert
generator=$build_dir/bench/gen_viewtext

die() { echo "run.sh: $*" >&2; exit 1; }
[[ -x $converter ]] || die "no $converter; build first: cmake --build $build_dir --target tomrel32-convert gen_viewtext"
[[ -x $generator ]] || die "no $generator; build first: cmake --build $build_dir --target gen_viewtext"
[[ -x /usr/bin/time ]] || die "/usr/bin/time is missing (Debian package: time)"
if ((with_peer)); then
    command -v mawk > /dev/null || die "mawk is missing (Debian package: mawk); or run with --no-peer"
fi
command -v taskset > /dev/null || die "taskset is missing (Debian package: util-linux)"

mkdir -p "$work_dir"
out_floor=$work_dir/floor.out
out_conv=$work_dir/convert.csv
out_peer=$work_dir/peer.csv
conv_log=$work_dir/convert.log
time_log=$work_dir/time.log
inputs=()

cleanup() {
    rm -f "$out_floor" "$out_conv" "$out_peer" "$conv_log" "$time_log"
    if ((!keep)); then
        local input
        for input in "${inputs[@]}"; do rm -f "$input" "$input.stamp"; done
        rmdir "$work_dir" 2> /dev/null || true
    fi
}
trap cleanup EXIT

# Sets input to a file generated with the given size and generator options,
# once per size, options, seed and generator build.
generator_sum=$(md5sum < "$generator")
prepare_input() {  # size, name, generator options...
    local input_size=$1 name=$2
    shift 2
    input=$work_dir/$name-$input_size-seed$seed.txt
    inputs+=("$input")
    local stamp=$input.stamp
    if [[ -f $input && -f $stamp && $(< "$stamp") == "$generator_sum" ]]; then
        echo "reusing $input"
    else
        echo "generating $input ..."
        rm -f "$stamp"
        "$generator" "$input_size" "$input" --seed "$seed" "$@"
        echo "$generator_sum" > "$stamp"
    fi
    input_bytes=$(stat -c %s "$input")
}

# Sets elapsed_ns to the nanoseconds the command took. It runs after its
# output file (if one is named) is removed and earlier writes have reached
# the disk, so that runs do not disturb each other. Commands run in this
# shell, not in a command substitution, so that a failure stops the script.
time_ns() {
    local output=$1 start end
    shift
    [[ -z $output ]] || rm -f "$output"
    sync
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    elapsed_ns=$((end - start))
}

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
mb_per_s() { awk -v b="$input_bytes" -v ns="$1" 'BEGIN { printf "%.1f", b / 1e6 / (ns / 1e9) }'; }
seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The commands timed; "one_core" runs them on the first processor alone.
one_core=()
run_plain_read() { cat "$input" > /dev/null; }
run_floor() {
    "${one_core[@]}" cat "$input" "$input" > /dev/null
    "${one_core[@]}" cat "$input" > "$out_floor"
}
run_converter() {
    if ! /usr/bin/time -v -a -o "$time_log" "${one_core[@]}" \
        "$converter" --yes --output "$out_conv" "$input" > /dev/null 2>> "$conv_log"; then
        cat "$conv_log" >&2
        die "tomrel32-convert failed"
    fi
}
run_peer() { mawk -f "$bench_dir/peer.awk" "$input" "$input" > "$out_peer"; }

# Sets elapsed_ns to the median of $runs timed runs of the function $2,
# which writes to $1.
median_ns() {
    local output=$1 fn=$2 times=() i
    for ((i = 0; i < runs; i++)); do
        time_ns "$output" "$fn"
        times+=("$elapsed_ns")
    done
    elapsed_ns=$(median "${times[@]}")
}

report() {  # label, command text, nanoseconds
    printf '%-10s %-48s %8s s  %9s MB/s\n' "$1" "$2" "$(seconds "$3")" "$(mb_per_s "$3")"
}

# Times floor and converter on every processor and on one, and the peer, on
# $input, and prints the figures.
measure_input() {
    local read_a read_b floor_ns conv_ns floor1_ns conv1_ns peer_ns rss_kb
    rm -f "$time_log"
    run_plain_read  # warms the page cache
    time_ns '' run_plain_read
    read_a=$elapsed_ns
    time_ns '' run_plain_read
    read_b=$elapsed_ns
    one_core=()
    median_ns "$out_floor" run_floor
    floor_ns=$elapsed_ns
    median_ns "$out_conv" run_converter
    conv_ns=$elapsed_ns
    one_core=(taskset -c 0)
    median_ns "$out_floor" run_floor
    floor1_ns=$elapsed_ns
    median_ns "$out_conv" run_converter
    conv1_ns=$elapsed_ns
    one_core=()
    rm -f "$out_floor"
    rss_kb=$(awk -F': ' '/Maximum resident set size/ { if ($2 > m) m = $2 } END { print m + 0 }' "$time_log")
    if ((with_peer)); then
        median_ns "$out_peer" run_peer
        peer_ns=$elapsed_ns
    fi

    echo
    echo "input: $input ($input_bytes bytes, $(awk -v b="$input_bytes" 'BEGIN { printf "%.1f", b / 1e6 }') MB), seed $seed"
    echo "page cache warm; median of $runs runs; MB/s counts input bytes, MB = 10^6 bytes"
    printf '%-10s %-48s %s MB/s, %s MB/s\n' "read" "cat FILE > /dev/null (twice)" "$(mb_per_s "$read_a")" "$(mb_per_s "$read_b")"
    report floor "cat FILE FILE > /dev/null; cat FILE > OUT" "$floor_ns"
    report converter "tomrel32-convert --yes --output OUT IN" "$conv_ns"
    report floor-1 "the floor on one core (taskset -c 0)" "$floor1_ns"
    report conv-1 "the converter on one core (taskset -c 0)" "$conv1_ns"
    if ((with_peer)); then
        report peer "mawk -f bench/peer.awk IN IN > OUT" "$peer_ns"
    fi
    echo "converter time / floor time:     $(ratio "$conv_ns" "$floor_ns")"
    echo "the same on one core:            $(ratio "$conv1_ns" "$floor1_ns")"
    if ((with_peer)); then
        echo "peer time / converter time:      $(ratio "$peer_ns" "$conv_ns")"
    fi
    echo "converter peak resident memory:  $rss_kb kB (Maximum resident set size)"
    echo "converter output MD5:            $(md5sum < "$out_conv" | cut -d' ' -f1)"
    if ((with_peer)); then
        if cmp -s "$out_conv" "$out_peer"; then
            echo "peer output matches converter output: yes, byte for byte"
        else
            echo "peer output matches converter output: no ($(cmp "$out_conv" "$out_peer" 2>&1 | sed 's/^.*differ: //'))"
        fi
    fi
}

prepare_input "$size" view
measure_input
prepare_input "$short_size" short-items --short-items
measure_input
