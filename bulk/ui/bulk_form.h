// The form of the Bulk Mailing screen and its checks, shared by the screen
// loop and its actions.
#pragma once

// Fields of main_form on this screen.
constexpr int BULK_FILE_FIELD = 1;
constexpr int BULK_RETURN_FIRST = 2;  // fields 2 to 8: the return address
constexpr int BULK_FROM_ZIP = 9;
constexpr int BULK_TO_ZIP = 10;
constexpr int BULK_PERMIT_NUMBER = 11;
constexpr int BULK_PERMIT_CITY = 12;
constexpr int BULK_PERMIT_STATE = 13;
constexpr int BULK_MAIL_CLASS = 14;
constexpr int BULK_ZIP4_DISCOUNT = 15;

// The permit part (fields 11 to 15 and their texts) is shown on envelope
// paper for every printer family but dot-matrix.
bool permit_part_shown();

// Defines the 15 fields (10 without the permit part) and fills them from
// the settings and the return address, with the default range and permit.
void define_bulk_form();

// Clears the screen and draws the header and texts.
void draw_bulk_screen();

// The F10 permit check: sets the run's permit from fields 11 to 15. False
// with the message in pending_message when an entry is refused. *redraw
// becomes true when a permit field was left-justified.
bool check_permit(bool *redraw);
