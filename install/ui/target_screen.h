// The installer's one screen: the target folder, typed into a form field,
// checked, and made when it does not exist and the user agrees.
#pragma once

#include <string>

enum target_answer {
    TARGET_SETTLED,    // target_dir holds the folder, ending with a separator
    TARGET_ESCAPED,    // the user pressed Esc
    TARGET_NOT_MADE,   // the folder could not be made; why says what stands in the way
};

// Asks for the target folder on the console until it is settled or the user
// gives up. target_dir must hold INSTALL_TEXT_SIZE bytes.
target_answer ask_target_directory(char *target_dir, std::string &why);
