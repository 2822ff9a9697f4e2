#include "headless/output_line.h"

#include <cmath>
#include <cstdio>

#include "engine/base/utf8.h"

void printLine(const std::string& line) {
    // A file name or a level's text may hold any bytes; the line is JSON, so valid UTF-8.
    std::fputs(eng::validUtf8(line).c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

double rounded(double value, double unit) {
    return std::round(value / unit) * unit;
}
