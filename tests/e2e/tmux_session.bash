# Shared helpers of the end-to-end scripts: a private tmux server with one
# 80 x 25 pane named "pelim", in which pelim runs in the folder $WORK.
# Sourced (not run) by the *.sh scripts, after they set SOCK to a name of
# their own. Provides WORK, TMUX_CMD and the functions below.

WORK=$(mktemp -d)
TMUX_CMD=(tmux -L "$SOCK" -f /dev/null)

cleanup() {
    "${TMUX_CMD[@]}" kill-server >/dev/null 2>&1
    sleep 0.3
    rm -rf "$WORK" 2>/dev/null || { sleep 1; rm -rf "$WORK"; }
}
trap cleanup EXIT

screen() { "${TMUX_CMD[@]}" capture-pane -p -t pelim 2>/dev/null; }
row() { screen | sed -n "$1p"; }
pane() { "${TMUX_CMD[@]}" display -p -t pelim "$1"; }

fail() {
    echo "FAIL: $*" >&2
    echo "---- screen ----" >&2
    screen >&2
    exit 1
}

# Waits until the screen shows the text (up to about 10 seconds).
wait_for() {
    for _ in $(seq 1 100); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "timed out waiting for: $1"
}

# Waits until the screen no longer shows the text.
wait_gone() {
    for _ in $(seq 1 100); do
        screen | grep -qF -- "$1" || return 0
        sleep 0.1
    done
    fail "timed out waiting for this to go: $1"
}

# Waits until a pane format shows the value (tmux may not have read the
# program's last output yet when its status arrives).
wait_pane() {
    for _ in $(seq 1 50); do
        [ "$(pane "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    fail "$3 ($1 is $(pane "$1"))"
}

# Waits until pelim has ended and its status is in $WORK/status.
wait_status() {
    for _ in $(seq 1 100); do
        [ -s "$WORK/status" ] && return 0
        sleep 0.1
    done
    fail "pelim did not end"
}

# A lone Esc acts when the Esc delay (400 ms) has passed, and a key sent
# within it would be taken as Esc and that key: wait it out after one.
keys() {
    "${TMUX_CMD[@]}" send-keys -t pelim "$@"
    if [ "${!#}" = Escape ]; then sleep 0.6; else sleep 0.3; fi
}
text() { "${TMUX_CMD[@]}" send-keys -t pelim -l "$1"; sleep 0.2; }
# Function keys as Esc and a digit, which every terminal passes on.
fkey() { keys Escape "$1"; }

# Starts pelim in an 80 x 25 pane, in $WORK, with TERM=tmux-256color; the
# argument, if any, is a command prefix such as "env PELIM_PRINTER=x". The
# exit status lands in $WORK/status, and the pane stays alive afterwards so
# its terminal state can still be read.
start_pelim() {
    rm -f "$WORK/status"
    cat >"$WORK/run.sh" <<RUN
#!/bin/sh
cd "$WORK" || exit 99
export TERM=tmux-256color
${1:-} "$PELIM"
echo \$? >"$WORK/status"
exec sleep 60
RUN
    "${TMUX_CMD[@]}" kill-server >/dev/null 2>&1
    # A server that is still going away refuses the new session for a moment.
    for _ in $(seq 1 20); do
        "${TMUX_CMD[@]}" new-session -d -s pelim -x 80 -y 25 "sh '$WORK/run.sh'" 2>/dev/null &&
            return 0
        sleep 0.1
    done
    fail "cannot start tmux"
}

# Main-menu option 1: the single envelope screen.
open_envelope_screen() {
    wait_for "Enter Option ===>"
    text 1
    fkey 0
    wait_for "Print Single Envelope or Label"
}

# From the screen back to the menu and out of the program; waits for the
# exit status.
leave_pelim() {
    keys Escape
    wait_for "Enter Option ===>"
    keys Escape
    wait_status
}

# On the single envelope screen: goes to the address file name (left as it
# is) and types the return address Ann Lee, 1 Main St, Austin TX 78704 and
# the send-to address Bob Roe, 9 Elm Rd, Tulsa OK with the ZIP code given.
type_ann_to_bob() {
    fkey 8
    keys Tab
    text "Ann Lee";   keys Tab
    text "1 Main St"; keys Tab Tab Tab
    text "Austin";    keys Tab
    text "TX";        keys Tab
    text "78704";     keys Tab
    text "Bob Roe";   keys Tab
    text "9 Elm Rd";  keys Tab Tab Tab
    text "Tulsa";     keys Tab
    text "OK";        keys Tab
    text "$1"
}
