#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages render without warnings and describe everything the
# programs accept: verbs, options, keys, port names, virtual pager options,
# exit codes and environment variables are taken from the programs themselves
# (their help, `show --json`, their refusals) and from the sources' constants,
# then looked for in the pages.
# Usage: manual_test.sh ZELPAQ_CLI ZELPAQ-CLI.1 SOURCE_DIR [ZELPAQ ZELPAQ.1]
set -u
cli=$(realpath "$1")
cli_page=$(realpath "$2")
src=$(realpath "$3")
gui=${4:+$(realpath "$4")}
gui_page=${5:+$(realpath "$5")}
source "$(dirname "$0")/../cli/lib.sh"

# Plain text of a page, without hyphenation and with long lines, so that names
# stay whole.
render() { groff -man -Tascii -P-cbou -rHY=0 -rLL=250n "$1" 2>/dev/null; }
# section PAGE NAME: the roff source of one .SH section.
section() { awk -v name="$2" '/^\.SH /{ h = substr($0, 5); gsub(/"/, "", h); on = (h == name); next } on' "$1"; }
# The tags of a page's .TP items (where options are described), hyphens plain.
tags() { awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' "$1" | sed 's/\\-/-/g'; }
# mentions NAME TEXT_FILE WORD: WORD stands on its own in the text.
mentions() {
  if grep -qE -- "(^|[^A-Za-z0-9_-])$(sed 's/[][\.*^$/|()+?{}]/\\&/g' <<<"$3")([^A-Za-z0-9_-]|$)" "$2"; then pass; else
    fail "$1: '$3' is not described in the manual"
  fi
}

check_renders() {  # check_renders PAGE NAME
  local page=$1 name=$2
  groff -ww -man -z "$page" >groff.txt 2>&1 && [ ! -s groff.txt ] && pass || { fail "$name: groff warns"; cat groff.txt; }
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >/dev/null 2>man.txt && [ ! -s man.txt ] && pass ||
    { fail "$name: man -l warns"; cat man.txt; }
  lexgrog "$page" >lexgrog.txt 2>&1 && pass || { fail "$name: lexgrog finds no whatis entry"; cat lexgrog.txt; }
  expect_in "$name-whatis" lexgrog.txt "\"$name - "
  local heading
  for heading in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' ENVIRONMENT FILES 'SEE ALSO'; do
    [ -n "$(section "$page" "$heading")" ] && pass || fail "$name: no $heading section"
  done
  # The version in the page's footer is the one the program reports.
  local version
  version=$(sed -n 's/^\.TH .*"[a-z-]* \([0-9][0-9.]*\)".*/\1/p' "$page")
  [ -n "$version" ] && pass || fail "$name: no version in the .TH line"
  echo "$version" >version.txt
}

# Options listed in a --help output (CLI11's "-o,--output" and Qt's "-h, --help").
help_options() { sed -n 's/^ \{1,4\}\(-[^ ].*\)/\1/p' | grep -oE -- '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' | tr -d ' ,' | sort -u; }

# ---- zelpaq-cli(1)
check_renders "$cli_page" zelpaq-cli
expect_in cli-version <("$cli" --version) "$(cat version.txt)"
render "$cli_page" >cli.txt
[ -s cli.txt ] && pass || fail "zelpaq-cli.1 renders empty"
tags "$cli_page" >cli-tags.txt

mapfile -t verbs < <("$cli" --help | sed -n '/^Subcommands:/I,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p')
[ ${#verbs[@]} -ge 8 ] && pass || fail "found only ${#verbs[@]} verbs in zelpaq-cli --help"
for option in $("$cli" --help | help_options); do mentions cli-option cli-tags.txt "$option"; done
for verb in "${verbs[@]}"; do
  # Each verb has its own subsection, and its options are described.
  grep -qE "^\.SS \"?$verb( |\"|$)" "$cli_page" && pass || fail "zelpaq-cli.1: no subsection for the verb $verb"
  options=$("$cli" "$verb" --help | help_options)
  [ -n "$options" ] && pass || fail "no options found in zelpaq-cli $verb --help"
  for option in $options; do mentions "cli-$verb-option" cli-tags.txt "$option"; done
done

# Keys, as `show --json` names them.
"$cli" new image.psg && "$cli" show --json image.psg >show.json || fail "zelpaq-cli cannot show a new image"
mapfile -t keys < <(sed -n 's/^  "\([a-z0-9_]*\)": .*/\1/p' show.json)
[ ${#keys[@]} -ge 30 ] && pass || fail "found only ${#keys[@]} keys in show --json"
section "$cli_page" KEYS >keys.roff
for key in "${keys[@]}"; do
  grep -qE "(^|[ \"])$key([ \"]|$)" keys.roff && pass || fail "zelpaq-cli.1: the key $key is not in KEYS"
done

# Port names and virtual pager options, from the program's refusals.
"$cli" read out.psg --port '?' 2>ports.txt
ports=$(sed -n 's/.*: use \(.*\)$/\1/p' ports.txt | sed 's/ or /, /g; s/, /\n/g')
[ "$(wc -l <<<"$ports")" -ge 5 ] && pass || { fail "no port names in the refusal of an unknown port:"; cat ports.txt; }
for port in $ports; do mentions cli-port cli.txt "$port"; done
[ -e out.psg ] && fail "a refused port still wrote the image"
"$cli" read out.psg --port 'virtual:?' 2>virtual.txt
virtual=$(sed -n 's/.*(known: \(.*\))$/\1/p' virtual.txt | sed 's/, /\n/g')
[ "$(wc -l <<<"$virtual")" -ge 8 ] && pass || { fail "no virtual pager options in the refusal of an unknown one:"; cat virtual.txt; }
section "$cli_page" PORTS >ports.roff
for option in $virtual; do
  name=${option%%=*}
  if [[ $option == *=*\|* ]]; then  # name=a|b: each choice
    for choice in $(tr '|' ' ' <<<"${option#*=}"); do
      grep -qF "$name=$choice" ports.roff && pass || fail "zelpaq-cli.1: virtual option $name=$choice not in PORTS"
    done
  elif [[ $option == *=* ]]; then
    grep -qF "$(sed 's/-/\\-/g' <<<"$name")=" ports.roff && pass || fail "zelpaq-cli.1: virtual option $name= not in PORTS"
  else
    grep -qE "^\.B $(sed 's/-/\\\\-/g' <<<"$name")$" ports.roff && pass || fail "zelpaq-cli.1: virtual option $name not in PORTS"
  fi
done

# Exit codes, from the command line's constants.
mapfile -t codes < <(grep -hoE 'kExit[A-Za-z]* = [0-9]+' "$src"/src/cli/*.h | awk '{print $3}' | sort -un)
[ ${#codes[@]} -ge 4 ] && pass || fail "found only ${#codes[@]} exit codes in src/cli"
section "$cli_page" 'EXIT STATUS' >exit.roff
for code in "${codes[@]}"; do grep -qx ".B $code" exit.roff && pass || fail "zelpaq-cli.1: exit status $code not described"; done

# Environment variables: those the help names and the project's own.
environment() { cat | grep -oE '\$[A-Z][A-Z0-9_]+' | tr -d '$'; grep -rhoE '"ZELPAQ_[A-Z0-9_]+"' "$@" | tr -d '"'; }
section "$cli_page" ENVIRONMENT >env.roff
variables=$(for verb in "${verbs[@]}"; do "$cli" "$verb" --help; done | environment "$src/src/core" "$src/src/cli" | sort -u)
[ -n "$variables" ] && pass || fail "found no environment variables"
for variable in $variables; do grep -qx ".B $variable" env.roff && pass || fail "zelpaq-cli.1: $variable not in ENVIRONMENT"; done

# ---- zelpaq(1)
if [ -n "$gui" ]; then
  check_renders "$gui_page" zelpaq
  expect_in gui-version <("$gui" --version 2>/dev/null) "$(cat version.txt)"
  tags "$gui_page" >gui-tags.txt
  "$gui" --help >gui-help.txt 2>/dev/null || fail "zelpaq --help fails"
  options=$(help_options <gui-help.txt)
  [ -n "$options" ] && pass || fail "no options found in zelpaq --help"
  for option in $options; do mentions gui-option gui-tags.txt "$option"; done
  # Arguments the window takes stand in its synopsis.
  section "$gui_page" SYNOPSIS >synopsis.roff
  for argument in $(sed -n '/^Arguments:/,/^$/s/^  \([^ ]*\).*/\1/p' gui-help.txt); do
    grep -qiw -- "$argument" synopsis.roff && pass || fail "zelpaq.1: the argument $argument is not in the synopsis"
  done
  section "$gui_page" ENVIRONMENT >env.roff
  for variable in $(: | environment "$src/src/core" "$src/src/gui" | sort -u); do
    grep -qE "^\.BR? $variable( |$)" env.roff && pass || fail "zelpaq.1: $variable not in ENVIRONMENT"
  done
  # Each menu of the window has its subsection.
  for menu in File Edit Program 'I/O Port' Help; do
    grep -qE "^\.SS \"?$menu\"?$" "$gui_page" && pass || fail "zelpaq.1: no subsection for the $menu menu"
  done
fi
finish
