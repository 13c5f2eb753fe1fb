// The Bulk Mailing screen (main-menu choice 2): an address file, the return
// address, a ZIP range and, on laser and Deskjet envelopes, a postage
// permit; F10 prints the mailing in presort order, F8 return envelopes, F9
// the presort statistics.
#pragma once

void bulk_mailing_screen();
