#!/usr/bin/env bash
# Builds the fuzz targets in the sanitizer build (the `sanitize` preset: clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, the build the sanitized tests run in), runs
# each target over its checked-in corpus, then fuzzes each for SECONDS (default 15), two
# targets at a time. New inputs and any crash go to a scratch directory (FUZZ_WORK, default
# build/sanitize/fuzz-runs), never into the tree. With FUZZ_SEED set, every target starts
# from that seed, so that a run can be repeated (CI sets it).
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-15}"
shift || true

# name, dictionary (or -) and the longest input worth trying.
targets=(
  "json_reader json 65536"
  "coerce_input coerce 4096"
  "unit_reader unit 256"
  "read_question question 4096"
  "capability_search question 1024"
  "format_value format 512"
  "regex regex 1024"
  "formula_expression formula 4096"
  "symbolic_expression symbolic 1024"
  "model_descriptor descriptor 65536"
  "figure_request request 8192"
  "command_line - 4096"
  "solve request 8192"
)
if [ "$#" -gt 0 ]; then
  wanted=" $* "
  chosen=()
  for entry in "${targets[@]}"; do
    [[ "$wanted" == *" ${entry%% *} "* ]] && chosen+=("$entry")
  done
  targets=("${chosen[@]}")
fi

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --target fuzzers

bin=build/sanitize/fuzz
work="${FUZZ_WORK:-build/sanitize/fuzz-runs}"
seed="${FUZZ_SEED:-}"
mkdir -p "$work"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# clang 16's runtimes look for a symbolizer of their own version; any llvm-symbolizer names
# the functions in a report.
export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-/usr/bin/llvm-symbolizer}"

run_target() {
  local name="$1" dict="$2" max_len="$3" seconds="$4" bin="$5" work="$6" seed="$7"
  local options=(-timeout=1 -rss_limit_mb=2048 -max_len="$max_len" -use_value_profile=1 -print_final_stats=1
                 -artifact_prefix="$work/$name-")
  [ "$dict" != "-" ] && options+=(-dict="fuzz/dict/$dict.dict")
  [ -n "$seed" ] && options+=(-seed="$seed")
  local log="$work/$name.log"
  # Every checked-in input once, then new ones for the given time.
  if ! "$bin/fuzz_$name" "${options[@]}" -runs=0 "fuzz/corpus/$name" >"$log" 2>&1; then
    echo "$name: an input of the corpus fails (see $log)"; return 1
  fi
  mkdir -p "$work/$name"
  if ! "$bin/fuzz_$name" "${options[@]}" -max_total_time="$seconds" "$work/$name" "fuzz/corpus/$name" >>"$log" 2>&1; then
    echo "$name: finding (see $log)"; return 1
  fi
  echo "$name: ok $(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$') runs," \
       "$(grep -o 'cov: [0-9]*' "$log" | tail -1)"
}
export -f run_target

printf '%s\n' "${targets[@]}" |
  xargs -P 2 -I{} bash -c 'run_target $1 "$2" "$3" "$4" "$5"' _ {} "$seconds" "$bin" "$work" "$seed"
