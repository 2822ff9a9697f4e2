#pragma once

#include <string>

// One line of the tools' output (a JSON object) on standard output, flushed at once, so that a
// reader of the pipe has each line as soon as it is made.
void printLine(const std::string& line);
