#pragma once

#include <functional>
#include <string>

namespace eng {

// The steps of a crash-safe write, in order, and the file operations a test may make fail.
enum class AtomicWriteStep { TempOpened, HalfWritten, Written, Synced, Renamed, DirectorySynced };
enum class AtomicWriteOp { CreateTemp, Write, Sync, Rename };

// For tests: `step` is called after each step (a test may stop the writer there); `fault` is
// asked before each operation, and a nonzero errno makes that operation fail with it, as a full
// disk or a denied permission would.
struct AtomicWriteHooks {
    std::function<void(AtomicWriteStep)> step;
    std::function<int(AtomicWriteOp)> fault;
};

// Replaces the file `path` with `contents` so that a crash at any moment leaves either the old
// file or the new one, whole: the contents go to a temporary file of its own in the same
// directory ("<path>.tmp-XXXXXX", made new and exclusive, so nothing already there is opened or
// followed, be it a pipe, a link or another writer's file), are flushed to disk and renamed over
// `path`, then the directory is flushed. The directory is created when missing. False, with the
// reason in `error` ("cannot write /x/f.tmp-Ab12Cd: no space left on device"), when any step
// fails; the old file is then untouched and the temporary file removed.
bool writeFileAtomically(const std::string& path, const std::string& contents, std::string& error,
                         const AtomicWriteHooks& hooks = {});

// Removes the temporary files a killed writer left beside `path` (regular files only). Only for
// a caller that knows no other writer of `path` is at work (the store, under its lock).
void removeLeftoverTemporaryFiles(const std::string& path);

// strerror(error) as a sentence goes on after a colon: "permission denied".
std::string errorText(int error);

}  // namespace eng
