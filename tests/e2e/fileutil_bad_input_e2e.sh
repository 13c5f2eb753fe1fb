#!/usr/bin/env bash
# Bad input through the Import/Export screens on a real terminal: an empty
# text file, a folder, an into file that is not an address file, a text
# file with stray quotes, NUL bytes, a CR alone, a 10,000-character line and
# a Ctrl-Z in the middle, a CASS file of the wrong record size, and an
# export into a folder. Each gets its message; no file of the user changes.
# Usage: fileutil_bad_input_e2e.sh PELIM SOURCE_DIR
set -u

PELIM=$(realpath "$1")
SRC=$(realpath "$2")
SOCK="pelim-fubad-$$"
# shellcheck source=tmux_session.bash
source "$(dirname "$0")/tmux_session.bash"

cp "$SRC/dist/pelim.hlp" "$WORK/" || fail "no help file"
: >"$WORK/empty.txt"
mkdir "$WORK/folder"
printf 'my notes\n' >"$WORK/notes.txt"
{
    printf '"Lee, Ann,1 Main St\r\n'                  # unbalanced quote: one long name
    printf 'B\0ob,9 Elm\rCy,2 Oak\n'                   # a NUL byte, a CR alone
    printf 'Dee,%s,,,Austin,TX,78704\n' "$(head -c 10000 /dev/zero | tr '\0' x)"
    printf 'Eve,"5 "Pine" St",,,Tulsa,OK,74101\n'     # stray quotes
    printf 'Fay,1 Elm\n\x1aGus,never read\n'           # Ctrl-Z in the middle
} >"$WORK/odd.txt"
# Three records of 200 bytes: not the 189 of a CASS file.
for i in 1 2 3; do
    printf '%-40s%-40s%-40s%-26sTX78704A1B278704-1234C3%-16s  31%11s' "NAME $i" "" "1 MAIN ST" "AUSTIN" "" "20260101XYZ"
done >"$WORK/wrong.cas"

menu_option() {
    wait_for "Enter Option ===>"
    text "$1"
    fkey 0
}
import_text() {
    wait_for "Import File Name"
    text "$1"
    keys Tab
    text "$2"
    fkey 0
}

start_pelim "env PELIM_PRINTER=$WORK/printer.out"
menu_option 6
menu_option 2

import_text folder new.adr
wait_for "Unable to open the FROM file"
import_text odd.txt notes.txt
wait_for "Into file is not an address file, is damaged or in use; import terminated."
[ "$(cat "$WORK/notes.txt")" = "my notes" ] || fail "notes.txt changed"

import_text empty.txt new.adr
wait_for "should it be created (Y/N)?"
text Y
wait_for "Import complete, 0 records imported, press any key to return to Import Menu"
keys Space

import_text odd.txt new.adr
wait_for "Import complete, 6 records imported, press any key to return to Import Menu"
[[ "$(row 23)" == "Text after a Ctrl-Z (end of file mark) was not imported"* ]] || fail "no Ctrl-Z line"
keys Space
wait_for "Import File Name"
keys Escape
wait_for "Import/Export Files"
keys Escape

# The six records, listed on the screen.
menu_option 3
wait_for "Place Listing on Display (D) or Printer (P)"
text "new.adr"
fkey 0
wait_for "<more, press any key to continue (Esc will quit)>"
screen >"$WORK/listing.txt"
keys Space
wait_for "List complete, press any key to return to List Menu"
screen >>"$WORK/listing.txt"
# The unbalanced quote runs to the line end: one name with its commas.
for name in 'Lee, Ann,1 Main St' 'Bob' 'Cy' 'Dee' 'Eve' 'Fay'; do
    grep -qxF -- "$name" "$WORK/listing.txt" || fail "name $name not listed"
done
grep -qxF "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx" "$WORK/listing.txt" || fail "long field not cut to 39"
grep -q "Total Records Listed =  6, Total Records in File =  6." "$WORK/listing.txt" || fail "totals"
keys Space
wait_for "Place Listing on Display (D) or Printer (P)"
keys Escape

menu_option 6
menu_option 1
wait_for "Cass Certified File Name"
text "wrong.cas"
keys Tab
text "cass.adr"
fkey 0
wait_for "Not a CASS file of 189-character records, import terminated."
[ -e "$WORK/cass.adr" ] && fail "an address file was made from the wrong file"
keys Escape

menu_option 4
wait_for "Export an Address File"
text "new.adr"
keys Tab
text "folder"
fkey 0
wait_for "Unable to open output file, export terminated."
[ -d "$WORK/folder" ] || fail "folder changed"
keys Escape
wait_for "Import/Export Files"
keys Escape

wait_for "Enter Option ===>"
keys Escape
wait_status
[ "$(cat "$WORK/status")" = "0" ] || fail "exit status $(cat "$WORK/status")"
echo "PASS"
