#!/usr/bin/env bash
# Editor control on the 100 MB document: load, keystroke-to-repaint, Ctrl+End/Home, split view.
# Usage: bench_editor.sh BUILD_DIR DATA_DIR
set -eu
build=$1 data=$2
prog="$build/bench/bench_editor"
[ -x "$prog" ] || { echo "bench editor: $prog not built"; exit 0; }
# A real X server paints like a desktop does; the offscreen platform is the fallback.
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "$prog" "$data/big100.txt"
else
  QT_QPA_PLATFORM=offscreen "$prog" "$data/big100.txt"
fi
