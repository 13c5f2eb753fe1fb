#!/usr/bin/env bash
# The address file utilities on a real terminal, as a new user would use
# them: import a UTF-8 text file into a new address file, export it as text
# and for CASS certification, import the CASS file back, list the file on
# the printer, merge it into a new file, delete it. The export and printer
# files are compared byte for byte.
# Usage: fileutil_e2e.sh PELIM SOURCE_DIR
set -u

PELIM=$(realpath "$1")
SRC=$(realpath "$2")
SOCK="pelim-fu-$$"
# shellcheck source=tmux_session.bash
source "$(dirname "$0")/tmux_session.bash"
PRINTER="$WORK/printer.out"

cp "$SRC/dist/pelim.hlp" "$WORK/" || fail "no help file"

# Three addresses: a quoted name with a comma, a state written out in full,
# UTF-8 letters (one of them, the euro sign, not in code page 437) and a
# last line without a line end.
printf '"Lee, Ann",1 Main St,,,Austin,Texas,78704\r\n' >"$WORK/people.txt"
printf 'Bob Roe,9 Elm Rd,Apt 4,,Tulsa,OK,74101-2233\r\n' >>"$WORK/people.txt"
printf 'Jos\xc3\xa9 D\xc3\xadaz,\xe2\x82\xac5 Plaza,,,El Paso,new mexico,79901' >>"$WORK/people.txt"

menu_option() {
    wait_for "Enter Option ===>"
    text "$1"
    fkey 0
}

start_pelim "env PELIM_PRINTER=$PRINTER"

# --- text import -----------------------------------------------------------
menu_option 6
wait_for "Import/Export Files"
menu_option 2
wait_for "Import File Name"
text "people.txt"
keys Tab
text "clients.adr"
fkey 0
wait_for "Into address file does not exist, should it be created (Y/N)?"
text Y
wait_for "Import complete, 3 records imported, press any key to return to Import Menu"
[[ "$(row 24)" == "1 lines had characters code page 437 lacks, stored as '?'"* ]] ||
    fail "no line about the characters code page 437 lacks"
keys Space
wait_for "Into File Name"
keys Escape

# --- text export -------------------------------------------------------------
menu_option 4
wait_for "Export an Address File"
text "clients.adr"
keys Tab
text "clients.txt"
fkey 0
wait_for "Export complete, 3 records exported."
keys Escape
{
    printf '"Bob Roe","9 Elm Rd","Apt 4","","Tulsa","OK","74101-2233"\r\n'
    printf '"Jos\x82 D\xa1az","?5 Plaza","","","El Paso","NM","79901"\r\n'
    printf '"Lee, Ann","1 Main St","","","Austin","TX","78704"\r\n'
} >"$WORK/expected.txt"
cmp "$WORK/expected.txt" "$WORK/clients.txt" >&2 || fail "text export differs"

# --- CASS export and import back -------------------------------------------
menu_option 3
wait_for "Export for CASS Certification"
[[ "$(row 5)" == "Address File Name clients.adr"* ]] || fail "address file not remembered"
keys Tab
text "clients.cas"
fkey 0
wait_for "Export complete, 3 records exported."
keys Escape
[ "$(stat -c %s "$WORK/clients.cas")" = "567" ] || fail "CASS export is not 3 records of 189 bytes"

menu_option 1
wait_for "Import a CASS Certified File"
text "clients.cas"
keys Tab
text "back.adr"
fkey 0
wait_for "Do you want a complete code list of records being imported? (Y/N)"
text N
wait_for "Import of 3 records complete, press any key to return to Import Menu"
# Not certified yet: no return codes, so the import says so.
[[ "$(row 24)" == "Certification errors were found"* ]] || fail "no certification error line"
keys Space
wait_for "Cass Certified File Name"
keys Escape
wait_for "Import/Export Files"
keys Escape

# --- listing on the printer, with help on F1 --------------------------------
menu_option 3
wait_for "Place Listing on Display (D) or Printer (P)"
fkey 1
wait_for "Show the addresses of an address file"
keys Escape
wait_for "Place Listing on Display (D) or Printer (P)"
keys Tab
text P
fkey 0
wait_for "List complete, press any key to return to List Menu"
[[ "$(row 1)" == "Total Records Listed =  3, Total Records in File =  3."* ]] || fail "no totals"
keys Space
wait_for "Place Listing on Display (D) or Printer (P)"
keys Escape
{
    printf 'Listing of Address File clients.adr\r\n\r\n'
    printf 'Bob Roe\r\n9 Elm Rd\r\nApt 4\r\nTulsa, OK 74101-2233 \r\n\r\n'
    printf 'Jos\x82 D\xa1az\r\n?5 Plaza\r\nEl Paso, NM 79901 \r\n\r\n'
    printf 'Lee, Ann\r\n1 Main St\r\nAustin, TX 78704 \r\n\r\n'
    printf '\f'
} >"$WORK/expected.prn"
cmp "$WORK/expected.prn" "$PRINTER" >&2 || fail "printer listing differs"

# --- merge into a new file -------------------------------------------------
menu_option 4
wait_for "Merge Two Address Files"
keys Tab
text "copy.adr"
fkey 0
wait_for "Into address file does not exist, should it be created (Y/N)?"
text Y
wait_for "3 records merged, press any key to return to Merge Menu"
keys Space
wait_for "From Address File Name"
keys Escape

# --- delete ------------------------------------------------------------------
menu_option 5
wait_for "Delete Address File"
fkey 0
wait_for "Are you sure you want to delete this file? (Y/N)"
text Y
wait_for "Address file deleted"
keys Escape
[ -e "$WORK/clients.adr" ] && fail "address file not deleted"
[ -e "$WORK/clients.PTR" ] && fail "index file not deleted"
[ -s "$WORK/copy.adr" ] || fail "merged file missing"
[ -s "$WORK/back.adr" ] || fail "CASS import file missing"

wait_for "Enter Option ===>"
keys Escape
wait_status
[ "$(cat "$WORK/status")" = "0" ] || fail "exit status $(cat "$WORK/status")"
echo "PASS"
