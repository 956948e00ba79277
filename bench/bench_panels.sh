#!/usr/bin/env bash
# The side panels at scale: the file browser opening a folder of 100,000 files (first rows, whole
# listing, longest freeze of the window) beside "ls" listing the same folder, and the
# open-documents panel re-sorting 1,000 documents beside "sort -f" ordering their names.
# Usage: bench_panels.sh BUILD_DIR DATA_DIR
set -eu
build=$1
prog="$build/bench/bench_panels"
files=${QUILL_BENCH_PANEL_FILES:-100000}
docs=${QUILL_BENCH_PANEL_DOCS:-1000}
[ -x "$prog" ] || { echo "bench_panels: $prog is missing (make bench builds it)" >&2; exit 1; }
folder="${TMPDIR:-/tmp}/quillory-bench-panels/$files"
if [ ! -f "$folder/.complete" ]; then
  rm -rf "$folder"; mkdir -p "$folder"
  (cd "$folder" && seq -f "file%06g.txt" 1 "$files" | xargs touch && touch .complete)
fi
ms() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.0f", (e - s) / 1e6 }'; }
field() { sed -n "s/.*\\b$2=\\([^ ]*\\).*/\\1/p" "$1"; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Warm the folder's entries into the cache for both sides alike.
ls -f "$folder" > /dev/null
QT_QPA_PLATFORM=offscreen "$prog" browser "$folder" > "$tmp/browser.out" 2>/dev/null
s=$(date +%s%N); ls -f "$folder" | head -n 1 > /dev/null; e=$(date +%s%N); ls_first=$(ms "$s" "$e")
s=$(date +%s%N); ls -l "$folder" > /dev/null; e=$(date +%s%N); ls_all=$(ms "$s" "$e")
first=$(field "$tmp/browser.out" first_rows_ms); all=$(field "$tmp/browser.out" all_rows_ms)
echo "bench file-browser ($files files): first rows ${first} ms, all $(field "$tmp/browser.out" rows) rows ${all} ms," \
     "longest freeze $(field "$tmp/browser.out" max_stall_ms) ms; ls -f first entry ${ls_first} ms, ls -l whole ${ls_all} ms," \
     "ratio whole $(awk -v a="$all" -v b="$ls_all" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }')"
QT_QPA_PLATFORM=offscreen "$prog" workspace "$docs" > "$tmp/workspace.out" 2>/dev/null
seq -f "/srv/project%g/file.txt" 1 "$docs" > "$tmp/names"
s=$(date +%s%N); sort -f "$tmp/names" > /dev/null; e=$(date +%s%N)
sort_ms=$(awk -v s="$s" -v e="$e" 'BEGIN { printf "%.2f", (e - s) / 1e6 }')
echo "bench open-documents ($(field "$tmp/workspace.out" documents) documents): re-sort by name $(field "$tmp/workspace.out" mode1_ms) ms," \
     "by path $(field "$tmp/workspace.out" mode2_ms) ms, by type $(field "$tmp/workspace.out" mode3_ms) ms," \
     "back to tab order $(field "$tmp/workspace.out" mode0_ms) ms; sort -f of the names ${sort_ms} ms (process included)"
