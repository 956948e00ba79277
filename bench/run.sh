#!/usr/bin/env bash
# Runs every benchmark in bench/ against the fixed workloads (built on first use, outside the repo).
# Usage: bench/run.sh BUILD_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
data="${QUILL_BENCH_DATA:-${TMPDIR:-/tmp}/quillory-bench}"
"$here/make-data.sh" "$data" >/dev/null
found=0
for b in "$here"/bench_*.sh; do
  [ -e "$b" ] || continue
  found=1
  "$b" "$build" "$data"
done
[ $found -eq 1 ] || echo "no benchmarks yet"
