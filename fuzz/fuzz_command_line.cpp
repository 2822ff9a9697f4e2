// The command line: the input is the arguments, separated by NUL bytes. Parsed as main() parses
// them, with the shot list of simulate; nothing is run.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "fuzz_support.h"
#include "headless/simulate.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (char c : fuzz::text(data, size)) {
        if (c == '\0') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) args.push_back(current);
    ParseResult parsed = parseCommandLine(args);
    if (parsed.commandLine && parsed.commandLine->shots) {
        std::vector<double> shots;
        std::string error;
        (void)parseShotList(*parsed.commandLine->shots, shots, error);
    }
    (void)usageText();
    return 0;
}
