#!/bin/sh
# first-line.sh LINE COMMAND...: COMMAND succeeds, prints nothing on standard error, and the first
# line it prints is LINE.
expected=$1
shift
err=$(mktemp) || exit 1
out=$("$@" 2>"$err")
status=$?
if [ "$status" -ne 0 ]; then
    echo "exit status $status"; cat "$err"; rm -f "$err"; exit 1
fi
if [ -s "$err" ]; then
    echo "standard error:"; cat "$err"; rm -f "$err"; exit 1
fi
rm -f "$err"
first=$(printf '%s\n' "$out" | head -n 1)
if [ "$first" != "$expected" ]; then
    echo "first line: '$first', expected '$expected'"; exit 1
fi
