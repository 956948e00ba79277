#!/usr/bin/env bash
# The diff engine against GNU diff on the same files in the same run:
#   diff-1pct        diff-a.txt against diff-b.txt (200,000 lines, 1 % changed), also against diff --minimal
#   diff-1pct-utf16  the same, with both files first decoded into Qt strings (bench_diff --utf16)
#   shuffled         shuf-a.txt against shuf-b.txt (20 MB against a shuffled copy of itself)
# Quillory's time is the one bench_diff prints (reading, splitting, hashing and aligning both files);
# diff's time is its whole run, output written to a file. Each tool runs QUILL_BENCH_RUNS times
# (default 3), taking turns, and the median counts. Peak memory is /usr/bin/time's maximum resident size.
# Edits are added + deleted lines (a modified line counts as one of each), so equal edits mean equal
# numbers of common lines; "minimal=yes" says the engine's search stayed exact.
# Usage: bench_diff.sh BUILD_DIR DATA_DIR
set -eu
build=$1
data=$2
prog="$build/bench/bench_diff"
runs=${QUILL_BENCH_RUNS:-3}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

[ -x "$prog" ] || { echo "bench_diff: $prog is missing (make bench builds it)" >&2; exit 1; }
for f in diff-a.txt diff-b.txt shuf-a.txt shuf-b.txt; do
  [ -s "$data/$f" ] || { echo "bench_diff: $data/$f is missing (bench/make-data.sh builds it)" >&2; exit 1; }
done

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now() { date +%s%N; }

# ours A B [--utf16]: one run of bench_diff; appends its time to $tmp/q.s and keeps its last output and peak.
ours() {
  /usr/bin/time -f %M -o "$tmp/q.rss" "$prog" ${3:+"$3"} "$1" "$2" > "$tmp/q.out"
  sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' "$tmp/q.out" >> "$tmp/q.s"
}

# tool NAME A B ARGS...: one run of diff ARGS A B; appends its time to $tmp/NAME.s.
tool() {
  local name=$1 a=$2 b=$3 rc=0 t0 t1
  shift 3
  t0=$(now)
  /usr/bin/time -f %M -o "$tmp/$name.rss" diff "$@" "$a" "$b" > "$tmp/$name.out" || rc=$?
  t1=$(now)
  [ $rc -le 1 ] || { echo "bench_diff: diff failed ($rc)" >&2; exit 1; }
  awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.4f\n", ns / 1e9 }' >> "$tmp/$name.s"
}

field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" "$tmp/q.out"; }
mb() { tail -n 1 "$1" | awk '{ printf "%.0f", $1 / 1024 }'; }
edits() { grep -c '^[<>]' "$1" || true; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

report() { # report WORKLOAD TOOL-NAME TOOL-LABEL
  local q t
  q=$(median < "$tmp/q.s")
  t=$(median < "$tmp/$2.s")
  echo "bench $1: quillory $q s, $3 $t s, ratio $(ratio "$q" "$t")"
  echo "  rss_mb=$(mb "$tmp/q.rss") ${2}_rss_mb=$(mb "$tmp/$2.rss") edits=$(field edits) ${2}_edits=$(edits "$tmp/$2.out") minimal=$(field minimal)"
}

a="$data/diff-a.txt" b="$data/diff-b.txt"
rm -f "$tmp"/*.s
for _ in $(seq "$runs"); do
  ours "$a" "$b"
  tool diff "$a" "$b"
  tool diff_minimal "$a" "$b" --minimal
done
report diff-1pct diff diff
report diff-1pct-minimal diff_minimal "diff --minimal"

rm -f "$tmp"/*.s
for _ in $(seq "$runs"); do
  ours "$a" "$b" --utf16
  tool diff "$a" "$b"
done
report diff-1pct-utf16 diff diff

a="$data/shuf-a.txt" b="$data/shuf-b.txt"
rm -f "$tmp"/*.s
for _ in $(seq "$runs"); do
  ours "$a" "$b"
  tool diff "$a" "$b"
done
report shuffled diff diff
