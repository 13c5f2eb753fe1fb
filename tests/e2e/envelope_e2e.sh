#!/usr/bin/env bash
# The single envelope screen on a real terminal: type a return and a send-to
# address into a new address file, save both names, print an envelope,
# leave; start again and find both names in the file.
# Usage: envelope_e2e.sh PELIM SOURCE_DIR
set -u

PELIM=$(realpath "$1")
SRC=$(realpath "$2")
SOCK="pelim-env-$$"
# shellcheck source=tmux_session.bash
source "$(dirname "$0")/tmux_session.bash"
PRINTER="$WORK/printer.out"


# The bytes of the one envelope printed below: HP laser, #10 envelope,
# manual feed, compressed return address (the settings of a new user).
# Return block of 3 lines and 2 empty ones, 6 line feeds, the delivery
# block indented by 40 blanks, the barcode of 74101-2233 with delivery
# point 99 (no number in "Apt 4"), the closing reset. Line feeds reach the
# printer as CR LF.
bar_pattern() {
    case $1 in
    0) echo 11000 ;; 1) echo 00011 ;; 2) echo 00101 ;; 3) echo 00110 ;; 4) echo 01001 ;;
    5) echo 01010 ;; 6) echo 01100 ;; 7) echo 10001 ;; 8) echo 10010 ;; 9) echo 10100 ;;
    esac
}
expected_envelope() {
    local pad bars digit sum=0 i
    pad=$(printf '%40s' '')
    printf '\033E\033&l3H\033&l81A\033&l1O\033&l1E\033&a0L\033&k2S\r'
    printf 'Ann Lee\r\n1 Main St\r\nAustin, TX 78704\r\n\r\n\r\n'
    printf '\033&k0S\r\n\r\n\r\n\r\n\r\n\r\n'
    printf '%sBob Roe\r\n%s9 Elm Rd\r\n%sApt 4\r\n%sTulsa, OK 74101-2233\r\n' \
        "$pad" "$pad" "$pad" "$pad"
    printf '\033&a-70V\033&a2892H'
    bars=1
    for digit in 7 4 1 0 1 2 2 3 3 9 9; do
        bars+=$(bar_pattern "$digit")
        sum=$((sum + digit))
    done
    bars+=$(bar_pattern $(((10 - sum % 10) % 10)))1
    for ((i = 0; i < ${#bars}; i++)); do
        if [ "${bars:i:1}" = 1 ]; then
            printf '\033*c14H\033*c90V\0\0\033*c0P\033&a+34H'
        else
            printf '\033&a+54V\033*c14H\033*c36v\0\0\033*c0P\033&a-54V\033&a+34H'
        fi
    done
    printf '\033E'
}

cp "$SRC/dist/pelim.hlp" "$WORK/" || fail "no help file"

# --- first run: a new file, two names saved, one envelope printed -----------
start_pelim "env PELIM_PRINTER=$PRINTER"
open_envelope_screen
[[ "$(row 24)" == "Esc - Main Menu    F8  - Chg Addr File  F9 - Swap Names      F10 - Print"* ]] ||
    fail "no key line on row 24"

fkey 8                      # to the address file name
text "friends.adr"
keys Tab
text "Ann Lee";   keys Tab
text "1 Main St"; keys Tab Tab Tab
text "Austin";    keys Tab
text "tx";        keys Tab  # the state field stores capitals
text "78704";     keys Tab
text "Bob Roe";   keys Tab
text "9 Elm Rd";  keys Tab
text "Apt 4";     keys Tab Tab
text "Tulsa";     keys Tab
text "OK";        keys Tab
text "74101-2233"

fkey 3
wait_for "New file has been created and the name added to file"
fkey 4
wait_for "Name added to file"
[ -f "$WORK/friends.adr" ] || fail "address file not created"
[ -f "$WORK/friends.PTR" ] || fail "index file not created"

fkey 0
wait_for "Envelope printed"
[[ "$(row 12)" == "Austin"*"TX 78704"* ]] || fail "return state not in capitals"

keys Escape
wait_for "Enter Option ===>"
keys Escape
wait_status
[ "$(cat "$WORK/status")" = "0" ] || fail "exit status $(cat "$WORK/status")"

[ -s "$PRINTER" ] || fail "nothing printed"
expected_envelope >"$WORK/expected.prn"
cmp "$WORK/expected.prn" "$PRINTER" >&2 || fail "printer bytes of the envelope differ"
[ "$(stat -c %s "$WORK/pelim.ini")" = "856" ] || fail "settings file not 856 bytes"

# --- second run: everything remembered, both names found ------------------
start_pelim "env PELIM_PRINTER=$PRINTER"
open_envelope_screen
[[ "$(row 5)" == "Address File Name   friends.adr"* ]] || fail "file name not remembered"
[[ "$(row 8)" == "Ann Lee"* ]] || fail "return address not remembered"
[[ "$(row 16)" == *"Bob Roe"* ]] || fail "send-to address not remembered"

fkey 7
wait_for "Enter Name"
keys Enter                  # an empty name lists the file from its start
wait_for "Select the correct name :"
[[ "$(row 3)" == "Ann Lee"*"1 Main St"*"Austin"*"TX 78704"* ]] || fail "first name not listed"
[[ "$(row 4)" == "Bob Roe"*"9 Elm Rd"*"Tulsa"*"OK 74101-2233"* ]] || fail "second name not listed"
[ -z "$(row 5 | tr -d ' ')" ] || fail "more than two names listed"
keys Down Enter
wait_for "Print Single Envelope or Label"
[[ "$(row 16)" == *"Bob Roe"* ]] || fail "chosen name not in the send-to address"

fkey 6
wait_for "Enter Name"
text "Ann"
keys Enter
wait_for "Select the correct name :"
keys Enter
wait_for "Print Single Envelope or Label"
[[ "$(row 8)" == "Ann Lee"* ]] || fail "chosen name not in the return address"

keys Escape
wait_for "Enter Option ===>"
keys Escape
wait_status
[ "$(cat "$WORK/status")" = "0" ] || fail "exit status $(cat "$WORK/status")"

echo "PASS"
