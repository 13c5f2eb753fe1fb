/*
 * Holds the installed console and clock that con() and clock() hand out; a file-local memory
 * console and system clock fill in whenever nullptr is passed.
 */
#include "platform/services.h"

#include "platform/memory_console.h"

namespace plat {

namespace {
memory_console default_console;
system_clock_source default_clock;
// Never null, so con() and clock() dereference without a check.
console *current_console = &default_console;
clock_source *current_clock = &default_clock;
}  // namespace

console &con() { return *current_console; }
clock_source &clock() { return *current_clock; }

void set_console(console *c) { current_console = c ? c : &default_console; }
void set_clock(clock_source *c) { current_clock = c ? c : &default_clock; }

}  // namespace plat
