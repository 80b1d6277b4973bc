#!/usr/bin/env bash
# Runs the benchmarks and the instruction counts and prints the README's "Speed and memory"
# table for this machine: medians of five runs for the commands; for the window, medians of 41
# starts for the start-up and of 5 for the memory; for the sound module, one run of each interval;
# for the Session Log window, medians of five and the instructions of a roll under callgrind; the
# window's answer to keys while speech and sound hang, and the View menu's first opening (when
# speech-dispatcher is installed).
#
#   bash bench/table.sh [BUILD_DIR]      (default build/default)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/default}
bench=$build/bench/tarvex_bench
log_bench=$build/bench/tarvex_log_window_bench

# One run per group: the CSV output wants the same counters in every row.
run() {
    "$bench" --benchmark_filter="$1" --benchmark_repetitions="$2" \
        --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null
}
commands=$(run '^(keypad|attack|explosion|effect|quick|lines_only)' 5)
odds=$(run '^odds_heaviest' 5)
odds_json=$(run '^odds_json_' 5)
odds_sheet=$(run '^headless/odds_' 5)
headless=$(run '^headless/attack_' 3)
log_json=$(run '^log_json/full_explosions_99/(streamed|whole_string)$' 3)
log_sheet=$(run '^log_json/full_explosions_99/tarvex_sheet' 1)
record=$(run '^record_cost/' 1)
window=$(run '^window/' 1 || true)
sound=$(run '^sound/' 1 || true)
speech=$(run '^speech/rolls' 1 || true)
menu=$(run '^speech/view_menu' 1 || true)
counts=$(bash "$root/bench/callgrind.sh" "$bench" 200)

# Column of a CSV header by name.
column() { awk -F, -v want="$2" 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == want || $i == "\"" want "\"") print i }' <<<"$1"; }

echo "| command on the in-memory form | time | instructions |"
echo "|---|---:|---:|"
rows_col=$(column "$commands" rows)
while read -r name label; do
    awk -F, -v name="\"${name}_median\"" -v label="$label" -v rows="$rows_col" \
        -v count="$(awk -v n="$name" '$1 == n { print $2 }' <<<"$counts")" '
        $1 == name {
            time = $3 + 0; unit = $5
            if (unit == "ns" && time >= 1000) { time /= 1000; unit = "µs" }
            shown = label; gsub(/_/, " ", shown)
            if ($rows + 0 > 0) shown = shown sprintf(" (%.0f rows)", $rows)
            printf "| %s | %.3g %s | %d |\n", shown, time, unit, count
        }' <<<"$commands"
done <<'LABELS'
keypad_digit keypad_digit_(two_digits_already_taken)
attack_normal_100_location attack_roll,_normal_damage,_100_dice,_hit_location
attack_killing_100_location attack_roll,_killing_damage,_100_dice,_hit_location
explosion_normal_100_half explosion,_normal,_100_dice_+½
lines_only_explosion_normal_100_half only_composing_and_inserting_its_lines
explosion_killing_100_half explosion,_killing,_100_dice_+½
lines_only_explosion_killing_100_half only_composing_and_inserting_its_lines
effect_100 effect_roll,_100_dice
quick_3d6 quick_3d6
LABELS

echo
echo "| odds of the next roll on the in-memory form | time | Stun values |"
echo "|---|---:|---:|"
awk -F, -v values="$(column "$odds" stun_values)" '$1 == "\"odds_heaviest_sheet_median\"" {
    printf "| heaviest sheet: 100 dice +½, killing, hit location, the three knockback options that add dice, +3 Multiple | %.3g µs | %.0f |\n", $3, $values
}' <<<"$odds"

echo
echo "| the heaviest sheet's odds event | time | bytes |"
echo "|---|---:|---:|"
awk -F, '$1 == "\"odds_heaviest_sheet_median\"" {
    printf "| the odds alone (the engine) | %.3g µs | |\n", $3
}' <<<"$odds"
awk -F, -v bytes="$(column "$odds_json" bytes)" '$1 == "\"odds_json_heaviest_sheet_median\"" {
    printf "| only printing its JSON (the odds made once) | %.3g µs | %.0f |\n", $3, $bytes
}' <<<"$odds_json"
awk -F, -v bytes="$(column "$odds_sheet" bytes_per_odds)" '$1 ~ /_median"$/ {
    name = $1; gsub(/"|_median|headless\/odds_heaviest_sheet_200\//, "", name)
    printf "| an `odds` command through the headless sheet, %s (200 in a script) | %.3g ms | %.0f |\n", (name == "json" ? "JSON" : "for people"), $3 / 200, $bytes
}' <<<"$odds_sheet"

