#!/usr/bin/env bash
# Runs every fuzz target in BUILD/fuzz for SECONDS each, seeded from its corpus folder, with inputs up
# to the target's own length limit (BUILD/fuzz/<target>.max_len) from the start (no length control).
# Any crash or sanitizer report fails the run.
set -euo pipefail
build=$1
seconds=${2:-30}
shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
if ((${#targets[@]} == 0)); then
    echo "no fuzz targets built"
    exit 0
fi
for t in "${targets[@]}"; do
    [[ -x "$t" && ! -d "$t" && "$t" != *.max_len ]] || continue
    name=$(basename "$t")
    corpus="$build/fuzz/corpus/$name"
    mkdir -p "$corpus"
    echo "--- $name (${seconds}s)"
    seeds=()
    [[ -d "$build/fuzz/seeds/$name" ]] && seeds=("$build/fuzz/seeds/$name")
    log="$build/fuzz/$name.log"
    lengths=()
    [[ -f "$t.max_len" ]] && lengths=(-max_len="$(cat "$t.max_len")" -len_control=0)
    if ! "$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${lengths[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "$name failed"
        exit 1
    fi
    tail -n 3 "$log"
done
