#!/usr/bin/env bash
# Replace All in the editor against sed on the same file in the same run (replace50.txt, 50 MB,
# ~100,000 hits):
#   editor-replace-literal  "QUILLNEEDLE" by "QUILLPIN"
#   editor-replace-regex    "([a-z_]+)\ (QUILLNEEDLE)" by "$2 $1" (two groups swapped; sed -E "\2 \1")
# bench_replace loads the file into an editor control, runs Replace All as the Find window does
# (one undo step, progress, highlighting held), writes the text back and undoes the step (undo_s).
# The ratio compares its Replace All step alone (replace_s; the document is already open when a
# user replaces) with sed's whole run, which includes reading and writing the file. Each tool runs
# QUILL_BENCH_RUNS times (default 3) and the median counts; same_output=yes says both wrote the
# same bytes.
# Usage: bench_replace.sh BUILD_DIR DATA_DIR
set -eu
build=$1
data=$2
prog="$build/bench/bench_replace"
runs=${QUILL_BENCH_RUNS:-3}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C.UTF-8
[ -x "$prog" ] || { echo "bench replace: $prog not built (make bench builds it)"; exit 0; }
in="$data/replace50.txt"
[ -s "$in" ] || { echo "bench_replace: $in is missing (bench/make-data.sh builds it)" >&2; exit 1; }

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now() { date +%s%N; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" "$tmp/q.out"; }

ours() {
  QT_QPA_PLATFORM=offscreen "$prog" "$@" "$in" "$tmp/q.txt" > "$tmp/q.out" 2>/dev/null
  field replace_s >> "$tmp/q.s"
}
tool() {
  local t0 t1
  t0=$(now)
  sed "$@" "$in" > "$tmp/sed.txt"
  t1=$(now)
  awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.4f\n", ns / 1e9 }' >> "$tmp/sed.s"
}
report() {
  local q s same=no
  q=$(median < "$tmp/q.s")
  s=$(median < "$tmp/sed.s")
  cmp -s "$tmp/q.txt" "$tmp/sed.txt" && same=yes
  echo "bench $1: quillory $q s, sed $s s, ratio $(ratio "$q" "$s")"
  echo "  replacements=$(field replacements) load_s=$(field load_s) replace_cpu_s=$(field replace_cpu_s) undo_s=$(field undo_s)" \
       "undo_restores=$(field undo_restores) same_output=$same"
}

rm -f "$tmp"/*.s
for _ in $(seq "$runs"); do
  ours QUILLNEEDLE QUILLPIN
  tool 's/QUILLNEEDLE/QUILLPIN/g'
done
report editor-replace-literal

rm -f "$tmp"/*.s
for _ in $(seq "$runs"); do
  ours --re '([a-z_]+)\ (QUILLNEEDLE)' '$2 $1'
  tool -E 's/([a-z_]+) (QUILLNEEDLE)/\2 \1/g'
done
report editor-replace-regex
