#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up what is missing, builds, and runs every test: the optimised build
# (core, command line, window, manual pages, desktop files, the installed tree
# and the Debian package), the core again under ASan/UBSan, and the core and
# command line cross-built for arm64 under qemu-user (scripts/cross-test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build package test
# The tests expect the factory programming password unless they set one.
unset ZELPAQ_PROG_PASSWORD
# Each stage's time, so that a slow one shows in CI's log.
mark=$SECONDS
took() { echo "test.sh: $1 $((SECONDS - mark)) s"; mark=$SECONDS; }
cmake --preset release
cmake --build --preset release
took "optimised build"
ctest --preset release
took "optimised tests"
cmake --preset sanitize
cmake --build --preset sanitize
took "sanitize build"
ctest --preset sanitize
took "sanitize tests"
bash scripts/cross-test.sh
