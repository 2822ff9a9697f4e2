#pragma once

#include <string>

namespace eng {

// Replaces the file `path` with `contents` through a temporary file of its own: a fresh name
// beside `path` ("<path>.tmp-XXXXXX"), created exclusively, so that nothing already there under
// a temporary name (a FIFO, a symbolic link to another file, a leftover) is opened, followed or
// truncated. The contents are written, flushed to disk and renamed over `path`, then the
// directory is flushed: a crash leaves the old file or the new one, whole. The directory is
// created when missing. False, with the reason in `error`, when any step fails (the old file is
// then untouched and the temporary file removed).
bool replaceFileExclusively(const std::string& path, const std::string& contents,
                            std::string& error);

}  // namespace eng
