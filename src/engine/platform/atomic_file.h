#pragma once

#include <string>

namespace eng {

// Replaces the file `path` with `contents` so that a crash at any moment leaves either the old
// file or the new one, whole: the contents go to "<path>.tmp", are flushed to disk and renamed
// over `path`, then the directory is flushed. The directory is created when missing. False, with
// the reason in `error`, when any step fails (the old file is then untouched and the temporary
// file removed).
bool writeFileAtomically(const std::string& path, const std::string& contents, std::string& error);

}  // namespace eng
