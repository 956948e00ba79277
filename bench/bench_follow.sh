#!/usr/bin/env bash
# Following a log file that grows by QUILL_BENCH_FOLLOW_LINES lines a second (default 100000) for
# QUILL_BENCH_FOLLOW_SECONDS seconds (default 10): the editor's automatic reload in log mode
# against "tail -f" on the same writer. Lag is from a batch's write to its showing (median, p95);
# CPU is the follower's own, in percent of one core; peak RSS is the whole process's.
# Usage: bench_follow.sh BUILD_DIR DATA_DIR
set -eu
build=$1
prog="$build/bench/bench_follow"
lines=${QUILL_BENCH_FOLLOW_LINES:-100000}
seconds=${QUILL_BENCH_FOLLOW_SECONDS:-10}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
[ -x "$prog" ] || { echo "bench_follow: $prog is missing (make bench builds it)" >&2; exit 1; }
field() { sed -n "s/.*\\b$2=\\([^ ]*\\).*/\\1/p" "$1"; }
mb() { tail -n 1 "$1" | awk '{ printf "%.0f", $1 / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }
for mode in quillory tail; do
  QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%M" -o "$tmp/$mode.rss" "$prog" "$mode" "$lines" "$seconds" > "$tmp/$mode.out" 2>/dev/null
done
qm=$(field "$tmp/quillory.out" lag_median_ms); qp=$(field "$tmp/quillory.out" lag_p95_ms)
tm=$(field "$tmp/tail.out" lag_median_ms); tp=$(field "$tmp/tail.out" lag_p95_ms)
echo "bench follow-log ($lines lines/s, $seconds s): quillory lag median ${qm} ms p95 ${qp} ms cpu $(field "$tmp/quillory.out" cpu_percent)%," \
     "tail -f lag median ${tm} ms p95 ${tp} ms cpu $(field "$tmp/tail.out" cpu_percent)%, ratio median $(ratio "$qm" "$tm") p95 $(ratio "$qp" "$tp")"
echo "  quillory rss_mb=$(mb "$tmp/quillory.rss") batches $(field "$tmp/quillory.out" batches_seen)/$(field "$tmp/quillory.out" batches_written)" \
     "tail rss_mb=$(mb "$tmp/tail.rss") (with the writer) batches $(field "$tmp/tail.out" batches_seen)/$(field "$tmp/tail.out" batches_written)"
