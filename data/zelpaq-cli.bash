# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for zelpaq-cli.
#
# Verbs and options come from the program's own --help, the keys of `set` from
# `zelpaq-cli keys`, and the choices of a key from the message with
# which the program refuses a wrong one, so none of them can go stale here.
# Port names and virtual pager options are listed below; the packaging tests
# check them against the names the program accepts.

_zelpaq_cli_port_names=(lpt1 lpt2 lpt3 raw:0x gpio: virtual virtual:)
_zelpaq_cli_gpio_signals=(power= reset= sdata_out= sclk_out= sdata_in= sclk_in=)
_zelpaq_cli_virtual_options=(memory= layout=current layout=legacy answer=0x password= timing=strict
  timing=lenient absent drop-after= swap-checksum bad-store= ignore-closing flip=)

# The zelpaq-cli being completed (a path as typed, or the one on PATH).
_zelpaq_cli_program() {
  local program=${1/#\~/$HOME}
  if [[ $program == */* && -x $program ]] || type -P "$program" >/dev/null; then
    printf '%s\n' "$program"
  else
    printf '%s\n' zelpaq-cli
  fi
}

# The verbs, from the "Subcommands:" section of the help.
_zelpaq_cli_verbs() {
  "$1" --help 2>/dev/null | sed -n '/^subcommands:/I,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p'
}

# Options of a verb that take a value (those whose help names a type).
_zelpaq_cli_value_options() {
  "$1" "$2" --help 2>/dev/null |
    sed -n 's/^ *\(-[a-zA-Z],\)\{0,1\}\(--[a-z0-9-]*\) [A-Z].*/\1 \2/p' | tr -s ', ' '\n' | grep -- '^-'
}

# Runs "$@" with a scratch image as "{}"; prints what the command prints.
_zelpaq_cli_with_image() {
  local program=$1 dir
  shift
  dir=$(mktemp -d 2>/dev/null) || return 1
  if "$program" new "$dir/image.psg" >/dev/null 2>&1; then
    "$program" "${@//\{\}/$dir/image.psg}" 2>&1
  fi
  rm -rf "$dir"
}

# Sets _zelpaq_cli_key_kinds to "key kind" lines, kind being bool or other,
# from the table `keys` prints (key, values, what it is); kept for the
# shell's life, per program.
_zelpaq_cli_load_keys() {
  if [[ ${_zelpaq_cli_keys_of-} != "$1" || -z ${_zelpaq_cli_key_kinds-} ]]; then
    _zelpaq_cli_key_kinds=$("$1" keys 2>/dev/null |
      awk '/^[a-z0-9_]+ / { print $1, ($2 == "true," && $3 == "false") ? "bool" : "other" }')
    _zelpaq_cli_keys_of=$1
  fi
}

# The values a key may take, when it is a boolean or a list of choices.
_zelpaq_cli_key_values() {
  local program=$1 key=$2 kind refusal
  kind=$(sed -n "s/^$key //p" <<<"$_zelpaq_cli_key_kinds")
  case $kind in
    bool) printf '%s\n' true false ;;
    other)
      refusal=$(_zelpaq_cli_with_image "$program" set {} "$key=?")
      [[ $refusal == *"is not one of "* ]] || return 0
      refusal=${refusal##*is not one of }
      printf '%s\n' "${refusal//, /$'\n'}"
      ;;
  esac
}

# A word as it must be typed: quoted only where the shell needs it.
_zelpaq_cli_quote() {
  if [[ $1 == *[!A-Za-z0-9_./:=,+@%-]* ]]; then printf '%q\n' "$1"; else printf '%s\n' "$1"; fi
}

# Candidates that start with $cur, quoted for the shell.
_zelpaq_cli_offer() {
  local candidate
  COMPREPLY=()
  for candidate in "$@"; do
    [[ $candidate == "$cur"* ]] && COMPREPLY+=("$(_zelpaq_cli_quote "$candidate")")
  done
}

# Readline replaces only what follows the word's last break character (":"
# and "=" among them), so the candidates lose what comes before it.
_zelpaq_cli_trim() {
  local i
  for ((i = ${#cur} - 1; i >= 0; i--)); do
    if [[ $COMP_WORDBREAKS == *"${cur:i:1}"* ]]; then
      COMPREPLY=("${COMPREPLY[@]#"$(_zelpaq_cli_quote "${cur:0:i+1}")"}")
      return
    fi
  done
}

_zelpaq_cli_port() {
  local candidates=() head last option
  if [[ $cur == virtual:* ]]; then
    head=${cur%"${cur##*[:,]}"}
    last=${cur##*[:,]}
    if [[ $last == memory=* ]]; then
      while IFS= read -r option; do
        [[ -d $option ]] && option+=/
        candidates+=("${head}memory=$option")
      done < <(compgen -f -- "${last#memory=}")
    else
      for option in "${_zelpaq_cli_virtual_options[@]}"; do candidates+=("$head$option"); done
    fi
  elif [[ $cur == gpio:*,* ]]; then
    head=${cur%"${cur##*,}"}
    for option in "${_zelpaq_cli_gpio_signals[@]}"; do candidates+=("$head$option"); done
  elif [[ $cur == gpio:* ]]; then
    for option in /dev/gpiochip*; do [[ -e $option ]] && candidates+=("gpio:${option##*/}"); done
  else
    candidates=("${_zelpaq_cli_port_names[@]}")
    for option in /dev/parport*; do [[ -e $option ]] && candidates+=("$option"); done
  fi
  _zelpaq_cli_offer "${candidates[@]}"
  compopt -o nospace
}

_zelpaq_cli_assignment() {
  local key candidates=() line
  _zelpaq_cli_load_keys "$program"
  if [[ $cur == *=* ]]; then
    key=${cur%%=*}
    while IFS= read -r line; do
      [[ -n $line ]] && candidates+=("$key=$line")
    done < <(_zelpaq_cli_key_values "$program" "$key")
  else
    while read -r key _; do
      [[ -n $key ]] && candidates+=("$key=")
    done <<<"$_zelpaq_cli_key_kinds"
    compopt -o nospace
  fi
  _zelpaq_cli_offer "${candidates[@]}"
}

_zelpaq_cli() {
  local cur prev words cword split
  _init_completion -s -n =: || return
  local program verb='' i position=0 value_options
  program=$(_zelpaq_cli_program "${words[0]}")

  for ((i = 1; i < cword; i++)); do
    if [[ ${words[i]} != -* ]]; then
      verb=${words[i]}
      break
    fi
  done
  if [[ -z $verb ]]; then
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W "$(_parse_help "$program")" -- "$cur")
    else
      mapfile -t COMPREPLY < <(compgen -W "$(_zelpaq_cli_verbs "$program")" -- "$cur")
    fi
    return
  fi

  case $prev in
    --port) _zelpaq_cli_port; _zelpaq_cli_trim; return ;;
    --trace) _filedir vcd; return ;;
    --log) _filedir csv; return ;;
    --base | -o | --output) _filedir psg; return ;;
  esac
  value_options=$(_zelpaq_cli_value_options "$program" "$verb")
  # Any other option with a value takes a number or a secret: nothing to offer.
  if [[ $split == true ]] || grep -qxF -- "$prev" <<<"$value_options"; then return; fi

  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_parse_help "$program" "$verb --help")" -- "$cur")
    return
  fi

  # Which positional argument this is: words after the verb that are neither
  # options nor an option's value.
  for ((i = i + 1; i < cword; i++)); do
    if [[ ${words[i]} == -* ]]; then
      [[ ${words[i]} != *=* ]] && grep -qxF -- "${words[i]}" <<<"$value_options" && ((i++))
    else
      ((position++))
    fi
  done

  case $verb in
    set)
      if ((position == 0)); then _filedir psg; else _zelpaq_cli_assignment; _zelpaq_cli_trim; fi
      ;;
    new | show | diff | read | write | verify | rewrite) _filedir psg ;;
  esac
}
complete -F _zelpaq_cli zelpaq-cli
