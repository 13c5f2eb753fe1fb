#!/usr/bin/env bash
# Printers that fail, on a real terminal: every failing sink gives its
# reason on the message line (never "Envelope printed"), a command's own
# output goes to pelim.log and not onto the screen, a command that never
# reads is given up with Esc at the printer-ready prompt, a FIFO printer
# without a reader does not stop the start-up and prints once one reads, a
# FIFO as the help file is refused as missing, and a printer that cannot be
# opened says why at exit status 4.
# Usage: printer_e2e.sh PELIM SOURCE_DIR
set -u

PELIM=$(realpath "$1")
SRC=$(realpath "$2")
SOCK="pelim-prn-$$"
# shellcheck source=tmux_session.bash
source "$(dirname "$0")/tmux_session.bash"

cp "$SRC/dist/pelim.hlp" "$WORK/" || fail "no help file"

# Prints with the printer given and expects the text on the message line.
print_expecting() {
    start_pelim "env PELIM_PRINTER_WAIT=1 'PELIM_PRINTER=$1'"
    open_envelope_screen
    fkey 0
    wait_for "$2"
    [[ "$(row 25)" == "$2"* ]] || fail "$1: message not on row 25"
    screen | grep -q "printed" && fail "$1: reported as printed"
    leave_pelim
}

# --- the first run types the two addresses, which pelim.ini then keeps --------
start_pelim "env 'PELIM_PRINTER=|false'"
open_envelope_screen
type_ann_to_bob 74101       # the address file name left empty
fkey 0
wait_for "Printer command failed: exit status 1, see pelim.log"
screen | grep -q "printed" && fail "|false reported as printed"
leave_pelim

print_expecting "|cat > /dev/full" "Printer command failed: exit status 1, see pelim.log"
grep -q "No space left on device" "$WORK/pelim.log" || fail "the command's error is not in pelim.log"
print_expecting "/dev/full" "Printer failed: No space left on device"
print_expecting "|no-such-printer-command" "Printer command failed: exit status 127, see pelim.log"
grep -q "no-such-printer-command" "$WORK/pelim.log" || fail "the shell's error is not in pelim.log"
print_expecting "|head -c 10 >/dev/null" "Printer command failed: it stopped reading, see pelim.log"

# A good command still prints, with its own output in the log only.
start_pelim "env 'PELIM_PRINTER=|tee $WORK/piped.out'"
open_envelope_screen
fkey 0
wait_for "Envelope printed"
screen | grep -q "Bob Roe.*Bob Roe" && fail "the command's output reached the screen"
grep -qa "Bob Roe" "$WORK/pelim.log" || fail "the command's output is not in pelim.log"
grep -qa "Bob Roe" "$WORK/piped.out" || fail "the command did not get the job"
leave_pelim

# --- a command that never reads: the printer-ready prompt, then Esc ------------
start_pelim "env PELIM_PRINTER_WAIT=1 'PELIM_PRINTER=|sleep 600'"
open_envelope_screen
fkey 0
wait_for "Printer not ready, make ready and press any key to retry or ESC to quit"
keys x                      # retry: still not ready, asked again
sleep 1.5
wait_for "Printer not ready, make ready and press any key to retry or ESC to quit"
keys Escape
wait_for "Print cancelled at user request"
pgrep -f "^sleep 600" >/dev/null && fail "the command was left running"
leave_pelim
[ "$(cat "$WORK/status")" = "0" ] || fail "exit status $(cat "$WORK/status")"

# --- a FIFO as the printer: start-up goes on, printing waits for a reader ------
mkfifo "$WORK/printer.fifo"
start_pelim "env PELIM_PRINTER_WAIT=1 PELIM_PRINTER=$WORK/printer.fifo"
open_envelope_screen
fkey 0
wait_for "Printer not ready, make ready and press any key to retry or ESC to quit"
cat "$WORK/printer.fifo" >"$WORK/fifo.out" &
READER=$!
sleep 0.3
keys x                      # retry, now that the FIFO has a reader
wait_for "Envelope printed"
leave_pelim
wait "$READER"
grep -qa "Bob Roe" "$WORK/fifo.out" || fail "nothing reached the FIFO reader"

# --- a FIFO as the help file is refused as missing -------------------------------
mv "$WORK/pelim.hlp" "$WORK/help.txt"
mkfifo "$WORK/pelim.hlp"
start_pelim "env PELIM_PRINTER=$WORK/printer.out"
wait_for "Enter Option ===>"
fkey 1
wait_for "Unable to open the help file. Help not available."
keys Escape
wait_status

# --- a printer that cannot be opened says why ----------------------------------
start_pelim "env PELIM_PRINTER=$WORK/no-such-folder/printer.out"
wait_status
[ "$(cat "$WORK/status")" = "4" ] || fail "exit status $(cat "$WORK/status"), expected 4"
# The sentence is longer than a row: read the screen as one line.
for _ in $(seq 1 50); do
    screen | tr -d '\n' | grep -qF "pelim: cannot open the printer $WORK/no-such-folder/printer.out: No such file or directory" && break
    sleep 0.1
done
screen | tr -d '\n' | grep -qF "cannot open the printer $WORK/no-such-folder/printer.out: No such file" ||
    fail "no reason given for status 4"

echo "PASS"
