#!/usr/bin/env bash
# Gives the sound tests a PulseAudio server whose only output is a null sink.
#   pulse-null-sink.sh start   starts one unless a server is already reachable
#   pulse-null-sink.sh stop    stops the one that start started
# Never fails: without a server the tests that need one report themselves skipped. Works as root
# (the server warns but runs in the user's own runtime folder, where clients look for it).
set -u

marker="${TMPDIR:-/tmp}/tarvex-pulse-null-sink.started"

say() { echo "pulse-null-sink: $*"; }

start() {
    if ! command -v pulseaudio >/dev/null 2>&1 || ! command -v pactl >/dev/null 2>&1; then
        say "pulseaudio or pactl is missing; the sound tests will skip"
        return 0
    fi
    if pactl info >/dev/null 2>&1; then
        say "a server is already reachable"
        return 0
    fi
    local log="${TMPDIR:-/tmp}/tarvex-pulse-null-sink.log"
    if ! pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit=yes -n \
        --load="module-null-sink sink_name=tarvex_null" \
        --load="module-native-protocol-unix" \
        --log-target=file:"$log" >/dev/null 2>&1; then
        say "the server did not start (see $log); the sound tests will skip"
        return 0
    fi
    local attempt
    for attempt in $(seq 50); do
        if pactl info >/dev/null 2>&1; then
            touch "$marker"
            say "started, playing into the null sink tarvex_null"
            return 0
        fi
        sleep 0.1
    done
    say "the server started but does not answer (see $log); the sound tests will skip"
    return 0
}

stop() {
    if [ -e "$marker" ]; then
        rm -f "$marker"
        pulseaudio --kill >/dev/null 2>&1 && say "stopped"
    fi
    return 0
}

case "${1:-start}" in
    start) start ;;
    stop) stop ;;
    *) echo "usage: $0 [start|stop]" >&2 ;;
esac
exit 0
