#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The house checks: every C++ file as .clang-format lays it out, clang-tidy
# (.clang-tidy) clean over the C++ files changed since BASE, and shellcheck
# (.shellcheckrc) clean of warnings over every shell script. Exits 1 when one finds
# something, listing what.
#
# Usage: check.sh [--all | BASE]
#   BASE   a commit: tidy the sources changed since it, uncommitted changes
#          included (default: the branch's upstream, else the last commit's
#          parent); only sources under src/ are tidied
#   --all  tidy every source
# As a pre-commit hook: ln -s ../../scripts/check.sh .git/hooks/pre-commit
# (it then tidies what the commit changes against HEAD).
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
bash scripts/setup.sh check

status=0
note() { printf '%s\n' "$*" >&2; }

# Git's hooks run with GIT_DIR set; the checks want the work tree's view.
base=${1:-}
if [ -z "$base" ]; then
  if [ -n "${GIT_DIR:-}" ]; then base=HEAD
  elif upstream=$(git rev-parse -q --verify '@{upstream}' 2>/dev/null) && [ "$upstream" != "$(git rev-parse HEAD)" ]; then
    base=$upstream
  else base=HEAD~1
  fi
fi

mapfile -t sources < <(git ls-files '*.cpp' '*.h')

# Layout: clang-format's own check, one line per file that differs.
unformatted=()
for file in "${sources[@]}"; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  note "check: not laid out as .clang-format says (clang-format -i FILE mends it):"
  printf '  %s\n' "${unformatted[@]}" >&2
  status=1
fi

# Scripts: everything git knows as a shell script.
mapfile -t scripts < <({ git ls-files '*.sh' .ci/run data/zelpaq-cli.bash; } | sort -u)
if ! shellcheck -S warning "${scripts[@]}"; then
  note "check: shellcheck found the above"
  status=1
fi

# clang-tidy needs the compile commands of a configured build.
if [ "$base" = --all ]; then
  mapfile -t changed < <(printf '%s\n' "${sources[@]}")
else
  mapfile -t changed < <({ git diff --name-only "$base" -- '*.cpp' '*.h'; git ls-files -o --exclude-standard '*.cpp' '*.h'; } | sort -u)
fi
units=()
for file in "${changed[@]}"; do
  [ -f "$file" ] || continue
  # The programs' sources: the tests' and benches' macros (GoogleTest, Qt
  # Test) make most of what clang-tidy would say there.
  case $file in src/*) ;; *) continue ;; esac
  case $file in
    *.cpp) units+=("$file") ;;
    # A header is checked through its own source file, where there is one.
    *.h) [ -f "${file%.h}.cpp" ] && units+=("${file%.h}.cpp") ;;
  esac
done
mapfile -t units < <(printf '%s\n' "${units[@]}" | sort -u | sed '/^$/d')
if [ ${#units[@]} -gt 0 ]; then
  cmake --preset release >/dev/null
  # Qt's generated sources (moc) are made by the build, not by configuring.
  cmake --build --preset release --target zelpaq_gui_lib_autogen >/dev/null 2>&1 || true
  note "check: clang-tidy over ${#units[@]} source file(s) changed since $base"
  if ! printf '%s\n' "${units[@]}" |
      xargs -P "$(nproc)" -n 4 clang-tidy -p build/release --quiet --warnings-as-errors='*' 2>/dev/null; then
    note "check: clang-tidy found the above"
    status=1
  fi
fi

[ $status -eq 0 ] && note "check: clean"
exit $status
