#!/usr/bin/env bash
# The installer on a real terminal, run as a new user would run it from a
# folder of product files: a new target two levels deep, made after the
# question and filled with copies identical to the sources; a reinstall
# that keeps the user's settings; Esc; a path that is too long; targets
# that cannot be made. Then the Linux installation: cmake --install into a
# temporary prefix, and the installed pelim, started in an empty folder,
# shows its help on F1. Also --version and --help of both programs.
# Usage: pelcopy.sh PELCOPY SOURCE_DIR BUILD_DIR
set -u

SRC=$(realpath "$2")
BUILD=$(realpath "$3")
SOCK="pelcopy-$$"
# shellcheck source=tmux_session.bash
source "$(dirname "$0")/tmux_session.bash"

PRODUCT_FILES="history.doc pelcopy pelim pelim.doc pelim.hlp pelim.ini readme.doc sample.adr sample.ptr"

[ -x "$BUILD/product/pelcopy" ] || fail "no product folder in the build (target 'product')"
cmp -s "$1" "$BUILD/product/pelcopy" || fail "the product folder's pelcopy is not the one built"
mkdir -p "$WORK/disk" "$WORK/home"
for f in $PRODUCT_FILES; do cp -p "$BUILD/product/$f" "$WORK/disk/" || fail "product file $f missing"; done
PELIM="$WORK/disk/pelcopy"
AS_USER="env -u PELIM_DRIVE_C -u PELIM_DRIVE_Q HOME=$WORK/home"

start_installer() {
    start_pelim "$AS_USER"
    wait_for "Esc - Terminate Installation     F10 - Process Menu"
}

# Empties the field and types a new target.
type_target() {
    keys C-End
    text "$1"
}

# --- a new installation, two levels deep ------------------------------------
start_installer
[ "$(row 1)" = "Enter the drive and path below where you want the Pelimar" ] || fail "no prompt on row 1"
[ "$(row 2)" = "System installed." ] || fail "no prompt on row 2"
[[ "$(row 4)" == 'C:\PELIM'* ]] || fail "no default target in the field"
[[ "$(row 6)" == "C: is the folder $WORK/home;"* ]] || fail "the drive C: is not explained"
type_target 'C:\apps\pelimar'
fkey 0
wait_for "Directory specified does not exist, should it be created (Y/N)"
text y
wait_status
[ "$(cat "$WORK/status")" = "0" ] || fail "exit status $(cat "$WORK/status")"
wait_for "Installation complete."
screen | grep -qF "You should add the $WORK/home/apps/pelimar" || fail "no PATH advice with the folder"
TARGET="$WORK/home/apps/pelimar"
for f in $PRODUCT_FILES; do cmp "$WORK/disk/$f" "$TARGET/$f" >&2 || fail "$f differs from its source"; done
[ "$(ls "$TARGET" | tr '\n' ' ')" = "$PRODUCT_FILES " ] || fail "target holds: $(ls -A "$TARGET")"
[ -x "$TARGET/pelim" ] && [ -x "$TARGET/pelcopy" ] || fail "the programs cannot be run"

# --- reinstalling over it: settings kept, product files replaced --------------
printf 'my settings' >"$TARGET/pelim.ini"
printf 'an older help file' >"$TARGET/pelim.hlp"
printf 'my addresses' >"$TARGET/mine.adr"
start_installer
type_target "$TARGET"
fkey 0                       # the folder exists: no question
wait_status
[ "$(cat "$WORK/status")" = "0" ] || fail "reinstall: exit status $(cat "$WORK/status")"
[ "$(cat "$TARGET/pelim.ini")" = "my settings" ] || fail "reinstall lost the user's settings"
[ "$(cat "$TARGET/mine.adr")" = "my addresses" ] || fail "reinstall touched the user's file"
cmp -s "$WORK/disk/pelim.hlp" "$TARGET/pelim.hlp" || fail "reinstall did not replace the help file"

# --- Esc ----------------------------------------------------------------------
start_installer
fkey 5                       # F1 to F9 only run the field again
keys Escape
wait_status
[ "$(cat "$WORK/status")" = "4" ] || fail "Esc: exit status $(cat "$WORK/status")"
wait_for "Installation terminated at user's request"
[ ! -e "$WORK/home/PELIM" ] || fail "Esc made the default folder"

