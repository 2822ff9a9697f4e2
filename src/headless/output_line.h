#pragma once

#include <string>

// One line of the tools' output (a JSON object) on standard output, flushed at once, so that a
// reader of the pipe has each line as soon as it is made. Bytes that are not UTF-8 (from a file
// name, say) are written as U+FFFD, so that the line stays valid JSON.
void printLine(const std::string& line);

// `value` to the nearest multiple of `unit`, as the tools' lines write their rates and times.
double rounded(double value, double unit);
