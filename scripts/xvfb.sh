#!/usr/bin/env bash
# Starts or stops the X server that the display tests share.
#   xvfb.sh start FILE   starts Xvfb on a free display and writes ":N" to FILE (nothing when DISPLAY is set)
#   xvfb.sh stop FILE    stops the server that FILE names and removes FILE
set -euo pipefail
action=$1
file=$2
case "$action" in
start)
    rm -f "$file" "$file.pid"
    if [[ -n "${DISPLAY:-}" ]]; then
        echo "using the display $DISPLAY"
        exit 0
    fi
    mkdir -p "$(dirname "$file")"
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    # -displayfd picks a free display and writes its number once the server accepts clients.
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" </dev/null >/dev/null 2>&1 &
    pid=$!
    number=""
    if ! read -r -t 20 number <"$fifo"; then number=""; fi
    rm -f "$fifo"
    if [[ -z "$number" ]]; then
        kill "$pid" 2>/dev/null || true
        echo "Xvfb did not start" >&2
        exit 1
    fi
    echo "$pid" >"$file.pid"
    echo ":$number" >"$file"
    echo "Xvfb on :$number (pid $pid)"
    ;;
stop)
    if [[ -f "$file.pid" ]]; then
        kill "$(cat "$file.pid")" 2>/dev/null || true
    fi
    rm -f "$file" "$file.pid"
    ;;
*)
    echo "usage: xvfb.sh start|stop FILE" >&2
    exit 2
    ;;
esac
