#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian package as a user would (apt-get install ./zelpaq_*.deb)
# and checks that the programs, the manual pages, the file type and the
# completion work from the system's own places. Then removes it again, unless
# --keep is given or it was installed before. Changes the system: for CI or a
# scratch machine.
# Usage: install-deb-test.sh [--keep] [PACKAGE.deb]
#   Without a package, builds one from build/release (configuring it without
#   the tests when it does not exist yet).
set -euo pipefail
cd "$(dirname "$0")/.."
keep=0
deb=""
for arg in "$@"; do
  case $arg in
    --keep) keep=1 ;;
    *.deb) deb=$(realpath "$arg") ;;
    *) echo "usage: $0 [--keep] [PACKAGE.deb]" >&2; exit 2 ;;
  esac
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Slim container images tell dpkg to leave out manual pages; nothing could
# check them there.
if excluded=$(grep -rhsE '^path-exclude[ =]+/usr/share/man' /etc/dpkg/dpkg.cfg.d/); then
  echo "install-deb-test.sh: dpkg leaves out manual pages on this system ($excluded in /etc/dpkg/dpkg.cfg.d)" >&2
  exit 1
fi

if [ -z "$deb" ]; then
  bash scripts/setup.sh build package
  [ -f build/release/CMakeCache.txt ] || cmake --preset release -DBUILD_TESTING=OFF >/dev/null
  cmake --build --preset release --target zelpaq zelpaq-cli
  rm -rf build/release/deb
  cpack --config build/release/CPackConfig.cmake -G DEB -B build/release/deb >/dev/null
  deb=$(realpath build/release/deb/zelpaq_*.deb)
fi
# What the checks use: man-db, bash-completion, the desktop's databases.
bash scripts/setup.sh test

work=$(mktemp -d)
installed_before=0
dpkg-query -W -f='${Status}' zelpaq 2>/dev/null | grep -q "install ok installed" && installed_before=1
cleanup() {
  cd /
  rm -rf "$work"
  if [ "$keep" -eq 0 ] && [ "$installed_before" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y zelpaq >/dev/null
  fi
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "$deb"
cd "$work"

failures=0
passes=0
ok() {  # ok NAME COMMAND...: the command succeeds
  local name=$1
  shift
  if "$@" >out.txt 2>&1; then passes=$((passes + 1)); else
    echo "FAIL $name: $*"
    cat out.txt
    failures=$((failures + 1))
  fi
}
has() { grep -qF -- "$2" "$1"; }  # has FILE TEXT

version=$(dpkg-deb -f "$deb" Version)
ok cli-on-path test "$(command -v zelpaq-cli)" == /usr/bin/zelpaq-cli
ok gui-on-path test "$(command -v zelpaq)" == /usr/bin/zelpaq
ok cli-version sh -c "zelpaq-cli --version | grep -qx 'zelpaq-cli $version'"
ok gui-version sh -c "zelpaq --version 2>/dev/null | grep -qx 'zelpaq $version'"
# A whole round on the virtual pager, with the installed program.
ok cli-new zelpaq-cli new a.psg
ok cli-set zelpaq-cli set a.psg id1=1000 logo=DEB
ok cli-write zelpaq-cli write a.psg --port virtual:memory=pager.bin --fast
ok cli-read env XDG_STATE_HOME="$work/state" zelpaq-cli read b.psg --port virtual:memory=pager.bin --fast
ok cli-same cmp a.psg b.psg
ok cli-backup env XDG_STATE_HOME="$work/state" sh -c 'zelpaq-cli backups | grep -q " 0001000  current "'
# The window starts from the package (its Qt plugins included), offscreen.
ok gui-starts env QT_QPA_PLATFORM=offscreen timeout 20 zelpaq --port virtual --screenshot window.png
ok gui-picture test -s window.png

# The manual pages, through man's own search and index.
for page in zelpaq zelpaq-cli; do
  ok "man-$page" test "$(man -w "$page")" == "/usr/share/man/man1/$page.1.gz"
  ok "man-$page-renders" sh -c "MANWIDTH=80 man --warnings $page 2>&1 >/dev/null | grep . && exit 1; man $page | grep -q 'SEE ALSO'"
  ok "whatis-$page" sh -c "whatis $page | grep -q '^$page (1)'"
done

# The file type: shared-mime-info's trigger compiled it, and the desktop
# database names the window for it.
ok mime-type test -f /usr/share/mime/application/x-zelpaq-image.xml
ok mime-glob has /usr/share/mime/globs2 "application/x-zelpaq-image:*.psg"
ok opens-with has /usr/share/applications/mimeinfo.cache "application/x-zelpaq-image=zelpaq.desktop;"
ok desktop-entry desktop-file-validate /usr/share/applications/zelpaq.desktop
ok metainfo appstreamcli validate --no-net /usr/share/metainfo/invalid.zelpaq.zelpaq.metainfo.xml

# bash-completion finds the completion on its own and completes keys.
cat >complete.sh <<'SCRIPT'
source /usr/share/bash-completion/bash_completion
__load_completion zelpaq-cli || exit 1
COMP_WORDS=(zelpaq-cli set a.psg id1_)
COMP_CWORD=3
COMP_LINE="zelpaq-cli set a.psg id1_"
COMP_POINT=${#COMP_LINE}
compopt() { :; }
_zelpaq_cli zelpaq-cli id1_ a.psg
printf '%s\n' "${COMPREPLY[@]}"
SCRIPT
ok completion bash complete.sh
ok completion-keys sh -c "bash complete.sh | grep -qx id1_enabled="

echo "$passes passed, $failures failed (zelpaq $version from $(basename "$deb"))"
[ "$failures" -eq 0 ]
