#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of zelpaq-cli, driven as bash drives it: the command line
# is split into COMP_WORDS at blanks and word-break characters, the completion
# function runs with bash-completion's helpers loaded, and COMPREPLY is checked.
# Usage: completion_test.sh COMPLETION_SCRIPT ZELPAQ_CLI
set -u
script=$(realpath "$1")
program=$(realpath "$2")
source "$(dirname "$0")/../cli/lib.sh"

helpers=/usr/share/bash-completion/bash_completion
[ -r "$helpers" ] || { echo "FAIL bash-completion is not installed ($helpers)"; exit 1; }
# shellcheck source=/dev/null
source "$helpers"
# shellcheck source=../../data/zelpaq-cli.bash
source "$script" || { echo "FAIL $script does not load"; exit 1; }
complete -p zelpaq-cli >/dev/null || fail "the script registers no completion for zelpaq-cli"
# Outside a real completion compopt refuses to run; note what it is asked.
compopt() { [[ " $* " == *" -o nospace "* ]] && nospace=1; return 0; }

# complete_line LINE: sets COMPREPLY as bash would after LINE<Tab>.
complete_line() {
  local line=$1 token piece char i
  COMP_WORDS=()
  for token in $line; do
    piece=""
    for ((i = 0; i < ${#token}; i++)); do
      char=${token:i:1}
      if [[ $char == [=:] ]]; then
        [[ -n $piece && $piece != *[=:] ]] && { COMP_WORDS+=("$piece"); piece=""; }
        piece+=$char
      else
        [[ $piece == *[=:] ]] && { COMP_WORDS+=("$piece"); piece=""; }
        piece+=$char
      fi
    done
    COMP_WORDS+=("$piece")
  done
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  nospace=0
  _zelpaq_cli "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
}

# offers NAME LINE WORD...: every WORD is among the candidates for LINE.
offers() {
  local name=$1 line=$2 want
  shift 2
  complete_line "$line"
  for want in "$@"; do
    if printf '%s\n' "${COMPREPLY[@]}" | grep -qxF -- "$want"; then pass; else
      fail "$name: '$line' does not offer '$want'; offers: ${COMPREPLY[*]}"
    fi
  done
}
# offers_only NAME LINE WORD...: the candidates are exactly the WORDs.
offers_only() {
  local name=$1 line=$2
  shift 2
  complete_line "$line"
  local got want
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
  want=$(printf '%s\n' "$@" | sort)
  if [ "$got" == "$want" ]; then pass; else fail "$name: '$line' offers '${COMPREPLY[*]}', wanted '$*'"; fi
}

P=$program
: >a.psg
: >b.psg
: >notes.txt
mkdir sub

# Verbs, from the program's help.
mapfile -t verbs < <("$P" --help | sed -n '/^Subcommands:/I,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p')
[ ${#verbs[@]} -ge 8 ] && pass || fail "found only ${#verbs[@]} verbs in the help"
offers_only verbs "$P " "${verbs[@]}"
offers_only verb-prefix "$P re" read rewrite
offers top-options "$P --" --help --version

# Each verb's options, from its own help.
for verb in "${verbs[@]}"; do
  mapfile -t options < <("$P" "$verb" --help | sed -n 's/^ *\(-[a-zA-Z],\)\{0,1\}\(--[a-z0-9-]*\).*/\2/p')
  offers "options-$verb" "$P $verb a.psg --" "${options[@]}"
done

# Port names, devices the machine has, and virtual pager options.
offers ports "$P write a.psg --port " lpt1 lpt2 lpt3 raw:0x gpio: virtual virtual:
offers_only gpio-signals "$P write a.psg --port gpio:gpiochip0,power=17,s" 17,sdata_out= 17,sclk_out= 17,sdata_in= \
  17,sclk_in=
offers_only port-prefix "$P write a.psg --port lp" lpt1 lpt2 lpt3
offers port-equals "$P write a.psg --port=vi" virtual virtual:
offers virtual-options "$P read out.psg --port virtual:" memory= layout=current layout=legacy answer=0x password= \
  timing=strict timing=lenient absent drop-after= swap-checksum bad-store= ignore-closing flip=
offers_only virtual-layout "$P rewrite a.psg --fast --port virtual:layout=" current legacy
offers_only virtual-second "$P rewrite a.psg --port virtual:absent,sw" 'absent,swap-checksum'
offers virtual-memory "$P write a.psg --port virtual:layout=legacy,memory=" a.psg sub/
offers_only virtual-memory-prefix "$P write a.psg --port virtual:memory=su" sub/
offers_only no-value-count "$P rewrite a.psg --count "

# Keys, from `show --json` of a new image (not its raw bytes and codes);
# values of booleans and choices.
mapfile -t keys < <("$P" new k.psg && "$P" show --json k.psg | sed -n 's/^  "\([a-z0-9_]*\)": [^{]*$/\1/p' | grep -vx raw)
rm -f k.psg
[ ${#keys[@]} -ge 30 ] && pass || fail "found only ${#keys[@]} keys"
mapfile -t key_words < <(printf '%s=\n' "${keys[@]}")
offers keys "$P set a.psg " "${key_words[@]}"
offers_only key-prefix "$P set a.psg id1_" id1_enabled= id1_public=
offers_only key-not-codes "$P set a.psg co"
[ "$nospace" -eq 1 ] && pass || fail "a key is completed with a space after its '='"
offers_only key-after-option "$P set -o out.psg a.psg id6_p" id6_public=
offers_only bool-values "$P set a.psg id1=1 rf_inverse=" true false
offers_only bool-prefix "$P set a.psg two_line=t" true
offers language-values "$P set a.psg language=" English Chinese 'Russian\(NEC\)'
offers_only baud-values "$P set a.psg baud=" 512 1200 2400
offers_only fun-values "$P set a.psg fun_c=1" 14
offers_only number-values "$P set a.psg lcd_level="

# Files: image files for images, any name for what is written.
offers_only image-files "$P show " a.psg b.psg sub
offers_only diff-second "$P diff a.psg " a.psg b.psg sub
offers_only set-file "$P set " a.psg b.psg sub
offers_only base-file "$P read out.psg --base " a.psg b.psg sub
finish
