#!/usr/bin/env bash
# Builds the libFuzzer targets of tools/fuzz with clang in a tree of their own (build-fuzz),
# seeds each corpus and runs every target for a number of seconds, then prints per target
# the executions, executions per second, coverage and what it found.
#
#   tools/fuzz.sh [seconds] [--jobs N] [target ...]
#
# seconds   how long each target runs (default 60)
# --jobs N  how many targets run at the same time (default 1)
# target    names without the fuzz_ prefix (default: all of them)
#
# The corpus of each target is kept between runs in build-fuzz/fuzz/corpus/<target>; what a
# run finds (crash-*, leak-*, timeout-*, oom-*) lands in build-fuzz/fuzz/findings/<target>,
# the full output in build-fuzz/fuzz/logs/<target>.log. Replay a finding with
#   build-fuzz/bin/fuzz_<target> <file>
# The exit status is 1 when any target found something.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
tree="$root/build-fuzz"
work="$tree/fuzz"

seconds=60
jobs=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    --jobs=*) jobs="${1#--jobs=}"; shift ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *[!0-9]*) targets+=("$1"); shift ;;
    *) seconds="$1"; shift ;;
  esac
done

all_targets=(playback_match team shot_list health_response quota_response fixtures_list_response
             fixture_detail_response personality oru_mood oru_animation skin oru_notice stored_settings
             icalendar)
if [ ${#targets[@]} -eq 0 ]; then
  targets=("${all_targets[@]}")
fi
for t in "${targets[@]}"; do
  case " ${all_targets[*]} " in
    *" $t "*) ;;
    *) echo "objetivo desconocido: $t (hay: ${all_targets[*]})" >&2; exit 2 ;;
  esac
done

# --- build -----------------------------------------------------------------------------
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$tree/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTRIBUNEX_FUZZ=ON -DTRIBUNEX_BUILD_TESTS=OFF -DTRIBUNEX_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
fi
nice cmake --build "$tree" --target tribunex_fuzz

# --- seeds -----------------------------------------------------------------------------
# Rebuilt every run from what ships and what the tests use, so that they follow the formats.
seeds="$work/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
"$tree/bin/fuzz_seed_writer" "$seeds" >/dev/null
copy_seeds() { # target files...
  local target="$1"; shift
  mkdir -p "$seeds/$target"
  local f
  for f in "$@"; do
    [ -f "$f" ] && cp "$f" "$seeds/$target/"
  done
  return 0
}
copy_seeds playback_match "$root"/resources/matches/*.json
copy_seeds shot_list "$root"/resources/cinematics/*.json
copy_seeds icalendar "$root"/tests/companion/fixtures/*.ics
for dir in "$root"/tools/fuzz/seeds/*/; do
  [ -d "$dir" ] && copy_seeds "$(basename "$dir")" "$dir"*
done

dictionary_of() {
  case "$1" in
    icalendar) echo "$root/tools/fuzz/icalendar.dict" ;;
    stored_settings) echo "$root/tools/fuzz/settings.dict" ;;
    *) echo "$root/tools/fuzz/json.dict" ;;
  esac
}

# --- runs ------------------------------------------------------------------------------
# A single input that takes 10 s counts as a hang; 1 GB of memory, or 256 MB in one
# allocation, as unbounded allocation.
run_target() {
  local t="$1"
  local corpus="$work/corpus/$t" findings="$work/findings/$t" log="$work/logs/$t.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  local largest
  largest=$(find "$seeds/$t" "$corpus" -type f -printf '%s\n' 2>/dev/null | sort -n | tail -1)
  local max_len=$(( ${largest:-0} > 16384 ? ${largest:-0} : 16384 ))
  set +e
  ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0:abort_on_error=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  nice -n 19 "$tree/bin/fuzz_$t" "$corpus" "$seeds/$t" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=256 \
    -max_len="$max_len" -dict="$(dictionary_of "$t")" -artifact_prefix="$findings/" \
    -print_final_stats=1 >"$log" 2>&1
  echo $? >"$log.rc"
  set -e
}

echo "Fuzzing ${#targets[@]} objetivo(s), ${seconds} s cada uno, ${jobs} a la vez…"
running=0
for t in "${targets[@]}"; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

# --- summary ---------------------------------------------------------------------------
stat_of() { # log name
  sed -n "s/^stat::$2: *//p" "$1" | tail -1
}
found_any=0
printf '\n%-26s %12s %9s %7s %8s %7s  %s\n' objetivo ejecuciones "ejec/s" cov ft corpus resultado
for t in "${targets[@]}"; do
  log="$work/logs/$t.log"
  rc=$(cat "$log.rc" 2>/dev/null || echo "?")
  execs=$(stat_of "$log" number_of_executed_units)
  speed=$(stat_of "$log" average_exec_per_sec)
  line=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$line")
  corpus=$(find "$work/corpus/$t" -type f | wc -l)
  result="sin hallazgos"
  if [ "$rc" != "0" ]; then
    found_any=1
    artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
    kind=$(grep -m1 -oE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer): [a-z-]+|runtime error|fallo del objetivo de fuzzing' "$log" || echo "salida $rc")
    result="HALLAZGO ($kind) ${artifact:-}"
  fi
  printf '%-26s %12s %9s %7s %8s %7s  %s\n' "$t" "${execs:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" \
    "$corpus" "$result"
done
echo
echo "Registros en $work/logs, hallazgos en $work/findings."
exit "$found_any"
