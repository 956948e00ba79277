#!/usr/bin/env bash
# A project of the Linux tree's drivers/ folder (about 50,000 files): import (the walk of the
# folder), the panel's tree filled, save, load, "Remove invalid" (every file checked on disk) and a
# sort of every folder, beside "find -type f | sort" over the same folder; and the clipboard
# history of 1,000 entries (every hundredth 1 MB) saved and loaded.
# Usage: bench_projects.sh BUILD_DIR DATA_DIR
set -eu
build=$1
data=$2
prog="$build/bench/bench_projects"
folder="$data/linux/drivers"
[ -x "$prog" ] || { echo "bench_projects: $prog is missing (make bench builds it)" >&2; exit 1; }
[ -d "$folder" ] || { echo "bench_projects: $folder is missing" >&2; exit 1; }
field() { echo "$1" | sed -n "s/.*\\b$2=\\([^ ]*\\).*/\\1/p"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }
# Warm the file system's caches for both.
find "$folder" -type f > /dev/null
start=$(date +%s%N)
find "$folder" -type f -not -name '.*' | sort > /dev/null
find_ms=$(( ($(date +%s%N) - start) / 1000000 ))
out=$(QT_QPA_PLATFORM=offscreen "$prog" projects "$folder")
import=$(field "$out" import_ms)
echo "bench projects ($(field "$out" files) files, $(field "$out" nodes) items, $(field "$out" bytes) bytes): import ${import} ms" \
     "(find | sort ${find_ms} ms, ratio $(ratio "$import" "$find_ms")), panel fill $(field "$out" fill_ms) ms," \
     "save $(field "$out" save_ms) ms, load $(field "$out" load_ms) ms, remove invalid $(field "$out" invalid_ms) ms," \
     "sort $(field "$out" sort_ms) ms"
clip=$(QT_QPA_PLATFORM=offscreen "$prog" clipboard)
echo "bench clipboard history ($(field "$clip" entries) entries, $(field "$clip" megabytes) MB): save $(field "$clip" save_ms) ms," \
     "load $(field "$clip" load_ms) ms"
