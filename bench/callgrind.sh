#!/usr/bin/env bash
# Instructions per command under callgrind: each command of the benchmark table run once and then
# N + 1 times after the same set-up; the difference over N is the cost of one command, start-up
# and set-up cancelled out. Counts are exact and the dice seeded, so they repeat run to run.
#
#   bash bench/callgrind.sh [TARVEX_BENCH [N]]     (default build/default/bench/tarvex_bench, 200)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench=${1:-$root/build/default/bench/tarvex_bench}
repeat=${2:-200}

instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bench" --command "$1" --repeat "$2" \
        2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

printf '%-32s %14s\n' command instructions
for command in $("$bench" --list-commands); do
    once=$(instructions "$command" 1)
    many=$(instructions "$command" $((repeat + 1)))
    printf '%-32s %14d\n' "$command" $(((many - once) / repeat))
done
