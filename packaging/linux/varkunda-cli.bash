# bash completion for varkunda-cli. The tool itself says what fits the word being typed
# (varkunda-cli __complete WORDS... CURRENT): its commands, options, sub-commands, choices
# and parameter names, and ":files" when a file name fits.

# The word as the tool reads it: without the quotes or backslashes typed around it.
_varkunda_cli_unquote() {
    local text=$2
    case $text in
    \"*) text=${text#\"} text=${text%\"} ;;
    \'*) text=${text#\'} text=${text%\'} ;;
    *) text=${text//\\/} ;;
    esac
    printf -v "$1" '%s' "$text"
}

_varkunda_cli() {
    local i word joined=0 words=()
    # The words typed so far; bash splits "sim:2" and "--device=sim" at ":" and "=", the
    # tool reads them whole.
    for ((i = 1; i <= COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((${#words[@]} > 0)) && [[ $word == [:=] || $joined == 1 ]]; then
            words[-1]+=$word
            [[ $word == [:=] ]] && joined=1 || joined=0
        else
            _varkunda_cli_unquote word "$word"
            words+=("$word")
            joined=0
        fi
    done
    ((${#words[@]} > 0)) || words=("")
    local current=${words[-1]}

    local program=${COMP_WORDS[0]} line files=0 candidates=()
    [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
    while IFS= read -r line; do
        if [[ $line == :files ]]; then files=1; else candidates+=("$line"); fi
    done < <("$program" __complete "${words[@]}" 2>/dev/null)

    # Bash puts in place only what follows the last ":" or "=" it split at.
    local typed=$current
    [[ $COMP_WORDBREAKS == *:* ]] && typed=${typed##*:}
    [[ $COMP_WORDBREAKS == *=* ]] && typed=${typed##*=}
    local lead=${current%"$typed"} quote=${COMP_WORDS[COMP_CWORD]:0:1} candidate
    [[ $quote == [\"\'] ]] || quote=
    COMPREPLY=()
    for candidate in "${candidates[@]}"; do
        candidate=${candidate#"$lead"}
        # Inside an opened quote a name goes in as it is; otherwise its blanks are escaped,
        # unless bash quotes file names itself.
        ((files)) || [[ -n $quote ]] || printf -v candidate '%q' "$candidate"
        COMPREPLY+=("$candidate")
    done
    if ((files)); then
        compopt -o filenames 2>/dev/null
        local IFS=$'\n'
        COMPREPLY+=($(compgen -f -- "$typed"))
    fi
}

complete -F _varkunda_cli varkunda-cli
