#pragma once

#include <string>

// Writes `text` as the whole of the file at `path`, or says why not (`error`): the text goes to a
// file beside it that is flushed and closed, then renamed over the old one, so that a full disk
// or a folder that is not there leaves the old file as it was and is told, never half a file.
// Every command of the level tool writes its level files and work files through this.
bool writeFileChecked(const std::string& path, const std::string& text, std::string* error);
