#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Brings the window's translations (src/gui/translations/zelpaq_LANG.ts) up
# to date with the sources: new texts come in unfinished, texts gone are
# dropped. Translate the unfinished ones (Qt Linguist, or by hand) until the
# GUI test GuiTranslation passes.
# Usage: update-translations.sh [LANG...]   LANG: a new language to add (pt_BR)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=src/gui/translations
for lang in "$@"; do
  [[ $lang =~ ^[a-z]{2,3}(_[A-Z]{2})?$ ]] || { echo "update-translations.sh: '$lang' is no language code" >&2; exit 2; }
  file=$dir/zelpaq_$lang.ts
  [ -e "$file" ] || printf '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="%s">\n</TS>\n' "$lang" >"$file"
done
bash scripts/setup.sh build
CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)} \
  cmake --preset release >/dev/null
cmake --build --preset release --target update_translations
echo "Unfinished texts:"
grep -c 'type="unfinished"' "$dir"/*.ts || true
