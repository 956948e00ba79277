#!/usr/bin/env bash
# Keyboard macro playback against vim, same input, same run:
#   macro   10,000 lines of sort1m.txt (leading blanks taken off, so that Home and vim's 0 are the
#           same place); a macro of 50 keys (Home, 48 characters, Down) played 10,000 times from
#           the first line, one undo step (checked)
#   vs      vim -u NONE -es with the same keys in a register, run on every line with :%norm @a
# bench_macro's time runs from the playback command to its end; vim's includes reading and
# writing its file. QUILL_BENCH_RUNS runs each (default 3); the median counts.
# Usage: bench_macro.sh BUILD_DIR DATA_DIR
set -eu
build=$1
data=$2
prog="$build/bench/bench_macro"
runs=${QUILL_BENCH_RUNS:-3}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
[ -x "$prog" ] || { echo "bench macro: $prog not built (make bench builds it)"; exit 0; }
[ -s "$data/sort1m.txt" ] || { echo "bench_macro: $data/sort1m.txt is missing (bench/make-data.sh builds it)" >&2; exit 1; }
command -v vim >/dev/null || { echo "bench macro: vim is not installed"; exit 0; }

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now() { date +%s%N; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" "$tmp/q.out"; }

typed=abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKL
head -n 10000 "$data/sort1m.txt" | sed 's/^[[:space:]]*//' > "$tmp/in.txt"
lines=$(wc -l < "$tmp/in.txt")
for _ in $(seq "$runs"); do
  QT_QPA_PLATFORM=offscreen "$prog" "$tmp/in.txt" "$tmp/q.txt" "$lines" > "$tmp/q.out" 2>/dev/null
  field play_s >> "$tmp/q.s"
  cp "$tmp/in.txt" "$tmp/v.txt"
  t0=$(now)
  vim -u NONE -i NONE -es -c "let @a = \"0i$typed\\<Esc>\"" -c '%norm @a' -c 'wq' "$tmp/v.txt" < /dev/null
  t1=$(now)
  awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.4f\n", ns / 1e9 }' >> "$tmp/v.s"
done
q=$(median < "$tmp/q.s")
v=$(median < "$tmp/v.s")
same=no
cmp -s "$tmp/q.txt" "$tmp/v.txt" && same=yes
keys=$(( $(field keys) * lines ))
echo "bench macro: quillory $q s, vim :%norm $v s, ratio $(ratio "$q" "$v")"
echo "  keys=$keys quillory_keys_per_s=$(field keys_per_s) vim_keys_per_s=$(awk -v k="$keys" -v s="$v" 'BEGIN { printf "%.0f", (s > 0 ? k / s : 0) }')" \
     "play_cpu_s=$(field play_cpu_s) completed=$(field completed) undo_restores=$(field undo_restores)" \
     "one_undo_step=$(field one_undo_step) same_output=$same"
