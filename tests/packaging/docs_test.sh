#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The documentation holds together: every relative link in the Markdown pages
# names a file of the tree (and a heading there, when it has a #fragment, as
# GitHub makes heading anchors), the README links every page under docs/ and
# both manual pages, and every `bash scripts/NAME` the pages tell a reader to
# run exists. Pages are moved and renamed; links to them rot silently.
# Usage: docs_test.sh SOURCE_DIR
set -u
src=$(realpath "${1:?usage: docs_test.sh SOURCE_DIR}")
python3 - "$src" <<'EOF'
import os, re, sys

src = sys.argv[1]
failures = []
checks = 0


def check(ok, message):
    global checks
    checks += 1
    if not ok:
        failures.append(message)


pages = []
for folder, dirs, files in os.walk(src):
    dirs[:] = [d for d in dirs if d not in ('.git', 'build') and not d.startswith('build-')]
    pages += [os.path.join(folder, f) for f in files if f.endswith('.md')]
pages.sort()
check(len(pages) >= 5, f'found only {len(pages)} Markdown pages under {src}')


def prose(path):
    """(number, line) of the page's lines outside fenced code blocks."""
    fenced = False
    for number, line in enumerate(open(path, encoding='utf-8'), 1):
        if re.match(r'\s*(```|~~~)', line):
            fenced = not fenced
        elif not fenced:
            yield number, line


def anchors(path):
    """GitHub's heading anchors: lower case, punctuation dropped, spaces to
    hyphens, repeats numbered; plus explicit <a id=...>."""
    seen, found = {}, set()
    for _, line in prose(path):
        m = re.match(r'#{1,6}\s+(.*?)\s*#*\s*$', line)
        if m:
            text = re.sub(r'!?\[([^\]]*)\]\([^)]*\)', r'\1', m.group(1)).replace('`', '')
            slug = re.sub(r'[^\w\- ]', '', text.lower()).replace(' ', '-')
            n = seen.get(slug, 0)
            seen[slug] = n + 1
            found.add(slug if n == 0 else f'{slug}-{n}')
        found.update(re.findall(r'<a\s+(?:id|name)="([^"]+)"', line))
    return found


def links(path):
    """(number, target) of every link of the page, code left out."""
    for number, line in prose(path):
        for m in link.finditer(re.sub(r'`[^`]*`', '', line)):
            yield number, m.group(1) or m.group(2)


link = re.compile(r'!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\)|^\s*\[[^\]]+\]:\s*(\S+)')
for page in pages:
    name = os.path.relpath(page, src)
    for number, target in links(page):
        if re.match(r'[a-z][a-z0-9+.-]*:', target, re.I):
            continue  # a web address
        path, _, fragment = target.partition('#')
        where = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
        inside = os.path.commonpath([src, os.path.realpath(where)]) == src
        check(inside and os.path.exists(where), f'{name}:{number}: the link to {target} names no file of the tree')
        if fragment and where.endswith('.md') and os.path.isfile(where):
            check(fragment in anchors(where),
                  f'{name}:{number}: the link to {target} names no heading of {os.path.relpath(where, src)}')
    # Commands a reader is told to run, in code blocks too.
    for number, line in enumerate(open(page, encoding='utf-8'), 1):
        for script in re.findall(r'bash (scripts/[\w.-]+)', line):
            check(os.path.isfile(os.path.join(src, script)), f'{name}:{number}: {script} does not exist')

# The README is the way in: every page under docs/ and both manual pages are
# a link away.
readme = os.path.join(src, 'README.md')
linked = {os.path.normpath(os.path.join(src, target.partition('#')[0])) for _, target in links(readme)}
wanted = [p for p in pages if os.path.dirname(p) == os.path.join(src, 'docs')]
wanted += [os.path.join(src, 'data', 'man', m) for m in sorted(os.listdir(os.path.join(src, 'data', 'man')))]
check(len(wanted) >= 4, f'found only {len(wanted)} pages under docs/ and data/man/')
for page in wanted:
    check(page in linked, f'README.md does not link {os.path.relpath(page, src)}')

for message in failures:
    print('FAIL', message)
print(f'{checks} checks, {len(failures)} failure(s)')
sys.exit(1 if failures else 0)
EOF