echo
echo "| \`log --json\` of a full log of 10,000 killing explosions of 99 dice | time | heap it adds | JSON | the log holds |"
echo "|---|---:|---:|---:|---:|"
awk -F, -v extra="$(column "$log_json" extra_heap_kib)" -v mb="$(column "$log_json" json_mb)" \
    -v held="$(column "$log_json" log_mb)" '$1 ~ /_median"$/ {
    name = $1; gsub(/"|_median|log_json\/full_explosions_99\//, "", name)
    printf "| %s | %.0f ms | %.0f KiB | %.1f MB | %.1f MB |\n", (name == "streamed" ? "written as it is made" : "made whole first, then written"), $3, $extra, $mb, $held
}' <<<"$log_json"
echo
echo "| tarvex-sheet --json, the session that fills the log | peak resident memory |"
echo "|---|---:|"
awk -F, -v without="$(column "$log_sheet" peak_without_log_kib)" -v with="$(column "$log_sheet" peak_with_log_kib)" \
    -v ms="$(column "$log_sheet" log_command_ms)" 'NR == 2 {
    printf "| without `log` | %.0f KiB |\n", $without
    printf "| with `log` at its end (%.0f ms for the command) | %.0f KiB |\n", $ms, $with
}' <<<"$log_sheet"

echo
echo "| headless sheet, a script of 100,000 attack rolls (10 dice) | time | attack rolls per second |"
echo "|---|---:|---:|"
items_col=$(column "$headless" items_per_second)
awk -F, -v items="$items_col" '$1 ~ /_median"$/ {
    name = $1; gsub(/"|_median|headless\/attack_script_100k\//, "", name)
    printf "| output %s | %.0f ms | %.0f |\n", (name == "json" ? "as JSON Lines" : "for people"), $3, $items
}' <<<"$headless"

echo
echo "| 100,000 attack rolls of 100 dice, processor time (medians of 21 rounds) | time | to the limit | to the sheet without the recorder |"
echo "|---|---:|---:|---:|"
c() { column "$record" "$1"; }
awk -F, -v lm="$(c limit_ms)" -v um="$(c unrecorded_ms)" -v rm="$(c recorded_ms)" \
    -v ul="$(c unrecorded_limit_ratio)" -v rl="$(c limit_ratio)" -v rr="$(c record_ratio)" 'NR == 2 {
    printf "| the limit: the same dice drawn, the six numbers formatted, the sound line written | %.0f ms | 1 | |\n", $lm
    printf "| tarvex-sheet with the recorder compiled out | %.0f ms | %.2f | 1 |\n", $um, $ul
    printf "| tarvex-sheet | %.0f ms | %.2f | %.2f |\n", $rm, $rl, $rr
}' <<<"$record"

if [ -n "$window" ]; then
    echo
    echo "| window (offscreen), median of 41 starts (memory: 5) | bare Qt Widgets window, one button | Tarvex | ratio |"
    echo "|---|---:|---:|---:|"
    c() { column "$window" "$1"; }
    awk -F, -v bm="$(c bare_ms)" -v tm="$(c tarvex_ms)" -v sr="$(c startup_ratio)" \
        -v zm="$(c sized_bare_ms)" -v zr="$(c sized_startup_ratio)" \
        -v bk="$(c bare_rss_kib)" -v tk="$(c tarvex_rss_kib)" -v rr="$(c rss_ratio)" 'NR == 2 {
        printf "| start-up to the first painted frame | %.1f ms | %.1f ms | %.2f |\n", $bm, $tm, $sr
        printf "| the same, the bare window at the size of Tarvex'"'"'s | %.1f ms | %.1f ms | %.2f |\n", $zm, $tm, $zr
        printf "| resident memory when idle | %.0f KiB | %.0f KiB | %.2f |\n", $bk, $tk, $rr
    }' <<<"$window"
fi

