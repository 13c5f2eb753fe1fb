/*
 * Turns a finished print job into the message-line text: the success text, or the failure reason
 * prefixed with the error kind letter.
 */
#include "screen/print_result.h"

#include "platform/printer.h"

int scr_end_print_job(FILE *printer, const char *done_message, char *message, size_t size) {
    plat::printer_job_result job = plat::printer_end_job(printer);
    if (job.printed()) std::snprintf(message, size, "%s", done_message);
    else std::snprintf(message, size, "e%s", job.text.c_str());
    return job.printed() ? 1 : 0;
}
