# Bash completion for orvinta-scan and orvinta: their options, drive letters with "=" after
# --drive, folders after "L=" and after --move, --list and --restore, code page names after
# --codepage, the three answers after --answer. Installed under both program names; needs nothing from the bash-completion package.

# The single-byte Windows code pages a Windows XP installation keeps its texts in, and the
# Cyrillic ones of DOS and Unix that Russian texts also come in.
_orvinta_code_pages="WINDOWS-1250 WINDOWS-1251 WINDOWS-1252 WINDOWS-1253 WINDOWS-1254
WINDOWS-1255 WINDOWS-1256 WINDOWS-1257 WINDOWS-1258 CP874 CP866 KOI8-R KOI8-U"

# Fills COMPREPLY with the words of $1 that start with $2 in either letter case: the programs
# take drive letters, answers and code page names in either case.
_orvinta_words() {
  local word
  COMPREPLY=()
  for word in $1; do
    [[ ${word,,} == "${2,,}"* ]] && COMPREPLY+=("$word")
  done
}

# Fills COMPREPLY with the folders whose path starts with $1.
_orvinta_folders() {
  compopt -o filenames
  mapfile -t COMPREPLY < <(compgen -d -- "$1")
}

# Completes the value $2 of the option $1.
_orvinta_value() {
  case $1 in
    --drive)
      compopt -o nospace
      _orvinta_words "$(printf '%s= ' {A..Z})" "$2"
      ;;
    --answer) _orvinta_words "ask yes no" "$2" ;;
    --codepage) _orvinta_words "$_orvinta_code_pages" "$2" ;;
    --move | --list | --restore) _orvinta_folders "$2" ;;
  esac
}

# Completes the word under the cursor for a program whose options are $1, of which those in
# $2 take a value.
_orvinta_complete() {
  local valued=" $2 "
  local i=$COMP_CWORD cur=${COMP_WORDS[COMP_CWORD]} key=""
  COMPREPLY=()
  # Readline splits words at "=": "--drive C=/mnt/x" reaches us as --drive C = /mnt/x, and
  # "--answer=y" as --answer = y. Complete the text after "=" for the word before it.
  if [[ $cur == "=" ]]; then
    cur="" key=${COMP_WORDS[i - 1]} i=$((i - 1))
  elif ((i >= 2)) && [[ ${COMP_WORDS[i - 1]} == "=" ]]; then
    key=${COMP_WORDS[i - 2]} i=$((i - 2))
  fi
  # The option that `key`, or the word under the cursor when there is no key, belongs to;
  # "--drive=C=DIR" has an "=" between the option and the letter.
  local option=""
  ((i >= 1)) && option=${COMP_WORDS[i - 1]}
  [[ $option == "=" ]] && ((i >= 2)) && option=${COMP_WORDS[i - 2]}

  if [[ -n $key ]]; then
    if [[ $key == [A-Za-z] && $option == --drive ]]; then
      _orvinta_folders "$cur"  # the folder after "L="
    elif [[ $valued == *" $key "* ]]; then
      _orvinta_value "$key" "$cur"  # "--option=value"
    fi
  elif [[ $valued == *" $option "* ]]; then
    _orvinta_value "$option" "$cur"
  elif [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$1" -- "$cur")
  fi
}

_orvinta_scan() {
  _orvinta_complete "--drive --answer --codepage --move --json --list --restore --help --version" \
    "--drive --answer --codepage --move --list --restore"
}

_orvinta() {
  _orvinta_complete "--drive --codepage --move --help --version" "--drive --codepage --move"
}

complete -F _orvinta_scan orvinta-scan
complete -F _orvinta orvinta
