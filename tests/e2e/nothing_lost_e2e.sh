#!/usr/bin/env bash
# Address files that survive what users do to them: a second writer on the
# same file is refused with a message and changes nothing; a damaged index
# is rebuilt with pelim --repair and through the screen's question; a
# settings file whose save was cut short is never left torn.
# Usage: nothing_lost_e2e.sh PELIM SOURCE_DIR
set -u

PELIM=$(realpath "$1")
SRC=$(realpath "$2")
SOCK="pelim-lost-$$"
# shellcheck source=tmux_session.bash
source "$(dirname "$0")/tmux_session.bash"
cp "$SRC/dist/pelim.hlp" "$WORK/" || fail "no help file"


# --- a file with three names --------------------------------------------------
start_pelim "env PELIM_PRINTER=$WORK/printer.out"
open_envelope_screen
fkey 8
text "club.adr"
for name in "Ann Lee" "Bob Roe" "Cy Day"; do
    keys Tab
    text "$name"; keys Tab
    text "1 Main St"; keys Tab Tab Tab
    text "Austin"; keys Tab
    text "TX"; keys Tab
    text "78704"
    fkey 3
    wait_for "added to file"
    fkey 8
done
leave_pelim
[ "$(stat -c %s "$WORK/club.adr")" = 780 ] || fail "three records expected in club.adr"

# --- another writer holds the file: saving is refused, nothing changes ------
before=$(cat "$WORK/club.adr" "$WORK/club.PTR" | md5sum)
(cd "$WORK" && exec 9>>club.PTR && flock -x 9 && exec sleep 20) &
holder=$!
sleep 0.3
start_pelim "env PELIM_PRINTER=$WORK/printer.out"
open_envelope_screen
keys Tab
text "Dee Fox"
fkey 3
wait_for "Address file in use by another copy of the program, not changed"
leave_pelim
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
[ "$(cat "$WORK/club.adr" "$WORK/club.PTR" | md5sum)" = "$before" ] || fail "the held file changed"

# --- a data file cut short: pelim --repair rebuilds the index ---------------
cp "$WORK/club.adr" "$WORK/kept.adr"
truncate -s 260 "$WORK/club.adr"   # two of three records lost: their entries point past the end
out=$(cd "$WORK" && "$PELIM" --repair club.adr) || fail "--repair failed: $out"
[[ "$out" == "club.adr: index club.PTR rebuilt with 1 records; the old index is kept as club.PTR.BAK" ]] ||
    fail "--repair said: $out"
[ -f "$WORK/club.PTR.BAK" ] || fail "old index not kept"
(cd "$WORK" && "$PELIM" --repair nosuch.adr) 2>/dev/null && fail "--repair of a missing file succeeded"

# --- the same damage met on the screen: the question rebuilds it -----------
cp "$WORK/kept.adr" "$WORK/club.adr"
mv "$WORK/club.PTR.BAK" "$WORK/club.PTR"      # the index of three names again
truncate -s 260 "$WORK/club.adr"
start_pelim "env PELIM_PRINTER=$WORK/printer.out"
open_envelope_screen
fkey 7
wait_for "The index of this address file is damaged, rebuild it now (Y/N)?"
text Y
wait_for "Enter Name"
keys Enter
wait_for "Select the correct name :"
[[ "$(row 3)" == "Ann Lee"* ]] || fail "the name left is not listed"
[ -z "$(row 4 | tr -d ' ')" ] || fail "names past the end still listed"
keys Enter
wait_for "Print Single Envelope or Label"
leave_pelim

# --- pelim.ini: a save is a new file put in place in one step --------------
[ "$(stat -c %s "$WORK/pelim.ini")" = 856 ] || fail "pelim.ini not whole"
[ ! -e "$WORK/pelim.ini.new" ] || fail "a new settings file was left behind"

echo "PASS"
