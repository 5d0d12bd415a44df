#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up what is missing, builds, and starts the programmer on the virtual
# pager. With a display this is the window; without one, a production run of
# the command line against the virtual pager in real time.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what building needs; the tests' tools come with scripts/test.sh.
bash scripts/setup.sh build
cmake --preset release -DBUILD_TESTING=OFF >/dev/null
cmake --build --preset release --target zelpaq zelpaq-cli
bin=build/release/src
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/gui/zelpaq" --port virtual "$@"
fi
echo "No display: running the command line on the virtual pager instead."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/cli/zelpaq-cli" new "$work/demo.psg"
"$bin/cli/zelpaq-cli" set "$work/demo.psg" id1=1000 logo=DEMO
"$bin/cli/zelpaq-cli" write "$work/demo.psg" --port "virtual:memory=$work/pager.bin"
"$bin/cli/zelpaq-cli" read "$work/back.psg" --port "virtual:memory=$work/pager.bin"
"$bin/cli/zelpaq-cli" show "$work/back.psg"
"$bin/cli/zelpaq-cli" rewrite "$work/demo.psg" --port virtual --auto-id 1 --count 3
