#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file, CMake file and script says its licence near the top, so a
# file copied out of the tree still carries it; the licence text is shipped.
set -u
src=${1:?usage: licence_test.sh SOURCE_DIR}
tag='SPDX-License-Identifier: GPL-3.0-or-later'
fails=0
[ -s "$src/LICENSE" ] && grep -q 'GNU GENERAL PUBLIC LICENSE' "$src/LICENSE" \
  || { echo "FAIL: LICENSE is missing or not the GPL"; fails=$((fails + 1)); }
checked=0
while IFS= read -r -d '' f; do
  checked=$((checked + 1))
  head -3 "$f" | grep -qF "$tag" || { echo "FAIL: no SPDX line: ${f#"$src"/}"; fails=$((fails + 1)); }
done < <(find "$src" \( -path "$src/build" -o -path "$src/.git" \) -prune -o -type f \
           \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' -o -name 'CMakeLists.txt' -o -name '*.cmake' \
              -o -name '*.sh' -o -name '*.bash' -o -path "$src/.ci/run" \) -print0)
[ "$checked" -gt 100 ] || { echo "FAIL: only $checked files found under $src"; fails=$((fails + 1)); }
echo "checked $checked files, $fails failure(s)"
[ "$fails" -eq 0 ]
