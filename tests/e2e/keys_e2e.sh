#!/usr/bin/env bash
# Keys on a real terminal as a person types them: bytes that are not UTF-8
# are dropped alone and the next keys work; accented letters typed as UTF-8
# are stored as code page 437 bytes and found again; Esc then a digit a
# moment later is a function key; a lone Esc acts after its delay; and the
# program ends when its terminal goes away at a question, with SIGHUP
# ignored as under nohup, or when SIGHUP arrives.
# Usage: keys_e2e.sh PELIM SOURCE_DIR
set -u

PELIM=$(realpath "$1")
SRC=$(realpath "$2")
SOCK="pelim-keys-$$"
# shellcheck source=tmux_session.bash
source "$(dirname "$0")/tmux_session.bash"

cp "$SRC/dist/pelim.hlp" "$WORK/" || fail "no help file"
hex() { "${TMUX_CMD[@]}" send-keys -t pelim -H "$@"; sleep 0.2; }
# Esc, then the digit 200 ms later, as a person types them.
esc_pause() {
    "${TMUX_CMD[@]}" send-keys -t pelim Escape
    sleep 0.2
    text "$1"
}

# --- bytes that are not UTF-8, in the C locale ------------------------------
start_pelim "env LC_ALL=C PELIM_PRINTER=$WORK/printer.out"
wait_for "Enter Option ===>"
hex ff          # never part of UTF-8
text 1
hex c3          # a lead byte without its continuation
hex e9          # Latin-1 e-acute
hex e3          # Alt+c sent as the eighth bit
esc_pause 0     # Esc, then the digit a moment later: F10
wait_for "Print Single Envelope or Label"
keys Escape
wait_for "Enter Option ===>"
keys Escape
wait_status
[ "$(cat "$WORK/status")" = "0" ] || fail "exit status $(cat "$WORK/status")"

# --- accented names typed as UTF-8 -----------------------------------------
start_pelim "env LC_ALL=C.UTF-8 PELIM_PRINTER=$WORK/printer.out"
wait_for "Enter Option ===>"
text 1
fkey 0
wait_for "Print Single Envelope or Label"
fkey 8
text "friends.adr"; keys Tab
text "Café Müller"; keys Tab
text "1 Main St";   keys Tab Tab Tab
text "Austin";      keys Tab
text "TX";          keys Tab
text "78704"
[[ "$(row 8)" == "Café Müller"* ]] || fail "accented name not shown as typed"
text "€"        # not in code page 437: refused, nothing typed
[[ "$(row 12)" == "Austin"*"TX 78704" ]] || fail "a refused character was typed"
fkey 3
wait_for "New file has been created and the name added to file"
LC_ALL=C grep -qaF $'Caf\x82 M\x81ller' "$WORK/friends.adr" ||
    fail "name not stored as code page 437 bytes"

# Found again by its accented beginning.
fkey 6
wait_for "Enter Name"
text "Café M"
keys Enter
wait_for "Select the correct name :"
[[ "$(row 3)" == "Café Müller"*"1 Main St"* ]] || fail "accented name not found"
keys Enter
wait_for "Print Single Envelope or Label"

# Esc, 200 ms, then 1: help. A lone Esc leaves it once its delay has passed.
esc_pause 1
wait_for "Pg_Dn - Next Page"
keys Escape
wait_for "Print Single Envelope or Label"
keys Escape
wait_for "Enter Option ===>"
keys Escape
wait_status
[ "$(cat "$WORK/status")" = "0" ] || fail "exit status $(cat "$WORK/status")"

# --- the terminal closed at a question, SIGHUP ignored ----------------------
# Runs pelim itself (exec) with SIGHUP ignored, so its pid is known.
start_hup_ignored() {
    cat >"$WORK/run_nohup.sh" <<RUN
#!/bin/sh
cd "$WORK" || exit 99
export TERM=tmux-256color PELIM_PRINTER="$WORK/printer.out"
trap '' HUP
echo \$\$ >"$WORK/pid"
exec "$PELIM"
RUN
    rm -f "$WORK/pid"
    "${TMUX_CMD[@]}" kill-server >/dev/null 2>&1
    for _ in $(seq 1 20); do
        "${TMUX_CMD[@]}" new-session -d -s pelim -x 80 -y 25 "sh '$WORK/run_nohup.sh'" 2>/dev/null &&
            return 0
        sleep 0.1
    done
    fail "cannot start tmux"
}
gone_within_a_second() {
    for _ in $(seq 1 10); do
        # Gone, or a zombie that nobody has collected yet.
        case $(ps -o stat= -p "$1" 2>/dev/null) in '' | Z*) return 0 ;; esac
        sleep 0.1
    done
    ps -o pid,stat,pcpu,cmd -p "$1" >&2
    kill -9 "$1" 2>/dev/null
    fail "$2"
}

start_hup_ignored
wait_for "Enter Option ===>"
PID=$(cat "$WORK/pid")
text 1
fkey 0
wait_for "Print Single Envelope or Label"
fkey 7                      # send-to name: a question with its own answer field
wait_for "Enter Name"
"${TMUX_CMD[@]}" kill-server
gone_within_a_second "$PID" "pelim still running after its terminal was closed"

# --- SIGHUP at the main menu ------------------------------------------------
start_pelim "env PELIM_PRINTER=$WORK/printer.out"
wait_for "Enter Option ===>"
PID=$(pgrep -n -f "^$PELIM\$")
[ -n "$PID" ] || fail "pelim not found"
kill -HUP "$PID"
wait_status
[ "$(cat "$WORK/status")" = "1" ] || fail "exit status $(cat "$WORK/status") after SIGHUP, expected 1"
wait_pane '#{alternate_on}' "0" "terminal not given back after SIGHUP"

echo "PASS"
