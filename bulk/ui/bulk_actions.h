// The three actions of the Bulk Mailing screen: each prepares (address file,
// return address, settings, ZIP range), builds the mailing file, prints
// from it and deletes it again.
#pragma once

// Keys of the actions.
constexpr int BULK_KEY_MAILING = 0;   // F10 (the form's done result)
constexpr int BULK_KEY_RETURNS = 66;  // F8
constexpr int BULK_KEY_STATS = 67;    // F9

// What the screen loop does after an action.
enum class after_action {
    again,  // run the form again (its message pending)
    leave,  // the screen ends
};

// Runs the action of key. *redraw becomes true when the screen was cleared.
after_action run_bulk_action(int key, bool *redraw);
