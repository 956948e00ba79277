#!/usr/bin/env bash
# A workspace of 200 documents of 10 KB to 1 MB (slices of big100.txt): saving it, and opening it
# again with the documents on demand (as the last run is restored) and read at once; and one
# recovery tick over 20 modified documents of 5 MB: the window's own time in it, the longest pause
# a 4 ms timer saw while it ran, and the time until the copies were written. Medians of 5 runs.
# Usage: bench_workspace.sh BUILD_DIR DATA_DIR
set -eu
build=$1
data=$2
prog="$build/bench/bench_workspace"
[ -x "$prog" ] || { echo "bench_workspace: $prog is missing (make bench builds it)" >&2; exit 1; }
out=$(QT_QPA_PLATFORM=offscreen "$prog" "$data/big100.txt" 2>/dev/null)
field() { echo "$out" | sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p"; }
echo "bench workspace (200 documents, 10 KB-1 MB): save $(field save_ms) ms ($(field workspace_bytes) bytes)," \
     "restore on demand $(field restore_on_demand_ms) ms, restore read at once $(field restore_read_ms) ms"
echo "bench recovery tick (20 modified documents of 5 MB): window busy $(field tick_ui_ms) ms in slices," \
     "longest pause $(field tick_busy_ms) ms (worst run $(field tick_busy_max_ms) ms), copies written after $(field tick_written_ms) ms;" \
     "per run, longest pause / the window's own time (ms): $(field tick_busy_runs)"
