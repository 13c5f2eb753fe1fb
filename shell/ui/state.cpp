// The screen state shared by all screens of the main program.
#include "shell/ui/state.h"

#include <cstring>

int16_t message_row = 25;
char pending_message[80];
scr_field main_form[MAIN_FORM_FIELDS + 1];
scr_field lookup_form[2];
FILE *printer_stream = nullptr;

settings_rec settings;
address_rec return_address;
address_rec send_address;

address_rec address_record;
ix_handle address_handle;
bool address_file_open = false;
bool new_file_created = false;
ix_handle work_handle;

layout_values layout;
run_values bulk_run;
barcode_settings barcode_choice;

namespace {
// Each field of main_form has a text area of its own; so has the one field
// of lookup_form.
char field_buffers[MAIN_FORM_FIELDS][FIELD_BUFFER_SIZE];
char lookup_buffer[FIELD_BUFFER_SIZE];

// Colour of every field of every screen: black on light grey.
constexpr int16_t FIELD_COLOUR = 112;
}  // namespace

void define_main_field(int i, int row, int col, int length, uint8_t flags) {
    main_form[i].row = static_cast<int16_t>(row);
    main_form[i].col = static_cast<int16_t>(col);
    main_form[i].length = static_cast<uint16_t>(length);
    main_form[i].flags = flags;
}

void init_screen_state() {
    pending_message[0] = '\0';

    std::memset(main_form, 0, sizeof main_form);
    std::memset(field_buffers, 0, sizeof field_buffers);
    main_form[0].row = FIELD_COLOUR;
    main_form[0].text = nullptr;
    for (int i = 1; i <= MAIN_FORM_FIELDS; ++i) main_form[i].text = field_buffers[i - 1];
    // The header's spare word receives the cursor shape; nothing reads it.
    scr_get_screen_info(&main_form[0].col, &message_row);

    std::memset(lookup_form, 0, sizeof lookup_form);
    std::memset(lookup_buffer, 0, sizeof lookup_buffer);
    lookup_form[0] = main_form[0];
    lookup_form[0].length = 1;
    lookup_form[1].text = lookup_buffer;
}

int apply_layout() { return apply_paper_layout(settings.raw[SETTINGS_PAPER_NUMBER], layout); }

print_job screen_print_job() {
    print_job job;
    job.out = printer_stream;
    job.setup.printer_type = settings.printer_type();
    job.setup.paper_number = settings.paper_number();
    job.setup.feed = settings.feed();
    job.setup.return_size = settings.return_size();
    job.layout = &layout;
    job.run = &bulk_run;
    job.message_row = message_row;
    job.barcode = &barcode_choice;
    return job;
}
