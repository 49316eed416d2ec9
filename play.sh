#!/usr/bin/env bash
# Builds the game (installing what is missing from Debian's packages first) and starts it in the folder
# that holds the program and its data, where it finds its pictures, sounds and music and keeps its save.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target glimmora
cd build/default/bin
exec ./glimmora "$@"
