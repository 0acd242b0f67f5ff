#!/usr/bin/env bash
# Builds the program and its benchmarks in Release, runs every benchmark with
# the display it needs, and writes one Markdown table of their figures (each
# against its reference where it has one, measured in the same run) and the
# machine they ran on to bench/results.md.
#
#   bench/run-all.sh            build folder build-bench
#   BENCH_BUILD_DIR=dir bench/run-all.sh
#
# Every benchmark prints its figures as lines
#   RESULT<TAB>figure<TAB>value<TAB>unit[<TAB>reference<TAB>goal]
# (the reference may be empty when a goal stands alone). A goal is
# "<op> N" (the value against N) or "<op> Nx reference" (the ratio against N).
# A benchmark that fails is listed as failed; the others still run.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=${BENCH_BUILD_DIR:-build-bench}
out=$root/bench/results.md
logs=$root/$dir/bench-logs

scripts/install-deps.sh || exit 1

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null || exit 1

benches=(flood floods overhead startup idle queueshow sitescan shape thousand transfer playlist)
targets=(zok-video-download)
available=$(cmake --build "$dir" --target help 2>/dev/null)
for b in "${benches[@]}"; do
  grep -q "bench-$b\b" <<<"$available" && targets+=("bench-$b")
done
echo "building ${targets[*]}"
cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}" || exit 1

rm -rf "$logs"
mkdir -p "$logs"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
results=$logs/results.tsv
: >"$results"

# run NAME LOG DISPLAY ARGUMENTS...: runs bench-NAME, its output kept in
# LOG.log; DISPLAY is "x" (a private Xvfb), "x2" (the same with the X server
# and the benchmark on processors 0 and 1 only, as on a two-core machine) or
# "offscreen".
run() {
  local name=$1 label=$2 display=$3
  shift 3
  local exe=$dir/bench/bench-$name
  if [ ! -x "$exe" ]; then
    echo "== $label: not built here, skipped"
    printf 'RESULT\t%s\tnot built\t\n' "$label" >>"$results"
    return
  fi
  echo "== $label $*"
  local status
  local pin=()
  [ "$display" = x2 ] && pin=(taskset -c 0,1)
  if [ "$display" = x ] || [ "$display" = x2 ]; then
    env -u QT_QPA_PLATFORM "${pin[@]}" xvfb-run -a -s "-screen 0 1920x1080x24" "$exe" "$@" 2>&1 |
      tee "$logs/$label.log"
  else
    QT_QPA_PLATFORM=offscreen "$exe" "$@" 2>&1 | tee "$logs/$label.log"
  fi
  status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ]; then
    printf 'RESULT\t%s\tfailed (exit %s, see %s)\t\n' "$label" "$status" "$dir/bench-logs/$label.log" >>"$results"
  else
    grep -a $'^RESULT\t' "$logs/$label.log" >>"$results"
  fi
}

for b in "${benches[@]}"; do
  case $b in
    startup)
      run startup startup x
      run startup startup-2-processors x2
      ;;
    idle) run idle idle x ;;
    thousand)
      run thousand thousand offscreen
      # The same thousand, queued, four at once.
      run thousand thousand-4-at-once offscreen 1000 9 4
      ;;
    flood)
      run flood flood offscreen
      # A 1 GB line without a break, where the flood benchmark has that mode.
      if grep -aq "endless line of" "$dir/bench/bench-flood" 2>/dev/null; then
        run flood flood-endless offscreen endless 1024
      fi
      ;;
    *) run "$b" "$b" offscreen ;;
  esac
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
git diff --quiet HEAD 2>/dev/null || commit="$commit (with uncommitted changes)"
{
  echo "| Figure | Value | Reference | Ratio | Goal | Met? |"
  echo "|---|---|---|---|---|---|"
  awk -F'\t' '
    function num(s) { return s ~ /^-?[0-9]+(\.[0-9]+)?$/ }
    $1 == "RESULT" {
      figure = $2; value = $3; unit = $4; ref = ""; goal = ""
      if (NF >= 6) { ref = $5; goal = $6 }
      else if (NF == 5) { if (num($5)) ref = $5; else goal = $5 }
      shown = num(value) ? value " " unit : value
      refshown = (ref != "") ? ref " " unit : "–"
      ratio = ""
      if (num(value) && num(ref) && ref + 0 != 0) ratio = sprintf("%.2f", value / ref)
      met = "–"
      if (num(value) && match(goal, /^(<=|>=|<|>) *[0-9.]+/)) {
        op = goal; sub(/ *[0-9.].*$/, "", op)
        limit = goal; sub(/^(<=|>=|<|>) */, "", limit)
        against_ref = (limit ~ /^[0-9.]+ *x/)
        sub(/[^0-9.].*$/, "", limit)
        x = against_ref ? ratio : value
        if (x != "") {
          x += 0; limit += 0
          ok = (op == "<=" && x <= limit) || (op == "<" && x < limit) ||
               (op == ">=" && x >= limit) || (op == ">" && x > limit)
          met = ok ? "yes" : "**no**"
        }
      }
      printf "| %s | %s | %s | %s | %s | %s |\n", figure, shown, refshown, (ratio == "" ? "–" : ratio),
             (goal == "" ? "–" : goal), met
    }' "$results"
  echo
  echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'),"
  echo "load average $load_before before and $load_after after the run;"
  echo "$(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit, Qt $(pkg-config --modversion Qt6Core 2>/dev/null ||
    echo unknown), yt-dlp $(yt-dlp --version 2>/dev/null || echo unknown)."
} >"$out"

echo
cat "$out"
echo "written to ${out#$root/}; logs in $dir/bench-logs"
