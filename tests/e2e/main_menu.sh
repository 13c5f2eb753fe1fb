#!/usr/bin/env bash
# The main menu on a real terminal: title screen, an invalid option, help
# paged with the Esc-digit keys, a resize below 80 x 25 and back, Esc to
# leave (status 0, terminal given back), the start-up that ends with status 4
# when the printer cannot be opened, and a terminal curses cannot drive.
# Usage: main_menu.sh PELIM SOURCE_DIR
set -u

PELIM=$(realpath "$1")
SRC=$(realpath "$2")
SOCK="pelim-$$"
# shellcheck source=tmux_session.bash
source "$(dirname "$0")/tmux_session.bash"

cp "$SRC/dist/pelim.hlp" "$WORK/" || fail "no help file"

# --- a normal run --------------------------------------------------------
start_pelim "env -u PELIM_PRINTER"
wait_for "P e l i m a r"
[[ "$(row 10)" == *"Version  5.30"* ]] || fail "no version line"
wait_for "Enter Option ===>"
[[ "$(row 3)" == *"Main Menu"* ]] || fail "no title on row 3"
[[ "$(row 24)" == "Esc - Terminate Program   F1 - Help   F10 - Process Option"* ]] ||
    fail "no key line on row 24"
[ "$(pane '#{alternate_on}')" = "1" ] || fail "the program does not own the screen"
# The cursor waits in the option field, right of the arrow (row 5, column 23).
[ "$(pane '#{cursor_x},#{cursor_y}')" = "22,4" ] || fail "cursor not in the option field"

# An invalid option with F10.
keys x F10
wait_for "Invalid option chosen, please reenter"
[[ "$(row 25)" == "Invalid option chosen, please reenter"* ]] || fail "message not on row 25"

# F2 only draws the menu again, which clears the message; then Esc and 0
# stand for F10 on the empty option field.
keys F2
wait_gone "Invalid option chosen"
keys Escape 0
wait_for "Invalid option chosen, please reenter"
[[ "$(row 25)" == "Invalid option chosen, please reenter"* ]] || fail "Esc 0 did not act as F10"

# Help with Esc then 1, paged forward and back.
keys Escape 1
wait_for "Pg_Dn - Next Page"
[[ "$(row 1)" == *"Main Menu"* ]] || fail "help title not on row 1"
[[ "$(row 24)" == "Esc - Return to Menu      Pg_Dn - Next Page      Pg_Up - Prev Page"* ]] ||
    fail "help key line not on row 24"
FIRST_PAGE=$(screen)
keys PageDown
wait_gone "Choosing an option"
SECOND_PAGE=$(screen)
[ "$FIRST_PAGE" != "$SECOND_PAGE" ] || fail "PgDn did not change the page"
keys PageUp
wait_for "Choosing an option"
[[ "$(row 1)" == *"Main Menu"* ]] || fail "PgUp did not go back to the first page"
# A lone Esc acts once the Esc delay has passed; the help page itself names
# "Enter Option ===>", so the help's key line going is what tells.
keys Escape
wait_gone "Pg_Dn - Next Page"
wait_for "Enter Option ===>"
[[ "$(row 7)" == "1 - Print a Single Envelope/Maintain Address File"* ]] ||
    fail "menu not drawn again after help"

# A terminal smaller than 80 x 25 gets a plain sentence; at 80 x 25 again
# the menu is painted as it was.
"${TMUX_CMD[@]}" resize-window -t pelim -x 70 -y 20
wait_for "needs a terminal of at least 80 columns and 25 rows"
"${TMUX_CMD[@]}" resize-window -t pelim -x 80 -y 25
wait_for "Enter Option ===>"
[[ "$(row 21)" == "S - Setup the Printer and Paper"* ]] || fail "menu not painted after resize"

# Esc leaves with status 0 and gives the terminal back; the printer file was
# opened in the folder.
keys Escape
wait_status
[ "$(cat "$WORK/status")" = "0" ] || fail "exit status $(cat "$WORK/status"), expected 0"
wait_pane '#{alternate_on},#{cursor_flag}' "0,1" "terminal not restored"
[ -e "$WORK/pelim.prn" ] || fail "printer file pelim.prn not created"

# --- a printer that cannot be opened ---------------------------------------
start_pelim "env PELIM_PRINTER=$WORK/no-such-folder/printer.out"
wait_status
[ "$(cat "$WORK/status")" = "4" ] || fail "exit status $(cat "$WORK/status"), expected 4"
wait_pane '#{alternate_on},#{cursor_flag}' "0,1" "terminal not restored after status 4"
[ ! -e "$WORK/pelim.ini" ] || fail "settings file written"

# --- a terminal that curses cannot drive -----------------------------------
OUT=$(cd "$WORK" && TERM=no-such-terminal "$PELIM" 2>&1 </dev/null)
[ $? -ne 0 ] || fail "started without a usable terminal"
[[ "$OUT" == *"check that TERM names it"* ]] || fail "no plain reason given: $OUT"

echo "PASS"
