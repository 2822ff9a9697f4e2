/*
 * Writes a string and a newline to stdout, then flushes.
 */
#include "headless/output_line.h"

#include <cstdio>

void printLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
