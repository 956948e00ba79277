#!/usr/bin/env bash
# A counting loop of QUILL_BENCH_CALC_N rounds (default 10000000), s := s + i, in the expression
# evaluator, in awk and in bc, in the same run; best of three runs each, with the ratios.
# Usage: bench_calc.sh BUILD_DIR DATA_DIR
set -eu
build=$1
prog="$build/bench/bench_calc"
n=${QUILL_BENCH_CALC_N:-10000000}
[ -x "$prog" ] || { echo "bench_calc: $prog is missing (make bench builds it)" >&2; exit 1; }
command -v bc >/dev/null || { echo "bench_calc: bc is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
# Best wall time of three runs of a command, in seconds.
best() {
  local b=""
  for _ in 1 2 3; do
    local s e t
    s=$(date +%s.%N); "$@" >/dev/null; e=$(date +%s.%N)
    t=$(awk -v s="$s" -v e="$e" 'BEGIN { printf "%.3f", e - s }')
    b=$(awk -v b="$b" -v t="$t" 'BEGIN { print (b == "" || t < b) ? t : b }')
  done
  echo "$b"
}
run_awk() { awk -v n="$n" 'BEGIN { for (i = 1; i <= n; i++) s += i; print s }'; }
run_bc() { echo "s = 0; for (i = 1; i <= $n; i++) s += i; s" | BC_LINE_LENGTH=0 bc; }
out=$("$prog" "$n")
ours=$(echo "$out" | sed -n 's/.*seconds=\([^ ]*\).*/\1/p')
result=$(echo "$out" | sed -n 's/.*result=\([^ ]*\).*/\1/p')
awk_s=$(best run_awk)
bc_s=$(best run_bc)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
echo "bench calc-loop ($n rounds): quillory ${ours} s (result $result), awk ${awk_s} s ($(run_awk)), bc ${bc_s} s ($(run_bc))," \
     "ratio quillory/awk $(ratio "$ours" "$awk_s"), quillory/bc $(ratio "$ours" "$bc_s")"
