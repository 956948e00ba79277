#!/usr/bin/env bash
# Replace All against sed on the same file in the same run:
#   replace-literal  the plain text "QUILLNEEDLE" by "QUILLPIN" in replace50.txt (50 MB, ~100,000 hits)
#   replace-literal-utf16  the same with the file first decoded into a Qt string (bench_search --utf16)
#   replace-regex    the expression "([a-z_]+)\ (QUILLNEEDLE)" (an escaped space: white space in an
#                    expression is ignored otherwise) by "$2 $1" (two groups, swapped), and
#                    the same with sed -E and "\2 \1"
# Quillory's time is the one bench_search prints (read, replace, write); sed's time
# is its whole run with the output written to a file; both in the C.UTF-8 locale. Each tool runs
# QUILL_BENCH_RUNS times (default 3), taking turns, and the median counts. "same_output=yes" says
# both wrote the same bytes; cpu_s and sed_cpu_s are user + system seconds of the last run, which
# a busy machine disturbs less than the elapsed times.
# Usage: bench_search.sh BUILD_DIR DATA_DIR
set -eu
build=$1
data=$2
prog="$build/bench/bench_search"
runs=${QUILL_BENCH_RUNS:-3}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C.UTF-8

[ -x "$prog" ] || { echo "bench_search: $prog is missing (make bench builds it)" >&2; exit 1; }
in="$data/replace50.txt"
[ -s "$in" ] || { echo "bench_search: $in is missing (bench/make-data.sh builds it)" >&2; exit 1; }

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now() { date +%s%N; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
mb() { tail -n 1 "$1" | awk '{ printf "%.0f", $1 / 1024 }'; }
cpu() { tail -n 1 "$1" | awk '{ printf "%.2f", $2 + $3 }'; } # user + system of the last run
field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" "$tmp/q.out"; }

# ours ARGS...: one run of bench_search; appends its time to $tmp/q.s.
ours() {
  /usr/bin/time -f "%M %U %S" -o "$tmp/q.rss" "$prog" "$@" "$in" "$tmp/q.txt" > "$tmp/q.out"
  field seconds >> "$tmp/q.s"
}

# tool ARGS...: one run of sed ARGS on the file; appends its time to $tmp/sed.s.
tool() {
  local t0 t1
  t0=$(now)
  /usr/bin/time -f "%M %U %S" -o "$tmp/sed.rss" sed "$@" "$in" > "$tmp/sed.txt"
  t1=$(now)
  awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.4f\n", ns / 1e9 }' >> "$tmp/sed.s"
}

report() { # report WORKLOAD
  local q s same=no
  q=$(median < "$tmp/q.s")
  s=$(median < "$tmp/sed.s")
  cmp -s "$tmp/q.txt" "$tmp/sed.txt" && same=yes
  echo "bench $1: quillory $q s, sed $s s, ratio $(ratio "$q" "$s")"
  echo "  path=$(field path) replacements=$(field replacements) read_s=$(field read_s) replace_s=$(field replace_s) write_s=$(field write_s)" \
       "rss_mb=$(mb "$tmp/q.rss") sed_rss_mb=$(mb "$tmp/sed.rss") cpu_s=$(cpu "$tmp/q.rss") sed_cpu_s=$(cpu "$tmp/sed.rss")" \
       "same_output=$same"
}

rm -f "$tmp"/*.s
for _ in $(seq "$runs"); do
  ours QUILLNEEDLE QUILLPIN
  tool 's/QUILLNEEDLE/QUILLPIN/g'
done
report replace-literal

rm -f "$tmp"/*.s
for _ in $(seq "$runs"); do
  ours --utf16 QUILLNEEDLE QUILLPIN
  tool 's/QUILLNEEDLE/QUILLPIN/g'
done
report replace-literal-utf16

rm -f "$tmp"/*.s
for _ in $(seq "$runs"); do
  ours --re '([a-z_]+)\ (QUILLNEEDLE)' '$2 $1'
  tool -E 's/([a-z_]+) (QUILLNEEDLE)/\2 \1/g'
done
report replace-regex
