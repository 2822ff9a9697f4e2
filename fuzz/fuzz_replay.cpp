// Replay scripts: read a line at a time as a replay reads them; what is read obeys the rules the
// replay relies on (line numbers rising, frames never going back, nothing after the end line),
// and the whole-script reader agrees with the line reader.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/devtools/input_recording.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::text(data, size));
    std::istringstream in(text);
    eng::InputScriptReader reader(in);
    eng::InputLine line;
    std::vector<eng::InputLine> read;
    while (reader.next(line)) {
        if (!read.empty()) {
            const eng::InputLine& before = read.back();
            if (line.lineNumber <= before.lineNumber || line.frame < before.frame ||
                before.kind == eng::InputLine::Kind::End)
                __builtin_trap();
        }
        read.push_back(line);
    }
    std::istringstream again(text);
    std::vector<eng::InputLine> whole;
    std::string error;
    const bool ok = eng::parseInputScript(again, whole, error);
    if (ok != reader.error().empty() || error != reader.error() || whole.size() != read.size())
        __builtin_trap();
    if (ok) {
        const unsigned long long frames = eng::InputReplay(whole).framesToRun(120);
        if (!whole.empty() && whole.back().kind != eng::InputLine::Kind::End &&
            frames < whole.back().frame)
            __builtin_trap();
    }
    return 0;
}
