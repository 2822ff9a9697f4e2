#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = parseCommandLine(args);
    if (!parsed.commandLine) {
        std::fprintf(stderr, "marrowquintel: %s\n%s", parsed.error.c_str(), usageText().c_str());
        return 2;
    }
    return runCommandLine(*parsed.commandLine);
}
