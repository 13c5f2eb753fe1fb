// The parallel port status and the printer-ready retry loop.
#include <strings.h>

#include "platform/keys.h"
#include "platform/printer.h"
#include "screen/scr.h"

int scr_printer_status(const char *port_name) {
    int port = 0;
    if (port_name && strcasecmp(port_name, "lpt3") == 0) port = 2;
    else if (port_name && strcasecmp(port_name, "lpt2") == 0) port = 1;
    int status = plat::printer_port_status(port);
    if (status & 0x20) return PRINTER_NO_PAPER;  // out of paper, selected or not
    if (status & 0x10) return PRINTER_READY;     // selected
    return PRINTER_OFFLINE;
}

int scr_printer_ready(int message_row) {
    while (scr_printer_status("PRN") != PRINTER_READY) {
        int key = scr_ask(message_row,
                          "ePrinter not ready, make ready and press any key to retry or ESC to quit");
        if (key == plat::KB_ESC) return 0;
    }
    return 1;
}
