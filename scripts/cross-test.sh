#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the core and the command line for arm64 (a 64-bit Raspberry
# Pi) and runs their tests under qemu-user, setting up what is missing first
# (packages.txt's build and cross-arm64 sets). No window and no sanitizers:
# this proves that the program builds and works there. The tests reach no
# adapter library: libusb does not start under qemu-user, so they run on the
# simulated chips (see the cross-arm64 preset).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build cross-arm64
# The tests expect the factory programming password unless they set one.
unset ZELPAQ_PROG_PASSWORD
start=$SECONDS
cmake --preset cross-arm64
cmake --build --preset cross-arm64
built=$SECONDS
ctest --preset cross-arm64
echo "cross-test.sh: arm64 build $((built - start)) s, its tests under qemu-user $((SECONDS - built)) s"
