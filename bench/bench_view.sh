#!/usr/bin/env bash
# View, folding and navigation commands on the 100 MB document (as a C header, so it folds).
# Goals: one frame (16 ms) for caret commands, under 1 s for whole-document commands.
# Usage: bench_view.sh BUILD_DIR DATA_DIR
set -eu
build=$1 data=$2
prog="$build/bench/bench_view"
[ -x "$prog" ] || { echo "bench_view: $prog is missing (make bench builds it)" >&2; exit 1; }
syntax="$build/share/Velmora/Quillory/syntax"
if command -v xvfb-run >/dev/null 2>&1; then
  out=$(xvfb-run -a -s "-screen 0 1280x1024x24" "$prog" "$data/big100.txt" "$syntax" 2>/dev/null)
else
  out=$(QT_QPA_PLATFORM=offscreen "$prog" "$data/big100.txt" "$syntax" 2>/dev/null)
fi
echo "bench view (big100.txt as C, $(echo "$out" | sed -n 's/.*lines=\([0-9]*\).*/\1/p') lines): $out"
