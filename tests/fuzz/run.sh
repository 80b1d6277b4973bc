#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each fuzz target for a bounded time from its seed corpus. A crash, a sanitizer report, a
# leak, a timeout or a broken invariant (the targets abort on one) fails the run, and the input
# that caused it is printed as hex and as base64 with the path of the file libFuzzer kept.
#
#   bash tests/fuzz/run.sh [SECONDS]      (default 60 per target)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/setup.sh"
seconds=${1:-60}

tarvex_install_missing
echo "== fuzz build"
tarvex_build fuzz

fuzz_dir=$TARVEX_ROOT/tests/fuzz
out_dir=$TARVEX_ROOT/build/fuzz/run
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# target, then its extra libFuzzer options
targets=(
    "fuzz_sheet_script -max_len=70000 -dict=$fuzz_dir/fuzz_sheet_script.dict"
    "fuzz_field_exchange -max_len=8192"
    "fuzz_wave_check -max_len=4096"
    "fuzz_session_journal -max_len=16384"
    "fuzz_attacks_file -max_len=16384"
)

failed=0
for entry in "${targets[@]}"; do
    read -r target options <<<"$entry"
    binary=$TARVEX_ROOT/build/fuzz/tests/fuzz/$target
    work=$out_dir/$target/corpus
    artifacts=$out_dir/$target/artifacts
    rm -rf "${out_dir:?}/$target"
    mkdir -p "$work" "$artifacts"
    echo "== $target for ${seconds}s"
    # shellcheck disable=SC2086 # the options are separate words
    if "$binary" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" $options "$work" "$fuzz_dir/corpus/$target" \
        >"$out_dir/$target/log" 2>&1; then
        grep -E '^(#[0-9]+[[:space:]]+DONE|stat::(number_of_executed_units|new_units_added))' \
            "$out_dir/$target/log" || true
        continue
    fi
    failed=1
    echo "FAIL: $target (log $out_dir/$target/log)"
    grep -E 'FUZZ FAULT|ERROR: |SUMMARY: |runtime error' -A12 "$out_dir/$target/log" | head -60 || true
    shopt -s nullglob
    for input in "$artifacts"/*; do
        echo "-- input $input ($(stat -c %s "$input") bytes), hex:"
        od -A x -t x1z -v "$input" | head -64
        echo "-- base64:"
        base64 -w 100 "$input" | head -40
        echo "-- replay: $binary $input"
    done
    shopt -u nullglob
done
exit $failed
