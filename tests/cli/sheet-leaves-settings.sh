#!/bin/sh
# sheet-leaves-settings.sh SHEET: the headless sheet plays a script and neither reads nor writes
# the window's settings. The settings file is a pipe that no one writes, which would hold any
# reader until the timeout, and the folder it lies in must be as it was afterwards.
sheet=$1
config=$(mktemp -d "${TMPDIR:-/tmp}/tarvex-sheet-settings-XXXXXX") || exit 1
trap 'rm -rf "$config"' EXIT
mkdir "$config/tarvex" && mkfifo "$config/tarvex/tarvex.conf" || exit 1
printf 'click IDC_DIGIT_3\nclick IDC_ROLL\nlog\n' |
    XDG_CONFIG_HOME=$config timeout 60 "$sheet" >/dev/null
status=$?
if [ "$status" -ne 0 ]; then
    echo "exit status $status (124: it waited on the settings file)"; exit 1
fi
listing=$(cd "$config" && find . | sort | tr '\n' ' ')
if [ "$listing" != ". ./tarvex ./tarvex/tarvex.conf " ] || [ ! -p "$config/tarvex/tarvex.conf" ]; then
    echo "the settings folder changed: $listing"; exit 1
fi
