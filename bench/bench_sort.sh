#!/usr/bin/env bash
# Line tools on whole documents against the usual command-line tools, same input, same run:
#   sort-text      sort1m.txt (1 M lines) by whole line, case counting   vs  LC_ALL=C sort
#   sort-numeric   sort1m.txt as numbers                                 vs  LC_ALL=C sort -n
#   dedupe         big100.txt, remove duplicated lines                   vs  awk '!seen[$0]++'
#   trim           big100.txt, trim trailing spaces                      vs  sed 's/[ \t]*$//'
# bench_sort opens the file in the main window and runs the command (the Sort dialog answered);
# its time runs from the command to the changed text in the editor, one undo step (checked). The
# tools' times include reading and writing their files. QUILL_BENCH_RUNS runs each (default 3);
# the median counts. same_output compares the bytes written: the editor's duplicate removal
# ignores case and its numeric sort reads whole keys (lines that are no number count as 0, equal
# keys keep their order), so those two are expected to differ from awk and sort -n.
# Usage: bench_sort.sh BUILD_DIR DATA_DIR
set -eu
build=$1
data=$2
prog="$build/bench/bench_sort"
runs=${QUILL_BENCH_RUNS:-3}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
[ -x "$prog" ] || { echo "bench sort: $prog not built (make bench builds it)"; exit 0; }
for f in sort1m.txt big100.txt; do
  [ -s "$data/$f" ] || { echo "bench_sort: $data/$f is missing (bench/make-data.sh builds it)" >&2; exit 1; }
done

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now() { date +%s%N; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" "$tmp/q.out"; }

# run NAME MODE INPUT TOOL...
run() {
  local name=$1 mode=$2 in=$3 t0 t1 q t same=no
  shift 3
  rm -f "$tmp"/*.s
  for _ in $(seq "$runs"); do
    QT_QPA_PLATFORM=offscreen "$prog" "$mode" "$in" "$tmp/q.txt" > "$tmp/q.out" 2>/dev/null
    field command_s >> "$tmp/q.s"
    t0=$(now)
    "$@" < "$in" > "$tmp/t.txt"
    t1=$(now)
    awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.4f\n", ns / 1e9 }' >> "$tmp/t.s"
  done
  q=$(median < "$tmp/q.s")
  t=$(median < "$tmp/t.s")
  cmp -s "$tmp/q.txt" "$tmp/t.txt" && same=yes
  echo "bench $name: quillory $q s, $* $t s, ratio $(ratio "$q" "$t")"
  echo "  load_s=$(field load_s) command_cpu_s=$(field command_cpu_s) undo_s=$(field undo_s) undo_restores=$(field undo_restores)" \
       "one_undo_step=$(field one_undo_step) lines_out=$(wc -l < "$tmp/q.txt")/$(wc -l < "$tmp/t.txt") same_output=$same"
}

export LC_ALL=C
run sort-text text "$data/sort1m.txt" sort
run sort-numeric numeric "$data/sort1m.txt" sort -n
run dedupe dedupe "$data/big100.txt" awk '!seen[$0]++'
run trim trim "$data/big100.txt" sed 's/[ \t]*$//'
