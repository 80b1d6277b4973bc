#!/usr/bin/env bash
# Gives the screen-reader tests a desktop to read the window from: an X server (Xvfb) and a
# D-Bus session bus, on which the accessibility bus is started when a program first asks for it.
#   a11y-session.sh start   starts both and writes their addresses to the session file
#   a11y-session.sh stop    stops what start started
# Never fails: without them the tests that need them report themselves skipped.
set -u

dir="${TMPDIR:-/tmp}/tarvex-a11y"
env_file="$dir/session.env"
# The first display number tried; TARVEX_TEST_DISPLAY, as the Orca test takes it, picks another.
display_number="${TARVEX_TEST_DISPLAY:-94}"

say() { echo "a11y-session: $*"; }

start() {
    local tool
    for tool in Xvfb dbus-daemon; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            say "$tool is missing; the screen-reader tests will skip"
            return 0
        fi
    done
    if [ -e "$env_file" ]; then
        if [ -s "$dir/xvfb.pid" ] && kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null; then
            say "already started ($env_file)"
            return 0
        fi
        stop  # what a run before left behind
    fi
    mkdir -p "$dir"
    # A display number nobody uses.
    while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
        display_number=$((display_number + 1))
    done
    Xvfb ":$display_number" -screen 0 1280x1024x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/xvfb.pid"
    local bus
    if ! bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$dir/dbus.pid"); then
        say "the session bus did not start; the screen-reader tests will skip"
        stop
        return 0
    fi
    local attempt
    for attempt in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$display_number" ] && break
        sleep 0.1
    done
    if [ ! -e "/tmp/.X11-unix/X$display_number" ]; then
        say "Xvfb did not start (see $dir/xvfb.log); the screen-reader tests will skip"
        stop
        return 0
    fi
    printf 'DISPLAY=:%s\nDBUS_SESSION_BUS_ADDRESS=%s\n' "$display_number" "$bus" >"$env_file"
    say "started: display :$display_number, session bus $bus"
}

stop() {
    local pid_file
    for pid_file in "$dir/dbus.pid" "$dir/xvfb.pid"; do
        if [ -s "$pid_file" ]; then
            kill "$(cat "$pid_file")" >/dev/null 2>&1 || true
        fi
        rm -f "$pid_file"
    done
    # The accessibility bus that the session bus started goes with it.
    rm -f "$env_file"
    return 0
}

case "${1:-start}" in
    start) start ;;
    stop) stop ;;
    *) echo "usage: $0 [start|stop]" >&2 ;;
esac
exit 0
