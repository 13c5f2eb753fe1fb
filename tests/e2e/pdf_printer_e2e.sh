#!/usr/bin/env bash
# Printing to PDF from the program: PELIM_PRINTER=pdf:PATH draws each job
# into the next numbered PDF, read back with the standard tools; pdf:|cmd
# sends each job's PDF to a command.
# Usage: pdf_printer_e2e.sh PELIM SOURCE_DIR
set -u

PELIM=$(realpath "$1")
SRC=$(realpath "$2")
SOCK="pelim-pdf-$$"
# shellcheck source=tmux_session.bash
source "$(dirname "$0")/tmux_session.bash"

command -v pdfinfo >/dev/null || fail "pdfinfo missing (poppler-utils)"
cp "$SRC/dist/pelim.hlp" "$WORK/" || fail "no help file"

print_one_envelope() {
    open_envelope_screen
    type_ann_to_bob 74101-2233
    fkey 0
    wait_for "Envelope printed"
}

leave() {
    leave_pelim
    [ "$(cat "$WORK/status")" = "0" ] || fail "exit status $(cat "$WORK/status")"
}

# Two envelopes, two runs: the second job takes the next number.
start_pelim "env PELIM_PRINTER=pdf:envelope.pdf"
print_one_envelope
leave
start_pelim "env PELIM_PRINTER=pdf:envelope.pdf"
print_one_envelope
leave
for n in 1 2; do
    [ -s "$WORK/envelope-$n.pdf" ] || fail "envelope-$n.pdf not written"
    info=$(pdfinfo "$WORK/envelope-$n.pdf") || fail "envelope-$n.pdf not a PDF"
    grep -q '^Pages: *1$' <<<"$info" || fail "envelope-$n.pdf: not one page"
    # A #10 envelope: 9 1/2 by 4 1/8 inches.
    grep -q '^Page size: *684 x 297 pts' <<<"$info" || fail "envelope-$n.pdf: $(grep 'Page size' <<<"$info")"
done
[ ! -e "$WORK/envelope-3.pdf" ] || fail "a third PDF appeared"
[ ! -e "$WORK/pelim.prn" ] || fail "printer bytes went to pelim.prn"

# A command gets the PDF; a failing one is reported, never "printed".
start_pelim "env 'PELIM_PRINTER=pdf:|cat >piped.pdf'"
print_one_envelope
leave
pdfinfo "$WORK/piped.pdf" >/dev/null || fail "the command did not get a PDF"

start_pelim "env 'PELIM_PRINTER=pdf:|false'"
open_envelope_screen
fkey 0
wait_for "Printer command failed: exit status 1"
leave

echo "PASS"
