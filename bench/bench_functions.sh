#!/usr/bin/env bash
# The function list of cpp10.cpp: building it with the shipped C++ syntax's expression against
# "ctags -x --c++-kinds=f" on the same file, and bringing it up to date after a one-line edit.
# Usage: bench_functions.sh BUILD_DIR DATA_DIR
set -eu
build=$1
data=$2
bin="$build/bench/bench_functions"
syntax="$build/share/Velmora/Quillory/syntax/cpp.sdf"
export QT_QPA_PLATFORM=offscreen
val() { sed -n "s/.*$1=\([^ ]*\).*/\1/p" <<<"$2"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3g", a / b; else print "n/a" }'; }
[ -x "$bin" ] || { echo "bench_functions: $bin is missing (make bench builds it)" >&2; exit 1; }
if ! command -v ctags >/dev/null; then
  echo "bench functions-cpp10: ctags is missing (scripts/install-deps.sh installs universal-ctags)"
  exit 0
fi

q=$("$bin" build "$syntax" "$data/cpp10.cpp")
best=""
for i in 1 2 3; do
  start=$(date +%s.%N)
  n=$(ctags -x --c++-kinds=f --language-force=C++ "$data/cpp10.cpp" | wc -l)
  end=$(date +%s.%N)
  t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
  best=$(awk -v a="$best" -v b="$t" 'BEGIN { if (a == "" || b < a) print b; else print a }')
done
qs=$(val seconds "$q")
echo "bench functions-cpp10: quillory $qs s, ctags $best s, ratio $(ratio "$qs" "$best") goal=2"
echo "  quillory: $q"
echo "  ctags: functions=$n"

e=$("$bin" edit "$syntax" "$data/cpp10.cpp")
key=$(sed -n "s/^median_ms=\([^ ]*\).*/\1/p" <<<"$e")
echo "bench functions-edit-cpp10: quillory $key ms per keystroke, $(val enter_median_ms "$e") ms per Enter goal_ms=16"
echo "  quillory: $e"
