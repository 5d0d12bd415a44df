#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry, the file type and the AppStream metainfo, each checked by
# its own tool, and checked against each other.
# Usage: desktop_test.sh SOURCE_DIR PROJECT_VERSION
set -u
src=$(realpath "$1")
version=$2
data=$src/data
source "$(dirname "$0")/../cli/lib.sh"

# quiet NAME COMMAND...: succeeds and says nothing.
quiet() {
  local name=$1
  shift
  if "$@" >tool.txt 2>&1 && [ ! -s tool.txt ]; then pass; else fail "$name: $*"; cat tool.txt; fi
}

quiet desktop-file-validate desktop-file-validate "$data/zelpaq.desktop"
metainfo=$(ls "$data"/*.metainfo.xml)
appstreamcli validate --no-net --pedantic "$metainfo" >appstream.txt 2>&1 && pass ||
  { fail "appstreamcli refuses $metainfo"; cat appstream.txt; }
grep -E '^[EW]:' appstream.txt && fail "appstreamcli has errors or warnings"
id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")
[ "$(basename "$metainfo")" == "$id.metainfo.xml" ] && pass || fail "the metainfo file is not named after its id $id"

# The newest release is the version being built.
newest=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[ "$newest" == "$version" ] && pass || fail "the newest release in the metainfo is '$newest', the project is $version"
# The screenshot is the repository's docs/screenshot.png at the home page.
homepage=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$metainfo")
screenshot=$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo")
[[ -n $homepage && $screenshot == "$homepage"* ]] && pass || fail "screenshot $screenshot is not under $homepage"
[ "$(head -c 8 "$src/${screenshot#"$homepage"}" 2>/dev/null | od -An -tx1 | tr -d ' ')" == 89504e470d0a1a0a ] && pass ||
  fail "$screenshot: no PNG at ${screenshot#"$homepage"} in the sources"

# The entry, the type and the metainfo name the same things.
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$data/zelpaq-mime.xml")
[ "$type" == application/x-zelpaq-image ] && pass || fail "the file type is '$type'"
expect_in desktop-mime "$data/zelpaq.desktop" "MimeType=$type;"
expect_in metainfo-mime "$metainfo" "<mediatype>$type</mediatype>"
expect_in desktop-exec "$data/zelpaq.desktop" "Exec=zelpaq %f"
expect_in metainfo-launchable "$metainfo" '<launchable type="desktop-id">zelpaq.desktop</launchable>'
[ -f "$data/$(sed -n 's/^Icon=//p' "$data/zelpaq.desktop").svg" ] && pass || fail "the desktop entry's icon is not in data/"

# shared-mime-info compiles the type and maps *.psg to it, and no type the
# system already knows claims *.psg.
mkdir -p mime/packages
cp "$data/zelpaq-mime.xml" mime/packages/zelpaq.xml
update-mime-database mime >mime.txt 2>&1 && pass || { fail "update-mime-database refuses the type"; cat mime.txt; }
grep -iE 'warn|error|invalid' mime.txt && fail "update-mime-database complains"
expect_in mime-glob mime/globs2 "$type:*.psg"
[ -f "mime/$type.xml" ] && pass || fail "no mime/$type.xml compiled"
if [ -f /usr/share/mime/globs2 ]; then
  grep -i ':\*\.psg$' /usr/share/mime/globs2 | grep -v ":$type:" && fail "another type already claims *.psg"
fi
finish
