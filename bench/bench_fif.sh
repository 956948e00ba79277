#!/usr/bin/env bash
# Find in files against rg and grep on the Linux source tree (make-data.sh --tree), warm cache,
# in the same run:
#   count-literal  lines holding "PM_RESUME"
#   count-regex    lines matching "[A-Z]+_SUSPEND"
# Quillory counts with bench_fif (all cores), rg with "rg -c -uuu" (every file, hidden and binary
# ones too, all cores), grep with "grep -rc"; the counts are the sums of the per-file counts and
# must equal grep's. Then replace-literal: "PM_RESUME" by "PM_RESUMED" in two copies of drivers/,
# bench_fif --replace against sed -i run through find -exec; "same_output=yes" says the two copies
# ended equal. Times are medians of QUILL_BENCH_RUNS runs (default 3); rss_mb is peak memory.
# rg comes from Debian's ripgrep package, installed here when missing.
# Usage: bench_fif.sh BUILD_DIR DATA_DIR
set -eu
build=$1
data=$2
prog="$build/bench/bench_fif"
runs=${QUILL_BENCH_RUNS:-3}
tree="$data/linux"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C.UTF-8

[ -x "$prog" ] || { echo "bench_fif: $prog is missing (make bench builds it)" >&2; exit 1; }
[ -d "$tree" ] || "$(dirname "$0")/make-data.sh" "$data" --tree >/dev/null
command -v rg >/dev/null || apt-get install -y ripgrep >/dev/null

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now() { date +%s%N; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
mb() { tail -n 1 "$1" | awk '{ printf "%.0f", $1 / 1024 }'; }
sum() { awk -F: '{ s += $NF } END { print s + 0 }'; }
field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" "$2"; }

# timed NAME CMD...: runs CMD with its output in $tmp/NAME.out, appends its seconds to $tmp/NAME.s
timed() {
  local name=$1 t0 t1
  shift
  t0=$(now)
  /usr/bin/time -f "%M %U %S" -o "$tmp/$name.rss" "$@" > "$tmp/$name.out" 2>/dev/null || true
  t1=$(now)
  awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.4f\n", ns / 1e9 }' >> "$tmp/$name.s"
}

count() { # count WORKLOAD PATTERN [--re]
  local workload=$1 pattern=$2 re=${3:-}
  rm -f "$tmp"/*.s
  local egrep=(); [ -n "$re" ] && egrep=(-E)
  # Warm the cache once.
  grep -rc "${egrep[@]}" -- "$pattern" "$tree" > /dev/null 2>&1 || true
  for _ in $(seq "$runs"); do
    timed q "$prog" $re -- "$pattern" "$tree"
    timed rg rg -c -uuu -- "$pattern" "$tree"
    timed grep grep -rc "${egrep[@]}" -- "$pattern" "$tree"
  done
  local q r g qc rc gc
  q=$(median < "$tmp/q.s"); r=$(median < "$tmp/rg.s"); g=$(median < "$tmp/grep.s")
  qc=$(field hits "$tmp/q.out"); rc=$(sum < "$tmp/rg.out"); gc=$(sum < "$tmp/grep.out")
  echo "bench $workload: quillory $q s, rg $r s, grep $g s, ratio_rg $(ratio "$q" "$r"), ratio_grep $(ratio "$q" "$g")"
  echo "  count=$qc rg_count=$rc grep_count=$gc same_count=$([ "$qc" = "$gc" ] && echo yes || echo no)" \
       "files=$(field files "$tmp/q.out") rss_mb=$(mb "$tmp/q.rss") rg_rss_mb=$(mb "$tmp/rg.rss") grep_rss_mb=$(mb "$tmp/grep.rss")"
}

count count-literal PM_RESUME
count count-regex '[A-Z]+_SUSPEND' --re

rm -f "$tmp"/*.s
for _ in $(seq "$runs"); do
  rm -rf "$tmp/ours" "$tmp/sed"
  cp -r "$tree/drivers" "$tmp/ours"
  cp -r "$tree/drivers" "$tmp/sed"
  find "$tmp/ours" "$tmp/sed" -type f -exec cat {} + > /dev/null # warm
  timed q "$prog" --replace PM_RESUME PM_RESUMED "$tmp/ours"
  timed sed find "$tmp/sed" -type f -exec sed -i 's/PM_RESUME/PM_RESUMED/g' {} +
done
same=no
diff -rq "$tmp/ours" "$tmp/sed" > /dev/null && same=yes
q=$(median < "$tmp/q.s"); s=$(median < "$tmp/sed.s")
echo "bench replace-literal: quillory $q s, sed $s s, ratio $(ratio "$q" "$s")"
echo "  replacements=$(field hits "$tmp/q.out") files=$(field files_with_hits "$tmp/q.out") rss_mb=$(mb "$tmp/q.rss") same_output=$same"
