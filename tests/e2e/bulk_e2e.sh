#!/usr/bin/env bash
# The Bulk Mailing screen on a real terminal: an address file of 30
# addresses across states, a bulk mailing on #10 laser envelopes compared
# byte for byte, a ZIP range, return envelopes, the statistics report, a
# mailing of 100,000 addresses timed from F10 to its message, and Esc
# during a run. The mailing file is gone after every action and the
# address file unchanged.
# Usage: bulk_e2e.sh PELIM SOURCE_DIR
set -u

PELIM=$(realpath "$1")
SRC=$(realpath "$2")
SOCK="pelim-bulk-$$"
# shellcheck source=tmux_session.bash
source "$(dirname "$0")/tmux_session.bash"
PRINTER="$WORK/printer.out"
MAKE_FILE="$(dirname "$PELIM")/../addrbook/make_sample_addresses"
[ -x "$MAKE_FILE" ] || fail "no make_sample_addresses beside the program"

# --- the address file: 30 addresses, street numbers 10..39 ------------------
STATES=(NY NJ PA MA TX CA)
: >"$WORK/list.txt"
for i in $(seq 0 29); do
    st=${STATES[$((i % 6))]}
    zip=$(printf '%05d' $(((i * 7919) % 90000 + 10000)))
    [ $((i % 3)) -ne 0 ] && zip="$zip-$(printf '%04d' $((i * 37 % 10000)))"
    printf 'Person %02d|%d Main St|||Town %d|%s|%s\n' "$i" $((10 + i)) "$i" "$st" "$zip" >>"$WORK/list.txt"
done
(cd "$WORK" && "$MAKE_FILE" list.txt list.adr) >/dev/null || fail "cannot build the address file"
cp "$SRC/dist/pelim.hlp" "$WORK/"
BEFORE=$(cat "$WORK/list.adr" "$WORK"/list.ptr | md5sum)

# The mailing file is deleted as the action ends, a moment after the last
# bytes reach the printer.
mailing_gone() {
    for _ in $(seq 1 20); do
        [ ! -e "$WORK/mailt@@@.@@@" ] && [ ! -e "$WORK/mailt@@@.PTR" ] && return 0
        sleep 0.1
    done
    fail "mailing file left behind"
}

