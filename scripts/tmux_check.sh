#!/usr/bin/env bash
# Drives a program in a real terminal: a detached tmux session of 80 x 50 on
# a private tmux server, so that checks may run side by side and never touch
# the user's own tmux.
#
#   tmux_check.sh start NAME COMMAND [ARG...]  start COMMAND in session NAME
#   tmux_check.sh keys NAME KEY...             tmux send-keys (key names: Enter, Tab, M-f, F10)
#   tmux_check.sh text NAME STRING             send STRING literally (escape sequences too)
#   tmux_check.sh capture NAME                 print the screen as text
#   tmux_check.sh capture-colours NAME [ROW]   the same with the colour sequences (ROW: 0-based, that row alone)
#   tmux_check.sh wait NAME TEXT [SECONDS]     wait until the screen shows TEXT (default 10 s)
#   tmux_check.sh flags NAME                   print the terminal modes the program left on and the cursor's place
#   tmux_check.sh size NAME ROWS COLS          resize the window
#   tmux_check.sh stop NAME                    end the session and its server
#
# After COMMAND ends, the session stays open with "[exited N]" on screen, so
# that the screen and the modes left behind can still be looked at.
# Environment: TMUX_CHECK_ROWS / TMUX_CHECK_COLS (default 50 / 80).
set -euo pipefail

usage() { sed -n '2,18p' "$0" >&2; exit 2; }
[[ $# -ge 2 ]] || usage
action=$1 name=$2
shift 2
command -v tmux >/dev/null || { echo "tmux_check: tmux is not installed" >&2; exit 3; }

tm() { tmux -L "zorpel-check-$name" -f /dev/null "$@"; }

# tmux needs a UTF-8 locale to pass the box-drawing characters through.
utf8_locale() {
    case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
        *UTF-8*|*utf8*) echo "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" ;;
        *) echo C.UTF-8 ;;
    esac
}

case $action in
    start)
        [[ $# -ge 1 ]] || usage
        rows=${TMUX_CHECK_ROWS:-50} cols=${TMUX_CHECK_COLS:-80}
        locale=$(utf8_locale)
        # The wrapper keeps the pane alive after the program ends. It catches
        # Ctrl+C (the program gets the default action back), as a job-control
        # shell keeps it from itself, so that a Ctrl+C test ends no more than
        # the program would end.
        LC_ALL=$locale tm new-session -d -s main -x "$cols" -y "$rows" \
            env LC_ALL="$locale" sh -c 'trap : INT; "$@"; printf "\n[exited %d]\n" "$?"; exec sleep 3600' sh "$@"
        tm set-option -t main -g status off >/dev/null
        tm resize-window -t main -x "$cols" -y "$rows" >/dev/null 2>&1 || true
        ;;
    keys)
        tm send-keys -t main "$@"
        ;;
    text)
        [[ $# -eq 1 ]] || usage
        tm send-keys -t main -l -- "$1"
        ;;
    capture)
        tm capture-pane -t main -p
        ;;
    capture-colours)
        # tmux writes only the changes of colour from cell to cell, carried
        # over from row to row: a row read alone starts from the defaults.
        if [[ $# -ge 1 ]]; then
            tm capture-pane -t main -p -e -S "$1" -E "$1"
        else
            tm capture-pane -t main -p -e
        fi
        ;;
    wait)
        [[ $# -ge 1 ]] || usage
        text=$1 seconds=${2:-10}
        deadline=$(( $(date +%s%N) / 1000000 + seconds * 1000 ))
        while (( $(date +%s%N) / 1000000 < deadline )); do
            if tm capture-pane -t main -p | grep -qF -- "$text"; then exit 0; fi
            sleep 0.05
        done
        echo "tmux_check: \"$text\" did not appear within $seconds s; the screen shows:" >&2
        tm capture-pane -t main -p >&2
        exit 1
        ;;
    flags)
        tm display-message -t main -p \
            'mouse_any=#{mouse_any_flag} mouse_button=#{mouse_button_flag} mouse_standard=#{mouse_standard_flag} mouse_sgr=#{mouse_sgr_flag} alternate=#{alternate_on} cursor=#{cursor_flag} keypad=#{keypad_flag} keypad_cursor=#{keypad_cursor_flag} cursor_x=#{cursor_x} cursor_y=#{cursor_y}'
        ;;
    size)
        [[ $# -eq 2 ]] || usage
        tm resize-window -t main -y "$1" -x "$2"
        ;;
    stop)
        # A new start on the same name must not reach a server that is
        # still going down ("server exited unexpectedly"): wait for it.
        pid=$(tm display-message -p '#{pid}' 2>/dev/null || true)
        tm kill-server >/dev/null 2>&1 || true
        if [[ -n $pid ]]; then
            for _ in $(seq 100); do
                # Gone, or a zombie that no init reaps.
                [[ -r /proc/$pid/stat ]] && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$pid/stat" || break
                sleep 0.05
            done
        fi
        ;;
    *)
        usage
        ;;
esac
