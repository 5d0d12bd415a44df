#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages of the given sets in packages.txt that are not
# yet installed.
# A package written PKG:ARCH is another architecture's (multiarch): that
# architecture is added to dpkg first. Nothing is ever removed to make room.
# Usage: setup.sh [SET...]   sets: run, build, package, test, check, cross-arm64, docs
# (default: build package test, what scripts/test.sh needs)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
list=$here/packages.txt
sets=("$@")
[ ${#sets[@]} -gt 0 ] || sets=(build package test)

known=$(sed -n 's/^\[\([a-z0-9-]*\)\]$/\1/p' "$list")
wanted=()
for set in "${sets[@]}"; do
  if ! grep -qxF -- "$set" <<<"$known"; then
    echo "setup.sh: no package set '$set' in packages.txt (sets: $(tr '\n' ' ' <<<"$known"))" >&2
    exit 2
  fi
  mapfile -t -O ${#wanted[@]} wanted < <(awk -v set="[$set]" '
    /^[[:space:]]*(#|$)/ { next }
    /^\[/ { on = ($0 == set); next }
    on { print $1 }' "$list")
done

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  native=$(dpkg --print-architecture)
  for p in "${missing[@]}"; do
    arch=${p##*:}
    [ "$arch" != "$p" ] && [ "$arch" != "$native" ] || continue
    dpkg --print-foreign-architectures | grep -qxF -- "$arch" || $sudo dpkg --add-architecture "$arch"
  done
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends --no-remove "${missing[@]}"
fi
