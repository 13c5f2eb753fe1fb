#include "app/pelim.h"

int main() { return pelim_run(); }
