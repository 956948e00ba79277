#!/usr/bin/env bash
# Capturing a tool's output in the output window against piping the same program through cat:
# "seq 1000000", "cat big100.txt" and a 50 MB line without a line end. Time is from the start to
# the last line shown (the pipe: to cat's end); peak RSS is the whole process's (the pipe: the
# larger of the two programs). The window keeps its last "OutputMaxLines" lines (100000).
# Usage: bench_output.sh BUILD_DIR DATA_DIR
set -eu
build=$1
data=$2
prog="$build/bench/bench_output"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
[ -x "$prog" ] || { echo "bench_output: $prog is missing (make bench builds it)" >&2; exit 1; }
head -c 52428800 "$data/big100.txt" | tr -d '\n' > "$tmp/line50.txt"
field() { sed -n "s/.*\\b$2=\\([^ ]*\\).*/\\1/p" "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }
run() {
  local name=$1; shift
  /usr/bin/time -f "%e %M" -o "$tmp/pipe.time" sh -c "$* | cat > /dev/null"
  local pipe_ms pipe_mb
  pipe_ms=$(awk '{ printf "%.0f", $1 * 1000 }' "$tmp/pipe.time")
  pipe_mb=$(awk '{ printf "%.0f", $2 / 1024 }' "$tmp/pipe.time")
  QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%M" -o "$tmp/q.rss" "$prog" "$@" > "$tmp/q.out" 2>/dev/null
  local q_ms q_mb
  q_ms=$(field "$tmp/q.out" elapsed_ms)
  q_mb=$(tail -n 1 "$tmp/q.rss" | awk '{ printf "%.0f", $1 / 1024 }')
  echo "bench output $name: quillory ${q_ms} ms rss_mb=${q_mb} longest_pause_ms=$(field "$tmp/q.out" longest_pause_ms)" \
       "kept=$(field "$tmp/q.out" lines_kept) removed=$(field "$tmp/q.out" lines_removed) last=$(field "$tmp/q.out" last);" \
       "pipe through cat ${pipe_ms} ms rss_mb=${pipe_mb}; ratio $(ratio "$q_ms" "$pipe_ms")"
}
run "seq 1000000" seq 1000000
run "cat big100.txt" cat "$data/big100.txt"
run "50 MB line" cat "$tmp/line50.txt"
