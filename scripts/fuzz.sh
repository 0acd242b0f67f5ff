#!/usr/bin/env bash
# Builds the whole tree (program, tests, benchmarks, tools and the libFuzzer
# targets of tests/fuzz) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz, so that the tree is kept building
# with a second compiler, and runs each libFuzzer target for a bounded time.
# A crash, a broken invariant, a leak, a time-out or a memory blow-up fails
# the script; the input that caused it is printed in base64, to be added to
# tests/fuzz/regressions/<target>/.
#
#   scripts/fuzz.sh [seconds per target, default 30] [target ...]
#
# The mutations follow a fixed seed (FUZZ_SEED, default 1), so a run repeats:
# a longer run with the same seed covers the inputs of every shorter one on a
# machine that is no faster. Pass another seed to explore further.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true

packages=(clang libfuzzer-14-dev libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update
  "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -DZOK_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j"$(nproc)"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for src in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    targets+=("${name#fuzz_}")
  done
fi

# The corpus in the tree is only read: each run grows a scratch copy.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
export QT_QPA_PLATFORM=offscreen
seed=${FUZZ_SEED:-1}
# A request the allocator cannot meet gives a null pointer, as the C library
# does; the sanitizer would otherwise abort on it.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$PWD/.ci/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

failed=()
for t in "${targets[@]}"; do
  program=build-fuzz/tests/fuzz/fuzz_$t
  work=$scratch/$t
  mkdir -p "$work/corpus" "$work/artifacts"
  cp -r tests/fuzz/corpus/"$t"/. "$work/corpus/"
  if [ -d tests/fuzz/regressions/"$t" ]; then
    find tests/fuzz/regressions/"$t" -type f ! -name '.*' -exec cp {} "$work/corpus/" \;
  fi
  echo "== fuzz_$t: $seconds s, seed $seed"
  if ! "$program" -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -max_len=8192 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
       "$work/corpus" > "$work/log" 2>&1; then
    tail -n 60 "$work/log"
    failed+=("$t")
    for a in "$work"/artifacts/*; do
      [ -f "$a" ] || continue
      echo "-- $(basename "$a") for tests/fuzz/regressions/$t/ (base64):"
      base64 -w 76 "$a"
    done
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$work/log" || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}"
  exit 1
fi
echo "fuzzing: no failure in ${#targets[@]} targets"
