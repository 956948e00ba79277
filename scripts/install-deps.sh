#!/usr/bin/env bash
# Installs the Debian packages Quillory needs to build, run and test. Safe to run twice:
# it asks apt only for what is missing, and as a normal user it prints the sudo line instead.
set -eu
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools
  libqscintilla2-qt6-dev libhunspell-dev hunspell-en-us libpcre2-dev
  fonts-dejavu-core fonts-noto-mono fonts-droid-fallback
  xvfb xauth xdotool imagemagick time bc
  vim
  unrtf libxml2-utils poppler-utils
  python3
  # For the benchmarks only: the function list is measured against it.
  universal-ctags
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Quillory needs these packages: ${missing[*]}" >&2
  echo "Install them with:  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
