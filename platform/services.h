// The one replaceable point through which everything above the platform
// reaches the console, the clock and the printer port status. The program
// installs the terminal console and the system clock at start-up; a test
// installs a memory console and a fake clock.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"

namespace plat {

console &con();
clock_source &clock();

// Installs a console or clock; the caller keeps ownership and must keep it
// alive while installed. Passing nullptr restores the default (a memory
// console and the system clock, so library code never finds nothing there).
void set_console(console *c);
void set_clock(clock_source *c);

}  // namespace plat
