#!/usr/bin/env bash
# Sets up, builds and runs every test. ./test.sh [preset ...]  (default: "default").
# In CI (CI=true) the sanitizer build runs too, and the fuzz targets run briefly.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

presets=("$@")
if ((${#presets[@]} == 0)); then
    presets=(default)
    [[ "${CI:-}" == "true" ]] && presets+=(sanitize fuzz)
fi

export ORVEX_DIALOGS=stderr
jobs=$(nproc)
for preset in "${presets[@]}"; do
    echo "=== $preset ==="
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    if [[ "$preset" == fuzz ]]; then
        ./scripts/run-fuzzers.sh build/fuzz "${FUZZ_SECONDS:-30}"
    else
        ctest --preset "$preset" -j "$jobs"
    fi
done