# --- a path of 51 characters, then one of 50 ------------------------------------
start_installer
LONG='C:\'$(printf 'x%.0s' $(seq 1 48))
type_target "$LONG"
fkey 0
wait_for "Installation directory cannot be longer than 50 characters"
[[ "$(row 25)" == "Installation directory cannot be longer than 50 characters"* ]] ||
    fail "length message not on row 25"
[[ "$(row 4)" == "$LONG"* ]] || fail "the typed path was not kept"
keys End BSpace              # the field starts at its first character
fkey 0
wait_for "Directory specified does not exist, should it be created (Y/N)"
text n                       # no: the field again, the text kept
wait_gone "should it be created"
[[ "$(row 4)" == "${LONG%x}"* ]] || fail "the path was not kept after No"
keys Escape
wait_status
[ "$(cat "$WORK/status")" = "4" ] || fail "exit status $(cat "$WORK/status") after No and Esc"
[ ! -e "$WORK/home/$(printf 'x%.0s' $(seq 1 47))" ] || fail "a folder was made without Yes"

# --- targets that cannot be made ------------------------------------------------
printf 'not a folder' >"$WORK/home/afile"
for target in 'C:\afile' 'C:\afile\sub' 'Q:\PELIM'; do
    start_installer
    type_target "$target"
    fkey 0
    wait_for "should it be created (Y/N)"
    text y
    wait_status
    [ "$(cat "$WORK/status")" = "4" ] || fail "$target: exit status $(cat "$WORK/status")"
    wait_for "Could not create directory specified"
    screen | grep -qF "Installation complete." && fail "$target: reported as installed"
done
wait_for "(drive Q: stands for no folder (set PELIM_DRIVE_Q))"
[ "$(cat "$WORK/home/afile")" = "not a folder" ] || fail "the file in the way was changed"

# --- the programs' own options ----------------------------------------------------
TITLE_VERSION=$("$WORK/disk/pelim" --version)
[[ "$TITLE_VERSION" == "pelim (Pelimar) 5.30" ]] || fail "pelim --version says: $TITLE_VERSION"
[[ "$("$WORK/disk/pelcopy" --version)" == "pelcopy (Pelimar) 5.30" ]] || fail "pelcopy --version"
"$WORK/disk/pelim" --help | grep -q "^Usage: pelim" || fail "pelim --help"
"$WORK/disk/pelcopy" --help | grep -q "^Usage: pelcopy" || fail "pelcopy --help"
"$WORK/disk/pelim" --bogus 2>/dev/null && fail "an unknown option was accepted"

# --- cmake --install, then the installed pelim in an empty folder ------------------
PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null || fail "cmake --install failed"
for f in bin/pelim bin/pelcopy share/pelimar/pelim.hlp share/pelimar/sample.adr share/pelimar/sample.ptr \
    share/pelimar/pelim.doc share/pelimar/readme.doc share/pelimar/history.doc \
    share/man/man1/pelim.1.gz share/man/man1/pelcopy.1.gz; do
    [ -f "$PREFIX/$f" ] || fail "not installed: $f"
done
cmp -s "$SRC/dist/pelim.hlp" "$PREFIX/share/pelimar/pelim.hlp" || fail "installed help file differs"

mkdir -p "$WORK/empty"
PELIM="$PREFIX/bin/pelim"
cat >"$WORK/run.sh" <<RUN
#!/bin/sh
cd "$WORK/empty" || exit 99
export TERM=tmux-256color
"$PELIM"
echo \$? >"$WORK/status"
exec sleep 60
RUN
rm -f "$WORK/status"
"${TMUX_CMD[@]}" kill-server >/dev/null 2>&1
sleep 0.3
"${TMUX_CMD[@]}" new-session -d -s pelim -x 80 -y 25 "sh '$WORK/run.sh'" || fail "cannot start tmux"
wait_for "P e l i m a r"
[[ "$(row 10)" == *"Version  5.30"* ]] || fail "title version differs from --version"
wait_for "Enter Option ===>"
fkey 1
wait_for "Esc - Return to Menu"
[[ "$(row 1)" == *"Main Menu"* ]] || fail "help title not shown"
screen | grep -qF "Pelimar prepares United States mail" || fail "help text not shown"
keys Escape
wait_for "Enter Option ===>"
keys Escape
wait_status
[ "$(cat "$WORK/status")" = "0" ] || fail "installed pelim: exit status $(cat "$WORK/status")"
[ ! -e "$WORK/empty/pelim.hlp" ] || fail "a help file appeared in the folder"

echo "PASS"
