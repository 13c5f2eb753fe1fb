/*
 * Passes the arguments, without the program name, and the standard streams to render_cli and exits
 * with its code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "render/tool/render_cli.h"

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return render::render_cli(args, stdin, stdout, stderr);
}
