#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/fuzz_*.cpp) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, and runs each on a corpus seeded from the real
# files in content/, tests/ and fuzz/regressions/.
#
#   scripts/fuzz.sh                     # every target for 60 s
#   scripts/fuzz.sh --seconds 10        # every target for 10 s
#   scripts/fuzz.sh --runs 1000000      # every target for a million inputs
#   scripts/fuzz.sh --only scene,save   # some targets
#   scripts/fuzz.sh --parallel ...      # all targets at once, one core each
#   scripts/fuzz.sh --jobs 4 ...        # build with 4 compile jobs (default: one per core)
#
# A crash, a leak, a sanitizer report or an input that takes over 10 s stops that target and
# leaves the input in build-fuzz/findings/; the script then exits 1. Copy such an input into
# fuzz/regressions/<target>/ so that every build's tests replay it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
runs=""
only=""
parallel=0
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    --parallel) parallel=1; shift ;;
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "usage: scripts/fuzz.sh [--seconds S | --runs N] [--only a,b] [--parallel] [--jobs J]" >&2; exit 2 ;;
  esac
done

./scripts/setup-deps.sh clang libclang-rt-14-dev
if ! command -v clang++ >/dev/null 2>&1 || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "fuzz: clang and its fuzzer runtime are missing (Debian: clang libclang-rt-dev)" >&2
  exit 1
fi

BUILD=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRS_FUZZ=ON -DRS_LEAN_DEBUG_INFO=ON \
  -DRS_BUILD_TESTS=OFF -DRS_BUILD_BENCH=OFF -DRS_DESKTOP=OFF >/dev/null
targets=()
for src in fuzz/fuzz_*.cpp; do
  name=$(basename "$src" .cpp); name=${name#fuzz_}
  if [ -z "$only" ] || [[ ",$only," == *",$name,"* ]]; then targets+=("$name"); fi
done
cmake --build "$BUILD" -j"$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}")

# The seeds of each target: files of the kind it reads.
seeds() {
  case "$1" in
    save|settings|input) ;;
    script) ls tests/e2e/*.json ;;
    scene) find content/scenes tests/fixtures -name '*.json' -size -100k ;;
    prefab) ls content/prefabs/*.json tests/fixtures/core/content/prefabs/*.json ;;
    remote) ls content/ads/*.json ;;
    content) ls content/project.json content/ads/*.json content/animators/*.json content/audio/*.json ;;
  esac
  ls fuzz/seeds/"$1"/* fuzz/regressions/"$1"/* 2>/dev/null || true
}

mkdir -p "$BUILD/findings"
# Runs one target; its summary goes to the log, a failure to the exit code.
run_target() {
  local t="$1" corpus="$BUILD/corpus/$1" log="$BUILD/findings/$1.log"
  mkdir -p "$corpus"
  for f in $(seeds "$t"); do cp -n "$f" "$corpus/" 2>/dev/null || true; done
  local limit=(-max_total_time="$seconds")
  [ -n "$runs" ] && limit=(-runs="$runs")
  if [ -n "$runs" ]; then echo "fuzz: $t ($runs inputs)"; else echo "fuzz: $t ($seconds s)"; fi
  local start=$SECONDS rc=0
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 "$BUILD/fuzz_$t" "${limit[@]}" -timeout=10 \
    -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 -artifact_prefix="$BUILD/findings/$t-" "$corpus" >"$log" 2>&1 || rc=1
  local done_line
  done_line=$(grep -E "^Done [0-9]+ runs" "$log" | tail -1 || true)
  if [ $rc -ne 0 ]; then
    echo "fuzz: $t FAILED after $((SECONDS - start)) s; see $log and the input in $BUILD/findings/" >&2
    tail -30 "$log" >&2
    return 1
  fi
  echo "fuzz: $t: ${done_line:-done} (wall $((SECONDS - start)) s)"
}

status=0
if [ $parallel -eq 1 ]; then
  pids=()
  for t in "${targets[@]}"; do run_target "$t" & pids+=($!); done
  for p in "${pids[@]}"; do wait "$p" || status=1; done
else
  for t in "${targets[@]}"; do run_target "$t" || status=1; done
fi
exit $status
