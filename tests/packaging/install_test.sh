#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` into a DESTDIR: exactly the listed files, and each works
# where the desktop and the shell look for it.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(realpath "$1")
src=$(realpath "$2")
here=$(realpath "$(dirname "$0")")
source "$here/../cli/lib.sh"

root=$work/root
usr=$root/usr
DESTDIR=$root cmake --install "$build" --prefix /usr >install.txt 2>&1 && pass ||
  { fail "cmake --install fails"; cat install.txt; finish; exit; }

# Exactly the listed files.
grep -v '^#' "$here/installed-files.txt" | sort >wanted.txt
(cd "$usr" && find . -type f -o -type l) | sed 's|^\./||' | sort >got.txt
diff wanted.txt got.txt >files.diff && pass || { fail "installed files differ from installed-files.txt (< missing, > extra):"; cat files.diff; }

# The programs run from there.
check cli-version 0 "$usr/bin/zelpaq-cli" --version
check cli-new 0 "$usr/bin/zelpaq-cli" new image.psg
check gui-version 0 "$usr/bin/zelpaq" --version

# man finds the pages in the tree and renders them without warnings.
for page in zelpaq zelpaq-cli; do
  [ "$(man -M "$usr/share/man" -w "$page" 2>/dev/null)" == "$usr/share/man/man1/$page.1.gz" ] && pass ||
    fail "man does not find $page(1) in the installed tree"
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$usr/share/man/man1/$page.1.gz" >page.txt 2>man.txt &&
    [ ! -s man.txt ] && [ -s page.txt ] && pass || { fail "man -l $page.1.gz warns or fails"; cat man.txt; }
done

# The desktop entry and the metainfo, as installed, and the tree as a whole.
desktop-file-validate "$usr/share/applications/zelpaq.desktop" >tool.txt 2>&1 && [ ! -s tool.txt ] && pass ||
  { fail "desktop-file-validate refuses the installed entry"; cat tool.txt; }
appstreamcli validate-tree --no-net "$usr" >tree.txt 2>&1 && pass || { fail "appstreamcli validate-tree fails"; cat tree.txt; }
grep -E '^[EW]:' tree.txt && fail "appstreamcli validate-tree has errors or warnings"

# The file type: shared-mime-info maps *.psg to it, and the desktop database
# names the window as the program that opens it.
update-mime-database "$usr/share/mime" >mime.txt 2>&1 && pass || { fail "update-mime-database fails"; cat mime.txt; }
expect_in mime-glob "$usr/share/mime/globs2" "application/x-zelpaq-image:*.psg"
update-desktop-database "$usr/share/applications" >desktop.txt 2>&1 && pass ||
  { fail "update-desktop-database fails"; cat desktop.txt; }
expect_in opens-with "$usr/share/applications/mimeinfo.cache" "application/x-zelpaq-image=zelpaq.desktop;"

# bash-completion loads the completion on demand from the tree's data folder.
cat >complete.sh <<'SCRIPT'
source /usr/share/bash-completion/bash_completion
__load_completion zelpaq-cli && complete -p zelpaq-cli
SCRIPT
XDG_DATA_DIRS=$usr/share bash complete.sh >complete.txt 2>&1 && pass || { fail "bash-completion does not load it"; cat complete.txt; }
expect_in completion-loaded complete.txt "complete -F _zelpaq_cli zelpaq-cli"

# The licence is the whole GPL text.
same_file licence "$usr/share/doc/zelpaq/LICENSE" "$src/LICENSE"
grep -q "GNU GENERAL PUBLIC LICENSE" "$usr/share/doc/zelpaq/LICENSE" && grep -q "Version 3, 29 June 2007" "$usr/share/doc/zelpaq/LICENSE" &&
  pass || fail "LICENSE is not the GPL version 3"
finish
