#!/usr/bin/env bash
# Highlighting: the highlighter chain vs QScintilla's C++ lexer (QsciLexerCPP) on the same text.
# Usage: bench_highlight.sh BUILD_DIR DATA_DIR
set -eu
build=$1
data=$2
bin="$build/bench/bench_highlight"
export QT_QPA_PLATFORM=offscreen
val() { sed -n "s/.*$1=\([^ ]*\).*/\1/p" <<<"$2"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3g", a / b; else print "n/a" }'; }

q=$("$bin" full quillory "$data/cpp10.cpp")
s=$("$bin" full qsci "$data/cpp10.cpp")
qs=$(val seconds "$q"); ss=$(val seconds "$s")
echo "bench highlight-cpp10: quillory $qs s, qscintilla-lexcpp $ss s, ratio $(ratio "$qs" "$ss")"
echo "  quillory: $q"
echo "  qscintilla: $s"

q=$("$bin" key quillory "$data/cpp10.cpp" 100000)
s=$("$bin" key qsci "$data/cpp10.cpp" 100000)
qs=$(val seconds "$q"); ss=$(val seconds "$s")
echo "bench highlight-keystroke-100k: quillory $qs s, qscintilla-lexcpp $ss s, ratio $(ratio "$qs" "$ss")"
echo "  quillory: $q goal_ms=5"
echo "  qscintilla: $s (insert + restyle of one screen)"
