#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` makes zelpaq_VERSION_ARCH.deb holding
# exactly the installed files, binaries stripped, with dependencies that
# dpkg-shlibdeps computed (every library the programs load comes from a package
# it depends on), and lintian finds nothing wrong with it.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR PROJECT_VERSION
set -u
build=$(realpath "$1")
src=$(realpath "$2")
version=$3
here=$(realpath "$(dirname "$0")")
source "$here/../cli/lib.sh"

start=$(date +%s%N)
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >cpack.txt 2>&1 && pass ||
  { fail "cpack fails"; cat cpack.txt; finish; exit; }
arch=$(dpkg --print-architecture)
deb=$work/out/zelpaq_${version}_$arch.deb
[ -f "$deb" ] && pass || { fail "no $(basename "$deb") made:"; ls "$work/out"; finish; exit; }
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes, made in $((($(date +%s%N) - start) / 1000000)) ms"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" == zelpaq ] && pass || fail "Package: $(field Package)"
[ "$(field Version)" == "$version" ] && pass || fail "Version: $(field Version)"
[ "$(field Architecture)" == "$arch" ] && pass || fail "Architecture: $(field Architecture)"
for name in Maintainer Description Section Installed-Size; do
  [ -n "$(field $name)" ] && pass || fail "no $name field"
done
depends=$(field Depends)
echo "Depends: $depends"

# Exactly the installed files, under /usr.
grep -v '^#' "$here/installed-files.txt" | sed 's|^|usr/|' | sort >wanted.txt
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort >got.txt
diff wanted.txt got.txt >files.diff && pass || { fail "the package's files differ from installed-files.txt:"; cat files.diff; }

mkdir root
dpkg-deb -x "$deb" root
for program in zelpaq zelpaq-cli; do
  file "root/usr/bin/$program" >file.txt
  grep -q ', stripped' file.txt && pass || { fail "$program is not stripped"; cat file.txt; }
done

# Each library a program needs comes from a package the .deb depends on, and
# every dependency is in the run-time set of packages.txt.
packages=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | sort -u)
run_set=$(awk '/^\[/ { on = ($0 == "[run]"); next } on && !/^[[:space:]]*(#|$)/ { print $1 }' "$src/packages.txt")
for program in zelpaq zelpaq-cli; do
  for library in $(objdump -p "root/usr/bin/$program" | awk '$1 == "NEEDED" { print $2 }'); do
    path=$(ldconfig -p | awk -v lib="$library" '$1 == lib { print $NF; exit }')
    owner=$(dpkg -S "$(realpath "$path")" 2>/dev/null | head -n 1 | cut -d: -f1)
    [ -z "$owner" ] && owner=$(dpkg -S "$path" 2>/dev/null | head -n 1 | cut -d: -f1)
    if [ -n "$owner" ] && grep -qxF "$owner" <<<"$packages"; then pass; else
      fail "$program needs $library (package '${owner:-?}'), which Depends does not name"
    fi
  done
done
for package in $packages; do
  grep -qxF "$package" <<<"$run_set" && pass || fail "dependency $package is not in packages.txt's [run] set"
done

# lintian: no errors or warnings (informational tags are printed).
lintian_args=()
[ "$(id -u)" -eq 0 ] && lintian_args+=(--allow-root)
lintian "${lintian_args[@]}" --display-info "$deb" >lintian.txt 2>lintian-err.txt
cat lintian.txt
grep -E '^[EW]: ' lintian.txt && fail "lintian finds errors or warnings"
grep -vE '^(running with root privileges|N: )' lintian-err.txt | grep . && fail "lintian could not check the package"
finish
