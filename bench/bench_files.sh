#!/usr/bin/env bash
# Opening and saving the 100 MB file (big100.txt) against a bare QsciScintilla program and vim:
#   quillory  the main window's open (read, detect, load, first paint) and Save
#   qsci      QsciScintilla::setText of the decoded file, then text() written back
#   vim       "vim -es" reading the file and writing it back (w!), and reading it alone
# Each tool works on its own copy of the file in a temporary folder, runs QUILL_BENCH_RUNS times
# (default 3), taking turns, and the median counts. The ratios are Quillory's time over the
# other's: below 1 Quillory is faster. same_bytes says the saved file equals the input.
# Usage: bench_files.sh BUILD_DIR DATA_DIR
set -eu
build=$1
data=$2
prog="$build/bench/bench_files"
runs=${QUILL_BENCH_RUNS:-3}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
in="$data/big100.txt"

[ -x "$prog" ] || { echo "bench_files: $prog is missing (make bench builds it)" >&2; exit 1; }
[ -s "$in" ] || { echo "bench_files: $in is missing (bench/make-data.sh builds it)" >&2; exit 1; }

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now() { date +%s%N; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
sum() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a + b }'; }
mb() { tail -n 1 "$1" | awk '{ printf "%.0f", $1 / 1024 }'; }
field() { sed -n "s/.*\\b$2=\\([^ ]*\\).*/\\1/p" "$1"; }
display() {
  if command -v xvfb-run >/dev/null 2>&1; then xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  else QT_QPA_PLATFORM=offscreen "$@"; fi
}

# editor MODE: one run of bench_files on a fresh copy; appends open and save times.
editor() {
  cp "$in" "$tmp/$1.txt"
  display /usr/bin/time -f "%M %U %S" -o "$tmp/$1.rss" "$prog" "$1" "$tmp/$1.txt" > "$tmp/$1.out"
  field "$tmp/$1.out" open_s >> "$tmp/$1.open"
  field "$tmp/$1.out" save_s >> "$tmp/$1.save"
}

# vim: open+write and open alone, each timed from outside as a whole run.
vimrun() {
  local t0 t1
  cp "$in" "$tmp/vim.txt"
  t0=$(now)
  /usr/bin/time -f "%M %U %S" -o "$tmp/vim.rss" vim -es -u NONE -i NONE -N -n -c 'set nofixeol' -c 'w!' -c 'q' "$tmp/vim.txt" < /dev/null || true
  t1=$(now)
  awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.4f\n", ns / 1e9 }' >> "$tmp/vim.total"
  t0=$(now)
  vim -es -u NONE -i NONE -N -n -c 'q' "$tmp/vim.txt" < /dev/null || true
  t1=$(now)
  awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.4f\n", ns / 1e9 }' >> "$tmp/vim.open"
  cmp -s "$in" "$tmp/vim.txt" && echo yes > "$tmp/vim.same" || echo no > "$tmp/vim.same"
}

have_vim=0
command -v vim >/dev/null 2>&1 && have_vim=1
for _ in $(seq "$runs"); do
  editor quillory
  editor qsci
  [ $have_vim -eq 1 ] && vimrun
done

qo=$(median < "$tmp/quillory.open"); qs=$(median < "$tmp/quillory.save"); qt=$(sum "$qo" "$qs")
so=$(median < "$tmp/qsci.open"); ss=$(median < "$tmp/qsci.save"); st=$(sum "$so" "$ss")
echo "bench open-save-100mb: quillory ${qt} s (open $qo, save $qs), qscintilla ${st} s (open $so, save $ss)," \
     "ratio open $(ratio "$qo" "$so") save $(ratio "$qs" "$ss") total $(ratio "$qt" "$st")"
echo "  quillory rss_mb=$(mb "$tmp/quillory.rss") encoding=$(field "$tmp/quillory.out" encoding) same_bytes=$(field "$tmp/quillory.out" same_bytes)" \
     "qscintilla rss_mb=$(mb "$tmp/qsci.rss") same_bytes=$(field "$tmp/qsci.out" same_bytes)"
if [ $have_vim -eq 1 ]; then
  vt=$(median < "$tmp/vim.total"); vo=$(median < "$tmp/vim.open")
  echo "bench open-save-100mb vs vim: quillory ${qt} s, vim ${vt} s (open alone $vo), ratio total $(ratio "$qt" "$vt")" \
       "open $(ratio "$qo" "$vo")"
  echo "  vim rss_mb=$(mb "$tmp/vim.rss") same_bytes=$(cat "$tmp/vim.same")"
else
  echo "bench open-save-100mb vs vim: vim is not installed"
fi
