#pragma once

#include <cstddef>
#include <string>

namespace eng {

// Reads the file `path` whole when it is a regular file of at most `maxBytes` bytes. The file is
// opened without blocking and without following a symbolic link, so that a FIFO, a device
// (/dev/zero), a directory or a link put in its place is refused at once instead of hanging the
// game or growing without end. False, with the reason in `error`, otherwise; `missing` tells a
// file that is not there (no error worth saying) from one that is there and refused.
bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& contents,
                     std::string& error, bool* missing = nullptr);

}  // namespace eng
