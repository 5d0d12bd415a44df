#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Retakes docs/screenshot.png: the window on the virtual pager, drawn by a
# virtual X server (Xvfb) so that no focus or cursor of a live desktop shows.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build docs
[ -f build/release/CMakeCache.txt ] || cmake --preset release -DBUILD_TESTING=OFF >/dev/null
cmake --build --preset release --target zelpaq
# The documentation shows the window in English, whatever the desktop speaks.
LANGUAGE=en xvfb-run -a -s "-screen 0 1024x768x24" build/release/src/gui/zelpaq --port virtual --screenshot docs/screenshot.png
echo "docs/screenshot.png retaken"
