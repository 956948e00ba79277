#!/usr/bin/env bash
# Typing inside one 2 MB line: the editor control against a plain QsciScintilla.
# Usage: bench_long_line.sh BUILD_DIR DATA_DIR
set -eu
build=$1
prog="$build/bench/bench_long_line"
[ -x "$prog" ] || { echo "bench long_line: $prog not built"; exit 0; }
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "$prog" 2
else
  QT_QPA_PLATFORM=offscreen "$prog" 2
fi