if [ -n "$sound" ]; then
    echo
    echo "| the largest click.wav (16 MiB), 1,000 rolls through the sound module | 1 ms apart | 3 ms apart | 5 ms apart |"
    echo "|---|---:|---:|---:|"
    c() { column "$sound" "$1"; }
    awk -F, -v peak="$(c peak_over_baseline_mib)" -v held="$(c held_over_baseline_mib)" \
        -v threads="$(c most_threads)" 'NR > 1 {
        p[NR] = sprintf("%.1f MiB", $peak); h[NR] = sprintf("%.1f MiB", $held); t[NR] = $threads + 0
    } END {
        printf "| memory at its peak, over the probe'"'"'s own | %s | %s | %s |\n", p[2], p[3], p[4]
        printf "| memory held afterwards, over the probe'"'"'s own | %s | %s | %s |\n", h[2], h[3], h[4]
        printf "| threads at most | %d | %d | %d |\n", t[2], t[3], t[4]
    }' <<<"$sound"
fi

if [ -x "$log_bench" ]; then
    log_run() {
        "$log_bench" --benchmark_filter="$1" --benchmark_repetitions=5 \
            --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null
    }
    log_window="$(log_run '^log_window/roll/')
$(log_run '^log_window/open/')
$(log_run '^log_window/save_csv/')"
    # Instructions of one roll: 21 rolls less 1 after the same set-up, over 20.
    roll_instructions() {
        local once many
        once=$(QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file=/dev/null \
            "$log_bench" --capacity "$1" --rolls 1 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
        many=$(QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file=/dev/null \
            "$log_bench" --capacity "$1" --rolls 21 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
        echo $(((many - once) / 20))
    }
    median() {
        awk -F, -v name="\"$1_median\"" '$1 == name {
            time = $3 + 0; unit = $5
            if (unit == "us" && time >= 1000) { time /= 1000; unit = "ms" }
            if (unit == "us") unit = "µs"
            printf "%.3g %s", time, unit
        }' <<<"$log_window"
    }
    echo
    echo "| the Session Log window (offscreen) over rolls of 99 dice, killing damage, explosion | time | instructions |"
    echo "|---|---:|---:|"
    for capacity in 10 100 10000; do
        echo "| one roll with the window open, into a full log of $capacity | $(median "log_window/roll/$capacity") | $(roll_instructions "$capacity") |"
    done
    echo "| the window opened on a full log of 10000, to its first painted frame | $(median log_window/open/10000) | |"
    echo "| the CSV that Save As writes of that log, made on the window's thread | $(median log_window/save_csv/10000) | |"
fi

if [ -n "$speech$menu" ]; then
    echo
    echo "| the window's answer to Ctrl+R, Speak Results on (offscreen) | keys | max | median | 99th percentile | speech at the end | the program's exit |"
    echo "|---|---:|---:|---:|---:|---|---:|"
    c() { column "$speech" "$1"; }
    awk -F, -v keys="$(c keys)" -v mx="$(c max_ms)" -v md="$(c median_ms)" -v p99="$(c p99_ms)" \
        -v ex="$(c exit_ms)" -v label="$(c label)" -v err="$(c error_occurred)" '
        function row(name, title) {
            if ($1 != "\"" name "\"") return
            if ($err == "true") { printf "| %s | did not answer | | | | | |\n", title; return }
            shown = $label; gsub(/"|speech /, "", shown)
            printf "| %s | %d | %.1f ms | %.1f ms | %.1f ms | %s | %.2f s |\n", title, $keys, $mx, $md, $p99, shown, $ex / 1000
        }
        {
            row("speech/rolls_speechd_without_sound/50/30/iterations:1/manual_time", "50 rolls 30 ms apart, speech-dispatcher without a sound server")
            row("speech/rolls_with_odds_and_log/1000/30/0/1/iterations:1/manual_time", "1,000 rolls 30 ms apart, Odds and Session Log open, speech-dispatcher and the sound server stopped")
            row("speech/rolls_with_odds_and_log/1000/30/0/0/iterations:1/manual_time", "the same with neither server there")
            row("speech/rolls_with_odds_and_log/1000/30/1/1/iterations:1/manual_time", "the same as the stopped servers, 99-die killing explosions")
        }' <<<"$speech"
    echo
    echo "| the View menu's first opening, median of 11 (offscreen) | speech-dispatcher there | none | ratio |"
    echo "|---|---:|---:|---:|"
    awk -F, -v w="$(column "$menu" with_speechd_ms)" -v wo="$(column "$menu" without_ms)" \
        -v r="$(column "$menu" ratio)" '$1 ~ /view_menu_first_opening/ {
        printf "| Alt+V to the end of the menu'"'"'s first painted frame | %.2f ms | %.2f ms | %.2f |\n", $w, $wo, $r
    }' <<<"$menu"
fi
