#!/usr/bin/env bash
# The Intelligent Mail barcode on a real terminal: a malformed pelimar.cfg
# is named on the main menu at start-up; a good one makes the envelope carry
# 65 four-state bars instead of POSTNET, and the serial number after the
# one printed is written back into the file, the rest of it unchanged.
# Usage: imb_e2e.sh PELIM SOURCE_DIR
set -u

PELIM=$(realpath "$1")
SRC=$(realpath "$2")
SOCK="pelim-imb-$$"
# shellcheck source=tmux_session.bash
source "$(dirname "$0")/tmux_session.bash"
PRINTER="$WORK/printer.out"

cp "$SRC/dist/pelim.hlp" "$WORK/" || fail "no help file"

# Occurrences of a byte string (printf notation) in a file.
count_of() { grep -aoF -- "$(printf "$1")" "$2" | wc -l; }

# --- a malformed value: named on the menu, and the run prints POSTNET -------
printf 'barcode = imb\nservice_type = 040\nmailer_id = 12345\n' >"$WORK/pelimar.cfg"
start_pelim "env PELIM_PRINTER=$PRINTER"
wait_for "Enter Option ===>"
[ "$(row 25 | sed 's/ *$//')" = "pelimar.cfg line 3: mailer_id must be 6 or 9 digits - using POSTNET" ] ||
    fail "no message for the malformed mailer_id"
keys Escape
wait_status
[ "$(cat "$WORK/status")" = "0" ] || fail "exit status $(cat "$WORK/status")"

# --- good settings: an envelope with the IMb, the serial number kept --------
CONFIG='# Barcode of the spring mailing\r\nbarcode = IMb\r\nservice_type = 040   # first class\r\nmailer_id = 123456\r\nnext_serial = 41\r\n'
printf "$CONFIG" >"$WORK/pelimar.cfg"
start_pelim "env PELIM_PRINTER=$PRINTER"
wait_for "Enter Option ===>"
[ -z "$(row 25 | tr -d ' ')" ] || fail "a message for good settings: $(row 25)"
text 1
fkey 0
wait_for "Print Single Envelope or Label"
type_ann_to_bob 74101-2233  # the address file name left empty
fkey 0
wait_for "Envelope printed"
keys Escape
wait_for "Enter Option ===>"
keys Escape
wait_status
[ "$(cat "$WORK/status")" = "0" ] || fail "exit status $(cat "$WORK/status")"

[ -s "$PRINTER" ] || fail "nothing printed"
# 65 bars, each a filled rectangle: full bars 104 decipoints high and
# trackers 34, none of the POSTNET heights (90 and 36).
[ "$(count_of '\033*c0P' "$PRINTER")" = 65 ] || fail "not 65 bars"
[ "$(count_of '\033*c104V' "$PRINTER")" -gt 0 ] || fail "no full bar"
[ "$(count_of '\033*c34V' "$PRINTER")" -gt 0 ] || fail "no tracker"
[ "$(count_of '\033*c90V' "$PRINTER")" = 0 ] || fail "POSTNET bars printed"
printf "${CONFIG/41/42}" >"$WORK/expected.cfg"
cmp "$WORK/expected.cfg" "$WORK/pelimar.cfg" >&2 || fail "pelimar.cfg not the next serial number only"

echo "PASS"