bar_pattern() {
    case $1 in
    0) echo 11000 ;; 1) echo 00011 ;; 2) echo 00101 ;; 3) echo 00110 ;; 4) echo 01001 ;;
    5) echo 01010 ;; 6) echo 01100 ;; 7) echo 10001 ;; 8) echo 10010 ;; 9) echo 10100 ;;
    esac
}
laser_bars() {  # the POSTNET bars of the digits as PCL rectangles at 2892
    local bars=1 sum=0 digit i digits=$1
    for ((i = 0; i < ${#digits}; i++)); do
        digit=${digits:i:1}
        bars+=$(bar_pattern "$digit")
        sum=$((sum + digit))
    done
    bars+=$(bar_pattern $(((10 - sum % 10) % 10)))1
    printf '\033&a-70V\033&a2892H'
    for ((i = 0; i < ${#bars}; i++)); do
        if [ "${bars:i:1}" = 1 ]; then
            printf '\033*c14H\033*c90V\0\0\033*c0P\033&a+34H'
        else
            printf '\033&a+54V\033*c14H\033*c36v\0\0\033*c0P\033&a-54V\033&a+34H'
        fi
    done
}
# The mailing: HP laser, #10 envelopes, manual feed, compressed return
# address (a new user's settings); the pieces in ZIP order (ZIP codes and
# names are unique here), each with the return block, six line feeds, the
# delivery block indented by 40, the barcode with the delivery point (the
# last two digits of the street number) for ZIP+4 codes, and a form feed.
expected_mailing() {
    local pad first=1 name line city st zip digits
    pad=$(printf '%40s' '')
    sort -t'|' -k7,7 "$WORK/list.txt" | while IFS='|' read -r name line _ _ city st zip; do
        [ $first = 1 ] && printf '\033E\033&l3H\033&l81A\033&l1O\033&l1E\033&a0L'
        first=0
        printf '\033&k2S\rAnn Lee\r\n1 Main St\r\nAustin, TX 78704\r\n\r\n\r\n'
        printf '\033&k0S\r\n\r\n\r\n\r\n\r\n\r\n'
        printf '%s%s\r\n%s%s\r\n%s%s, %s %s\r\n' "$pad" "$name" "$pad" "$line" "$pad" "$city" "$st" "$zip"
        digits=${zip//-/}
        [ ${#zip} = 10 ] && digits+=${line:0:2}
        laser_bars "$digits"
        printf '\f'
    done
    printf '\033E'
}

open_bulk_screen() {
    wait_for "Enter Option ===>"
    text 2
    fkey 0
    wait_for "Mail To Zip Codes"
}

# --- the mailing, byte for byte ----------------------------------------------
start_pelim "env PELIM_PRINTER=$PRINTER"
open_bulk_screen
[[ "$(row 24)" == "Esc - Terminate Mailing  F9  - Print Statistics  F10 - Print Bulk Mailing"* ]] ||
    fail "no key line on row 24"
[[ "$(row 15)" == "Mail To Zip Codes 00000-0000 Through 99999-9999"* ]] || fail "no default range"
text "list.adr"
keys Tab
text "Ann Lee";   keys Tab
text "1 Main St"; keys Tab Tab Tab
text "Austin";    keys Tab
text "tx";        keys Tab
text "78704"
fkey 0
wait_for "Addresses sent to printer = 30, Mailing complete"
mailing_gone
expected_mailing >"$WORK/expected.prn"
cmp "$WORK/expected.prn" "$PRINTER" >&2 || fail "printer bytes of the mailing differ"

# --- a ZIP range ----------------------------------------------------------------
inrange=$(awk -F'|' '{z = substr($7, 1, 5); if (z >= "40000" && z <= "69999") n++} END {print n + 0}' "$WORK/list.txt")
keys Tab Tab Tab Tab Tab Tab Tab Tab
text "40000";  keys Tab
text "69999"
fkey 0
wait_for "Addresses sent to printer = $inrange, Mailing complete"
mailing_gone

# --- return envelopes and the statistics ------------------------------------------
: >"$PRINTER"
fkey 8
# The message is the one the range run left on the screen, so the run's
# end is seen in the printer file: every envelope addressed to the screen's
# address.
for _ in $(seq 1 100); do
    [ "$(grep -a -o "Ann Lee" "$PRINTER" | wc -l)" = "$inrange" ] && break
    sleep 0.1
done
wait_for "Addresses sent to printer = $inrange, Mailing complete"
mailing_gone
[ "$(grep -a -o "Ann Lee" "$PRINTER" | wc -l)" = "$inrange" ] || fail "return envelopes not addressed to the screen's address"

: >"$PRINTER"
fkey 9
wait_for "Statistics sent to printer"
mailing_gone
head -c 46 "$PRINTER" | grep -q "^Zip Code Breakdown for Address File list.adr" || fail "no report heading"
grep -q "Total records in mailing is $inrange" "$PRINTER" || fail "report total"

# --- bad entries -----------------------------------------------------------------
keys Tab Tab Tab Tab Tab Tab Tab Tab
text "70000"
fkey 0
wait_for "Ending zip code is less than starting zip, reenter"
keys Escape
wait_for "Enter Option ===>"
keys Escape
wait_status
[ "$(cat "$WORK/status")" = "0" ] || fail "exit status $(cat "$WORK/status")"
[ "$(cat "$WORK/list.adr" "$WORK"/list.ptr | md5sum)" = "$BEFORE" ] || fail "the address file changed"

# --- 100,000 addresses, timed; then Esc during a run ------------------------------
awk 'BEGIN { srand(5); for (i = 0; i < 100000; i++) {
        z = 10000 + int(rand() * 400) * 211
        printf "Name %06d|%d Oak Ave|||City|NY|%05d-%04d\n", i, 1 + i % 999, z, i % 50 } }' >"$WORK/big.txt"
(cd "$WORK" && "$MAKE_FILE" big.txt big.adr) >/dev/null || fail "cannot build the large address file"
: >"$PRINTER"
start_pelim "env PELIM_PRINTER=$PRINTER"
open_bulk_screen
text "big.adr"
started=$(date +%s%N)
fkey 0
# The time is shown, not judged here (the benchmark judges speed): the wait
# is long enough for a machine busy with other work.
for _ in $(seq 1 1200); do
    screen | grep -qF "Addresses sent to printer = 100000, Mailing complete" && break
    sleep 0.05
done
ended=$(date +%s%N)
wait_for "Addresses sent to printer = 100000, Mailing complete"
echo "100,000 envelopes through the screen: $(((ended - started) / 1000000)) ms (key sending included)"
mailing_gone
[ "$(tr -cd '\f' <"$PRINTER" | wc -c)" = 100000 ] || fail "not every envelope printed"

# Esc during a run: a printer command that starts reading only after a
# few seconds keeps the run going long enough for the key to arrive.
keys Escape
wait_for "Enter Option ===>"
keys Escape
wait_status
: >"$PRINTER"
start_pelim "env 'PELIM_PRINTER=|sleep 3; cat >$PRINTER'"
open_bulk_screen
text "big.adr"
fkey 0
wait_for "Starting to print bulk mailing"
keys Escape
wait_for "Bulk mailing terminated at user's request"
mailing_gone
[ "$(tail -c 2 "$PRINTER" | od -An -c | tr -d ' ')" = '033E' ] || fail "no closing sequence after Esc"
keys Escape
wait_for "Enter Option ===>"
keys Escape
wait_status
[ "$(cat "$WORK/status")" = "0" ] || fail "exit status $(cat "$WORK/status")"

echo "PASS"
