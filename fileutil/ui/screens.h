// The address file utilities' screens, entered from the main menu (list,
// merge, delete, Import/Export menu) and from the Import/Export menu (the
// two imports and the export screen).
#pragma once

// Main-menu choice 3: list an address file on the screen or the printer.
void list_address_file();
// Main-menu choice 4: merge one address file into another.
void merge_address_files();
// Main-menu choice 5: delete an address file and its index.
void delete_address_file();
// Main-menu choice 6: the Import/Export menu.
void exchange_menu();

// Import/Export choice 1: build a new address file from a CASS certified file.
void cass_import();
// Import/Export choice 2: add the addresses of a comma-separated text file.
void text_import();
// Import/Export choices 3 and 4: export for CASS certification ('3') or as
// a comma-separated text file ('4').
void export_file(char choice);

// Shared by the screens: fills main_form field i with the address file of
// the settings when it is empty.
void fill_with_address_file(int i);
