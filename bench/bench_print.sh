#!/usr/bin/env bash
# Printing the first 10 MB of big100.txt to PDF: the editor's print path against
# "enscript -p - | ps2pdf" on the same text (line numbers, header, 8 pt Courier, word wrap).
# Pages per second counts the pages each tool wrote (pdfinfo); peak RSS is the whole run's
# (for the pipeline, its largest process). enscript and ghostscript are needed for the comparison
# only; without them the editor's figures are printed alone.
# Usage: bench_print.sh BUILD_DIR DATA_DIR
set -eu
build=$1
data=$2
prog="$build/bench/bench_print"
bytes=${QUILL_BENCH_PRINT_BYTES:-10485760}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
[ -x "$prog" ] || { echo "bench_print: $prog is missing (make bench builds it)" >&2; exit 1; }
head -c "$bytes" "$data/big100.txt" > "$tmp/input.txt"
field() { sed -n "s/.*\\b$2=\\([^ ]*\\).*/\\1/p" "$1"; }
mb() { tail -n 1 "$1" | awk '{ printf "%.0f", $1 / 1024 }'; }
pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ { print $2 }'; }

QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%M" -o "$tmp/q.rss" "$prog" "$tmp/input.txt" "$tmp/q.pdf" "$bytes" > "$tmp/q.out"
qpps=$(field "$tmp/q.out" pages_per_second)
echo "bench print (first $((bytes / 1048576)) MB of big100.txt): quillory $(field "$tmp/q.out" pages) pages in $(field "$tmp/q.out" seconds) s," \
     "${qpps} pages/s, rss_mb=$(mb "$tmp/q.rss")"
if command -v enscript >/dev/null && command -v ps2pdf >/dev/null; then
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$tmp/e.rss" sh -c \
    'enscript -q -C -f Courier8 --word-wrap -p - "$1" | ps2pdf - "$2"' sh "$tmp/input.txt" "$tmp/e.pdf"
  end=$(date +%s.%N)
  ep=$(pages "$tmp/e.pdf")
  es=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')
  epps=$(awk -v p="$ep" -v s="$es" 'BEGIN { printf "%.1f", (s > 0 ? p / s : 0) }')
  echo "  enscript | ps2pdf: $ep pages in $es s, $epps pages/s, rss_mb=$(mb "$tmp/e.rss");" \
       "time per page ratio quillory/enscript $(awk -v a="$epps" -v b="$qpps" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
else
  echo "  enscript or ps2pdf missing: no comparison"
fi
