// The Choose Label To Print screen of a single label on a label sheet.
#pragma once

// Shows a picture of the sheet and asks for the label's number: the chosen
// number, 1 to labels_per_sheet, or -1 when the user pressed Esc.
int choose_label();
